// The cost of loading the damaged and hostile sample files from disk, as a figure part is
// loaded: every one of them, bombs included, should cost what its few bytes cost. The sound base
// file is measured alongside for comparison.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/image_file.h"
#include "tests/fixtures/png_samples.h"

namespace {

// The sample files, written once into a folder of their own that is removed at exit.
const std::string& SampleFolder() {
    struct Folder {
        std::string path = [] {
            std::string pattern = "/tmp/vorniska-bench-XXXXXX";
            if (mkdtemp(pattern.data()) == nullptr || !WritePngSamples(pattern)) std::abort();
            return pattern;
        }();
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder;
    return folder.path;
}

void LoadSample(benchmark::State& state, const std::string& name) {
    const std::string path = SampleFolder() + "/" + name + ".png";
    for (auto _ : state) benchmark::DoNotOptimize(LoadImage(path, imageMasked));
}

const bool registered = [] {
    benchmark::RegisterBenchmark("BM_LoadSample/sound", LoadSample, std::string("sound"))
        ->Unit(benchmark::kMicrosecond);
    for (const DamageCase& damage : DamagedPngFiles()) {
        benchmark::RegisterBenchmark(("BM_LoadSample/" + std::string(damage.name)).c_str(),
                                     LoadSample, std::string(damage.name))
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace
