// Speed of the datasets subsystem's numeric core against reference implementations run in
// the same process: the FFT against FFTW, the MLS correlation against an FFT-based circular
// cross-correlation, smoothing at two sizes, and project loading against a raw read.
#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/DaxlabApp.h"
#include "core/DaxlabDoc.h"
#include "core/Folder.h"
#include "core/Named.h"
#include "datasets/DataSet.h"
#include "datasets/DatasetClasses.h"
#include "datasets/Fft.h"
#include "datasets/InPlaceOps.h"
#include "datasets/Mls.h"
#include "datasets/MlsTaps.h"
#include "platform/Clock.h"
#include "platform/SettingsStore.h"

namespace {

bool g_quick = false;

double Seconds(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The best time of one call over `rounds` rounds, each round calling `prepare` untimed first.
double Best(int rounds, const std::function<void()>& prepare, const std::function<void()>& run) {
    double best = 1e30;
    for (int r = 0; r < rounds; ++r) {
        if (prepare) prepare();
        best = std::min(best, Seconds(run));
    }
    return best;
}

// Best times of two contenders measured in alternation, so that a change in the machine's
// load falls on both alike.
std::pair<double, double> BestOfBoth(int rounds, const std::function<void()>& prepareA, const std::function<void()>& runA,
                                     const std::function<void()>& prepareB, const std::function<void()>& runB) {
    double a = 1e30, b = 1e30;
    for (int r = 0; r < rounds; ++r) {
        a = std::min(a, Best(1, prepareA, runA));
        b = std::min(b, Best(1, prepareB, runB));
    }
    return {a, b};
}

void Report(const char* name, double ours, double reference, const char* referenceName) {
    std::printf("%s: %.1f us\n", name, ours * 1e6);
    std::printf("%s: %.1f us\n", referenceName, reference * 1e6);
    std::printf("ratio %s_vs_%s: %.3f\n", name, referenceName, ours / reference);
}

// Our transform against FFTW's at size n. Both get their arrays from FFTW's allocator and
// the same data; the results are compared once, so neither side can be optimised away.
void BenchFft(int n, int batch, int rounds) {
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<double> re0(n), im0(n);
    for (int i = 0; i < n; ++i) {
        re0[i] = u(rng);
        im0[i] = u(rng);
    }
    double* re = fftw_alloc_real(n);
    double* im = fftw_alloc_real(n);
    fftw_complex* data = fftw_alloc_complex(n);
    fftw_plan plan = fftw_plan_dft_1d(n, data, data, FFTW_FORWARD, g_quick ? FFTW_ESTIMATE : FFTW_MEASURE);
    auto loadOurs = [&] {
        std::copy(re0.begin(), re0.end(), re);
        std::copy(im0.begin(), im0.end(), im);
    };
    auto loadFftw = [&] {
        for (int i = 0; i < n; ++i) {
            data[i][0] = re0[i];
            data[i][1] = im0[i];
        }
    };
    // Once each, untimed: builds our tables, and checks that both compute the same spectrum.
    loadOurs();
    Fft(re, im, n, 1);
    loadFftw();
    fftw_execute(plan);
    double worst = 0, scale = 0;
    for (int i = 0; i < n; ++i) {
        worst = std::max(worst, std::hypot(re[i] - data[i][0], im[i] - data[i][1]));
        scale = std::max(scale, std::hypot(data[i][0], data[i][1]));
    }
    if (!(worst <= 1e-9 * scale)) std::printf("fft_%d differs from fftw by %g\n", n, worst / scale);
    // Unscaled transforms grow by up to N each; the batch is reset before it overflows.
    const auto [ours, reference] = BestOfBoth(
        rounds, loadOurs, [&] { for (int k = 0; k < batch; ++k) Fft(re, im, n, 1); }, loadFftw,
        [&] { for (int k = 0; k < batch; ++k) fftw_execute(plan); });
    fftw_destroy_plan(plan);
    fftw_free(data);
    fftw_free(re);
    fftw_free(im);
    std::printf("fft_%d: %.2f us\n", n, ours / batch * 1e6);
    std::printf("fftw_%d: %.2f us\n", n, reference / batch * 1e6);
    std::printf("ratio fft_%d_vs_fftw: %.3f\n", n, ours / reference);
}

void BenchMls() {
    const int size = 65536, n = size - 1;
    MlsCorrelationCache& cache = MlsCorrelationCache::Instance();
    cache.Prepare(size);  // the tables are kept per length, as a measurement series uses them
    const std::vector<uint8_t> bits = MlsSequenceBits(size);
    std::mt19937 rng(2);
    std::uniform_int_distribution<int> noise(-2000, 2000);
    std::vector<int32_t> recording(n), out(n);
    // A delayed, attenuated sequence with noise, as a measurement records it.
    for (int j = 0; j < n; ++j) recording[j] = ((bits[(j + n - 40) % n] ? -12000 : 12000) + noise(rng)) * 1000;
    std::vector<int64_t> work;
    const int rounds = g_quick ? 5 : 50;

    // Reference: circular cross-correlation through real FFTs of the 65535-point period, the
    // sequence's conjugate spectrum computed once like our tables.
    const int bins = n / 2 + 1;
    double* x = fftw_alloc_real(n);
    fftw_complex* spectrum = fftw_alloc_complex(bins);
    fftw_complex* sequence = fftw_alloc_complex(bins);
    const unsigned flags = g_quick ? FFTW_ESTIMATE : FFTW_MEASURE;
    fftw_plan forward = fftw_plan_dft_r2c_1d(n, x, spectrum, flags);
    fftw_plan backward = fftw_plan_dft_c2r_1d(n, spectrum, x, flags);
    for (int j = 0; j < n; ++j) x[j] = bits[j] ? -1.0 : 1.0;
    fftw_execute(forward);
    for (int k = 0; k < bins; ++k) {
        sequence[k][0] = spectrum[k][0];
        sequence[k][1] = -spectrum[k][1];
    }
    std::vector<int32_t> check(n);
    auto correlate = [&] {
        for (int j = 0; j < n; ++j) x[j] = recording[j] / 1000;
        fftw_execute(forward);
        for (int k = 0; k < bins; ++k) {
            const double a = spectrum[k][0], b = spectrum[k][1];
            spectrum[k][0] = a * sequence[k][0] - b * sequence[k][1];
            spectrum[k][1] = a * sequence[k][1] + b * sequence[k][0];
        }
        fftw_execute(backward);
        for (int j = 0; j < n; ++j) check[j] = static_cast<int32_t>(std::lround(x[j] / n) * 1000.0 / n);
    };
    const auto [ours, reference] = BestOfBoth(
        rounds, nullptr, [&] { MlsCorrelate(cache, recording.data(), out.data(), work); }, nullptr, correlate);
    // Both must find the same impulse response.
    int peakOurs = static_cast<int>(std::max_element(out.begin(), out.end()) - out.begin());
    int peakRef = static_cast<int>(std::max_element(check.begin(), check.end()) - check.begin());
    if (peakOurs != peakRef) std::printf("mls peaks differ: %d and %d\n", peakOurs, peakRef);
    fftw_destroy_plan(forward);
    fftw_destroy_plan(backward);
    fftw_free(x);
    fftw_free(spectrum);
    fftw_free(sequence);
    Report("mls_correlate_65535", ours, reference, "fft_xcorr");
}

std::unique_ptr<CDataSet> Response(int n, uint32_t seed) {
    auto d = std::make_unique<CDataSet>();
    d->SetDomain(DatasetDomain::Frequency);
    d->SetMode(AmplitudeMode::Db20Log);
    d->SetXStart(static_cast<float>(22050.0 / n));
    d->SetXStep(static_cast<float>(22050.0 / n));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int32_t> v(-20000, 20000), p(-180000, 180000);
    d->SetSize(n);
    for (int i = 0; i < n; ++i) d->SetRawPoint(i, v(rng), p(rng));
    return d;
}

void BenchSmooth() {
    CDaxlabDoc doc;
    auto time = [&](int n) {
        auto owned = Response(n, 3);
        CDataSet* d = owned.get();
        doc.GetRootFolder().AddChild(std::move(owned));
        const std::unique_ptr<CDataSet> original = d->DuplicateDataSet();
        return Best(
            g_quick ? 2 : 5, [&] { d->CopyFrom(*original); },
            [&] {
                COpSmooth op(d);
                op.RangeIndex = 2;  // third octave
                op.Averaging = 1;
                op.Perform();
            });
    };
    const double small = time(65536), large = time(262144);
    std::printf("smooth_65536: %.2f ms\n", small * 1e3);
    std::printf("smooth_262144: %.2f ms\n", large * 1e3);
    std::printf("ratio smooth_262144_vs_65536: %.3f\n", large / small);
    std::printf("smooth_ns_per_point: %.1f ns\n", large / 262144 * 1e9);
}

void BenchProjectLoad() {
    const int count = g_quick ? 20 : 200;
    std::vector<uint8_t> bytes;
    {
        CDaxlabDoc doc;
        for (int i = 0; i < count; ++i) {
            auto d = Response(65536, 10 + i);
            d->SetName("Response " + std::to_string(i));
            doc.GetRootFolder().AddChild(std::move(d));
        }
        bytes = doc.SaveToBytes();
    }
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("calvenor_bench_" + std::to_string(::getpid()) + ".cvd");
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    const int rounds = g_quick ? 2 : 5;
    bool loaded = true;
    const double load = Best(rounds, nullptr, [&] {
        CDaxlabDoc doc;
        loaded = doc.OnOpenDocument(path.string()) && loaded;
    });
    const double parse = Best(rounds, nullptr, [&] {
        CDaxlabDoc doc;
        loaded = doc.LoadFromBytes(bytes.data(), bytes.size()) && loaded;
    });
    // Into a new buffer each time, as a reader of the file would.
    size_t total = 0;
    const double read = Best(rounds, nullptr, [&] {
        std::ifstream in(path, std::ios::binary);
        in.seekg(0, std::ios::end);
        std::vector<char> raw(static_cast<size_t>(in.tellg()));
        in.seekg(0);
        in.read(raw.data(), static_cast<std::streamsize>(raw.size()));
        total += static_cast<size_t>(in.gcount());
    });
    if (total == 0) std::printf("project file did not read\n");
    std::filesystem::remove(path);
    if (!loaded) std::printf("project did not load\n");
    std::printf("project_load_%d: %.2f ms\n", count, load * 1e3);
    std::printf("project_load_from_memory_%d: %.2f ms\n", count, parse * 1e3);
    std::printf("raw_read_%d: %.2f ms\n", count, read * 1e3);
    std::printf("ratio project_load_vs_raw_read: %.3f\n", load / read);
}

}  // namespace

int main() {
    const char* quick = std::getenv("CALVENOR_BENCH_QUICK");
    g_quick = quick && *quick && std::strcmp(quick, "0") != 0;
    FixedClock clock(1000000000);
    SetClock(&clock);
    MemorySettingsStore settings;
    SetSettingsStore(&settings);
    auto app = std::make_unique<CDaxlabApp>();
    SetApp(app.get());
    app->LoadSettings(&settings);
    RegisterCoreClasses();
    RegisterDatasetClasses();

    BenchFft(1024, 64, g_quick ? 5 : 200);
    BenchFft(65536, 16, g_quick ? 5 : 40);
    BenchFft(1048576, 2, g_quick ? 2 : 10);
    BenchMls();
    BenchSmooth();
    BenchProjectLoad();

    SetApp(nullptr);
    SetSettingsStore(nullptr);
    SetClock(nullptr);
    return 0;
}
