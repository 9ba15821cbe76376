/*
 * Draws a chart axis: its major and minor grid lines, its labels and the mapping between values
 * and pixels. Draw and DrawLabels store their rectangle in plotRect, which ValueToPixel and
 * PixelToValue then work from, so a conversion reflects the last rectangle set. Linear axes step
 * through multiples of the tick spacing, which CalcTickSpacing can choose from the range;
 * logarithmic axes walk decades from LogDecadeStart and ignore that spacing. Label formats are
 * built from the range and step, and GetLabelExtent measures with the same format that DrawLabels
 * uses.
 */
#include "charts/Grid.h"

#include <cmath>
#include <cstdlib>

#include "charts/ChartFonts.h"
#include "platform/Archive.h"
#include "platform/CFormat.h"
#include "platform/NumericCast.h"

CALV_IMPLEMENT_CLASS(CGrid, CDrawObj, 224, false, 140)
CALV_IMPLEMENT_CLASS(CGridZ, CGrid, 294, false, 148)

namespace {
constexpr float kLogMultipliers[3] = {1.0f, 2.0f, 5.0f};

int Digits(int64_t n) { return n < 10 ? 1 : (n < 100 ? 2 : 3); }

// Width digit shared by both label formats.
int LabelWidth(double big, double small) {
    const int64_t bigInt = SaturatingCast<int64_t>(std::trunc(big));
    const int64_t smallInt = SaturatingCast<int64_t>(std::trunc(small));
    int w = Digits(bigInt % 1000);
    // Ends in different thousands need three digits whatever their remainders: 0 and 2000 both
    // leave 0, yet 500 may be labelled between them.
    if (Digits(smallInt % 1000) > w ||
        SaturatingCast<int64_t>(std::trunc(big * 0.001)) != SaturatingCast<int64_t>(std::trunc(small * 0.001)))
        w = 3;
    return w;
}

const char* Decimals(double m) {
    // Adding 0.9 lifts a float that lies just under its decimal: 0.7f gives slightly less than
    // 700.9, cut to 700, so one decimal. A step of 0.25 gives 250 and two decimals.
    const int64_t r = SaturatingCast<int64_t>(std::trunc(m * 1000 + 0.9));
    if (r % 1000 == 0) return ".0f%c";
    if (r % 100 == 0) return ".1f%c";
    if (r % 10 == 0) return ".2f%c";
    return ".3f%c";
}

// Keeps a line whose ends lie off the device from overflowing the pixel arithmetic.
int SaturatingPixel(double v) { return SaturatingCast<int>(v); }
}  // namespace

CGrid::CGrid() = default;
CGrid::CGrid(const CGrid& other) : CDrawObj(other) {
    *this = other;
    // Assignment leaves the target's label side and rectangle alone, so a new copy has to take
    // them here.
    labelSide = other.labelSide;
    plotRect = other.plotRect;
}

CGrid& CGrid::operator=(const CGrid& o) {
    if (this == &o) return *this;
    CDrawObj::CopyFrom(o);
    majorPen = o.majorPen;
    minorPen = o.minorPen;
    autoScale = o.autoScale;
    autoTick = o.autoTick;
    logarithmic = o.logarithmic;
    vertical = o.vertical;
    scaleShown = o.scaleShown;
    ticksShown = o.ticksShown;
    titleShown = o.titleShown;
    minimum = o.minimum;
    maximum = o.maximum;
    majorShown = o.majorShown;
    majorStep = o.majorStep;
    minorShown = o.minorShown;
    minorStep = o.minorStep;
    caption = o.caption;
    return *this;
}

void CGrid::Serialize(CArchive& ar) {
    CDrawObj::Serialize(ar);
    majorPen.Serialize(ar);
    minorPen.Serialize(ar);
    // The order of this list is the stored order and serves both directions; moving an entry
    // breaks existing files.
    int32_t* words[8] = {&autoScale, &autoTick, &logarithmic, &vertical, &labelSide, &scaleShown, &ticksShown, &titleShown};
    if (ar.IsStoring()) {
        for (int32_t* w : words) ar.WriteWord(static_cast<uint16_t>(*w));
        ar.WriteFloat(minimum);
        ar.WriteFloat(maximum);
        ar.WriteWord(static_cast<uint16_t>(majorShown));
        ar.WriteFloat(majorStep);
        ar.WriteWord(static_cast<uint16_t>(minorShown));
        ar.WriteFloat(minorStep);
        ar.WriteString(caption);
    } else {
        for (int32_t* w : words) *w = ar.ReadWord();
        minimum = ar.ReadFloat();
        maximum = ar.ReadFloat();
        majorShown = ar.ReadWord();
        majorStep = ar.ReadFloat();
        minorShown = ar.ReadWord();
        minorStep = ar.ReadFloat();
        caption = ar.ReadString();
    }
}

void CGridZ::Serialize(CArchive& ar) {
    CGrid::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteFloat(extra1);
        ar.WriteFloat(extra2);
    } else {
        extra1 = ar.ReadFloat();
        extra2 = ar.ReadFloat();
    }
}

CGrid::Mapping::Mapping(const CGrid& axis)
    : m_flat(axis.minimum == axis.maximum),
      m_logarithmic(axis.logarithmic != 0),
      m_vertical(axis.vertical != 0),
      m_span(axis.vertical ? static_cast<double>(axis.plotRect.bottom) - axis.plotRect.top
                           : static_cast<double>(axis.plotRect.right) - axis.plotRect.left),
      m_minimum(axis.minimum),
      m_range(static_cast<double>(axis.maximum) - axis.minimum),
      m_logMinimum(0),
      m_logRange(0),
      m_bottom(axis.plotRect.bottom),
      m_left(axis.plotRect.left) {
    if (m_logarithmic && !m_flat) {
        m_logMinimum = std::log10(static_cast<double>(axis.minimum));
        m_logRange = std::log10(static_cast<double>(axis.maximum)) - m_logMinimum;
    }
}

// A flat axis answers 0, avoiding a division by a zero range. With 0 to 10 over pixels 100 to 300,
// the value 2.5 gives g = 50: pixel 150 across, or 250 on a vertical axis, which counts up from
// the bottom.
int CGrid::Mapping::Pixel(float v) const {
    if (m_flat) return 0;
    double g;
    if (m_logarithmic) {
        // A value at or below zero lies infinitely far below the low end.
        if (v <= 0)
            g = -HUGE_VAL;
        else
            g = std::trunc(m_span * (std::log10(static_cast<double>(v)) - m_logMinimum) / m_logRange);
    } else {
        g = std::trunc((static_cast<double>(v) - m_minimum) / m_range * m_span);
    }
    // An undefined result, such as from a NaN value or a logarithmic axis that starts at 0, lands
    // on the low end.
    if (std::isnan(g)) g = 0;
    return m_vertical ? SaturatingPixel(m_bottom - g) : SaturatingPixel(m_left + g);
}

int CGrid::ValueToPixel(float v) const { return Mapping(*this).Pixel(v); }

// Undoes ValueToPixel up to rounding. On a logarithmic axis from 1 to 1000 the middle pixel gives
// f = 0.5 and 10^1.5, about 31.6.
float CGrid::PixelToValue(int p) const {
    if (minimum == maximum) return minimum;
    const double span = vertical ? static_cast<double>(plotRect.bottom) - plotRect.top
                                 : static_cast<double>(plotRect.right) - plotRect.left;
    if (span == 0) return minimum;
    const double f = vertical ? (static_cast<double>(plotRect.bottom) - p) / span : (static_cast<double>(p) - plotRect.left) / span;
    if (logarithmic)
        return static_cast<float>(minimum * std::pow(10.0, f * std::log10(static_cast<double>(maximum) / minimum)));
    return static_cast<float>(minimum + f * (static_cast<double>(maximum) - minimum));
}

// Aims at about five major steps. A range of 100 gives floor(20) = 20 and minor steps of 5; a
// range of 20000 is counted in thousands, so q = 20, and gives 4000 and 1000.
void CGrid::CalcTickSpacing() {
    if (!autoTick || logarithmic) return;
    const double d = static_cast<double>(maximum) - minimum;
    double unit = 1;
    if (std::trunc(d * static_cast<double>(2e-7f)) != 0)
        unit = 1000000;
    else if (std::trunc(d * static_cast<double>(0.0002f)) != 0)
        unit = 1000;
    const double q = d / unit;
    float s = static_cast<float>(std::floor(q * 0.2));
    if (s != 0) {
        if (s > 100)
            s = static_cast<float>(std::trunc(s * static_cast<double>(0.01f)) * 100);
        else if (s > 10)
            s = static_cast<float>(std::trunc(s * static_cast<double>(0.1f)) * 10);
    } else {
        // A q below 5 needs a finer step, so tenths, hundredths and thousandths are tried until
        // one is not zero. A range of 1 gives 0.2; below 0.005 the step ends as 0, which Draw and
        // DrawLabels skip.
        s = static_cast<float>(std::floor(2 * q) * 0.1);
        if (s == 0) s = static_cast<float>(std::floor(20 * q) * 0.01);
        if (s == 0) s = static_cast<float>(std::floor(200 * q) * 0.001);
    }
    majorStep = static_cast<float>(s * unit);
    minorStep = static_cast<float>(majorStep * 0.25);
}

// Gives the first multiple of step at or above value. 7 with step 5 has b = 1 and moves on to 10;
// for -7, truncation toward zero already gives -5.
float FirstMultiple(float value, float step) {
    if (step == 0) return value;
    const double b = std::trunc(static_cast<double>(value) / step);
    return static_cast<float>(value > b * step ? (b + 1) * step : b * step);
}

// Picks where a logarithmic walk begins. From 20 to 20000 the range exceeds five times the decade
// 10, so start is 0 and step 10. From 20 to 50 it is only three times the decade, so start is 20
// and step 1, and the major values run 21, 22, 25, 30, 40.
void LogDecadeStart(float minimum, float maximum, float& start, float& step) {
    const double decade = std::pow(10.0, std::floor(std::log10(static_cast<double>(minimum))));
    if ((static_cast<double>(maximum) - minimum) / decade > 5) {
        start = 0;
        step = static_cast<float>(decade);
        return;
    }
    step = static_cast<float>(
        std::pow(10.0, std::floor(std::log10((static_cast<double>(maximum) - minimum) * static_cast<double>(0.2f)))));
    start = static_cast<float>(step * std::trunc(static_cast<double>(minimum) / step));
}

// Checked before each walk, since a step of 0 would never grow and DrawLabels would never pass an
// infinite maximum; either would loop for ever.
bool LogWalkValid(float minimum, float maximum, float start, float step) {
    return minimum > 0 && minimum < maximum && std::isfinite(maximum) && std::isfinite(step) && step > 0 &&
           std::isfinite(start);
}

// The step decides the decimals, scaled by the size of the larger end. 0 to 20000 in steps of 4000
// is judged as 4, giving %3.0f%c; a negative minimum adds a column for the sign.
std::string LinearLabelFormat(float minimum, float maximum, float majorStep) {
    const int negative = minimum < 0 ? 1 : 0;
    const double a = std::fabs(static_cast<double>(minimum));
    const double b = std::fabs(static_cast<double>(maximum));
    const double big = std::max(a, b);
    const double small = std::min(a, b);
    const int w = LabelWidth(big, small) + negative;
    double m = majorStep;
    if (big > 1000000)
        m *= 1e-6;
    else if (big > 1000)
        m *= 0.001;
    return "%" + std::to_string(w) + Decimals(m);
}

// The unnamed tick step plays no part; decimals follow the step LogDecadeStart finds. Ends may
// come in either order, and a non-positive end gets a fixed format, as it has no logarithm.
std::string LogLabelFormat(float minimum, float maximum, float) {
    if (minimum <= 0 || maximum <= 0) return "%3.3f%c";
    const float hi = std::max(minimum, maximum);
    const float lo = std::min(minimum, maximum);
    const int w = LabelWidth(hi, lo);
    float start = 0, step = 0;
    LogDecadeStart(lo, hi, start, step);
    double m = step;
    if (start > 1000000)
        m *= 1e-6;
    else if (start > 1000)
        m *= 0.001;
    return "%" + std::to_string(w) + Decimals(m);
}

std::string AxisLabelText(const std::string& format, float value) {
    const double v = value;
    const double a = std::fabs(v);
    // The format is built here from fixed pieces only.
    if (a >= 1000000) return CFormat(format.c_str(), v * 1e-6, 'M');
    if (a >= 1000) return CFormat(format.c_str(), v * 0.001, 'K');
    return CFormat(format.c_str(), v, ' ');
}

void DrawAxisLabel(DrawContext& dc, DrawRect r, const std::string& format, float value, unsigned align) {
    std::string text = AxisLabelText(format, value);
    if (text.size() > 99) text.resize(99);
    dc.DrawText(text, r, align | kTextSingleLine);
}

std::string CGrid::LabelFormat() const {
    return logarithmic ? LogLabelFormat(minimum, maximum, majorStep) : LinearLabelFormat(minimum, maximum, majorStep);
}

void CGrid::Draw(DrawContext& dc, const DrawRect& plot) {
    // Stored before the visibility test, so value conversions work for a hidden axis too.
    plotRect = plot;
    if (!visible || !scaleShown) return;
    const DrawPen major = majorPen.CreatePen();
    const DrawPen minor = minorPen.CreatePen();
    DrawPen old = dc.SetPen(minor);
    auto line = [&](float v) {
        const int p = ValueToPixel(v);
        if (vertical) {
            dc.MoveTo(plot.left, p);
            dc.LineTo(plot.right, p);
        } else {
            dc.MoveTo(p, plot.bottom);
            dc.LineTo(p, plot.top);
        }
    };
    auto strictlyInside = [&](float v) {
        const int p = ValueToPixel(v);
        return vertical ? (plot.top < p && p < plot.bottom) : (plot.left < p && p < plot.right);
    };
    if (!logarithmic) {
        auto walk = [&](float step) {
            const float first = FirstMultiple(minimum, step);
            for (int k = 0; k < kMaxLinearLines; ++k) {
                // Each value is computed from k, not by repeated addition, so rounding errors do
                // not pile up; the count limit ends the walk when a tiny step would need too many
                // lines.
                const float v = static_cast<float>(first + static_cast<double>(k) * step);
                if (!(v <= maximum)) break;
                line(v);
            }
        };
        // Minor lines go first, so major ones overdraw them where both fall on the same value.
        if (minorShown && minorStep > 0) walk(minorStep);
        dc.SetPen(major);
        if (majorShown && majorStep > 0) walk(majorStep);
    } else {
        auto walk = [&](const float* multipliers, int count) {
            float start = 0, step = 0;
            LogDecadeStart(minimum, maximum, start, step);
            if (!LogWalkValid(minimum, maximum, start, step)) return;
            if (!(start + step < maximum)) return;
            do {
                for (int h = 0; h < count; ++h) {
                    const float v = static_cast<float>(static_cast<double>(multipliers[h]) * step + start);
                    if (v < maximum && strictlyInside(v)) line(v);
                }
                step = static_cast<float>(step * 10.0);
            } while (start + step < maximum);
        };
        static const float kMinor[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        if (minorShown) walk(kMinor, 9);
        dc.SetPen(major);
        if (majorShown) walk(kLogMultipliers, 3);
    }
    dc.SetPen(old);
}

void CGrid::DrawLabels(DrawContext& dc, const DrawRect& band) {
    if (!visible) return;
    // Labels are placed along this band, so it must share the plot's ends in the axis direction or
    // they drift away from the grid lines.
    plotRect = band;
    CFxFont& font = GetChartFont(CChartFonts::kAxisScale);
    const DrawFont* made = font.GetFont(dc);
    if (!made) return;
    DrawFont oldFont = dc.SetFont(*made);
    Colour oldColour = dc.SetTextColour(font.GetColour());
    const std::string format = LabelFormat();
    unsigned align;
    if (vertical)
        align = (labelSide ? kTextRight : kTextLeft) | kTextVCenter;
    else
        align = kTextCenter | (labelSide ? kTextBottom : kTextTop);
    rect = band;
    DrawSelection(dc);
    auto label = [&](float v) {
        const int p = ValueToPixel(v);
        // The box reaches 100 pixels either side of p so that centring puts the text on p.
        DrawRect r = vertical ? DrawRect{band.left, p - 100, band.right, p + 100}
                              : DrawRect{p - 100, band.top, p + 100, band.bottom};
        DrawAxisLabel(dc, r, format, v, align);
    };
    if (!logarithmic) {
        if (majorStep > 0) {
            const float first = FirstMultiple(minimum, majorStep);
            for (int k = 0; k < kMaxLinearLines; ++k) {
                const float v = static_cast<float>(first + static_cast<double>(k) * majorStep);
                if (!(v <= maximum)) break;
                label(v);
            }
        }
    } else {
        float start = 0, step = 0;
        LogDecadeStart(minimum, maximum, start, step);
        if (LogWalkValid(minimum, maximum, start, step)) {
            // Both ends count here, unlike in Draw: from 1 to 100 the labels 1 and 100 appear,
            // though their lines would fall on the frame.
            while (start + step <= maximum) {
                for (float m : kLogMultipliers) {
                    const float v = static_cast<float>(static_cast<double>(m) * step + start);
                    if (minimum <= v && v <= maximum) label(v);
                }
                step = static_cast<float>(step * 10.0);
            }
        }
    }
    dc.SetTextColour(oldColour);
    dc.SetFont(oldFont);
}

int CGrid::GetLabelExtent(DrawContext& dc, const DrawRect& r) {
    CFxFont& font = GetChartFont(CChartFonts::kAxisScale);
    const DrawFont* made = font.GetFont(dc);
    if (!made) return 1;
    DrawFont oldFont = dc.SetFont(*made);
    const std::string format = LabelFormat();
    int result;
    DrawRect m = r;
    if (vertical) {
        // Builds a sample with as many whole digits as the format's width: for 3, 0.555 grows to
        // 5.555, 55.555 and 555.555. The M leaves room for a unit letter.
        float x = 0.555f;
        const int width = format.size() > 1 ? format[1] - '0' : 0;
        for (int i = 0; i < width; ++i) x = static_cast<float>(x * 10.0 + 0.005);
        std::string text = CFormat(format.c_str(), static_cast<double>(x), 'M');
        dc.DrawText(text, m, kTextCalcRect | kTextSingleLine);
        result = m.Width();
    } else {
        dc.DrawText("999", m, kTextCalcRect | kTextSingleLine);
        result = m.Height();
    }
    dc.SetFont(oldFont);
    return result;
}
