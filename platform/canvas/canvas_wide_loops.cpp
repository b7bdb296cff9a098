// The canvas's inner loops in wide vector instructions (AVX2 on x86-64), chosen at run time when
// the processor has them: turned images, text, fills, unturned images and the search for what
// changed since the last present, eight pixels at a time. Each gives exactly what the plain loop
// beside its caller gives, in the same arithmetic, so the pixels are the same on every machine;
// elsewhere (another processor, Windows, the browser) the plain loops serve.
#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>

#include "platform/canvas/canvas_internal.h"
#include "platform/canvas/font8x16.h"

// Not on Windows: there the stack is kept aligned to 16 bytes only, and GCC does not align it
// further for the 32-byte values that AVX code puts there.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(_WIN32)
#include <immintrin.h>
#define CANVAS_WIDE_LOOPS 1
#else
#define CANVAS_WIDE_LOOPS 0
#endif

// Whether the processor has the wide instructions, asked once.
static bool ProcessorHasWideLoops() {
#if CANVAS_WIDE_LOOPS
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}

static bool wideLoopsWanted = true;  // false while a test holds the plain loops

// The tests' switch; the program never turns the wide loops off.
bool UseWideLoops(bool use) {
    wideLoopsWanted = use;
    return ProcessorHasWideLoops();
}

// Asked by every operation that has a wide loop, so it stays two loads.
bool HaveWideLoops() {
    return wideLoopsWanted && ProcessorHasWideLoops();
}

// A source pixel's index must fit a gather's 32-bit lane.
bool CanDrawTurnedWide(const Image& image) {
    return wideLoopsWanted && ProcessorHasWideLoops() &&
           image.pixels.size() / 4 <= static_cast<std::size_t>(INT_MAX);
}

#if CANVAS_WIDE_LOOPS

// The floors of four lanes as whole numbers; out of the int range the conversion gives INT_MIN,
// which the caller counts as outside.
__attribute__((target("avx2"))) static inline __m128i Floors(__m256d value) {
    return _mm256_cvttpd_epi32(_mm256_floor_pd(value));
}

// Eight pixels a turn, as two groups of four in double. The pixel centres are whole numbers and
// a half, exact in double, so dx, u and v are the plain loop's to the last bit (the products are
// not fused with the sums: only AVX2 is asked for, not FMA). A lane is drawn when
// floor u and floor v lie inside the image, which is the plain loop's test, and when its source
// pixel's alpha is 128 or more: that is the pixel's top bit, which is what the masked store looks
// at.
__attribute__((target("avx2"))) void DrawTurnedWide(const TurnedImage& image) {
    // dx cos r and dx sin r depend on the column only, so they are worked out once for every
    // column of the box and eight past it (for the lanes past a row's end, which draw nothing),
    // four at a time.
    alignas(32) double dxCos[windowWidth + 12], dxSin[windowWidth + 12];
    {
        const __m256d x = _mm256_set1_pd(image.x), c = _mm256_set1_pd(image.c);
        const __m256d s = _mm256_set1_pd(image.s), four = _mm256_set1_pd(4.0);
        __m256d centre =
            _mm256_add_pd(_mm256_set1_pd(image.box.x0), _mm256_setr_pd(0.5, 1.5, 2.5, 3.5));
        for (int i = 0; i < image.box.x1 - image.box.x0 + 8; i += 4) {
            const __m256d dx = _mm256_sub_pd(centre, x);
            _mm256_store_pd(dxCos + i, _mm256_mul_pd(dx, c));
            _mm256_store_pd(dxSin + i, _mm256_mul_pd(dx, s));
            centre = _mm256_add_pd(centre, four);
        }
    }
    const __m256i lastU = _mm256_set1_epi32(image.sourceWidth - 1);
    const __m256i lastV = _mm256_set1_epi32(image.sourceHeight - 1);
    const __m256i width = _mm256_set1_epi32(image.sourceWidth);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i step = _mm256_set1_epi32(8);
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const int* source = reinterpret_cast<const int*>(image.source);
    std::uint8_t* const canvasPixels = canvas.pixels.data();
    TurnedRows rows(image);
    for (TurnedRow row; rows.Next(row);) {
        const __m256d dys = _mm256_set1_pd(row.dys), dyc = _mm256_set1_pd(row.dyc);
        const int count = row.x1 - row.x0;
        __m256i left = _mm256_set1_epi32(count);
        int* dst = reinterpret_cast<int*>(canvasPixels + row.y * rowBytes + row.x0 * 4);
        const double* columnCos = dxCos + (row.x0 - image.box.x0);
        const double* columnSin = dxSin + (row.x0 - image.box.x0);
        // A row that Next hands out holds a pixel at least.
        int i = 0;
        do {
            // u = dx cos r + dy sin r; -dx sin r + dy cos r, since negating a product is exact,
            // is v's same sum.
            const __m256i su =
                _mm256_set_m128i(Floors(_mm256_add_pd(_mm256_loadu_pd(columnCos + i + 4), dys)),
                                 Floors(_mm256_add_pd(_mm256_loadu_pd(columnCos + i), dys)));
            const __m256i sv =
                _mm256_set_m128i(Floors(_mm256_sub_pd(dyc, _mm256_loadu_pd(columnSin + i + 4))),
                                 Floors(_mm256_sub_pd(dyc, _mm256_loadu_pd(columnSin + i))));
            // Negative in a lane whose sample lies outside the image.
            const __m256i outside = _mm256_or_si256(
                _mm256_or_si256(su, sv),
                _mm256_or_si256(_mm256_sub_epi32(lastU, su), _mm256_sub_epi32(lastV, sv)));
            const __m256i take = _mm256_andnot_si256(outside, _mm256_cmpgt_epi32(left, lanes));
            const __m256i index = _mm256_add_epi32(_mm256_mullo_epi32(sv, width), su);
            const __m256i pixels =
                _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), source, index, take, 4);
            _mm256_maskstore_epi32(dst + i, pixels, _mm256_or_si256(pixels, opaque));
            left = _mm256_sub_epi32(left, step);
        } while ((i += 8) < count);
    }
}

// The byte shuffle that swaps red and blue in each of eight pixels.
__attribute__((target("avx2"))) static inline __m256i SwapRedBlue() {
    return _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15, 2, 1, 0, 3, 6, 5,
                            4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
}

// All ones in the lanes below `count` (up to eight), for the loads and stores at a run's end.
__attribute__((target("avx2"))) static inline __m256i LanesBefore(int count) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(count), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// The eight canvas pixels from `at` as the picture keeps them: with red and blue swapped, or as
// they are.
template <bool swapped>
__attribute__((target("avx2"))) static inline __m256i Presented(const std::uint8_t* at) {
    const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    if constexpr (swapped) return _mm256_shuffle_epi8(pixels, SwapRedBlue());
    return pixels;
}

// The first and last differing pixel of a run; first is -1 when none differs.
struct RunChange {
    int first;
    int last;
};

// The differing pixels of a run as the eights that hold them are found: the first such eight and
// the last, each with a bit for every differing pixel, from which the run's first and last
// differing pixel follow at the end.
struct EightsFound {
    int firstAt = -1;
    unsigned firstBits = 0;
    int lastAt = -1;
    unsigned lastBits = 0;

    void Note(int at, unsigned bits) {
        if (firstAt < 0) firstAt = at, firstBits = bits;
        lastAt = at, lastBits = bits;
    }
    RunChange Change() const {
        if (firstAt < 0) return {-1, -1};
        return {firstAt + std::countr_zero(firstBits), lastAt + 31 - std::countl_zero(lastBits)};
    }
};

// The eight canvas pixels `pixels` (as the picture keeps them), compared with the picture's eight
// at `was` (`same` set in each lane that shows as it is): written into the picture when any
// differs.
__attribute__((target("avx2"))) static inline void SettleEight(__m256i pixels, __m256i same,
                                                               std::uint8_t* was, int at,
                                                               EightsFound& found) {
    const unsigned bits = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(same)));
    if (bits == 0xFF) return;
    found.Note(at, ~bits & 0xFFu);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(was + 4 * at), pixels);
}

// The picture's eight pixels from pixel `at`.
__attribute__((target("avx2"))) static inline __m256i Shown(const std::uint8_t* was, int at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(was + 4 * at));
}

// The eight canvas pixels from pixel `at` of a run, compared with the picture's and written into
// it when any differs.
template <bool swapped>
__attribute__((target("avx2"), always_inline)) inline void TakeEight(const std::uint8_t* now,
                                                                     std::uint8_t* was, int at,
                                                                     EightsFound& found) {
    const __m256i pixels = Presented<swapped>(now + 4 * at);
    SettleEight(pixels, _mm256_cmpeq_epi32(pixels, Shown(was, at)), was, at, found);
}

// Thirty-two pixels a turn, with one test for the usual case that all of them show as they are;
// in a turn with a difference, each eight that holds a differing pixel is written into the
// picture. Then sixteen and eight as they fit, and last the eight that end at the run's end: its
// pixels that the eight before it held were brought up to date there, so they show as they are,
// and only the others can differ. A run shorter than eight is loaded and stored by a mask.
template <bool swapped>
__attribute__((target("avx2"), always_inline)) inline RunChange TakeRunChangesAvx2(
    const std::uint8_t* now, std::uint8_t* was, int count) {
    EightsFound found;
    if (count < 8) {
        const __m256i inRun = LanesBefore(count);
        int* shown = reinterpret_cast<int*>(was);
        __m256i pixels = _mm256_maskload_epi32(reinterpret_cast<const int*>(now), inRun);
        if constexpr (swapped) pixels = _mm256_shuffle_epi8(pixels, SwapRedBlue());
        const __m256i differ = _mm256_andnot_si256(
            _mm256_cmpeq_epi32(pixels, _mm256_maskload_epi32(shown, inRun)), inRun);
        const unsigned bits =
            static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(differ)));
        if (bits != 0) {
            found.Note(0, bits);
            _mm256_maskstore_epi32(shown, inRun, pixels);
        }
        return found.Change();
    }
    int i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i p0 = Presented<swapped>(now + 4 * i);
        const __m256i p1 = Presented<swapped>(now + 4 * i + 32);
        const __m256i p2 = Presented<swapped>(now + 4 * i + 64);
        const __m256i p3 = Presented<swapped>(now + 4 * i + 96);
        const __m256i s0 = _mm256_cmpeq_epi32(p0, Shown(was, i));
        const __m256i s1 = _mm256_cmpeq_epi32(p1, Shown(was, i + 8));
        const __m256i s2 = _mm256_cmpeq_epi32(p2, Shown(was, i + 16));
        const __m256i s3 = _mm256_cmpeq_epi32(p3, Shown(was, i + 24));
        const __m256i all = _mm256_and_si256(_mm256_and_si256(s0, s1), _mm256_and_si256(s2, s3));
        if (_mm256_movemask_ps(_mm256_castsi256_ps(all)) == 0xFF) continue;
        SettleEight(p0, s0, was, i, found);
        SettleEight(p1, s1, was, i + 8, found);
        SettleEight(p2, s2, was, i + 16, found);
        SettleEight(p3, s3, was, i + 24, found);
    }
    if (count - i >= 16) {
        TakeEight<swapped>(now, was, i, found);
        TakeEight<swapped>(now, was, i + 8, found);
        i += 16;
    }
    if (count - i >= 8) {
        TakeEight<swapped>(now, was, i, found);
        i += 8;
    }
    if (i < count) TakeEight<swapped>(now, was, count - 8, found);
    return found.Change();
}

// Every touched run compared in line, a band's rows one after the other.
template <bool swapped>
__attribute__((target("avx2"))) static PixelRect TakeChangedRectAvx2(std::uint8_t* shown,
                                                                     std::size_t pitch) {
    const std::uint8_t* pixels = canvas.pixels.data();
    return TakeTouchedChanges([&](int y0, int y1, int left, int right,
                                  ChangedBounds& changed) __attribute__((target("avx2"))) {
        const std::uint8_t* now = pixels + y0 * rowBytes + left * 4;
        std::uint8_t* was = shown + y0 * pitch + left * 4;
        for (int y = y0; y < y1; y++, now += rowBytes, was += pitch) {
            const RunChange change = TakeRunChangesAvx2<swapped>(now, was, right - left);
            if (change.first >= 0) changed.Add(y, left + change.first, left + change.last);
        }
    });
}

PixelRect TakeChangedRectWide(std::uint8_t* shown, std::size_t pitch, bool swapped) {
    return swapped ? TakeChangedRectAvx2<true>(shown, pitch)
                   : TakeChangedRectAvx2<false>(shown, pitch);
}

// Sixty-four pixels a turn, then thirty-two, sixteen and eight as they fit, and last the eight
// that end at the row's end, which may write again pixels just written (with the same value): no
// loop of single eights and no masked store, but for a row shorter than eight.
__attribute__((target("avx2"), always_inline)) static inline void FillRow(std::uint8_t* pixels,
                                                                          int count,
                                                                          std::uint32_t pixel) {
    const __m256i value = _mm256_set1_epi32(static_cast<int>(pixel));
    __m256i* at = reinterpret_cast<__m256i*>(pixels);
    if (count < 8) {
        if (count > 0) {
            _mm256_maskstore_epi32(reinterpret_cast<int*>(at), LanesBefore(count), value);
        }
        return;
    }
    __m256i* const lastEight = reinterpret_cast<__m256i*>(pixels + 4 * (count - 8));
    int left = count;
    for (; left >= 64; left -= 64, at += 8) {
        for (int k = 0; k < 8; k++) _mm256_storeu_si256(at + k, value);
    }
    if (left >= 32) {
        for (int k = 0; k < 4; k++) _mm256_storeu_si256(at + k, value);
        at += 4, left -= 32;
    }
    if (left >= 16) {
        _mm256_storeu_si256(at, value);
        _mm256_storeu_si256(at + 1, value);
        at += 2, left -= 16;
    }
    if (left >= 8) _mm256_storeu_si256(at, value);
    _mm256_storeu_si256(lastEight, value);
}

__attribute__((target("avx2"))) void FillRunsWide(const TilePart (&parts)[tilesAcross], int ty,
                                                  std::uint32_t pixel) {
    ForEachRun(
        parts, ty, [pixel](int y0, int y1, int x0, int x1) __attribute__((target("avx2"))) {
            std::uint8_t* row = PixelAt(x0, y0);
            for (int y = y0; y < y1; y++, row += rowBytes) FillRow(row, x1 - x0, pixel);
        });
}

// Row after row, the box's left end moved down a row at a time; an empty box has no row to start
// from.
__attribute__((target("avx2"))) void FillBoxWide(const PixelBox& box, std::uint32_t pixel) {
    if (IsEmpty(box)) return;
    std::uint8_t* row = PixelAt(box.x0, box.y0);
    for (int y = box.y0; y < box.y1; y++, row += rowBytes) FillRow(row, box.x1 - box.x0, pixel);
}

// Eight pixels a turn: each source pixel's alpha 128 and up is its top bit, which is what the
// masked store looks at, and it is written with its alpha made 255. The last eight end at the
// row's end, writing again as before any pixel that the eight before them wrote; only a row
// shorter than eight is loaded by a mask.
__attribute__((target("avx2"))) void DrawMaskedRowWide(std::uint8_t* dst, const std::uint8_t* src,
                                                       int count) {
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    if (count < 8) {
        const __m256i inRow = LanesBefore(count);
        const __m256i pixels = _mm256_maskload_epi32(reinterpret_cast<const int*>(src), inRow);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(dst), _mm256_and_si256(pixels, inRow),
                               _mm256_or_si256(pixels, opaque));
        return;
    }
    auto eight = [&](int at) __attribute__((always_inline, target("avx2"))) {
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * at));
        _mm256_maskstore_epi32(reinterpret_cast<int*>(dst + 4 * at), pixels,
                               _mm256_or_si256(pixels, opaque));
    };
    int i = 0;
    for (; i + 32 <= count; i += 32) {
        eight(i);
        eight(i + 8);
        eight(i + 16);
        eight(i + 24);
    }
    if (count - i >= 16) {
        eight(i);
        eight(i + 8);
        i += 16;
    }
    if (count - i >= 8) {
        eight(i);
        i += 8;
    }
    if (i < count) eight(count - 8);
}

// Lane i of entry b is all ones when bit 7 - i of b is set: a glyph row's bits, its left column
// first, as a store mask.
static constexpr std::array<std::array<int, 8>, 256> MakeGlyphRowMasks() {
    std::array<std::array<int, 8>, 256> masks{};
    for (int bits = 0; bits < 256; bits++) {
        for (int lane = 0; lane < 8; lane++) masks[bits][lane] = (bits >> (7 - lane)) & 1 ? -1 : 0;
    }
    return masks;
}
alignas(32) static constexpr std::array<std::array<int, 8>, 256> glyphRowMasks =
    MakeGlyphRowMasks();

// A row a store, its mask looked up by the row's bits.
__attribute__((target("avx2"))) void DrawGlyphWide(std::uint8_t* cell, const std::uint8_t* glyph,
                                                   std::uint32_t pixel) {
    const __m256i colour = _mm256_set1_epi32(static_cast<int>(pixel));
    for (int row = 0; row < fontCellHeight; row++, cell += rowBytes) {
        const __m256i mask =
            _mm256_load_si256(reinterpret_cast<const __m256i*>(glyphRowMasks[glyph[row]].data()));
        _mm256_maskstore_epi32(reinterpret_cast<int*>(cell), mask, colour);
    }
}

#else

// Never called: HaveWideLoops and CanDrawTurnedWide say no where there are no wide loops.
void DrawTurnedWide(const TurnedImage&) {}
PixelRect TakeChangedRectWide(std::uint8_t*, std::size_t, bool) {
    return {};
}
void FillRunsWide(const TilePart (&)[tilesAcross], int, std::uint32_t) {}
void FillBoxWide(const PixelBox&, std::uint32_t) {}
void DrawMaskedRowWide(std::uint8_t*, const std::uint8_t*, int) {}
void DrawGlyphWide(std::uint8_t*, const std::uint8_t*, std::uint32_t) {}

#endif
