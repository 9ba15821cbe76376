/*
 * Lets the user choose a font's family, style, size, effects and colour beside a sample that
 * follows the changes. Choose runs the cycle: load the controls from the font, show the dialog and
 * write back only on OK. The styles on offer depend on the family, so a new family refills the
 * style box before the sample is redrawn. Sizes are points in the dialog and tenths of a point in
 * the font.
 */
#include "charts/ui/DlgFont.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "charts/FxFont.h"
#include "platform/qt/QtDrawContext.h"

CDlgFont::CDlgFont(QWidget* parent) : QDialog(parent) {
    setObjectName("DlgFont");
    setWindowTitle("Font");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_face = new QFontComboBox(this);
    m_face->setObjectName("face");
    // Outline fonts only: they scale to every size and printer.
    m_face->setFontFilters(QFontComboBox::ScalableFonts);
    m_style = new QComboBox(this);
    m_style->setObjectName("style");
    m_size = new QDoubleSpinBox(this);
    m_size->setObjectName("size");
    m_size->setDecimals(1);
    m_size->setRange(1.0, 400.0);
    m_size->setSingleStep(0.5);
    m_size->setSuffix(" pt");
    auto* faceLabel = new QLabel("&Font:", this);
    faceLabel->setBuddy(m_face);
    auto* styleLabel = new QLabel("Font st&yle:", this);
    styleLabel->setBuddy(m_style);
    auto* sizeLabel = new QLabel("&Size:", this);
    sizeLabel->setBuddy(m_size);
    form->addRow(faceLabel, m_face);
    form->addRow(styleLabel, m_style);
    form->addRow(sizeLabel, m_size);
    layout->addLayout(form);

    auto* effects = new QGroupBox("Effects", this);
    auto* el = new QHBoxLayout(effects);
    m_underline = new QCheckBox("&Underline", effects);
    m_underline->setObjectName("underline");
    m_strike = new QCheckBox("Stri&keout", effects);
    m_strike->setObjectName("strikeOut");
    m_colourButton = new QPushButton("&Color...", effects);
    m_colourButton->setObjectName("colour");
    m_colourButton->setToolTip("The colour of the text");
    el->addWidget(m_underline);
    el->addWidget(m_strike);
    el->addStretch(1);
    el->addWidget(m_colourButton);
    layout->addWidget(effects);

    auto* sampleBox = new QGroupBox("Sample", this);
    auto* sl = new QVBoxLayout(sampleBox);
    m_sample = new QLabel("AaBbYyZz 20 Hz", sampleBox);
    m_sample->setObjectName("sample");
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setMinimumHeight(60);
    sl->addWidget(m_sample);
    layout->addWidget(sampleBox, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(m_face, &QFontComboBox::currentFontChanged, this, [this] {
        // The current style is read before FillStyles empties the box, so it survives a change of
        // family if the new one has it too.
        FillStyles(m_style->currentText());
        UpdateSample();
    });
    connect(m_style, &QComboBox::currentTextChanged, this, [this] { UpdateSample(); });
    connect(m_size, &QDoubleSpinBox::valueChanged, this, [this] { UpdateSample(); });
    connect(m_underline, &QCheckBox::toggled, this, [this] { UpdateSample(); });
    connect(m_strike, &QCheckBox::toggled, this, [this] { UpdateSample(); });
    connect(m_colourButton, &QPushButton::clicked, this, [this] {
        QColor c = QColorDialog::getColor(QtDrawContext::ToQColor(m_colour), this);
        // A cancelled colour dialog returns an invalid colour, and the old one then stays.
        if (c.isValid()) SetColour(RGBColour(c.red(), c.green(), c.blue()));
    });
}

// Selects `keep` if the family has it, else "Regular", else "Normal", else the first style; "Bold
// Italic" falls back to "Regular" in a family without it. Signals are blocked so the sample is not
// redrawn from a half-filled box, which leaves the redraw to the caller.
void CDlgFont::FillStyles(const QString& keep) {
    m_style->blockSignals(true);
    m_style->clear();
    m_style->addItems(QFontDatabase::styles(m_face->currentFont().family()));
    int i = m_style->findText(keep);
    if (i < 0) i = m_style->findText("Regular");
    if (i < 0) i = m_style->findText("Normal");
    m_style->setCurrentIndex(i < 0 ? 0 : i);
    m_style->blockSignals(false);
}

// Changing the colour only through here keeps m_colour, the button's swatch and the sample in
// step.
void CDlgFont::SetColour(Colour c) {
    m_colour = c;
    QPixmap swatch(14, 14);
    swatch.fill(QtDrawContext::ToQColor(c));
    m_colourButton->setIcon(QIcon(swatch));
    UpdateSample();
}

void CDlgFont::UpdateSample() {
    // The 12 is only a placeholder, as this call takes whole points; the next line sets the real
    // size, which may be 10.5.
    QFont f = QFontDatabase::font(m_face->currentFont().family(), m_style->currentText(), 12);
    f.setPointSizeF(m_size->value());
    f.setUnderline(m_underline->isChecked());
    f.setStrikeOut(m_strike->isChecked());
    m_sample->setFont(f);
    QPalette pal = m_sample->palette();
    pal.setColor(QPalette::WindowText, QtDrawContext::ToQColor(m_colour));
    m_sample->setPalette(pal);
}

void CDlgFont::LoadFrom(const CFxFont& font) {
    const FontDescription& d = font.GetLogFont();
    m_face->setCurrentFont(QFont(QString::fromStdString(font.GetFaceName())));
    QString style = QString::fromStdString(font.GetStyleName());
    // A font without a style name gets one worked out from weight and italic. The weight is
    // clamped to the range QFont accepts, so 0 is treated as 100.
    if (style.isEmpty()) {
        QFont probe(QString::fromStdString(font.GetFaceName()));
        probe.setWeight(static_cast<QFont::Weight>(std::clamp(d.weight, 100, 900)));
        probe.setItalic(d.italic != 0);
        style = QFontDatabase::styleString(probe);
    }
    // Needed even after setCurrentFont: its signal does not come if the family is unchanged, and
    // otherwise the handler has tried to keep the previous style, not this one.
    FillStyles(style);
    m_size->setValue(font.GetSize() / 10.0);
    m_underline->setChecked(d.underline != 0);
    m_strike->setChecked(d.strikeOut != 0);
    // Comes last because it redraws the sample, also when none of the controls above changed and
    // sent a signal.
    SetColour(font.GetColour());
}

void CDlgFont::SaveTo(CFxFont& font) const {
    // Starts from the font's present description, so the fields this dialog does not edit keep
    // their values.
    FontDescription d = font.GetLogFont();
    const QString family = m_face->currentFont().family();
    const QString style = m_style->currentText();
    // Made only to read the weight and slant behind the style name; its size of 10 is not stored.
    const QFont chosen = QFontDatabase::font(family, style, 10);
    d.weight = chosen.weight();
    d.italic = chosen.italic() ? 1 : 0;
    d.underline = m_underline->isChecked() ? 1 : 0;
    d.strikeOut = m_strike->isChecked() ? 1 : 0;
    font.SetLogFont(d);
    font.SetFaceName(family.toStdString());
    // Back to tenths of a point: 10.5 becomes 105. Rounding keeps a product that lands just below
    // a whole number from losing a tenth.
    font.SetSize(static_cast<int32_t>(std::lround(m_size->value() * 10.0)));
    font.SetStyleName(style.toStdString());
    font.SetColour(m_colour);
}

// Returns 1 after OK and 0 otherwise, in which case `font` has not been touched.
int CDlgFont::Choose(CFxFont& font, QWidget* parent) {
    CDlgFont dlg(parent);
    dlg.LoadFrom(font);
    if (dlg.exec() != QDialog::Accepted) return 0;
    dlg.SaveTo(font);
    return 1;
}
