// The font dialog of the chart and schematic font settings: face, style, size, underline
// and strike-out, with a colour button beside them and a sample of the choice. The size is
// chosen in tenths of a point, as the setting keeps it.
#pragma once

#include <QDialog>

#include "platform/DrawContext.h"

class CFxFont;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLabel;
class QPushButton;

class CDlgFont : public QDialog {
    Q_OBJECT
public:
    explicit CDlgFont(QWidget* parent = nullptr);
    void LoadFrom(const CFxFont& font);
    void SaveTo(CFxFont& font) const;
    // The dialog over `parent` for `font`: 1 when OK took the choice.
    static int Choose(CFxFont& font, QWidget* parent);

    void SetColour(Colour c);
    Colour GetColour() const { return m_colour; }
    QFontComboBox* Face() const { return m_face; }
    QComboBox* Style() const { return m_style; }
    QDoubleSpinBox* Size() const { return m_size; }
    QCheckBox* Underline() const { return m_underline; }
    QCheckBox* StrikeOut() const { return m_strike; }
    QPushButton* ColourButton() const { return m_colourButton; }
    QLabel* Sample() const { return m_sample; }

private:
    void FillStyles(const QString& keep);
    void UpdateSample();

    QFontComboBox* m_face;
    QComboBox* m_style;
    QDoubleSpinBox* m_size;
    QCheckBox* m_underline;
    QCheckBox* m_strike;
    QPushButton* m_colourButton;
    QLabel* m_sample;
    Colour m_colour = 0;
};
