// WAV bytes from outside: whatever they hold, reading never crashes, never reads past them
// and never allocates more than they hold; a wave that reads converts and writes back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "datasets/DataSet.h"
#include "measure/MMWave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CMMWave wave;
    if (wave.ReadRiff(data, size) == kWaveOk) {
        CDataSet left, right;
        wave.ToDataSets(&left, &right, 0);
        std::vector<uint8_t> out;
        wave.WriteRiff(out);
    }
    return 0;
}
