// WAV bytes from outside: whatever they hold, reading never crashes, never reads past them
// and never allocates more than they hold; a wave that reads converts and writes back. The
// same bytes as a file go through a generator's import, the road a chosen file or a
// project's user-defined generator takes, and a generator that imports exports again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/ModelClasses.h"
#include "datasets/DataSet.h"
#include "measure/Generator.h"
#include "measure/MMWave.h"
#include "platform/Clock.h"

namespace {
struct Setup {
    Setup() {
        RegisterAllModelClasses();
        SetClock(&clock);
        const std::string base = "/tmp/fuzz_wav." + std::to_string(getpid());
        input = base + ".in.wav";
        output = base + ".out.wav";
    }
    ~Setup() {
        std::remove(input.c_str());
        std::remove(output.c_str());
    }
    FixedClock clock{1000000000};
    std::string input, output;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    CMMWave wave;
    if (wave.ReadRiff(data, size) == kWaveOk) {
        CDataSet left, right;
        wave.ToDataSets(&left, &right, 0);
        std::vector<uint8_t> out;
        wave.WriteRiff(out);
    }

    if (std::FILE* f = std::fopen(setup.input.c_str(), "wb")) {
        const bool written = std::fwrite(data, 1, size, f) == size;
        if (std::fclose(f) == 0 && written) {
            CGenerator generator;
            if (generator.Import(setup.input) == 0) {
                if (generator.Export(setup.output) == 0) {
                    CGenerator again;
                    if (again.Import(setup.output) != 0) __builtin_trap();
                }
            }
        }
    }
    return 0;
}
