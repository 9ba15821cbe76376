// Arbitrary bytes as a dataset text file: the first byte picks ".IMP", ".FRD", ".ZMA" or
// another extension, the rest is the file. Importing must never crash, hang or allocate
// without bound; a file that imports must export and import again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/ModelClasses.h"
#include "datasets/DataSet.h"
#include "platform/Clock.h"

namespace {
struct Setup {
    Setup() {
        RegisterAllModelClasses();
        SetClock(&clock);
        char tmpl[] = "/tmp/fuzz-dataset-text-XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        dir = tmpl;
    }
    ~Setup() {
        for (const char* ext : {"IMP", "FRD", "ZMA", "TXT"}) {
            std::remove((dir + "/in." + ext).c_str());
            std::remove((dir + "/out." + ext).c_str());
        }
        rmdir(dir.c_str());
    }
    FixedClock clock{1000000000};
    std::string dir;
};

bool WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    if (size == 0) return 0;
    static const char* const kExtensions[] = {"IMP", "FRD", "ZMA", "TXT"};
    const std::string ext = kExtensions[data[0] % 4];
    const std::string in = setup.dir + "/in." + ext;
    if (!WriteFile(in, data + 1, size - 1)) return 0;

    CDataSet ds;
    int r = ds.Import(in);
    if (r == 2 && ds.GetCount() != 0) __builtin_trap();  // a failed import keeps no points
    if (r == 0 && ds.GetPhaseCount() != 0 && ds.GetPhaseCount() != ds.GetCount()) __builtin_trap();
    if (r == 0 && ds.GetCount() <= 65536) {
        const std::string out = setup.dir + "/out." + ext;
        if (ds.Export(out) != 0) __builtin_trap();
        CDataSet again;
        if (again.Import(out) == 1) __builtin_trap();
    }
    return 0;
}
