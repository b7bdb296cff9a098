// The record of repeated frames, and the drawing operations the program calls, which go through
// it. The editor clears and redraws the same picture sixty times a second. Every operation since
// the last clear is recorded with the colour and rotation it used and its image (a copy, or the
// shared image itself), so the buffer always holds "cleared, then the record". After a clear,
// operations that repeat the record one by one are not drawn again: the buffer already holds
// their result. The first one that differs, or a read of the buffer before the frame has repeated
// the whole record, redraws what the new frame has drawn so far from the record, and drawing goes
// on directly.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas_internal.h"
#include "platform/image.h"

struct FrameRecord {
    std::vector<DrawOp> ops;
    bool complete = true;    // false once too many operations came without a clear
    bool repeating = false;  // since the last clear every operation repeated ops[0, matched)
    std::size_t matched = 0;
    std::vector<std::shared_ptr<const Image>> imageCopies;  // shared by the ops that drew them
};

static FrameRecord record;
// Enough for any frame the program draws; past it drawing goes on unrecorded until a clear.
static constexpr std::size_t recordLimit = 4096;
static constexpr std::size_t recordedImageLimit = 512 * 1024;  // bytes; a dummy is a fifth of it

static bool SameImage(const Image& a, const Image& b) {
    return a.filtered == b.filtered && SamePicture(a, b);
}

// Whether a recorded image is the one drawn. The record holds its images, so an address the
// record knows still belongs to the same object, and a copy or a shared image never changes:
// the same address means the same pixels.
static bool SameAsRecorded(const std::shared_ptr<const Image>& recorded, const Image& image) {
    return recorded.get() == &image || SameImage(*recorded, image);
}

// The image for the record: an earlier copy of the same pixels, the shared image itself, or a new
// copy.
static std::shared_ptr<const Image> ImageCopy(const Image& image,
                                              const std::shared_ptr<const Image>& shared) {
    for (const std::shared_ptr<const Image>& copy : record.imageCopies) {
        if (SameAsRecorded(copy, image)) return copy;
    }
    record.imageCopies.push_back(shared ? shared : std::make_shared<const Image>(image));
    return record.imageCopies.back();
}

// Whether the next recorded operation is this one, under the current colour and rotation. A NaN
// never compares equal, so such an operation is simply drawn.
static bool RepeatsNext(OpKind kind, const double (&p)[4], std::string_view text,
                        const Image* image) {
    if (record.matched >= record.ops.size()) return false;
    const DrawOp& op = record.ops[record.matched];
    if (op.kind != kind || std::memcmp(op.colour, canvas.colour, 3) != 0) return false;
    for (int i = 0; i < 4; i++) {
        if (!(op.p[i] == p[i])) return false;
    }
    if (kind == OpKind::image && !(op.rotation == canvas.rotation)) return false;
    if (op.text != text) return false;
    return image == nullptr || (op.image && SameAsRecorded(op.image, *image));
}

// Draws one operation straight into the buffer.
static void Rasterize(OpKind kind, const double (&p)[4], std::string_view text,
                      const Image* image) {
    switch (kind) {
        case OpKind::text:
            RasterText(text, p[0], p[1]);
            break;
        case OpKind::rect:
            RasterRect(p[0], p[1], p[2], p[3]);
            break;
        case OpKind::line:
            RasterLine(p[0], p[1], p[2], p[3]);
            break;
        case OpKind::image:
            RasterImage(*image, p[0], p[1]);
            break;
        case OpKind::stretched:
            RasterStretched(*image, p[0], p[1], p[2], p[3]);
            break;
    }
}

// Draws one recorded operation with its own colour and rotation.
static void Replay(const DrawOp& op) {
    SetColour(op.colour[0], op.colour[1], op.colour[2]);
    canvas.rotation = op.rotation;
    Rasterize(op.kind, op.p, op.text, op.image.get());
}

// Makes the buffer hold a clear and the first `count` recorded operations, and keeps only those.
// Only where the dropped operations wrote can the buffer differ from that, so only that box is
// blackened and drawn again, clipped to it.
static void RedrawRecorded(std::size_t count) {
    PixelBox damage = emptyBox;
    for (std::size_t i = count; i < record.ops.size(); i++) Extend(damage, record.ops[i].box);
    record.ops.resize(count);
    record.repeating = false;
    if (IsEmpty(damage)) return;
    const std::uint8_t colour[3] = {canvas.colour[0], canvas.colour[1], canvas.colour[2]};
    const double rotation = canvas.rotation;
    ClearBox(damage);
    canvas.clip = damage;
    for (const DrawOp& op : record.ops) {
        const PixelBox overlap = Clipped(op.box);
        if (!IsEmpty(overlap)) Replay(op);
    }
    canvas.clip = {0, 0, windowWidth, windowHeight};
    SetColour(colour[0], colour[1], colour[2]);
    canvas.rotation = rotation;
}

// Before an operation draws: a repeat of the record is skipped; anything else ends the repeat.
static bool SkipRepeat(OpKind kind, const double (&p)[4], std::string_view text = {},
                       const Image* image = nullptr) {
    if (!record.repeating) return false;
    if (RepeatsNext(kind, p, text, image)) {
        record.matched++;
        return true;
    }
    RedrawRecorded(record.matched);
    return false;
}

// After an operation has drawn: it joins the record. A frame with a picture too large to be
// worth copying (the sprite sheet drawn scaled) goes unrecorded, like one with too many
// operations.
static void Record(OpKind kind, const double (&p)[4], std::string_view text, const Image* image,
                   const std::shared_ptr<const Image>& shared) {
    if (!record.complete) return;
    if (record.ops.size() >= recordLimit || (image && image->pixels.size() > recordedImageLimit)) {
        record.complete = false;
        record.ops.clear();
        return;
    }
    record.ops.push_back({kind,
                          {p[0], p[1], p[2], p[3]},
                          {canvas.colour[0], canvas.colour[1], canvas.colour[2]},
                          canvas.rotation,
                          std::string(text),
                          image ? ImageCopy(*image, shared) : nullptr,
                          canvas.written});
}

void SettleFrame() {
    if (!record.repeating) return;
    if (record.matched < record.ops.size()) RedrawRecorded(record.matched);
    record.repeating = false;
}

const std::vector<DrawOp>& RecordedOperations() {
    return record.ops;
}

void ForgetRecordedFrame() {
    SettleFrame();
    record.ops.clear();
    record.complete = false;
}

void ClearCanvas() {
    if (!record.complete) {
        ClearDrawnTiles();
        // The image copies stay for the frame that is recorded afresh: the same images drawn
        // again are found among them by their pixels rather than copied once more.
        std::vector<std::shared_ptr<const Image>> copies = std::move(record.imageCopies);
        record = FrameRecord{};
        record.imageCopies = std::move(copies);
        return;
    }
    record.repeating = true;
    record.matched = 0;
    // Copies no operation uses any more are let go.
    std::erase_if(record.imageCopies,
                  [](const std::shared_ptr<const Image>& copy) { return copy.use_count() == 1; });
}

// Every drawing operation: skipped when it repeats the record, else drawn and recorded.
// A shared image is recorded by reference rather than copied.
static void DrawThroughRecord(OpKind kind, const double (&p)[4], std::string_view text = {},
                              const Image* image = nullptr,
                              const std::shared_ptr<const Image>& shared = nullptr) {
    if (SkipRepeat(kind, p, text, image)) return;
    canvas.written = emptyBox;
    Rasterize(kind, p, text, image);
    Record(kind, p, text, image, shared);
}

void DrawText(std::string_view text, double x, double y) {
    DrawThroughRecord(OpKind::text, {x, y, 0, 0}, text);
}

void DrawFilledRect(double x, double y, double width, double height) {
    DrawThroughRecord(OpKind::rect, {x, y, width, height});
}

void DrawLine(double x1, double y1, double x2, double y2) {
    DrawThroughRecord(OpKind::line, {x1, y1, x2, y2});
}

void DrawImage(const Image& image, double x, double y) {
    DrawThroughRecord(OpKind::image, {x, y, 0, 0}, {}, &image);
}

void DrawImage(const std::shared_ptr<const Image>& image, double x, double y) {
    if (!image) return;
    DrawThroughRecord(OpKind::image, {x, y, 0, 0}, {}, image.get(), image);
}

void DrawImageStretched(const Image& image, double x, double y, double width, double height) {
    DrawThroughRecord(OpKind::stretched, {x, y, width, height}, {}, &image);
}

//----------------------------------------------------------------------------------
// Reading the buffer
//----------------------------------------------------------------------------------

Image ReadBack(int x, int y, int width, int height) {
    SettleFrame();
    return RasterReadBack(x, y, width, height);
}

// The back ends read the buffer in place.
const unsigned char* CanvasPixels() {
    SettleFrame();
    return canvas.pixels.data();
}
