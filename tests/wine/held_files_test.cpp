// Writing a picture while another process holds files open the way on-access scanners and sync
// clients do (for reading, sharing reading and writing, not deletion): one that opens each new
// file in the folder for 300 ms, the temporary file included, and one that holds the target.
// The write waits for a short hold and goes through; a hold longer than the writer waits fails
// the write and keeps the old file. Either way no temporary file is left.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/image_file.h"
#include "tests/fixtures/png_samples.h"
#include "tests/fixtures/temporary_folder.h"

namespace {

namespace fs = std::filesystem;

// hold_file.exe of this build, started with the arguments and running until it ends or this
// object goes; its first line "holding" says the hold has begun.
class Holder {
public:
    explicit Holder(const std::wstring& arguments) {
        std::wstring folder(MAX_PATH, L'\0');
        folder.resize(GetModuleFileNameW(nullptr, folder.data(), MAX_PATH));
        folder.resize(folder.find_last_of(L'\\'));
        std::wstring line = L"\"" + folder + L"\\hold_file.exe\" " + arguments;
        SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
        HANDLE readEnd = nullptr, writeEnd = nullptr;
        if (!CreatePipe(&readEnd, &writeEnd, &inherited, 0)) return;
        SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = writeEnd;
        if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                           &startup, &process)) {
            CloseHandle(process.hThread);
            char said[16] = {};
            DWORD got = 0;
            holding = ReadFile(readEnd, said, sizeof said - 1, &got, nullptr) &&
                      std::string(said).rfind("holding", 0) == 0;
        }
        CloseHandle(writeEnd);
        CloseHandle(readEnd);
    }
    ~Holder() {
        if (process.hProcess == nullptr) return;
        TerminateProcess(process.hProcess, 0);
        WaitForSingleObject(process.hProcess, INFINITE);
        CloseHandle(process.hProcess);
    }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    bool holding = false;

private:
    PROCESS_INFORMATION process = {};
};

enum class Holds { eachNewFile, target };

struct HeldCase {
    const char* name;
    Holds holds;
    int holdMillis;
    int writes;
    bool written;  // whether the writes go through
};

void PrintTo(const HeldCase& c, std::ostream* out) {
    *out << c.name;
}

class HeldFiles : public ::testing::TestWithParam<HeldCase> {
protected:
    void SetUp() override { dir = MakeTemporaryFolder("vorniska-held"); }
    void TearDown() override { RemoveTemporaryFolder(dir); }
    std::string dir;
};

// A small PNG file's bytes that differ for every n.
Bytes Picture(int n) {
    Image image = MakeImage(8, 8);
    for (std::size_t i = 0; i < image.pixels.size(); i++) {
        image.pixels[i] = static_cast<std::uint8_t>(n * 31 + i);
    }
    return EncodePngFile(image, 5).value_or(Bytes{});
}

TEST_P(HeldFiles, NeverCostTheOldFileOrLeaveATemporaryOne) {
    const HeldCase& c = GetParam();
    const std::string target = dir + "/artout.png";
    const Bytes old = Picture(0);
    ASSERT_TRUE(WriteBytes(target, old));
    const std::wstring holding = c.holds == Holds::eachNewFile
                                     ? L"--new-in \"" + fs::path(dir).wstring() + L"\""
                                     : L"\"" + fs::path(target).wstring() + L"\"";
    Holder holder(holding + L" " + std::to_wstring(c.holdMillis));
    ASSERT_TRUE(holder.holding);

    Bytes last = old;
    for (int n = 1; n <= c.writes; n++) {
        const Bytes picture = Picture(n);
        const auto start = std::chrono::steady_clock::now();
        const bool wrote = WriteEncodedPng(picture, target);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(wrote, c.written) << "write " << n;
        EXPECT_LT(took, std::chrono::seconds(2)) << "write " << n << " waited too long";
        if (wrote) last = picture;
    }
    const Bytes kept = ReadBytes(target);
    EXPECT_TRUE(kept == last) << "the target holds " << kept.size() << " bytes, not the "
                              << last.size() << " of the last picture written";
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"artout.png"});
}

INSTANTIATE_TEST_SUITE_P(
    Windows, HeldFiles,
    ::testing::Values(HeldCase{"ScannerOpensEveryNewFile", Holds::eachNewFile, 300, 5, true},
                      HeldCase{"TargetHeldBriefly", Holds::target, 300, 1, true},
                      HeldCase{"TargetHeldLongerThanTheWriterWaits", Holds::target, 4000, 1,
                               false}),
    [](const ::testing::TestParamInfo<HeldCase>& info) { return info.param.name; });

}  // namespace
