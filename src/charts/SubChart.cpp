/*
 * Holds a chart's parts, scales and draws them, and answers hits, selection, zooming and marker
 * moves. Lines name their datasets by id, and each use looks the id up again, so a dataset that is
 * gone shows up as null. Draw fixes the axis ranges before it lays out the plot; zooming and
 * XFromPixel then turn pixels into values through the x and y axes as that drawing left them.
 * Marker positions go through the application's settings: MoveMarker writes them and the next Draw
 * loads them.
 */
#include "charts/SubChart.h"

#include <algorithm>

#include "charts/ChartFonts.h"
#include "core/DaxlabApp.h"
#include "core/Folder.h"
#include "datasets/DataSet.h"
#include "platform/Archive.h"

CALV_IMPLEMENT_CLASS(CSubChart, CNamed, 221, false, 842)

namespace {
constexpr Colour kLineColours[16] = {
    RGBColour(0, 0, 0),       RGBColour(255, 0, 0),   RGBColour(0, 0, 255),     RGBColour(255, 0, 255),
    RGBColour(0, 128, 128),   RGBColour(128, 0, 128), RGBColour(0, 128, 128),   RGBColour(255, 255, 255),
    RGBColour(128, 128, 128), RGBColour(128, 0, 0),   RGBColour(0, 0, 128),     RGBColour(128, 128, 128),
    RGBColour(0, 64, 64),     RGBColour(64, 0, 64),   RGBColour(0, 64, 64),     RGBColour(64, 64, 64),
};
// Each stored line holds at least its visible word, two pens, its id and two switches.
constexpr size_t kMinLineBytes = 2 + 8 + 8 + 4 + 2 + 2;

// Answers a copy, so a caller can change it without touching the settings. Without an application
// or a stored entry the built-in defaults are used.
MarkerEntry MarkerEntryFor(int kind) {
    CDaxlabApp* app = GetApp();
    MarkerEntry* e = app ? app->GetMarkerSettings(MarkerKind(kind)) : nullptr;
    if (e) return *e;
    return MarkerSettings{}.kinds[MarkerKind(kind)];
}
}  // namespace

namespace {
// The function-local static is built at the first call, so registering an editor does not depend
// on the order in which source files are initialised.
ChartPropertiesEditor& Editor() {
    static ChartPropertiesEditor editor;
    return editor;
}
}  // namespace

void SetChartPropertiesEditor(ChartPropertiesEditor editor) { Editor() = std::move(editor); }

int CSubChart::EditProperties(void* parent, CDrawObj* item) { return Editor() ? Editor()(*this, parent, item) : 0; }

// The cast to unsigned keeps negative indexes inside the table: 17 gives entry 1, and -1 gives
// entry 15.
Colour LineColour(int index) { return kLineColours[static_cast<unsigned>(index) % 16u]; }
int MarkerKind(int kind) { return kind == 0 || kind == 1 ? kind : 2; }

CSubChart::CSubChart() {
    x.vertical = 0;
    x.labelSide = 0;
    y.vertical = 1;
    y.labelSide = 1;
    y2.vertical = 1;
    y2.labelSide = 0;
    legend.visible = 0;
    marker1.axis = &x;
    marker2.axis = &x;
}

CSubChart::~CSubChart() = default;

// The order of these calls is the stored layout, so reading and writing must keep it alike. The
// inside part is not stored.
void CSubChart::Serialize(CArchive& ar) {
    CNamed::Serialize(ar);
    x.Serialize(ar);
    y.Serialize(ar);
    y2.Serialize(ar);
    fourth.Serialize(ar);
    marker1.Serialize(ar);
    marker2.Serialize(ar);
    legend.Serialize(ar);
    border.Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteString(title);
        // The count is a 16-bit word, so at most 65535 lines are written. The loop below stops at
        // the same number to keep count and data in step.
        ar.WriteWord(static_cast<uint16_t>(std::min<size_t>(m_lines.size(), 0xFFFF)));
        size_t count = 0;
        for (const auto& line : m_lines) {
            if (count++ == 0xFFFF) break;
            line->Serialize(ar);
        }
    } else {
        title = ar.ReadString();
        const uint16_t count = ar.ReadWord();
        // Called before the old lines are cleared and new ones are made. The smallest line takes
        // 26 bytes, so a count of 100 stands for at least 2600 bytes.
        ar.RequireItems(count, kMinLineBytes);
        m_lines.clear();
        for (uint16_t i = 0; i < count; ++i) {
            auto line = std::make_unique<CDataLine>(this);
            line->Serialize(ar);
            m_lines.push_back(std::move(line));
        }
        marker1.axis = &x;
        marker2.axis = &x;
    }
}

std::unique_ptr<CNamed> CSubChart::Duplicate() const {
    auto copy = std::make_unique<CSubChart>();
    copy->CopyFrom(*this);
    return copy;
}

// A source that is not a chart passes on only its CNamed part. Copying a chart onto itself returns
// early, because clearing the lines would otherwise destroy the source. The lines become new
// objects owned by this chart, and the markers use this chart's own x axis.
void CSubChart::CopyFrom(const CNamed& source) {
    CNamed::CopyFrom(source);
    const auto* other = dynamic_cast<const CSubChart*>(&source);
    if (!other || other == this) return;
    title = other->title;
    x = other->x;
    y = other->y;
    y2 = other->y2;
    fourth = other->fourth;
    border.CopyFrom(other->border);
    inside.CopyFrom(other->inside);
    legend = other->legend;
    marker1 = other->marker1;
    marker2 = other->marker2;
    marker1.axis = &x;
    marker2.axis = &x;
    m_lines.clear();
    for (const auto& line : other->m_lines) {
        auto copy = std::make_unique<CDataLine>(this);
        *copy = *line;
        m_lines.push_back(std::move(copy));
    }
}

CDataSet* CSubChart::FindDataSet(uint32_t id) const {
    CNamed* found = FindById(id);
    // An id that belongs to another type of object counts as not found.
    if (!found || found->GetType() != kTypeDataSet) return nullptr;
    return dynamic_cast<CDataSet*>(found);
}

CDataLine* CSubChart::GetLine(int i) const {
    if (i < 0 || i >= GetLineCount()) return nullptr;
    return m_lines[static_cast<size_t>(i)].get();
}

CDataSet* CSubChart::GetLineDataset(int i) const {
    const CDataLine* line = GetLine(i);
    return line ? FindDataSet(line->datasetId) : nullptr;
}

int CSubChart::FindLine(uint32_t id) const {
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i]->datasetId == id) return static_cast<int>(i) + 1;
    return 0;
}

void CSubChart::RemoveLine(uint32_t id) {
    auto it = std::find_if(m_lines.begin(), m_lines.end(), [&](const auto& l) { return l->datasetId == id; });
    if (it != m_lines.end()) m_lines.erase(it);
}

void CSubChart::ReplaceLines(std::vector<std::unique_ptr<CDataLine>> lines) {
    m_lines = std::move(lines);
    for (auto& line : m_lines) line->SetOwner(this);
}

void CSubChart::AddLine(uint32_t id, bool showPhase) {
    if (FindLine(id)) return;
    // The third line has n = 2 and takes colour 2 for amplitude and 10 for phase. From the
    // sixteenth line on n stays 15, so those lines share colour 15, and 23 wraps to 7 for phase.
    const int n = std::min(GetLineCount(), kMaxColourIndex);
    // The first line decides the chart's kind. The present title is passed in so that it survives
    // the call.
    if (m_lines.empty())
        if (CDataSet* d = FindDataSet(id)) SetChartType(title, static_cast<int>(d->GetDomain()));
    auto line = std::make_unique<CDataLine>(this);
    line->amplitudePen.colour = LineColour(n);
    // Past the eighth line the phase colour wraps round the table.
    line->phasePen.colour = LineColour(n + 8);
    line->phasePen.style = kPenDot;
    line->datasetId = id;
    line->showPhase = showPhase ? 1 : 0;
    line->showAmplitude = 1;
    m_lines.push_back(std::move(line));
}

void CSubChart::SetChartType(const std::string& newTitle, int kind) {
    title = newTitle;
    // Everything a kind may change is reset first, so a chart that turns from frequency to time
    // keeps no logarithmic x axis, and one that leaves time gets its phase axis back.
    for (CGrid* a : {&x, &y, &y2}) {
        a->visible = 1;
        a->logarithmic = 0;
    }
    x.caption = "Frequency";
    y.caption = "Amplitude";
    y2.caption = "Phase";
    y2.minimum = -180;
    y2.maximum = 180;
    const MarkerEntry e = MarkerEntryFor(kind);
    marker1.visible = e.shown;
    marker2.visible = e.shown;
    marker1.x = e.marker1;
    marker2.x = e.marker2;
    if (kind == kChartTime) {
        y2.visible = 0;
        x.caption = "Time";
    } else if (kind == kChartFrequency) {
        x.logarithmic = 1;
    } else if (kind == kChartImpedance) {
        x.logarithmic = 1;
        y.caption = "Impedance";
    }
}

int CSubChart::GetChartKind() const {
    const CDataSet* d = GetLineDataset(0);
    if (!d) return -1;
    return MarkerKind(static_cast<int>(d->GetDomain()));
}

DrawRect CSubChart::GetPlotRect() const {
    return {x.plotRect.left, y.plotRect.top, x.plotRect.right, y.plotRect.bottom};
}

void CSubChart::Draw(DrawContext& dc, const DrawRect* area) {
    // 1. Datasets: drop lines whose dataset has gone; phase only where there is some.
    bool anyPhase = false;
    // Walking backwards lets a line be erased without shifting those still to be visited. A
    // dataset without phase switches the line's phase off for good, not just for this drawing.
    for (size_t k = m_lines.size(); k-- > 0;) {
        CDataSet* d = FindDataSet(m_lines[k]->datasetId);
        if (!d) {
            m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(k));
            continue;
        }
        if (!d->HasPhase())
            m_lines[k]->showPhase = 0;
        else if (m_lines[k]->showPhase)
            anyPhase = true;
    }
    // From here on sets[k] belongs to m_lines[k], and no entry is null because the loop above
    // removed such lines.
    std::vector<CDataSet*> sets;
    sets.reserve(m_lines.size());
    for (const auto& line : m_lines) sets.push_back(FindDataSet(line->datasetId));
    // 2.
    if (sets.empty() || sets[0]->GetCount() == 0) return;
    // 3.-5. Automatic scaling.
    auto scale = [&](CGrid& axis, int kind, int32_t CDataLine::*shown) {
        // The range starts inverted so that the first line looked at replaces both ends.
        float mn = 1e20f, mx = -1e20f;
        for (size_t k = 0; k < sets.size(); ++k) {
            if (shown && !(m_lines[k].get()->*shown)) continue;
            if (kind == 0) {
                mn = std::min(mn, sets[k]->GetMinimum(0));
                mx = std::max(mx, sets[k]->GetMaximum(0));
            } else {
                float low, high;
                // The range covers only the part of the curve between the x axis's ends. Each kind
                // has its own scanned slot: amplitude (1) uses 0 and phase (2) uses 1.
                sets[k]->GetRangeIn(kind, x.minimum, x.maximum, low, high, &m_lines[k]->scanned[kind - 1]);
                mn = std::min(mn, low);
                mx = std::max(mx, high);
            }
        }
        if (mx < mn) mx = static_cast<float>(mn + 0.5);
        // A flat or nearly flat curve (a resistor's impedance) still gets a scale with steps
        // and labels: the values are held in thousandths, and a span under ten of them
        // leaves the axis no step to label.
        constexpr double kMinSpan = 0.01;
        if (kind != 0 && static_cast<double>(mx) - mn < kMinSpan) {
            // The range is widened evenly about its middle: a flat 50 becomes 49.995 to 50.005.
            const double centre = 0.5 * (static_cast<double>(mn) + mx);
            mn = static_cast<float>(centre - kMinSpan / 2);
            mx = static_cast<float>(centre + kMinSpan / 2);
        }
        // A logarithmic axis cannot reach zero or below, so an automatic minimum of 0 or 0.2
        // becomes 1.
        if (kind == 0 && axis.logarithmic && mn <= 1.0f) mn = 1.0f;
        axis.minimum = mn;
        axis.maximum = mx;
    };
    // x must come first, because the amplitude and phase ranges are taken between its new ends.
    if (x.autoScale) scale(x, 0, nullptr);
    if (y.autoScale) scale(y, 1, &CDataLine::showAmplitude);
    if (anyPhase && y2.autoScale) scale(y2, 2, &CDataLine::showPhase);
    // 6.
    x.CalcTickSpacing();
    y.CalcTickSpacing();
    if (anyPhase) y2.CalcTickSpacing();
    // 7.
    DrawRect R = area ? *area : dc.GetBounds();
    const bool oldTransparent = dc.SetTransparentText(true);
    CFxFont& titleFont = GetChartFont(CChartFonts::kTitle);
    CFxFont& captionFont = GetChartFont(CChartFonts::kAxisTitle);
    const unsigned single = kTextSingleLine | kTextNoPrefix;
    // 8. The layout measure.
    DrawRect m{0, 0, 0, 0};
    // The height h and width W of this sample label are the units for the margins below, so the
    // layout follows the caption font.
    captionFont.DrawText(dc, "-123.3K", m, kTextCalcRect | single);
    const int h = m.Height();
    const int W = m.Width();
    // 9. Title.
    if (!title.empty()) {
        DrawRect t{R.left, R.top, R.left, R.top};
        titleFont.DrawText(dc, title, t, kTextCalcRect | single);
        const int th = t.Height();
        // With a title 20 high and h = 12 the band is 20 + 6 - 1 = 25 pixels, and the rest of the
        // chart starts at its bottom.
        DrawRect band{R.left, R.top, R.right, R.top + th + h / 2 - 1};
        titleFont.DrawText(dc, title, band, kTextCenter | kTextVCenter | single);
        R.top = band.bottom;
    }
    // 10. Legend.
    if (legend.visible) {
        legend.ClearEntries();
        for (size_t k = 0; k < sets.size(); ++k) legend.AddEntry(sets[k]->GetName(), m_lines[k]->amplitudePen.colour);
        // Drawn ahead of the captions and the plot, because the box's left edge becomes the right
        // edge of what they may use.
        legend.Draw(dc, R);
        R.right = legend.rect.left - 1;
    }
    // 11.-13. Captions.
    if (x.titleShown && !x.caption.empty()) {
        // Each caption takes a strip of h + h / 3 from R, 16 pixels for h = 12, and the next part
        // sees only what remains.
        DrawRect c{R.left, R.bottom - h / 3 - h, R.right, R.bottom};
        captionFont.DrawText(dc, x.caption, c, kTextCenter | kTextVCenter | single);
        R.bottom = R.bottom - h / 3 - h;
    }
    if (y.titleShown && !y.caption.empty()) {
        DrawRect c{R.left, R.top, R.left + h + h / 3, R.bottom - h - h / 3};
        captionFont.DrawVerticalText(dc, y.caption, c, kTextCenter | kTextVCenter | single);
        R.left = R.left + h + h / 3;
    }
    if (anyPhase && y2.titleShown && !y2.caption.empty()) {
        DrawRect c{R.right - h / 3 - h, R.top, R.right, R.bottom - h / 3 - h};
        captionFont.DrawVerticalText(dc, y2.caption, c, kTextCenter | kTextVCenter | single);
        R.right = R.right - h / 3 - h;
    }
    // 14. The plot area.
    DrawRect P = R;
    if (title.empty()) P.top = R.top + h / 3;
    // R stays as it is while P shrinks; the gap between them holds the scale labels. With h = 12
    // and W = 40, P loses 10 pixels at each side besides the label widths, and 12 + 3 at the
    // bottom when the x scale is shown.
    if (y.scaleShown) P.left += y.GetLabelExtent(dc, R);
    P.left += W / 4;
    if (anyPhase && y2.scaleShown) P.right -= y2.GetLabelExtent(dc, R);
    P.right -= W / 4;
    if (x.scaleShown) P.bottom -= h;
    P.bottom -= h / 4;
    // 15.-18.
    border.Draw(dc, P);
    inside.Draw(dc, P);
    x.DrawLabels(dc, {P.left, P.bottom + h / 4, P.right, R.bottom});
    x.Draw(dc, P);
    y.DrawLabels(dc, {R.left, P.top, P.left - W / 8, P.bottom});
    y.Draw(dc, P);
    if (anyPhase) {
        y2.DrawLabels(dc, {P.right + W / 8, P.top, R.right, P.bottom});
        y2.Draw(dc, P);
    }
    // 19. Markers come from the settings of the chart kind at every drawing.
    const MarkerEntry e = MarkerEntryFor(static_cast<int>(sets[0]->GetDomain()));
    for (CMarker* mk : {&marker1, &marker2}) {
        mk->visible = e.shown;
        mk->axis = &x;
    }
    // This replaces whatever x the markers held, so a position lasts only if it is in the
    // settings, as MoveMarker puts it.
    marker1.x = e.marker1;
    marker2.x = e.marker2;
    // Drawn before the data lines, so a curve stays visible where it crosses a marker.
    marker1.Draw(dc, P);
    marker2.Draw(dc, P);
    // 20.
    for (const auto& line : m_lines) line->Draw(dc, P);
    dc.SetTransparentText(oldTransparent);
}

// Answers 1 only for a domain outside 0 to 2. A first line without a dataset answers 0 like a
// completed move, but changes nothing.
int CSubChart::MoveMarker(CMarker& marker, int px) {
    const CDataSet* d = GetLineDataset(0);
    if (!d) return 0;
    const int kind = static_cast<int>(d->GetDomain());
    if (kind < 0 || kind > 2) return 1;
    const float v = XFromPixel(px);
    CDaxlabApp* app = GetApp();
    // One entry holds both markers, so it is read whole and only the moved one is changed before
    // it goes back.
    MarkerEntry e = MarkerEntryFor(kind);
    if (&marker == &marker1)
        e.marker1 = v;
    else
        e.marker2 = v;
    if (app) app->SetMarkerSettings(kind, e);
    marker.x = v;
    return 0;
}

// Answers 1 when both axes are already automatic and nothing changes. The new ranges appear with
// the next drawing.
int CSubChart::ZoomOut() {
    if (x.autoScale && y.autoScale) return 1;
    x.autoScale = 1;
    y.autoScale = 1;
    return 0;
}

int CSubChart::ZoomInAt(int px) {
    const int l = x.plotRect.left;
    const int r = x.plotRect.right;
    // The new range runs from halfway between the left edge and px to halfway between px and the
    // right edge, half the old width. For a plot from 100 to 500 and px = 200 that is 150 to 350;
    // px = 50 gives 75, left of the plot, and is refused. The 64-bit sum cannot overflow.
    const int a = static_cast<int>((static_cast<int64_t>(l) + px) / 2);
    const int b = static_cast<int>((static_cast<int64_t>(px) + r) / 2);
    if (a < l || b > r) return 1;
    const float lo = x.PixelToValue(a);
    const float hi = x.PixelToValue(b);
    x.minimum = lo;
    x.maximum = hi;
    x.autoScale = 0;
    return 0;
}

// An axis whose two edges match the plot keeps its range and its automatic scaling, so a selection
// of full height zooms x alone.
int CSubChart::ZoomToRect(int left, int top, int right, int bottom) {
    const DrawRect P = GetPlotRect();
    if (!(left == P.left && right == P.right)) {
        // Both ends are converted before either is assigned, since the conversion depends on the
        // axis's present range.
        const float lo = x.PixelToValue(left);
        const float hi = x.PixelToValue(right);
        x.minimum = lo;
        x.maximum = hi;
        x.autoScale = 0;
    }
    if (!(top == P.top && bottom == P.bottom)) {
        // Pixels grow downwards, so the bottom edge gives the minimum.
        const float lo = y.PixelToValue(bottom);
        const float hi = y.PixelToValue(top);
        y.minimum = lo;
        y.maximum = hi;
        y.autoScale = 0;
    }
    return 0;
}

// Earlier items win where several lie under the point. The pointers to lines hold only until the
// lines are changed.
std::vector<CDrawObj*> CSubChart::HitOrder() {
    std::vector<CDrawObj*> order{&x, &y, &y2, &legend, &marker1, &marker2};
    for (const auto& line : m_lines) order.push_back(line.get());
    order.push_back(&border);
    order.push_back(&inside);
    return order;
}

CDrawObj* CSubChart::HitTestObjects(DrawPoint point) {
    for (CDrawObj* item : HitOrder())
        if (item->HitTest(point, nullptr)) return item;
    return nullptr;
}

CDrawObj* CSubChart::GetSelectedObject() {
    for (CDrawObj* item : HitOrder())
        if (item->selected) return item;
    return nullptr;
}

// With keep the item joins the present selection. Without it the others are cleared first, so a
// null item then deselects everything.
void CSubChart::SelectObject(CDrawObj* item, bool keep) {
    if (!keep)
        for (CDrawObj* i : HitOrder()) i->selected = 0;
    if (item) item->selected = 1;
}
