/*
 * Lets the user choose a filter and draws the shape of its response. The ripple and frequency
 * fields are bound to the caller's values through FloatRow, while type, shape and order pass
 * through Load and Save. OnSelChange keeps the picture and the enabled fields in step with the two
 * combos. The picture is a fixed sketch that depends on the type alone, not on the order, shape or
 * frequencies entered.
 */
#include "datasets/ui/DlgFilter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <charconv>
#include <cmath>

#include "shell/SpinButton.h"

namespace {
QString Id(int id) { return QString::number(id); }

// A fourth-order Butterworth response of the type in dB at f (cut-offs at 1 and 4, or 1 for
// the one-sided types): enough to show its shape.
double PictureDb(int type, double f) {
    // Order four gives the eighth power of x in the squared magnitude. At the cut-off x = 1 the
    // result is about -3 dB, and at x = 2 it is -10 * log10(257), about -24 dB.
    auto lowPass = [](double x) { return -10 * std::log10(1 + std::pow(x, 8)); };
    switch (type) {
        // Mirrors the low pass about the cut-off: f = 0.5 gives lowPass(2), about -24 dB.
        case kHighPass: return lowPass(1 / f);
        case kBandPass: {
            // f0 is the geometric mean of the edges, sqrt(1 * 4), and b is their distance, 4 - 1.
            // At f = 1 the argument becomes |0.5 - 2| * 2 / 3 = 1, so the edge lies at -3 dB; f =
            // 4 gives the same, and f = 2 gives 0 dB.
            const double f0 = 2, b = 3;  // edges at 1 and 4
            return lowPass(std::fabs(f / f0 - f0 / f) * f0 / b);
        }
        case kBandStop: {
            const double f0 = 2, b = 3;
            const double x = std::fabs(f / f0 - f0 / f) * f0 / b;
            // The centre of the stop band has x = 0 and would divide by zero. The -60 used instead
            // lies below the drawn range, so it lands on the bottom line.
            return x == 0 ? -60 : lowPass(1 / x);
        }
        default: return lowPass(f);
    }
}
}  // namespace

CFilterPicture::CFilterPicture(QWidget* parent) : QWidget(parent) {
    setMinimumSize(160, 80);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setToolTip("The response of the chosen filter type");
}

void CFilterPicture::SetType(int type) {
    m_type = type;
    update();
}

void CFilterPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Room below the curve for the frequency labels at the user's font.
    const int labelHeight = fontMetrics().height();
    const QRectF area = QRectF(rect()).adjusted(8, 6, -8, -(labelHeight + 2));
    p.fillRect(rect(), palette().base());
    // Frequency from 1/8 to 32 of the cut-off on a log scale, level from 0 to -40 dB.
    const double lo = std::log(1.0 / 8), hi = std::log(32.0);
    // The span is eight octaves, so f = 1 falls at 3/8 of the width and f = 4 at 5/8, which
    // centres the band types.
    auto xOf = [&](double f) { return area.left() + (std::log(f) - lo) / (hi - lo) * area.width(); };
    // Levels below -40 dB are held at the bottom edge, so the curve cannot run into the labels.
    // For example, -24 dB lies 60 percent of the way down.
    auto yOf = [&](double db) { return area.top() + std::min(-db, 40.0) / 40.0 * area.height(); };
    QPainterPath curve, fill;
    const int steps = 200;
    for (int i = 0; i <= steps; ++i) {
        const double f = std::exp(lo + (hi - lo) * i / steps);
        const QPointF pt(xOf(f), yOf(PictureDb(m_type, f)));
        // The fill starts on the base line under the first point, and after the loop it returns to
        // the base line at the right, so the closed shape covers the area under the curve.
        if (i == 0) {
            curve.moveTo(pt);
            fill.moveTo(pt.x(), area.bottom());
        }
        curve.lineTo(pt);
        fill.lineTo(pt);
    }
    fill.lineTo(area.right(), area.bottom());
    fill.closeSubpath();
    QColor shade = palette().highlight().color();
    shade.setAlpha(60);
    p.fillPath(fill, shade);
    QPen pen(palette().highlight().color(), 2);
    p.setPen(pen);
    p.drawPath(curve);
    QPen axis(palette().text().color(), 0);
    p.setPen(axis);
    p.drawLine(area.bottomLeft(), area.bottomRight());
    p.drawLine(area.bottomLeft(), area.topLeft());
    // The edges the two frequency fields set.
    QPen edge(palette().text().color(), 0, Qt::DashLine);
    const bool band = m_type == kBandPass || m_type == kBandStop;
    // Zero marks an edge that does not exist and is skipped below. The single edge of a high pass
    // is labelled f2, because OnSelChange leaves the second frequency field enabled for that type.
    const double edges[2] = {1.0, band ? 4.0 : 0.0};
    const char* names[2] = {m_type == kHighPass ? "2" : "1", "2"};
    for (int i = 0; i < 2; ++i) {
        if (edges[i] <= 0) continue;
        const double x = xOf(edges[i]);
        p.setPen(edge);
        p.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
        p.setPen(axis);
        p.drawText(QRectF(x - 2 * labelHeight, area.bottom() + 1, 4 * labelHeight, labelHeight), Qt::AlignHCenter | Qt::AlignTop, QString("f") + names[i]);
    }
}

CDlgFilter::CDlgFilter(FilterDialog& d, QWidget* parent)
    : CDatasetDialogBase(kDlgFilter, "Filter the data", parent), m_d(d) {
    auto* top = new QHBoxLayout;
    auto* grid = new QGridLayout;
    m_type = new QComboBox(this);
    TagControl(m_type, 2104, Id(2104));
    m_type->addItems({"Lowpass", "Highpass", "Bandpass", "Bandstop"});
    m_shape = new QComboBox(this);
    TagControl(m_shape, 2102, Id(2102));
    m_shape->addItems({"Bessel", "Butterworth", "Chebychev"});

    auto* orderRow = new QWidget(this);
    auto* oh = new QHBoxLayout(orderRow);
    oh->setContentsMargins(0, 0, 0, 0);
    oh->setSpacing(2);
    m_order = new QLineEdit(orderRow);
    TagControl(m_order, 2189, Id(2189));
    // Wider than the spin's range, so a typed order can lie outside kMinFilterOrder to
    // kMaxFilterOrder and still reach Check.
    m_order->setValidator(new QIntValidator(-999, 999, m_order));
    auto* spin = new CSpinButton(orderRow);
    TagControl(spin, 2314, Id(2314));
    spin->SetRange(kMinFilterOrder, kMaxFilterOrder);
    spin->SetHandler([this](int delta) {
        // Empty or unreadable text counts as 0 here, and the clamp then brings the stepped result
        // into the permitted range.
        int order = m_order->text().toInt();
        order = std::clamp(order + delta, kMinFilterOrder, kMaxFilterOrder);
        m_order->setText(QString::number(order));
    });
    oh->addWidget(m_order, 1);
    oh->addWidget(spin);

    auto addRow = [&](int row, const QString& text, QWidget* field, QWidget* buddy) {
        auto* label = new QLabel(text, this);
        label->setBuddy(buddy);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
    };
    addRow(0, "&Type:", m_type, m_type);
    addRow(1, "&Order:", orderRow, m_order);
    addRow(2, "&Shape:", m_shape, m_shape);
    QWidget* ripple = FloatRow(Id(2245), 0, 2000000.0f, &d.values.ripple, "dB", &m_ripple, 2245, 2308);
    addRow(3, "&Ripple", ripple, m_ripple);
    top->addLayout(grid, 1);

    m_picture = new CFilterPicture(this);
    TagControl(m_picture, 2132, Id(2132));
    top->addWidget(m_picture, 1);
    m_body->addLayout(top);

    auto* box = new QGroupBox("Frequencies", this);
    auto* fg = new QGridLayout(box);
    QWidget* f1 = FloatRow(Id(2092), 0, 2000000.0f, &d.values.frequency1, "Hz", &m_f1, 2092, 2306);
    QWidget* f2 = FloatRow(Id(2093), 0, 2000000.0f, &d.values.frequency2, "Hz", &m_f2, 2093, 2307);
    auto* l1 = new QLabel("&1.", box);
    auto* l2 = new QLabel("&2.", box);
    l1->setBuddy(m_f1);
    l2->setBuddy(m_f2);
    fg->addWidget(l1, 0, 0);
    fg->addWidget(f1, 0, 1);
    fg->addWidget(l2, 0, 2);
    fg->addWidget(f2, 0, 3);
    fg->setColumnStretch(1, 1);
    fg->setColumnStretch(3, 1);
    m_body->addWidget(box);

    // Connected after the combos are filled and all the fields exist. Adding the first item to an
    // empty combo changes its index, and OnSelChange would then use pointers not yet set.
    connect(m_type, &QComboBox::currentIndexChanged, this, &CDlgFilter::OnSelChange);
    connect(m_shape, &QComboBox::currentIndexChanged, this, &CDlgFilter::OnSelChange);
    // Reading order; each field steps with Up and Down, its arrows take no focus.
    QList<QWidget*> stops;
    for (QLineEdit* edit : {m_order, m_ripple, m_f1, m_f2}) {
        // Puts the shape combo between order and ripple, giving type, order, shape, ripple, f1,
        // f2.
        if (edit == m_ripple) stops << m_shape;
        stops << edit;
    }
    QWidget* previous = m_type;
    for (QWidget* w : stops) {
        setTabOrder(previous, w);
        previous = w;
    }
}

void CDlgFilter::Load() {
    const FilterInfo& v = m_d.values;
    // The list positions double as the filter type numbers, and a value outside the known range
    // selects the low pass. Shape works alike, with Bessel as its fallback.
    m_type->setCurrentIndex(v.type >= kLowPass && v.type <= kBandStop ? v.type : kLowPass);
    m_shape->setCurrentIndex(v.shape >= kShapeBessel && v.shape <= kShapeChebychev ? v.shape : kShapeBessel);
    m_order->setText(QString::number(v.order));
    // Called directly because a combo sends no signal when its index stays the same, as with a low
    // pass Bessel filter on first opening.
    OnSelChange();
}

void CDlgFilter::Save() {
    m_d.values.type = m_type->currentIndex();
    m_d.values.shape = m_shape->currentIndex();
    // Text that is not a whole number keeps the order as it was.
    const std::string text = m_order->text().trimmed().toStdString();
    int32_t order = 0;
    // The whole text has to be consumed: "12" is stored as 12, while an empty field or a lone "-"
    // leaves the previous order in place.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), order);
    if (ec == std::errc() && end == text.data() + text.size()) m_d.values.order = order;
}

// A low pass uses f1, a high pass f2, and the band types both. Ripple applies to the Chebychev
// shape alone. Disabled fields keep their values.
void CDlgFilter::OnSelChange() {
    const int type = m_type->currentIndex();
    m_picture->SetType(type);
    // Each field's row holds its spin and unit too.
    m_f1->parentWidget()->setEnabled(type != kHighPass);
    m_f2->parentWidget()->setEnabled(type != kLowPass);
    m_ripple->parentWidget()->setEnabled(m_shape->currentIndex() == kShapeChebychev);
}

// Judges the stored values rather than the controls, so Save must have run first.
std::string CDlgFilter::Check() { return CheckFilterChoice(m_d.values, m_d.dataset); }
