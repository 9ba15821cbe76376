#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <cmath>

#include "core/Folder.h"
#include "measure/Generator.h"
#include "measure/ui/DlgCalibrate.h"
#include "measure/ui/WizardCalibration.h"
#include "resources/Strings.h"
#include "measure/ui/CalibrationUiFixture.h"

namespace {
CDataSet* Named(CDaxlabDoc* doc, const std::string& name) {
    return dynamic_cast<CDataSet*>(doc->GetRootFolder().FindByName(name, true));
}
}  // namespace

// The loop wizard makes the channel difference of a card whose inputs differ the reference;
// the microphone Test then measures a wire flat and offers that result as the reference.
TEST_F(CalibrationUiTest, LoopWizardCancelsTheInputMismatchAndTheMicrophoneTestOffersItsResult) {
    CDaxlabView* view = WireView();
    ASSERT_NE(view, nullptr);
    card.rig.wiring = SimRig::kDirect;
    card.leftGain = 1.0;
    card.rightGain = 0.8;
    {
        CDlgCalWizLoop wizard(view);
        wizard.show();
        Click(wizard, QWizard::NextButton);
        Render(wizard, "calibration-loop-jig");
        Click(wizard, QWizard::NextButton);
        EXPECT_FALSE(wizard.button(QWizard::FinishButton)->isEnabled());
        EXPECT_TRUE(wizard.button(QWizard::CancelButton)->isEnabled());
        ASSERT_TRUE(WaitForPage(wizard));
        Click(wizard, QWizard::FinishButton);
        EXPECT_EQ(wizard.result(), QDialog::Accepted);
    }
    CDataSet* calib = Named(doc, "Measurement.Calib");
    ASSERT_NE(calib, nullptr);
    EXPECT_EQ(doc->GetChannelDifferenceId(), calib->GetID());

    CDlgCalibrate dlg(doc, view);
    dlg.show();
    EXPECT_EQ(Control<QLineEdit>(&dlg, 2035)->text().toStdString(), calib->GetFullName());
    QTest::mouseClick(Control<QPushButton>(&dlg, 2325), Qt::LeftButton);
    EXPECT_FALSE(Control<QPushButton>(&dlg, 1)->isEnabled());  // OK waits for the card
    ASSERT_TRUE(QTest::qWaitFor([&] { return Control<QPushButton>(&dlg, 1)->isEnabled(); }, 20000));
    CDataSet* response = Named(doc, "Wire.Frequency");
    ASSERT_NE(response, nullptr);
    int checked = 0;
    for (int i = 0; i < response->GetCount(); ++i) {
        if (response->GetX(i) < 20 || response->GetX(i) > 15000) continue;
        ASSERT_NEAR(response->GetAmplitude(i), 0.0, 0.05) << response->GetX(i);
        ++checked;
    }
    EXPECT_GT(checked, 100);
    EXPECT_EQ(dlg.Ids[CDlgCalibrate::kMicrophone], response->GetID());
    EXPECT_EQ(Control<QLineEdit>(&dlg, 2166)->text().toStdString(), response->GetFullName());
    Render(dlg, "calibration-dialog");
    QTest::mouseClick(Control<QPushButton>(&dlg, 1), Qt::LeftButton);
    EXPECT_EQ(doc->GetMicResponseId(), response->GetID());
}

// A jig whose reference resistor and series resistance are off their nominal values: two
// known resistors give both back, and the settings stay as they were.
TEST_F(CalibrationUiTest, JigWizardFindsTheTrueReferenceAndSeriesResistance) {
    CDaxlabView* view = WireView();
    card.rig.referenceResistor = 10.4;
    card.rig.seriesResistance = 0.13;
    const MeasureSettings before = Measure();
    CDlgCalWizImpedance wizard(view);
    wizard.show();
    Click(wizard, QWizard::NextButton);
    Type(wizard.currentPage(), 2403, "4.7");
    Resistor(4.7);
    Render(wizard, "calibration-jig-first");
    Click(wizard, QWizard::NextButton);
    EXPECT_FALSE(wizard.button(QWizard::NextButton)->isEnabled());
    EXPECT_FALSE(wizard.button(QWizard::BackButton)->isEnabled());
    EXPECT_TRUE(wizard.button(QWizard::CancelButton)->isEnabled());
    Render(wizard, "calibration-jig-waiting");
    ASSERT_TRUE(WaitForPage(wizard));
    Type(wizard.currentPage(), 2403, "22");
    Resistor(22);
    Click(wizard, QWizard::NextButton);
    ASSERT_TRUE(WaitForPage(wizard));
    EXPECT_TRUE(Control<QPushButton>(wizard.currentPage(), 2409)->isEnabled());
    Render(wizard, "calibration-jig-end");
    ASSERT_EQ(wizard.MeasuredValues.size(), 2u);
    EXPECT_EQ(Measure().seriesResistance, before.seriesResistance);
    // Back and on again adds a third resistor and fits all three.
    Click(wizard, QWizard::BackButton);
    Type(wizard.currentPage(), 2403, "10");
    Resistor(10);
    Click(wizard, QWizard::NextButton);
    ASSERT_TRUE(WaitForPage(wizard));
    ASSERT_EQ(wizard.KnownValues, (std::vector<float>{4.7f, 22.0f, 10.0f}));
    ASSERT_EQ(wizard.MeasuredValues.size(), 3u);
    Click(wizard, QWizard::FinishButton);
    EXPECT_NEAR(wizard.ReferenceResistor, 10.4, 10.4 * 0.005);
    // Each reading carries about 1e-4 of quantisation error, some 2 milliohms at 22 ohms,
    // which is over half a percent of the series resistance.
    EXPECT_NEAR(wizard.SeriesResistance, 0.13, 0.13 * 0.01);
    const MeasureSettings after = Measure();
    EXPECT_EQ(after.referenceResistor, before.referenceResistor);
    EXPECT_EQ(after.seriesResistance, before.seriesResistance);

    CDlgCalWizJigResults results(wizard.KnownValues, wizard.MeasuredValues, after.referenceResistor,
                                 after.seriesResistance, wizard.ReferenceResistor, wizard.SeriesResistance);
    auto* corrected = Control<QListWidget>(&results, 2409);
    ASSERT_EQ(corrected->count(), 3);
    EXPECT_NEAR(corrected->item(1)->text().toDouble(), 22.0, 22.0 * 0.005);
    Render(results, "calibration-jig-results");
}

// Two resistors of one value cannot be fitted: the wizard says so and hands back the jig
// values in use.
TEST_F(CalibrationUiTest, JigWizardWithoutTwoDistinctResistorsKeepsTheOldValues) {
    CDaxlabView* view = WireView();
    const MeasureSettings before = Measure();
    Resistor(8);
    CDlgCalWizImpedance wizard(view);
    wizard.show();
    Click(wizard, QWizard::NextButton);
    Type(wizard.currentPage(), 2403, "8");
    Click(wizard, QWizard::NextButton);
    ASSERT_TRUE(WaitForPage(wizard));
    Type(wizard.currentPage(), 2403, "8");
    Click(wizard, QWizard::NextButton);
    ASSERT_TRUE(WaitForPage(wizard));
    auto* note = wizard.currentPage()->findChild<QLabel*>("note");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text().toStdString(), LoadString(6541));
    Click(wizard, QWizard::FinishButton);
    EXPECT_EQ(wizard.ReferenceResistor, before.referenceResistor);
    EXPECT_EQ(wizard.SeriesResistance, before.seriesResistance);
}

// The input-impedance wizard finds a 47 kilohm card input; the settings change only through
// the preferences, so they are as they were after Finish.
TEST_F(CalibrationUiTest, InputImpedanceWizardMeasuresTheCardInput) {
    CDaxlabView* view = WireView();
    card.rig.wiring = SimRig::kInputTest;
    card.rig.testResistor = 10000;
    card.rig.inputResistance = 47000;
    card.rig.inputCapacitance = 100e-12;
    const MeasureSettings before = Measure();
    CDlgCalWizBoard wizard(view);
    wizard.show();
    Render(wizard, "calibration-input-begin");
    Click(wizard, QWizard::NextButton);
    Type(wizard.currentPage(), 2403, "10k");
    Click(wizard, QWizard::NextButton);
    ASSERT_TRUE(WaitForPage(wizard));
    EXPECT_TRUE(wizard.button(QWizard::BackButton)->isEnabled());
    Render(wizard, "calibration-input-end");
    Click(wizard, QWizard::FinishButton);
    EXPECT_EQ(wizard.Resistor, 10000.0f);
    EXPECT_NEAR(wizard.InputResistance, 47000, 47000 * 0.01);
    EXPECT_GT(wizard.InputCapacitance, 0);
    const MeasureSettings after = Measure();
    EXPECT_EQ(after.referenceResistor, before.referenceResistor);
    EXPECT_EQ(after.seriesResistance, before.seriesResistance);
    EXPECT_EQ(after.inputResistance, before.inputResistance);
}

// The wiring text follows the channels the measurement uses: the large resistor goes to the
// data input.
TEST_F(CalibrationUiTest, InputImpedanceWiringTextNamesTheDataInput) {
    CDaxlabView* view = WireView();
    for (int reverse : {0, 1}) {
        MeasureSettings m = Measure();
        m.reverseChannels = reverse;
        SetMeasure(m);
        CDlgCalWizBoard wizard(view);
        QString text;
        for (QLabel* l : wizard.page(wizard.startId())->findChildren<QLabel*>())
            if (l->text().contains("resistor")) text = l->text();
        const char* resistorTo = reverse ? "to the right line input" : "to the left line input";
        EXPECT_TRUE(text.contains(QString("large resistor (about 10 kilohms) from the left line output ") + resistorTo))
            << text.toStdString();
    }
}

// The amplifier wizard takes the pulse its own measurement saved, not another dataset of
// the same name elsewhere in the project.
TEST_F(CalibrationUiTest, AmplifierWizardTakesItsOwnResult) {
    CDaxlabView* view = WireView();
    CFolder* old = AddFolder(doc->GetRootFolder(), "Old");
    CNamed* decoy = AddDataSet(*old, "Measurement.Pulse", 0);
    card.rig.wiring = SimRig::kDirect;
    CDlgCalWizAmp wizard(view);
    wizard.show();
    Render(wizard, "calibration-amplifier-begin");
    Click(wizard, QWizard::NextButton);
    ASSERT_TRUE(WaitForPage(wizard));
    Click(wizard, QWizard::FinishButton);
    ASSERT_NE(wizard.ResultId, 0u);
    EXPECT_NE(wizard.ResultId, decoy->GetID());
    CNamed* pulse = doc->FindObject(wizard.ResultId);
    ASSERT_NE(pulse, nullptr);
    EXPECT_EQ(pulse->GetFullName(), doc->GetMeasurementGenerator()->GetFullName().substr(
                                        0, doc->GetMeasurementGenerator()->GetFullName().rfind('/') + 1) +
                                        "Measurement.Pulse");
}

// A card that never completes must not trap the user: Cancel on the waiting page stops it,
// clears busy and puts back what the wizard changed.
TEST_F(CalibrationUiTest, CancelWhileWaitingStopsTheCardAndRestoresTheSettings) {
    CDaxlabView* view = WireView();
    card.holdInput = true;
    MeasureSettings m = Measure();
    m.referenceResistor = 9.9f;
    m.seriesResistance = 0.3f;
    SetMeasure(m);
    const MeasureSettings before = Measure();
    CNamed* old = AddDataSet(doc->GetRootFolder(), "Old.Calib", 1);
    doc->SetChannelDifferenceId(old->GetID());
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CCalWizard>()> make;
        int nexts;
        bool typeResistor;
    };
    const Case cases[] = {
        {"loop", [&] { return std::make_unique<CDlgCalWizLoop>(view); }, 2, false},
        {"amplifier", [&] { return std::make_unique<CDlgCalWizAmp>(view); }, 1, false},
        {"input", [&] { return std::make_unique<CDlgCalWizBoard>(view); }, 2, true},
        {"jig", [&] { return std::make_unique<CDlgCalWizImpedance>(view); }, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CCalWizard> wizard = c.make();
        wizard->show();
        for (int i = 0; i < c.nexts; ++i) {
            if (c.typeResistor && i == c.nexts - 1) Type(wizard->currentPage(), 2403, "10");
            Click(*wizard, QWizard::NextButton);
        }
        ASSERT_EQ(env.app->GetAppBusyFlag(), 1);
        QTest::qWait(600);  // several ticks: the card stays busy
        ASSERT_FALSE(wizard->currentPage()->isComplete());
        Click(*wizard, QWizard::CancelButton);
        EXPECT_FALSE(wizard->isVisible());
        EXPECT_EQ(wizard->result(), QDialog::Rejected);
        EXPECT_EQ(env.app->GetAppBusyFlag(), 0);
        EXPECT_FALSE(card.IsInputOpen());
        const MeasureSettings after = Measure();
        EXPECT_EQ(after.referenceResistor, before.referenceResistor);
        EXPECT_EQ(after.seriesResistance, before.seriesResistance);
        EXPECT_EQ(after.inputResistance, before.inputResistance);
        EXPECT_EQ(doc->GetChannelDifferenceId(), old->GetID());
    }
}

// Without a view nothing is measured: the waiting page finishes at once, keeping the values.
TEST_F(CalibrationUiTest, WizardWithoutViewMeasuresNothing) {
    const MeasureSettings before = Measure();
    CDlgCalWizBoard wizard(nullptr);
    wizard.show();
    Click(wizard, QWizard::NextButton);
    Type(wizard.currentPage(), 2403, "10k");
    Click(wizard, QWizard::NextButton);
    ASSERT_TRUE(WaitForPage(wizard));
    Click(wizard, QWizard::FinishButton);
    EXPECT_EQ(wizard.InputResistance, before.inputResistance);
    EXPECT_EQ(card.RecordingsRendered(), 0);
}

// Every page of every wizard as the user sees it (without a view nothing measures, so the
// waiting pages let the user on at once).
TEST_F(CalibrationUiTest, RendersEveryWizardPage) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CCalWizard>()> make;
    };
    const Case cases[] = {
        {"loop", [] { return std::make_unique<CDlgCalWizLoop>(nullptr); }},
        {"amplifier", [] { return std::make_unique<CDlgCalWizAmp>(nullptr); }},
        {"input", [] { return std::make_unique<CDlgCalWizBoard>(nullptr); }},
        {"jig", [] { return std::make_unique<CDlgCalWizImpedance>(nullptr); }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CCalWizard> wizard = c.make();
        wizard->show();
        for (int page = 1;; ++page) {
            ASSERT_TRUE(WaitForPage(*wizard));
            if (FindControl(wizard->currentPage(), 2403)) Type(wizard->currentPage(), 2403, "10");
            Render(*wizard, std::string("wizard-") + c.name + "-" + std::to_string(page));
            if (wizard->currentPage()->isFinalPage()) break;
            Click(*wizard, QWizard::NextButton);
        }
        EXPECT_EQ(wizard->windowTitle().toStdString().rfind("Calibration Wizard", 0), 0u);
    }
}
