// Owner-drawn pen combos: colour swatches, line styles and line widths painted instead of
// text. A painter is the combo's item delegate; each item carries its value (a colour, a
// style or a width) as its data, so a combo can hold a value outside its table as one
// further item and give it back unchanged unless the user picks another.
#pragma once

#include <QComboBox>
#include <QStyledItemDelegate>

#include "charts/ObjColor.h"
#include "platform/DrawContext.h"

class CComboPainter : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kItemHeight = 20;

    explicit CComboPainter(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}

    // Fills the combo with this painter's items and paints them from now on.
    void Attach(QComboBox* combo);
    QComboBox* Combo() const { return m_combo; }
    // The combo shows `value`: its table entry, or one item beyond the table.
    void Show(int value);
    // The value shown; the first entry's when nothing is selected.
    int Value() const;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Paints the entry of `value` into the item rectangle `r`.
    virtual void DrawItem(QPainter& p, const QRect& r, int value) const = 0;
    virtual int Count() const = 0;
    virtual int ValueAt(int index) const = 0;
    // The table index of a value, or -1 when the table lacks it.
    virtual int IndexOf(int value) const;
    // A value the table lacks either goes in as an item of its own or shows as entry 0.
    virtual bool KeepsUnknownValues() const { return true; }

private:
    QComboBox* m_combo = nullptr;
};

class CColorCombo : public CComboPainter {
    Q_OBJECT
public:
    using CComboPainter::CComboPainter;
    static Colour TableColour(int index);
    void DrawItem(QPainter& p, const QRect& r, int value) const override;
    int Count() const override { return 16; }
    int ValueAt(int index) const override { return static_cast<int>(TableColour(index)); }
};

class CStyleCombo : public CComboPainter {
    Q_OBJECT
public:
    using CComboPainter::CComboPainter;
    void DrawItem(QPainter& p, const QRect& r, int value) const override;
    int Count() const override { return 5; }
    int ValueAt(int index) const override { return index; }
    // A style outside the five shows, and is saved, as solid.
    bool KeepsUnknownValues() const override { return false; }
};

class CWidthCombo : public CComboPainter {
    Q_OBJECT
public:
    using CComboPainter::CComboPainter;
    void DrawItem(QPainter& p, const QRect& r, int value) const override;
    int Count() const override { return 4; }
    int ValueAt(int index) const override { return index + 1; }
};

// A combo whose closed box shows its current item as its painter draws it.
class CPenCombo : public QComboBox {
    Q_OBJECT
public:
    explicit CPenCombo(QWidget* parent = nullptr) : QComboBox(parent) {}

protected:
    void paintEvent(QPaintEvent* e) override;
};

// The three combos of one pen.
struct PenCombos {
    CColorCombo* colour;
    CStyleCombo* style;
    CWidthCombo* width;
    void Show(const CObjColor& pen);
    CObjColor Value() const;
};
