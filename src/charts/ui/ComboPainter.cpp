/*
 * Fills a combo with numeric values and paints each one as a swatch or a sample line. Attach
 * stores every table value as item data, Show turns a value into a selected item, and Value reads
 * the data back. The popup list and the closed box both end in the same DrawItem, so an entry
 * looks alike in either place. PenCombos spreads one pen over three such painters and gathers it
 * again; each must have been attached for Show to take effect.
 */
#include "charts/ui/ComboPainter.h"

#include <QPainter>
#include <QStylePainter>

#include "platform/qt/QtDrawContext.h"

namespace {
constexpr Colour kTable[16] = {
    RGBColour(0, 0, 0),     RGBColour(255, 255, 255), RGBColour(255, 0, 0),   RGBColour(0, 255, 0),
    RGBColour(0, 0, 255),   RGBColour(255, 255, 0),   RGBColour(255, 0, 255), RGBColour(0, 255, 255),
    RGBColour(128, 0, 0),   RGBColour(0, 128, 0),     RGBColour(0, 0, 128),   RGBColour(128, 128, 0),
    RGBColour(128, 0, 128), RGBColour(0, 128, 128),   RGBColour(128, 128, 128), RGBColour(64, 64, 64),
};

// The item rectangle shrunk by 2, filled and framed in black.
QRect FramedBox(QPainter& p, const QRect& r, const QColor& fill) {
    const QRect box = r.adjusted(2, 2, -2, -2);
    p.fillRect(box, fill);
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::NoBrush);
    // An outlined rectangle covers one pixel more than its width and height, so it is drawn one
    // smaller to keep the frame inside the filled box.
    p.drawRect(box.adjusted(0, 0, -1, -1));
    return box;
}
}  // namespace

Colour CColorCombo::TableColour(int index) { return index >= 0 && index < 16 ? kTable[index] : kTable[0]; }

void CComboPainter::Attach(QComboBox* combo) {
    m_combo = combo;
    combo->clear();
    for (int i = 0; i < Count(); ++i) combo->addItem(QString(), ValueAt(i));
    combo->setItemDelegate(this);
    combo->setMinimumHeight(kItemHeight + 4);
}

int CComboPainter::IndexOf(int value) const {
    for (int i = 0; i < Count(); ++i)
        if (ValueAt(i) == value) return i;
    return -1;
}

// With widths 1 to 4 in the table, Show(7) adds a fifth item at index 4 and selects it; a
// following Show(2) removes that item and selects index 1. A style of 9 adds nothing and selects
// index 0.
void CComboPainter::Show(int value) {
    if (!m_combo) return;
    // An item beyond the table from an earlier value goes first.
    while (m_combo->count() > Count()) m_combo->removeItem(m_combo->count() - 1);
    int i = IndexOf(value);
    if (i < 0 && KeepsUnknownValues()) {
        m_combo->addItem(QString(), value);
        i = m_combo->count() - 1;
    }
    m_combo->setCurrentIndex(i < 0 ? 0 : i);
}

int CComboPainter::Value() const {
    if (!m_combo || m_combo->count() == 0) return ValueAt(0);
    const int i = m_combo->currentIndex();
    return m_combo->itemData(i < 0 ? 0 : i).toInt();
}

QSize CComboPainter::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return QSize(60, kItemHeight); }

void CComboPainter::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    painter->save();
    if (option.state & QStyle::State_Selected) painter->fillRect(option.rect, option.palette.highlight());
    DrawItem(*painter, option.rect, index.row() < 0 ? ValueAt(0) : index.data(Qt::UserRole).toInt());
    painter->restore();
}

void CColorCombo::DrawItem(QPainter& p, const QRect& r, int value) const {
    FramedBox(p, r, QtDrawContext::ToQColor(static_cast<Colour>(value)));
}

void CStyleCombo::DrawItem(QPainter& p, const QRect& r, int value) const {
    const QRect box = FramedBox(p, r, Qt::white);
    static const Qt::PenStyle styles[5] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};
    p.setPen(QPen(Qt::black, 0, styles[value >= 0 && value < 5 ? value : 0]));
    // For a row from 0 to 19 the middle is 10, so the sample is three lines at 9, 10 and 11, thick
    // enough to show the dash pattern.
    const int mid = (r.top() + r.bottom() + 1) / 2;
    for (int y = mid - 1; y <= mid + 1; ++y) p.drawLine(box.left() + 2, y, box.right() - 2, y);
}

void CWidthCombo::DrawItem(QPainter& p, const QRect& r, int value) const {
    const QRect box = FramedBox(p, r, Qt::white);
    QPen pen(Qt::black, value < 1 ? 1 : value);
    // Qt's default square cap would lengthen a thick line by half its width at both ends and eat
    // into the margin of 4.
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    const int mid = (r.top() + r.bottom() + 1) / 2;
    p.drawLine(box.left() + 4, mid, box.right() - 4, mid);
}

void CPenCombo::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // The style draws only the empty box and its arrow; the painter then fills the edit field.
    opt.currentText.clear();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    auto* painter = qobject_cast<CComboPainter*>(itemDelegate());
    if (!painter) return;
    const QRect edit = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    // With nothing selected the box shows the first entry.
    const int i = currentIndex();
    painter->DrawItem(p, edit, count() == 0 ? painter->ValueAt(0) : itemData(i < 0 ? 0 : i).toInt());
}

void PenCombos::Show(const CObjColor& pen) {
    colour->Show(static_cast<int>(pen.colour));
    style->Show(pen.style);
    width->Show(pen.width);
}

CObjColor PenCombos::Value() const {
    return CObjColor(static_cast<Colour>(colour->Value()), width->Value(), style->Value());
}
