// The browser build's PNG decoder (stb behind the chunk walk of png_check.cpp) against the libpng
// loader: on the shipped figures and freshly written pictures, and on every file a table of cuts
// and changed bytes makes of them (with the chunk's CRC made right again or left wrong), both
// accept the same files and give the same pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/image_file.h"
#include "platform/stb_png/stb_png_decode.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; i++) {
        crc ^= data[i];
        for (int k = 0; k < 8; k++) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::uint32_t Be32(const Bytes& bytes, std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

// Makes the CRC of the chunk holding byte `at` right again, so a change inside a chunk reaches
// the checks behind the CRC.
void FixCrcAround(Bytes& png, std::size_t at) {
    std::size_t chunk = 8;
    while (chunk + 12 <= png.size()) {
        const std::size_t length = Be32(png, chunk);
        const std::size_t end = chunk + 12 + length;
        if (end > png.size()) return;
        if (at < end) {
            const std::uint32_t crc = Crc32(&png[chunk + 4], 4 + length);
            for (int i = 0; i < 4; i++) png[end - 4 + i] = std::uint8_t(crc >> (24 - 8 * i));
            return;
        }
        chunk = end;
    }
}

class StbAgainstLibpng : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("vorniska-stb-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Both decoders on the same bytes: the same verdict, and the same pixels when accepted.
    void ExpectSameVerdict(const Bytes& png, const std::string& what) {
        const std::string path = (dir / "case.png").string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()),
                   static_cast<std::streamsize>(png.size()));
        for (int flags : {0, imageMasked}) {
            ImageFault libpngSays = ImageFault::none, stbSays = ImageFault::none;
            const std::optional<Image> byLibpng = LoadImage(path, flags, &libpngSays);
            std::FILE* file = std::fopen(path.c_str(), "rb");
            ASSERT_NE(file, nullptr);
            const std::optional<Image> byStb = DecodePngStream(file, png.size(), flags, stbSays);
            std::fclose(file);
            ASSERT_EQ(byLibpng.has_value(), byStb.has_value())
                << what << " (flags " << flags << "): libpng " << (byLibpng ? "accepts" : "refuses")
                << " it";
            ASSERT_EQ(libpngSays, stbSays) << what << ": a different reason";
            if (byLibpng) {
                ASSERT_EQ(byLibpng->width, byStb->width) << what;
                ASSERT_EQ(byLibpng->height, byStb->height) << what;
                ASSERT_TRUE(byLibpng->pixels == byStb->pixels) << what << " decodes differently";
            }
        }
    }

    std::filesystem::path dir;
};

Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The files the cases start from: shipped figure parts and pictures this build writes.
std::vector<Bytes> BaseFiles(const std::filesystem::path& dir) {
    std::vector<Bytes> files;
    for (const char* part : {"fig1/head.png", "fig3/nu.png", "fig5/arm1.png"}) {
        files.push_back(ReadFile(std::filesystem::path(STUDIO_DIR) / part));
    }
    Image noisy = MakeImage(33, 7);
    for (std::size_t i = 0; i < noisy.pixels.size(); i++) {
        noisy.pixels[i] = std::uint8_t(i * 2654435761u >> 13);
    }
    for (int level : {0, 9}) {
        const std::string path = (dir / "written.png").string();
        EXPECT_TRUE(WritePng(noisy, path, level));
        files.push_back(ReadFile(path));
    }
    return files;
}

TEST_F(StbAgainstLibpng, SoundFilesDecodeAlike) {
    for (const Bytes& png : BaseFiles(dir)) ExpectSameVerdict(png, "the sound file");
}

TEST_F(StbAgainstLibpng, EveryCutIsJudgedAlike) {
    for (const Bytes& png : BaseFiles(dir)) {
        for (std::size_t length = 0; length < png.size(); length++) {
            ExpectSameVerdict(Bytes(png.begin(), png.begin() + length),
                              "cut to " + std::to_string(length) + " bytes");
        }
    }
}

// Every byte of the header and the first image data changed in two ways, once with the CRC left
// wrong and once with it made right; further bytes a sample of the rest.
TEST_F(StbAgainstLibpng, ChangedBytesAreJudgedAlike) {
    for (const Bytes& png : BaseFiles(dir)) {
        for (std::size_t at = 0; at < png.size(); at += at < 120 ? 1 : 37) {
            for (std::uint8_t change : {0x01, 0x80, 0xFF}) {
                for (bool fixCrc : {false, true}) {
                    Bytes damaged = png;
                    damaged[at] ^= change;
                    if (fixCrc) FixCrcAround(damaged, at);
                    ExpectSameVerdict(damaged, "byte " + std::to_string(at) + " ^ " +
                                                   std::to_string(change) +
                                                   (fixCrc ? ", CRC made right" : ""));
                }
            }
        }
    }
}

}  // namespace
