// A chart axis: its range, scale, grid distances, pens and caption, the value-pixel mapping,
// the grid lines across the plot and the scale labels beside it.
#pragma once

#include <string>

#include "charts/DrawObj.h"
#include "charts/ObjColor.h"

class CGrid : public CDrawObj {
    CALV_DECLARE_CLASS(CGrid)
public:
    CGrid();
    CGrid(const CGrid& other);
    // Copies everything but labelSide, which the axis's role fixes.
    CGrid& operator=(const CGrid& other);

    void Serialize(CArchive& ar) override;
    // Grid lines across `plot`.
    void Draw(DrawContext& dc, const DrawRect& plot) override;
    int GetType() const override { return kPartAxis; }

    // Space the labels need across the axis.
    virtual int GetLabelExtent(DrawContext& dc, const DrawRect& r);
    // Grid distances from the range (linear axes on automatic spacing only).
    virtual void CalcTickSpacing();
    // Scale labels in `band`, which shares the plot's extent along the axis.
    virtual void DrawLabels(DrawContext& dc, const DrawRect& band);

    // Saturating: never overflows, whatever the range.
    int ValueToPixel(float v) const;
    // ValueToPixel with the axis's own terms worked out once, for a walk over many values;
    // it answers what ValueToPixel answers while the axis stays as it is.
    class Mapping {
    public:
        explicit Mapping(const CGrid& axis);
        int Pixel(float v) const;

    private:
        bool m_flat, m_logarithmic, m_vertical;
        double m_span, m_minimum, m_range, m_logMinimum, m_logRange;
        int m_bottom, m_left;
    };
    float PixelToValue(int pixel) const;

    int32_t autoScale = 1;
    int32_t autoTick = 1;
    int32_t logarithmic = 0;
    int32_t vertical = 1;
    int32_t labelSide = 0;
    int32_t scaleShown = 1;
    int32_t ticksShown = 1;
    int32_t titleShown = 1;
    float minimum = 0.0f;
    float maximum = 100.0f;
    int32_t majorShown = 1;
    float majorStep = 10.0f;
    int32_t minorShown = 0;
    float minorStep = 2.0f;
    CObjColor majorPen{RGBColour(128, 128, 128), 1, kPenSolid};
    CObjColor minorPen{RGBColour(192, 192, 192), 1, kPenDash};
    std::string caption;
    DrawRect plotRect{0, 0, 1, 1};  // set by every drawing, not stored

private:
    std::string LabelFormat() const;
};

// An axis with two further stored floats; otherwise a CGrid.
class CGridZ : public CGrid {
    CALV_DECLARE_CLASS(CGridZ)
public:
    void Serialize(CArchive& ar) override;
    float extra1 = 1.0f;
    float extra2 = 50.0f;
};

// The smallest multiple of step not below value (value itself for a zero step).
float FirstMultiple(float value, float step);
// Where the walk over a log axis starts and its first step.
void LogDecadeStart(float minimum, float maximum, float& start, float& step);
// True when a log walk over the range ends: a positive minimum below the maximum and a
// positive finite first step.
bool LogWalkValid(float minimum, float maximum, float start, float step);
// printf formats of the scale labels: "%<width>.<decimals>f%c".
std::string LinearLabelFormat(float minimum, float maximum, float majorStep);
std::string LogLabelFormat(float minimum, float maximum, float majorStep);
// The text of one label (scaled, with ' ', 'K' or 'M' after it).
std::string AxisLabelText(const std::string& format, float value);
void DrawAxisLabel(DrawContext& dc, DrawRect r, const std::string& format, float value, unsigned align);

// Most lines a linear grid or label walk draws.
constexpr int kMaxLinearLines = 10000;
