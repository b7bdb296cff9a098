// The record of repeated frames, and the drawing operations the program calls, which go through
// it. The editor clears and redraws nearly the same picture sixty times a second. Every operation
// since the last clear is recorded with the colour and rotation it used, its image (a copy, or
// the shared image itself) and the box it may write, so the buffer holds "cleared, then the record"
// everywhere outside the damage. After a clear nothing is drawn at once: each operation is compared
// with the recorded one at the same place in the frame. One that repeats it needs nothing; one that
// differs takes its place in the record, and its old and new boxes join the damage. Outside the
// damage every pixel came from the same operations in the same order, so it is already right.
// When the buffer is read, the damage (with the boxes of recorded operations the frame did not
// reach) is blackened and every operation overlapping it drawn again, clipped to it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas/canvas_internal.h"
#include "platform/image.h"

// Where the buffer may differ from a clear and then the record: a few boxes, so that a changed
// status line and a figure far from it do not damage everything between them. Boxes that meet,
// or whose union is no larger than the two, are merged.
class Damage {
public:
    bool IsEmpty() const { return count_ == 0; }
    const PixelBox* begin() const { return boxes_; }
    const PixelBox* end() const { return boxes_ + count_; }
    void Clear() { count_ = 0; }

    void Add(const PixelBox& b) {
        if (::IsEmpty(b)) return;
        // A box inside one of the boxes changes nothing: it would be merged into that box, and no
        // other box is worth merging with it, or it would have been merged before.
        for (int i = 0; i < count_; i++) {
            const PixelBox& a = boxes_[i];
            if (a.x0 <= b.x0 && a.y0 <= b.y0 && b.x1 <= a.x1 && b.y1 <= a.y1) return;
        }
        if (count_ == maxBoxes) {
            // Full: the box joins the one it grows least.
            int best = 0;
            for (int i = 1; i < count_; i++) {
                if (Growth(boxes_[i], b) < Growth(boxes_[best], b)) best = i;
            }
            Extend(boxes_[best], b);
            MergeInto(best);
            return;
        }
        boxes_[count_++] = b;
        MergeInto(count_ - 1);
    }

private:
    static constexpr int maxBoxes = 8;

    static std::int64_t Area(const PixelBox& b) {
        return std::int64_t{b.x1 - b.x0} * (b.y1 - b.y0);
    }
    static PixelBox Union(PixelBox a, const PixelBox& b) {
        Extend(a, b);
        return a;
    }
    static std::int64_t Growth(const PixelBox& into, const PixelBox& b) {
        return Area(Union(into, b)) - Area(into);
    }
    static bool WorthMerging(const PixelBox& a, const PixelBox& b) {
        const bool meet = a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
        return meet || Area(Union(a, b)) <= Area(a) + Area(b);
    }
    // Merges box i with every other box worth it, over and over as it grows.
    void MergeInto(int i) {
        for (int j = 0; j < count_;) {
            if (j == i || !WorthMerging(boxes_[i], boxes_[j])) {
                j++;
                continue;
            }
            Extend(boxes_[i], boxes_[j]);
            boxes_[j] = boxes_[--count_];
            if (i == count_) i = j;
            j = 0;
        }
    }

    PixelBox boxes_[maxBoxes];
    int count_ = 0;
};

struct FrameRecord {
    std::vector<DrawOp> ops;
    bool complete = true;    // false once too many operations came without a clear
    bool deferring = false;  // since the last clear, operations are compared, not drawn
    std::size_t count = 0;   // operations the frame has drawn since the clear, while deferring
    Damage damage;           // outside it the buffer holds a clear and then ops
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

// The image for the record: the shared image itself, an earlier copy of the same pixels, or a new
// copy. A shared image is held as itself even where another holds the same pixels, so the next
// frame knows it again by its address alone.
static std::shared_ptr<const Image> ImageCopy(const Image& image,
                                              const std::shared_ptr<const Image>& shared) {
    for (const std::shared_ptr<const Image>& copy : record.imageCopies) {
        if (copy.get() == &image) return copy;
    }
    for (const std::shared_ptr<const Image>& copy : record.imageCopies) {
        if (!shared && SameImage(*copy, image)) return copy;
    }
    record.imageCopies.push_back(shared ? shared : std::make_shared<const Image>(image));
    return record.imageCopies.back();
}

// The bits of a value, which is how values are compared: the same bits draw alike (a NaN draws
// nothing either way), and +0 and -0, which draw alike too, merely count as a change.
static std::uint64_t Bits(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Whether the texts are the same, eight bytes at a time: most of a frame's texts are a few
// characters long, where a call to memcmp costs more than the comparison.
static bool SameText(const std::string& recorded, std::string_view text) {
    if (recorded.size() != text.size()) return false;
    const char* a = recorded.data();
    const char* b = text.data();
    std::size_t left = text.size();
    auto same = [](const char* x, const char* y, std::size_t bytes) {
        std::uint64_t p = 0, q = 0;
        std::memcpy(&p, x, bytes);
        std::memcpy(&q, y, bytes);
        return p == q;
    };
    if (left < 8) {
        // Two loads that may overlap cover one to seven bytes.
        if (left >= 4) return same(a, b, 4) && same(a + left - 4, b + left - 4, 4);
        for (; left > 0; left--) {
            if (*a++ != *b++) return false;
        }
        return true;
    }
    for (; left > 8; left -= 8, a += 8, b += 8) {
        if (!same(a, b, 8)) return false;
    }
    // The last eight bytes, overlapping those compared before.
    return same(a + left - 8, b + left - 8, 8);
}

// Whether the recorded operation at the frame's place is this one, under the current colour and
// rotation, with the same values bit for bit.
static bool RepeatsNext(OpKind kind, double a, double b, double c, double d, std::string_view text,
                        const Image* image) {
    // The frame's place is at most one past the record's end: compared as iterators, with no
    // division by the size of an operation.
    const auto place = record.ops.begin() + static_cast<std::ptrdiff_t>(record.count);
    if (place == record.ops.end()) return false;
    const DrawOp& op = *place;
    if (op.kind != kind || op.colour[0] != canvas.colour[0] || op.colour[1] != canvas.colour[1] ||
        op.colour[2] != canvas.colour[2] ||
        ((Bits(op.p[0]) ^ Bits(a)) | (Bits(op.p[1]) ^ Bits(b)) | (Bits(op.p[2]) ^ Bits(c)) |
         (Bits(op.p[3]) ^ Bits(d))) != 0) {
        return false;
    }
    if (kind == OpKind::image && Bits(op.rotation) != Bits(canvas.rotation)) return false;
    if (!SameText(op.text, text)) return false;
    return image == nullptr || (op.image && SameAsRecorded(op.image, *image));
}

// Where an operation may write, found without drawing it.
static PixelBox OperationBox(OpKind kind, const double (&p)[4], std::string_view text,
                             const Image* image) {
    switch (kind) {
        case OpKind::text:
            return TextBox(text, p[0], p[1]);
        case OpKind::rect:
            return RectBox(p[0], p[1], p[2], p[3]);
        case OpKind::line:
            return LineBox(p[0], p[1], p[2], p[3]);
        case OpKind::image:
            return ImageBox(*image, p[0], p[1]);
        case OpKind::stretched:
            return StretchedBox(*image, p[0], p[1], p[2], p[3]);
    }
    return emptyBox;
}

// A frame with too many operations, or with a picture too large to be worth copying (the sprite
// sheet drawn scaled), goes unrecorded.
static bool TooLargeToRecord(std::size_t index, const Image* image) {
    return index >= recordLimit || (image && image->pixels.size() > recordedImageLimit);
}

// The record's entry for an operation under the current colour and rotation.
static DrawOp Recorded(OpKind kind, const double (&p)[4], std::string_view text, const Image* image,
                       const std::shared_ptr<const Image>& shared, const PixelBox& box) {
    return {kind,
            {p[0], p[1], p[2], p[3]},
            {canvas.colour[0], canvas.colour[1], canvas.colour[2]},
            canvas.rotation,
            std::string(text),
            image ? ImageCopy(*image, shared) : nullptr,
            box};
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

// The recorded operations the frame has not reached are dropped, their boxes joining the damage.
static void DropUnreached() {
    for (std::size_t i = record.count; i < record.ops.size(); i++) {
        record.damage.Add(record.ops[i].box);
    }
    record.ops.resize(record.count);
}

// Makes the buffer hold a clear and the record everywhere: each box of the damage is blackened
// and marked as written, and every operation that overlaps it drawn again, clipped to it, without
// marking its own part of the box once more.
static void RedrawDamage() {
    if (record.damage.IsEmpty()) return;
    const std::uint8_t colour[3] = {canvas.colour[0], canvas.colour[1], canvas.colour[2]};
    const double rotation = canvas.rotation;
    for (const PixelBox& damage : record.damage) {
        ClearBox(damage);
        canvas.clip = damage;
        canvas.marksWrites = false;
        for (const DrawOp& op : record.ops) {
            const PixelBox overlap = Clipped(op.box);
            if (!IsEmpty(overlap)) Replay(op);
        }
        canvas.marksWrites = true;
    }
    record.damage.Clear();
    canvas.clip = {0, 0, windowWidth, windowHeight};
    SetColour(colour[0], colour[1], colour[2]);
    canvas.rotation = rotation;
}

// While deferring, an operation that differs from the recorded one at its place takes that place
// undrawn, both their boxes joining the damage. False when the operation has to be drawn now: the
// frame is about to go unrecorded.
static bool DeferChange(OpKind kind, const double (&p)[4], std::string_view text,
                        const Image* image, const std::shared_ptr<const Image>& shared) {
    if (TooLargeToRecord(record.count, image)) return false;
    const PixelBox box = OperationBox(kind, p, text, image);
    record.damage.Add(box);
    if (record.count < record.ops.size()) {
        record.damage.Add(record.ops[record.count].box);
        record.ops[record.count] = Recorded(kind, p, text, image, shared, box);
    } else {
        record.ops.push_back(Recorded(kind, p, text, image, shared, box));
    }
    record.count++;
    return true;
}

// After an operation has been drawn: it joins the record, unless the frame goes unrecorded.
static void Record(OpKind kind, const double (&p)[4], std::string_view text, const Image* image,
                   const std::shared_ptr<const Image>& shared) {
    if (!record.complete) return;
    if (TooLargeToRecord(record.ops.size(), image)) {
        record.complete = false;
        record.ops.clear();
        return;
    }
    record.ops.push_back(Recorded(kind, p, text, image, shared, canvas.written));
}

void SettleFrame() {
    if (!record.deferring) return;
    record.deferring = false;
    DropUnreached();
    RedrawDamage();
}

const std::vector<DrawOp>& RecordedOperations() {
    SettleFrame();
    return record.ops;
}

void ResetFrameRecord() {
    record = FrameRecord{};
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
    // A frame nobody read is never drawn: the next one is compared with the record as it
    // stands, and the damage waits for the next read.
    record.deferring = true;
    record.count = 0;
    // Copies no operation uses any more are let go.
    std::erase_if(record.imageCopies,
                  [](const std::shared_ptr<const Image>& copy) { return copy.use_count() == 1; });
}

// An operation that does not repeat the record: while deferring it takes its recorded place
// undrawn, else it is drawn and recorded. Kept out of line, so the check for a repeat, which most
// operations of a frame are, stays small.
__attribute__((noinline)) static void DrawChanged(OpKind kind, double a, double b, double c,
                                                  double d, std::string_view text,
                                                  const Image* image,
                                                  const std::shared_ptr<const Image>& shared) {
    const double p[4] = {a, b, c, d};
    if (record.deferring) {
        if (DeferChange(kind, p, text, image, shared)) return;
        SettleFrame();
    }
    canvas.written = emptyBox;
    Rasterize(kind, p, text, image);
    Record(kind, p, text, image, shared);
}

// The shared image of an operation that has none: one object, not a temporary per call.
static const std::shared_ptr<const Image> noSharedImage;

// Every drawing operation: compared with the record while deferring (a repeat needs nothing), else
// drawn and recorded. A shared image is recorded by reference rather than copied. The values come
// one by one, so the check for a repeat keeps them in registers, with no array on the stack.
static void DrawThroughRecord(OpKind kind, double a, double b, double c, double d,
                              std::string_view text = {}, const Image* image = nullptr,
                              const std::shared_ptr<const Image>& shared = noSharedImage) {
    if (record.deferring && RepeatsNext(kind, a, b, c, d, text, image)) {
        record.count++;
        return;
    }
    DrawChanged(kind, a, b, c, d, text, image, shared);
}

void DrawText(std::string_view text, double x, double y) {
    DrawThroughRecord(OpKind::text, x, y, 0, 0, text);
}

void DrawFilledRect(double x, double y, double width, double height) {
    DrawThroughRecord(OpKind::rect, x, y, width, height);
}

void DrawLine(double x1, double y1, double x2, double y2) {
    DrawThroughRecord(OpKind::line, x1, y1, x2, y2);
}

void DrawImage(const Image& image, double x, double y) {
    DrawThroughRecord(OpKind::image, x, y, 0, 0, {}, &image);
}

void DrawImage(const std::shared_ptr<const Image>& image, double x, double y) {
    if (!image) return;
    DrawThroughRecord(OpKind::image, x, y, 0, 0, {}, image.get(), image);
}

void DrawImageStretched(const Image& image, double x, double y, double width, double height) {
    DrawThroughRecord(OpKind::stretched, x, y, width, height, {}, &image);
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
