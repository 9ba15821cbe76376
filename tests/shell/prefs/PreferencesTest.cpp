/*
 * Drives the preferences sheet through its real controls, with simulated clicks and keys, and
 * compares what the sheet shows with what the program has stored. The thread through most tests is
 * that edits stay in the sheet until OK and are dropped on Cancel. Controls are found by numeric
 * id. The measuring tests run on the fixture's simulated card, and tests that open a modal window
 * queue their own driver first, because the opening click does not return until that window
 * closes.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWizard>
#include <filesystem>

#include "charts/ChartFonts.h"
#include "core/DaxlabDoc.h"
#include "drivers/Driver.h"
#include "measure/MMWave.h"
#include "measure/ui/WizardCalibration.h"
#include "platform/qt/QtEventQueue.h"
#include "platform/simcard/SimSoundCard.h"
#include "shell/ControlIds.h"
#include "shell/FloatField.h"
#include "shell/UnitKind.h"
#include "shell/prefs/DlgPreference.h"
#include "measure/ui/CalibrationCommands.h"
#include "measure/ui/CalibrationUiFixture.h"
#include "resources/CommandIds.h"
#include "shell/CommandHooks.h"
#include "shell/MainFrame.h"

namespace {
// The sheet's Test buttons measure: the calibration windows' fixture with its simulated card.
class PreferencesTest : public CalibrationUiTest {
protected:
    // The font chooser is global to the program, so one set by a test would still answer in the
    // tests that follow.
    void TearDown() override {
        SetFontChooser(nullptr);
        CalibrationUiTest::TearDown();
    }
    // Clicks the middle of the tab as a user would. The ASSERT leaves only this helper, so a
    // caller carries on after a failure here.
    static void ShowPage(CDlgPreference& sheet, int index) {
        QTabBar* bar = sheet.Sheet()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        ASSERT_EQ(sheet.Sheet()->currentIndex(), index);
    }
    static void Ok(CDlgPreference& sheet) { QTest::mouseClick(Control<QPushButton>(&sheet, 1), Qt::LeftButton); }
    static void Cancel(CDlgPreference& sheet) { QTest::mouseClick(Control<QPushButton>(&sheet, 2), Qt::LeftButton); }
};

TEST_F(PreferencesTest, PagesAreBuiltWhenFirstShownAndRendered) {
    CDlgPreference sheet;
    const char* tabs[6] = {"Measurements", "Impedance", "Networks", "Charts", "Markers", "General"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(sheet.Sheet()->tabText(i).toStdString(), tabs[i]);
    // The first page is ready as soon as the sheet is constructed; the others checked here wait
    // until their tab is shown.
    EXPECT_TRUE(sheet.measure->IsBuilt());
    EXPECT_FALSE(sheet.impedance->IsBuilt());
    EXPECT_FALSE(sheet.general->IsBuilt());
    sheet.show();
    std::filesystem::create_directories(ArtefactDir());
    for (int i = 0; i < 6; ++i) {
        ShowPage(sheet, i);
        QApplication::processEvents();
        QImage shot = sheet.grab().toImage();
        const std::string name = "preferences-" + QString(tabs[i]).toLower().toStdString() + ".png";
        EXPECT_TRUE(shot.save(QString::fromStdString((ArtefactDir() / name).string()), "PNG"));
    }
    EXPECT_TRUE(sheet.general->IsBuilt());
}

TEST_F(PreferencesTest, SizeSliderAtItsEndGivesTheLongestSequence) {
    CDlgPreference sheet;
    sheet.show();
    auto* size = Control<QSlider>(&sheet, 2256);
    size->setFocus();
    QTest::keyClick(size, Qt::Key_End);
    EXPECT_EQ(Control<QLabel>(&sheet, 2286)->text().toStdString(), "131072");
    // The upper end is half the sample rate and the tolerance is rate over size: 2 * 22050 =
    // 44100, and 44100 / 131072 is about 0.34.
    EXPECT_EQ(Control<QLabel>(&sheet, 2281)->text().toStdString(), "0 to 22050 +/- 0.34 Hz");
    Type(&sheet, 2368, "150");  // read unclamped, stored as a percentage
    Ok(sheet);
    EXPECT_EQ(Measure().sampleSize, 131072);
    // The 150 typed above arrives in the settings as 100.
    EXPECT_EQ(Measure().volume, 100.0f);
}

// Settings the sheet cannot show as they stand: no size, a card that reports no rates, a
// precision outside the list.
TEST_F(PreferencesTest, UnshowableSettingsAreShownSafelyAndKept) {
    MeasureSettings m = Measure();
    m.sampleSize = 0;
    env.app->SetMeasureSettings(m);
    env.app->SetNetworkPrecision(0, 9);
    card.outputCaps.clear();
    ResetSampleRates();
    CDlgPreference sheet;
    sheet.show();
    // With a size of 0 there is no rate / size to show, so the label holds a dash instead of a
    // range.
    EXPECT_EQ(Control<QLabel>(&sheet, 2281)->text().toStdString(), "\u2014");
    EXPECT_FALSE(Control<QSlider>(&sheet, 2255)->isEnabled());
    ShowPage(sheet, 2);
    // -1 is Qt's index for no selection: 9 matches no entry in the list.
    EXPECT_EQ(Control<QComboBox>(&sheet, 2065)->currentIndex(), -1);
    Ok(sheet);
    // OK with nothing selected must leave the old value alone and not store the index -1.
    EXPECT_EQ(env.app->GetNetworkPrecision(0), 9);
    EXPECT_EQ(Measure().sampleRate, m.sampleRate);
}

// The font dialogs act on the sheet's copies: Cancel leaves the fonts, OK takes them.
TEST_F(PreferencesTest, FontChoicesReachTheProgramOnlyOnOk) {
    // Takes the place of the font dialog: it changes the font it is handed and returns 1, as if
    // the user had accepted.
    SetFontChooser([](CFxFont& font, void*) {
        font.SetFaceName("Courier");
        return 1;
    });
    const std::string before = GetChartFont(0).GetFaceName();
    ASSERT_NE(before, "Courier");
    // Cancel runs first. The check against the old face name in the second pass then also proves
    // that the cancelled pass left nothing behind.
    for (bool ok : {false, true}) {
        CDlgPreference sheet;
        sheet.show();
        ShowPage(sheet, 3);
        QTest::mouseClick(Control<QPushButton>(&sheet, 2275), Qt::LeftButton);
        ShowPage(sheet, 2);
        QTest::mouseClick(Control<QPushButton>(&sheet, 2271), Qt::LeftButton);
        EXPECT_TRUE(Control<QLabel>(&sheet, 2290)->text().startsWith("Courier"));
        EXPECT_TRUE(Control<QLabel>(&sheet, 2088)->text().startsWith("Courier"));
        EXPECT_EQ(GetChartFont(0).GetFaceName(), before);
        if (ok) Ok(sheet);
        else Cancel(sheet);
    }
    EXPECT_EQ(GetChartFont(0).GetFaceName(), "Courier");
    EXPECT_EQ(GetChartFont(6).GetFaceName(), "Courier");
    // The two buttons between them change fonts 0 and 6; font 5 belongs to neither and must keep
    // its face.
    EXPECT_NE(GetChartFont(5).GetFaceName(), "Courier");
}

TEST_F(PreferencesTest, MarkerPageWritesMarkerOnlyWhenShownAndOk) {
    auto& records = env.settings.records;
    {
        CDlgPreference sheet;
        sheet.show();
        Ok(sheet);  // the page never showed: nothing of it is stored
    }
    EXPECT_EQ(records.count("Marker"), 0u);
    // Cancel has to come first: once OK has written the record it stays in the store, and a count
    // of 0 could no longer be seen.
    for (bool ok : {false, true}) {
        CDlgPreference sheet;
        sheet.show();
        ShowPage(sheet, 4);
        QTest::mouseClick(Control<QCheckBox>(&sheet, 2352), Qt::LeftButton);
        Type(&sheet, 2093, "5000");
        if (ok) Ok(sheet);
        else Cancel(sheet);
        EXPECT_EQ(records.count("Marker"), ok ? 1u : 0u);
    }
    const MarkerEntry* frequency = env.app->GetMarkerSettings(1);
    EXPECT_EQ(frequency->shown, 1);
    EXPECT_EQ(frequency->marker2, 5000.0f);
}

TEST_F(PreferencesTest, MetricUnitsShowInTheNextDialog) {
    {
        CDlgPreference sheet;
        sheet.show();
        ShowPage(sheet, 5);
        // One step down from the entry the sheet starts with selects metric units.
        auto* units = Control<QComboBox>(&sheet, 2341);
        units->setFocus();
        QTest::keyClick(units, Qt::Key_Down);
        Ok(sheet);
    }
    EXPECT_EQ(env.app->GetIsMetric(), 1);
    QWidget dialog;
    auto* edit = new QLineEdit(&dialog);
    auto* label = new QLabel(&dialog);
    SetControlId(edit, 100);
    SetControlId(label, 101);
    float length = 25.4f;
    // Id 100 ties the edit to the length here and to its unit in the next table, where 101 names
    // the label that receives the unit text. Both tables close with an all-zero row.
    const FloatFieldEntry fields[] = {{100, 0, CFloatField::kNoBound, CFloatField::kNoBound, &length}, {0, 0, 0, 0, nullptr}};
    const FloatUnitEntry units[] = {{100, 101, kUnitCentimetre}, {0, 0, 0}};
    CFloatFieldGroup group;
    group.Build(&dialog, fields);
    group.SetUnits(units);
    EXPECT_EQ(label->text().toStdString(), "cm");
}

// The Test buttons run the wizards on the active view; their results wait in the sheet
// until its OK.
TEST_F(PreferencesTest, InputImpedanceTestReachesTheSettingsOnlyOnOk) {
    {
        // No view is active yet, so the Test buttons have nothing to run on and stay grey.
        CDlgPreference sheet;
        sheet.show();
        ShowPage(sheet, 1);
        EXPECT_FALSE(Control<QPushButton>(&sheet, 2402)->isEnabled());
        EXPECT_FALSE(Control<QPushButton>(&sheet, 2403)->isEnabled());
    }
    ASSERT_NE(WireView(), nullptr);
    ASSERT_NE(env.app->GetActiveResourceView(), nullptr);
    // The rig supplies the answer the wizard has to find: an input of 47 kOhm with 100 pF,
    // measured through a 10 kOhm resistor.
    card.rig.wiring = SimRig::kInputTest;
    card.rig.testResistor = 10000;
    card.rig.inputResistance = 47000;
    card.rig.inputCapacitance = 100e-12;
    const MeasureSettings before = Measure();

    CDlgPreference sheet;
    sheet.show();
    ShowPage(sheet, 1);
    bool drove = false;
    // Queued before the click because the click blocks in the wizard's modal loop, and the timer
    // fires inside that loop. If no wizard is up, the flag stays false and the test fails at the
    // ASSERT below.
    QTimer::singleShot(0, [&] {
        auto* wizard = qobject_cast<CDlgCalWizBoard*>(QApplication::activeModalWidget());
        if (!wizard) return;
        QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
        // Must agree with the rig's testResistor of 10000, since the result is worked out from the
        // value typed here.
        Type(wizard->currentPage(), 2403, "10k");
        QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
        // The measurement gets up to 20 seconds. On a timeout the wizard is rejected, which ends
        // the modal loop so that the test fails instead of hanging.
        if (!QTest::qWaitFor([&] { return wizard->currentPage()->isComplete(); }, 20000)) return wizard->reject();
        QTest::mouseClick(wizard->button(QWizard::FinishButton), Qt::LeftButton);
        drove = true;
    });
    QTest::mouseClick(Control<QPushButton>(&sheet, 2402), Qt::LeftButton);
    ASSERT_TRUE(drove);
    // The tolerance is 1 %: 470 either side of 47000, so 46530 to 47470 passes.
    EXPECT_NEAR(sheet.impedance->inputResistance, 47000, 470);
    EXPECT_EQ(Measure().inputResistance, before.inputResistance);
    EXPECT_EQ(Measure().referenceResistor, before.referenceResistor);
    Ok(sheet);
    EXPECT_NEAR(Measure().inputResistance, 47000, 470);
    // The 10k typed in the wizard serves that measurement only; even OK does not turn it into the
    // reference resistor.
    EXPECT_EQ(Measure().referenceResistor, before.referenceResistor);
}
}  // namespace

namespace {
// Greyed until the windows are registered, as the program does at start-up; then the menu
// command opens the sheet.
TEST_F(PreferencesTest, PreferencesAndCheckSoundCardWorkFromTheMenus) {
    CMainFrame& f = Frame();
    // Handlers are shared by the whole program and an earlier test may have set them, so both are
    // cleared to get the state before registration.
    SetAppCommandHandler(kIdPreferences, nullptr);
    SetAppCommandHandler(kIdCheckSoundCard, nullptr);
    f.Action(kIdPreferences);
    f.Action(kIdCheckSoundCard);
    f.UpdateCommandUI();
    EXPECT_FALSE(f.Action(kIdPreferences)->isEnabled());
    EXPECT_FALSE(f.Action(kIdCheckSoundCard)->isEnabled());
    RegisterPreferencesCommand();
    RegisterCalibrationCommands();
    // The frame existed before the handlers did; updating the command state again is enough to
    // enable the actions.
    f.UpdateCommandUI();
    EXPECT_TRUE(f.Action(kIdPreferences)->isEnabled());
    EXPECT_TRUE(f.Action(kIdCheckSoundCard)->isEnabled());
    for (uint32_t id : {kIdPreferences, kIdCheckSoundCard}) {
        bool opened = false;
        // Runs inside the modal loop that trigger() enters. Rejecting the dialog ends that loop
        // and lets trigger() return.
        QTimer::singleShot(0, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                opened = true;
                qobject_cast<QDialog*>(w)->reject();
            }
        });
        f.Action(id)->trigger();
        EXPECT_TRUE(opened) << id;
    }
}
}  // namespace
