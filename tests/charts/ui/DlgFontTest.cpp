// The font dialog behind the font settings' ChooseFont, and the sheet's font buttons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QPushButton>
#include <QTimer>

#include "ChartViewTestSupport.h"
#include "charts/ChartFonts.h"
#include "charts/FxFont.h"
#include "charts/ui/DlgChart.h"
#include "charts/ui/DlgFont.h"
#include "platform/RecordingDrawContext.h"
#include "resources/CommandIds.h"
#include "shell/ControlIds.h"

namespace {
// Drives modal dialogs with no user present. A test first queues a driver on a zero-delay timer,
// then makes the call that opens the font dialog; the timer fires inside the dialog's own event
// loop, and the driver fills the dialog in and closes it. The order matters, because the opening
// call does not return until the dialog ends. Choosing a colour nests the same pattern one dialog
// deeper.
void OnFontDialog(std::function<void(CDlgFont&)> drive) {
    QTimer::singleShot(0, [drive] {
        auto* dlg = qobject_cast<CDlgFont*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        drive(*dlg);
    });
}

// Leaves the dialog open, so the caller's driver must still accept or reject it. The style is
// found by its text and findText answers -1 when there is no match, so DejaVu Serif must be
// installed with a Bold style.
void ChooseDejaVuSerifBold(CDlgFont& dlg) {
    dlg.Face()->setCurrentFont(QFont("DejaVu Serif"));
    dlg.Style()->setCurrentIndex(dlg.Style()->findText("Bold"));
    dlg.Size()->setValue(12.5);
    dlg.Underline()->setChecked(true);
    dlg.StrikeOut()->setChecked(true);
    // The colour button's own dialog.
    QTimer::singleShot(0, [] {
        auto* colours = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(colours, nullptr);
        colours->setCurrentColor(QColor(0, 0, 200));
        colours->accept();
    });
    // Comes after the timer is queued, because the click runs the colour dialog to its end before
    // it returns.
    dlg.ColourButton()->click();
}
}  // namespace

using DlgFontTest = ChartViewTest;

TEST_F(DlgFontTest, ChoosingTakesFaceStyleSizeEffectsAndColourAndCancelChangesNothing) {
    Frame();
    CFxFont font;
    RecordingDrawContext dc;
    const DrawFont* cached = font.GetFont(dc);
    ASSERT_NE(cached, nullptr);
    OnFontDialog([](CDlgFont& dlg) {
        EXPECT_EQ(dlg.Face()->currentFont().family().isEmpty(), false);
        EXPECT_DOUBLE_EQ(dlg.Size()->value(), 10.0);
        // An edit made before the reject, so the checks below show that a cancel throws it away.
        dlg.Size()->setValue(30);
        dlg.reject();
    });
    EXPECT_EQ(font.ChooseFont(nullptr), 0);
    EXPECT_EQ(font.GetSize(), 100);
    // The same pointer, not just an equal font: a cancelled dialog must leave the cached font in
    // place.
    EXPECT_EQ(font.GetFont(dc), cached);

    OnFontDialog([](CDlgFont& dlg) {
        ChooseDejaVuSerifBold(dlg);
        EXPECT_EQ(dlg.GetColour(), RGBColour(0, 0, 200));
        // Goes through the OK button instead of calling accept(), so the button's wiring is
        // covered too.
        dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(font.ChooseFont(nullptr), 1);
    EXPECT_EQ(font.GetFaceName(), "DejaVu Serif");
    EXPECT_EQ(font.GetStyleName(), "Bold");
    EXPECT_EQ(font.GetSize(), 125);  // tenths of a point
    EXPECT_EQ(font.GetLogFont().weight, 700);
    EXPECT_EQ(font.GetLogFont().underline, 1);
    EXPECT_EQ(font.GetLogFont().strikeOut, 1);
    EXPECT_EQ(font.GetColour(), RGBColour(0, 0, 200));
    // The description drops the half point: 125 tenths is shown as 12pt.
    EXPECT_EQ(font.GetDescription(), "DejaVu Serif Bold 12pt");
    const DrawFont* made = font.GetFont(dc);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->face, "DejaVu Serif");
    EXPECT_EQ(made->weight, 700);

    // The dialog opens on what the setting holds.
    CDlgFont dlg;
    dlg.LoadFrom(font);
    EXPECT_EQ(dlg.Face()->currentFont().family().toStdString(), "DejaVu Serif");
    EXPECT_EQ(dlg.Style()->currentText().toStdString(), "Bold");
    EXPECT_DOUBLE_EQ(dlg.Size()->value(), 12.5);
    EXPECT_TRUE(dlg.Underline()->isChecked());
    dlg.show();
    dlg.adjustSize();
    QApplication::processEvents();
    // Only the saving is checked; the picture is an artefact to look at and is compared with
    // nothing.
    ASSERT_TRUE(dlg.grab().toImage().save(QString::fromStdString((ArtefactDir() / "font_dialog.png").string())));
}

TEST_F(DlgFontTest, TheSheetsFontButtonsSetTheApplicationFontAtOnceWhateverTheSheetsEnd) {
    CChartFonts& fonts = GetChartFonts();
    // A copy of the name from before the change; without it the later check could pass on a face
    // that was already set.
    const std::string before = fonts.Get(CChartFonts::kAxisScale).GetFaceName();
    CDlgChart sheet(nullptr, CDlgChart::kYAxis);
    OnFontDialog([](CDlgFont& dlg) {
        ChooseDejaVuSerifBold(dlg);
        dlg.accept();
    });
    qobject_cast<QPushButton*>(FindControl(sheet.Axis(1), 2270))->click();
    // Rejecting the sheet after the font was chosen must not take the font back.
    sheet.reject();
    EXPECT_NE(before, "DejaVu Serif");
    EXPECT_EQ(fonts.Get(CChartFonts::kAxisScale).GetFaceName(), "DejaVu Serif");
    // Saved: a fresh setting reads it back from its record.
    CFxFont reread;
    ASSERT_EQ(reread.LoadSettings(CChartFonts::kAxisScale), 0);
    EXPECT_EQ(reread.GetFaceName(), "DejaVu Serif");
    EXPECT_EQ(reread.GetSize(), 125);
}
