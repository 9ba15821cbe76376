// Arbitrary bytes as a netlist file. Importing must never crash, hang or allocate without
// bound; what it reads must write, store and load again, its nodes renumber, and a small
// circuit solves.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/ModelClasses.h"
#include "network/Network.h"
#include "network/NodalSolver.h"
#include "platform/Archive.h"
#include "platform/Clock.h"

namespace {
struct Setup {
    Setup() {
        RegisterAllModelClasses();
        SetClock(&clock);
        char tmpl[] = "/tmp/fuzz-netlist-XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        dir = tmpl;
    }
    ~Setup() {
        std::remove((dir + "/in.cir").c_str());
        rmdir(dir.c_str());
    }
    FixedClock clock{1000000000};
    std::string dir;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    const std::string path = setup.dir + "/in.cir";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);

    CNetwork net;
    if (net.Import(path) != 0) return 0;
    const std::string text = net.WriteNetlist();
    for (size_t at = 0, end; at < text.size(); at = end + 2) {
        end = text.find("\r\n", at);
        // Every line with its carriage return fits one read of the line reader (the line
        // feed that ends it is not stored).
        if (end == std::string::npos || end - at + 1 > 199) std::abort();
    }

    CArchive out;
    net.Serialize(out);
    CNetwork loaded;
    CArchive in(out.Bytes().data(), out.Bytes().size());
    loaded.Serialize(in);
    if (loaded.GetPartCount() != net.GetPartCount() || loaded.GetDriverCount() != net.GetDriverCount())
        std::abort();
    const int nodes = loaded.RenumberNodes();
    if (nodes < 2 || static_cast<uint32_t>(nodes) <= loaded.GetMaxNode()) std::abort();

    // Whatever the wiring, a small circuit solves or is refused; it never fails midway.
    if (loaded.GetPartCount() + loaded.GetDriverCount() <= 64) {
        CNodalSolver solver;
        if (solver.Prepare(loaded.GetAllParts()) == CNodalSolver::kReady) {
            for (double f : {0.0, 1000.0, 1e9})
                if (!solver.Solve(f)) std::abort();
        }
    }
    return 0;
}
