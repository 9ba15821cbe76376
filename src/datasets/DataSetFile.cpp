// Import and export of the dataset text files: ".IMP" time data, ".FRD" frequency
// responses, ".ZMA" impedance curves.
#include <sys/stat.h>
#include <fcntl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "datasets/DataSet.h"
#include "datasets/TextFile.h"
#include "platform/CFormat.h"
#include "platform/Clock.h"
#include "platform/FileIO.h"
#include "platform/NumericCast.h"

namespace {

// A number read from text, in stored thousandths, cut toward zero. A decimal such as 12.345
// lands a hair below 12345 in binary; that hair is not a fraction of a thousandth the text
// holds, so it is given back before cutting.
int32_t TextToRaw(double v) {
    double t = v * 1000.0;
    double hair = 1e-6 + std::fabs(t) * 1e-12;
    return SaturatingCast<int32_t>(t + (t >= 0 ? hair : -hair));
}

// Irregular x values are resampled onto at most this many points.
constexpr int kMaxResampledPoints = 1 << 20;

// A decimal number at text[pos], in the C locale; infinities and NaN are not numbers.
bool ParseNumber(const std::string& text, size_t& pos, double& value) {
    size_t end = 0;
    if (!CParseDouble(text.substr(pos), value, &end) || !std::isfinite(value)) return false;
    pos += end;
    return true;
}

// A "%d" read: optional sign and digits after blanks; saturates.
bool ParseInteger(const std::string& text, int64_t& value) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    int64_t v = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        v = std::min<int64_t>(v * 10 + (text[i] - '0'), int64_t(1) << 40);
    }
    value = negative ? -v : v;
    return true;
}

bool ParseTriple(const std::string& text, double& x, double& a, double& p) {
    size_t pos = 0;
    return ParseNumber(text, pos, x) && ParseNumber(text, pos, a) && ParseNumber(text, pos, p);
}

class LineSource {
public:
    explicit LineSource(CTextFile& file) : m_file(file), m_left(file.GetLength()) {}
    bool More() const { return m_left > 0; }
    std::string Next() {
        m_left = ReadFileLine(m_file, m_buffer, m_left);
        return m_buffer;
    }

private:
    CTextFile& m_file;
    int64_t m_left;
    char m_buffer[kLineBufferSize] = {};
};

struct TextPoint {
    double x, a, p;
};

void ReadTimeFile(LineSource& lines, CDataSet& ds) {
    int64_t count = 0;
    double rate = 0;
    std::string first = lines.Next();
    lines.Next();
    std::string rateLine = lines.Next();
    lines.Next();
    size_t pos = 0;
    // Without a count or a usable rate the samples have no grid: not a time file.
    if (!ParseInteger(first, count)) throw CFileException("no sample count");
    if (!ParseNumber(rateLine, pos, rate) || !(rate > 0)) throw CFileException("no sample rate");
    while (lines.More() && count-- != 0) {
        std::string line = lines.Next();
        size_t at = 0;
        double v;
        if (ParseNumber(line, at, v)) ds.AppendAmplitude(CDataSet::ToRaw(v * 16384.0));
    }
    ds.SetDomain(DatasetDomain::Time);
    ds.SetMode(AmplitudeMode::Volts);
    ds.SetXStart(0);
    ds.SetXStep(static_cast<float>(1000.0 / rate));
}

// True when every x lies on the line from the first to the last x, within 1 % of a step
// plus what writing the x values as text costs: a float's precision at that x and the six
// decimals of "%f". Measuring from the first two x alone would let the rounding of their
// difference pile up along a long file and take one of our own spectra for an uneven one.
bool EvenlySpaced(const std::vector<TextPoint>& pts) {
    const size_t n = pts.size();
    const double x0 = pts[0].x, d = (pts[n - 1].x - x0) / static_cast<double>(n - 1);
    const double largest = std::max(std::fabs(x0), std::fabs(pts[n - 1].x));
    const double tolerance = std::fabs(d) * 0.01 + largest * 2.4e-7 + 1e-6;
    for (size_t i = 1; i + 1 < n; ++i) {
        if (!(std::fabs(pts[i].x - (x0 + d * static_cast<double>(i))) <= tolerance)) return false;
    }
    return true;
}

bool StrictlyIncreasing(const std::vector<TextPoint>& pts) {
    for (size_t i = 1; i < pts.size(); ++i) {
        if (!(pts[i].x > pts[i - 1].x)) return false;
    }
    return true;
}

// Interpolates irregular points onto an even grid from the first to the last x with the
// smallest spacing of the file as step: amplitude linearly in its stored unit, phase along
// the unwrapped curve. A file whose phases all lie within +-180 degrees gets its
// interpolated phases wrapped into that range; otherwise each takes the branch of the
// nearer file point, so the file's own values come back at its own x.
bool Resample(const std::vector<TextPoint>& pts, CDataSet& ds) {
    const size_t n = pts.size();
    double step = pts[1].x - pts[0].x;
    for (size_t i = 2; i < n; ++i) step = std::min(step, pts[i].x - pts[i - 1].x);
    const double first = pts[0].x, last = pts[n - 1].x;
    const double span = last - first;
    if (!(span / step + 1 <= kMaxResampledPoints)) step = span / (kMaxResampledPoints - 1);
    const float xStart = static_cast<float>(first);
    const float xStep = static_cast<float>(step);
    // A span or spacing that the stored floats cannot hold has no grid to resample onto.
    if (!std::isfinite(span) || !std::isfinite(xStart) || !std::isfinite(xStep) || !(xStep > 0)) return false;
    const double points = std::floor(span / static_cast<double>(xStep) + 1e-6) + 1;
    const int count = static_cast<int>(std::clamp<double>(points, 2, kMaxResampledPoints));
    std::vector<double> unwrapped(n), offset(n, 0.0);
    bool wrapped = true;
    double turn = 0;
    unwrapped[0] = pts[0].p;
    for (size_t i = 0; i < n; ++i) wrapped = wrapped && std::fabs(pts[i].p) <= 180;
    for (size_t i = 1; i < n; ++i) {
        double jump = pts[i].p - pts[i - 1].p;
        turn -= 360.0 * std::round(jump / 360.0);
        unwrapped[i] = pts[i].p + turn;
        offset[i] = turn;
    }
    ds.SetXStart(xStart);
    ds.SetXStep(xStep);
    ds.SetSize(count);
    size_t k = 0;
    for (int i = 0; i < count; ++i) {
        double x = std::clamp(static_cast<double>(xStep) * i + xStart, first, last);
        while (k + 2 < n && pts[k + 1].x <= x) ++k;
        double f = std::clamp((x - pts[k].x) / (pts[k + 1].x - pts[k].x), 0.0, 1.0);
        double a = pts[k].a + (pts[k + 1].a - pts[k].a) * f;
        double p = unwrapped[k] + (unwrapped[k + 1] - unwrapped[k]) * f;
        if (wrapped) {
            p -= 360.0 * std::round(p / 360.0);
            if (p <= -180) p += 360;
        } else {
            p -= offset[f < 0.5 ? k : k + 1];
        }
        ds.SetRawPoint(i, CDataSet::ToRaw(a), CDataSet::ToRaw(p));
    }
    return true;
}

void ReadPointFile(LineSource& lines, CDataSet& ds, bool impedance) {
    std::vector<TextPoint> pts;
    while (lines.More()) {
        std::string line = lines.Next();
        TextPoint p;
        if (ParseTriple(line, p.x, p.a, p.p)) pts.push_back(p);
    }
    // A single data line stands for both grid lines.
    if (pts.size() == 1) pts.push_back(pts[0]);
    ds.SetDomain(impedance ? DatasetDomain::Impedance : DatasetDomain::Frequency);
    ds.SetMode(impedance ? AmplitudeMode::Volts : AmplitudeMode::Db20Log);
    if (pts.empty()) {
        ds.SetXStart(0);
        ds.SetXStep(0);
        return;
    }
    if (pts.size() > 2 && !EvenlySpaced(pts) && StrictlyIncreasing(pts) && Resample(pts, ds)) return;
    ds.SetXStart(static_cast<float>(pts[0].x));
    ds.SetXStep(static_cast<float>(pts[1].x - pts[0].x));
    ds.SetSize(static_cast<int>(pts.size()));
    for (size_t i = 0; i < pts.size(); ++i) {
        ds.SetRawPoint(static_cast<int>(i), TextToRaw(pts[i].a), TextToRaw(pts[i].p));
    }
}

std::string Extension(const std::string& path) {
    std::string ext = path.size() > 3 ? path.substr(path.size() - 3) : path;
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// The file's creation time where the file system keeps one, else its modification time.
bool FileCreationTime(const std::string& path, int64_t& t) {
    struct statx sx {};
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &sx) == 0) {
        t = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : sx.stx_mtime.tv_sec;
        return true;
    }
    return false;
}

// Lines end in CR LF whatever the platform's text mode.
void Line(std::string& out, const std::string& text) {
    out += text;
    out += "\r\n";
}

}  // namespace

int CDataSet::Import(const std::string& path) {
    CTextFile file;
    if (!file.Open(path)) return 1;
    const std::string ext = Extension(path);
    m_amplitudes.clear();
    m_phases.clear();
    try {
        LineSource lines(file);
        if (ext == "imp") {
            ReadTimeFile(lines, *this);
        } else if (ext == "frd" || ext == "zma" || ext == "txt") {
            // A text file holds the same three columns as a frequency response.
            ReadPointFile(lines, *this, ext == "zma");
        }
        // A file that gave no point is not a dataset, whatever its extension promised.
        if (m_amplitudes.empty()) throw CFileException("no data");
    } catch (const std::exception&) {
        m_amplitudes.clear();
        m_phases.clear();
        m_amplitudes.shrink_to_fit();
        m_phases.shrink_to_fit();
        return 2;
    }
    file.Close();
    int64_t now = GetClock().Now();
    m_dataDate = static_cast<int32_t>(now);
    // The C library's ctime text, line feed included.
    SetDescription(CFormat("Imported from file: %s on %s", path.c_str(),
                           FormatLocalTime(now, "%a %b %e %H:%M:%S %Y\n").c_str()));
    int64_t created;
    if (FileCreationTime(path, created)) m_dataDate = static_cast<int32_t>(created);
    return 0;
}

int CDataSet::Export(const std::string& path) {
    std::string out;
    const int n = GetCount();
    if (m_domain == static_cast<int>(DatasetDomain::Time)) {
        int written = n;
        for (int size : {4096, 2048, 1024, 512}) {
            if (n >= size) {
                written = size;
                break;
            }
        }
        out.reserve(size_t(written) * 18 + 200);
        Line(out, CFormat("%d", written));
        Line(out, CFormat("%d", written));
        Line(out, CFormat("%15.12f", 1.0 / (m_xStep * 0.001)));
        Line(out, "1");
        for (int i = 0; i < written; ++i) Line(out, CFormat("%15.12f", m_amplitudes[i] * 0.001 / 32767));
        Line(out, GetName());
        Line(out, "1");
        Line(out, "          12:12:12  01/02/95");
        Line(out, "0");
        Line(out, CFormat("%d", written - 1));
        Line(out, "1.0000000E+00");
    } else if (m_domain == static_cast<int>(DatasetDomain::Frequency) ||
               m_domain == static_cast<int>(DatasetDomain::Impedance)) {
        out.reserve(size_t(n) * 36);
        for (int i = 0; i < n; ++i) {
            // The stored thousandths in double, so that "%f" writes them exactly (a float
            // prints -70.001 as -70.000999).
            Line(out, CFormat("%f %f %f", double(GetValue(0, i)), GetRawAmplitude(i) * 0.001,
                              GetRawPhase(i) * 0.001));
        }
    }
    // A failed export leaves any old file's bytes as they were.
    return WriteFileReplacing(path, out);
}
