// The design dialogs driven from the network window, each with its record, and the
// calculators.
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

#include "NetworkUiSupport.h"
#include "core/DaxlabApp.h"
#include "charts/ui/DaxChartView.h"
#include "core/Folder.h"
#include "network/ui/NetworkDialogs.h"
#include "resources/CommandIds.h"

namespace {

constexpr uint32_t kCalculate = 32779, kStock = 32850, kCompensation = 32845, kPerturb = 32785;

// The design tests arm WhenModal before sending the command, because the dialog is modal and the
// callback is what fills it in. The callback has to end the dialog with OK or reject; the checks
// after OnCommand rely on it being closed by then.
class NetDialogTest : public NetworkUiTest {
protected:
    // A network whose source drives one driver part straight.
    CNetwork* WithDriver(CDriver* driver) {
        // The name is part of what the tests look up later: results and the chart are found as
        // "Net.Total Freq", "Net.Impedance" and "Net.chart".
        CNetwork* net = OpenNetwork("Net");
        net->GetPart(0)->SetPosition(20, 100);
        AddDriverPart(*net, driver, "D1", 1, 0, 120, 60);
        return net;
    }
    // Picks an item by its visible text, so a changed item order does not break callers. The
    // ASSERTs leave only this helper: after a failure the calling test or callback carries on,
    // which also holds for Type.
    static void Choose(QWidget* dlg, int id, const QString& text) {
        auto* combo = Control<QComboBox>(dlg, id);
        ASSERT_NE(combo, nullptr) << id;
        const int at = combo->findText(text);
        ASSERT_GE(at, 0) << text.toStdString();
        combo->setCurrentIndex(at);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so it is sent by hand for a dialog that listens to it.
        emit combo->activated(at);
    }
    static void Type(QWidget* dlg, int id, const QString& text) {
        auto* edit = Control<QLineEdit>(dlg, id);
        ASSERT_NE(edit, nullptr) << id;
        // The first key typed replaces the selection; without this the text would be added to
        // whatever the field already shows.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    static QPushButton* Ok(QWidget* dlg) { return Control<QPushButton>(dlg, 1); }
    static void Look(QWidget* dlg, const std::string& name) { SaveArtefact(dlg->grab().toImage(), name); }
};

TEST_F(NetDialogTest, StockLinkwitzRileyLowPassReadsMinusSixDbAtItsFrequency) {
    // With 8 ohms and no inductance the load equals the design resistance typed below, so the
    // levels checked later are those of the filter itself.
    CDriver* flat = AddDriver("Flat", 8.0, 0.0, 100.0f, 100.0f, 100);
    CNetwork* net = WithDriver(flat);
    net->SetMakeChart(true);
    WhenModal([](QWidget* dlg) {
        EXPECT_EQ(dlg->windowTitle(), "Insert a stock crossover");
        EXPECT_FALSE(Ok(dlg)->isEnabled());  // no order chosen yet
        Choose(dlg, 2189, "4th order");
        EXPECT_FALSE(Ok(dlg)->isEnabled());
        Choose(dlg, 2119, "Lowpass");
        EXPECT_TRUE(Ok(dlg)->isEnabled());
        auto* alignment = Control<QComboBox>(dlg, 2382);
        // The position of an alignment in this list is also what the record keeps: item 5 here is
        // the stored.alignment of 5 checked at the end.
        ASSERT_EQ(alignment->count(), 6);
        EXPECT_EQ(alignment->itemText(5), "Linkwitz-Riley");
        Choose(dlg, 2382, "Linkwitz-Riley");
        Type(dlg, 2101, "2000");
        Type(dlg, 2234, "8");
        Look(dlg, "stock_crossover_dialog.png");
        QTest::mouseClick(Ok(dlg), Qt::LeftButton);
    });
    view->OnCommand(kStock);
    // The source and the four elements of a fourth-order ladder; the driver part is reached
    // through GetDriverPart and is not in this count.
    ASSERT_EQ(net->GetPartCount(), 5);
    // Inductors scale with R / f and capacitors with 1 / (R f): 0.3 * 8 / 2000 is 1.2 mH, and
    // 0.0563 / 16000 is about 3.52 uF.
    EXPECT_NEAR(net->FindPart("L1")->GetValue(), 0.3 * 8 / 2000, 1e-9);
    EXPECT_NEAR(net->FindPart("C2")->GetValue(), 0.0563 / (8 * 2000.0), 1e-12);

    view->OnCommand(kCalculate);
    Settle();
    // The overview chart opens in its chart window.
    auto* chartView = dynamic_cast<CDaxChartView*>(Frame().ActiveView());
    ASSERT_NE(chartView, nullptr);
    ASSERT_NE(chartView->GetObject(), nullptr);
    EXPECT_EQ(chartView->GetObject()->GetName(), "Net.chart");
    CDataSet* total = Result("Net.Total Freq");
    ASSERT_NE(total, nullptr);
    // A Linkwitz-Riley filter is two Butterworth sections in a row, each 3.01 dB down at the
    // corner, which halves the amplitude. Two octaves up, at 8 kHz, the ideal level is 1/257 or
    // about -48 dB, so the -40 limit below leaves some room.
    EXPECT_NEAR(DbAt(*total, 2000), -6.02, 0.05);
    EXPECT_LT(DbAt(*total, 8000), -40);
    // Calculating again has to reuse the chart already in the root folder; the loop counts the
    // children of that name to show there is still one.
    view->OnCommand(kCalculate);
    int charts = 0;
    CFolder& root = doc->GetRootFolder();
    for (int i = 0; i < root.GetChildCount(false); ++i) charts += root.GetChild(i)->GetName() == "Net.chart";
    EXPECT_EQ(charts, 1);

    // The record brings the same choices back.
    CrossoverInfo stored;
    ASSERT_EQ(GetApp()->ReadStructure(6111, &stored, sizeof stored), 0);
    // The index counts from zero, so "4th order" is stored as 3.
    EXPECT_EQ(stored.orderIndex, 3);
    EXPECT_EQ(stored.alignment, 5);
    // The dialog is built but never run: its constructor alone has to fill the controls from the
    // record. The 2000 typed earlier comes back in the field's own format, "2.000 K".
    CDlgStockCrossover again;
    EXPECT_EQ(Control<QComboBox>(&again, 2382)->currentText(), "Linkwitz-Riley");
    EXPECT_EQ(Control<QLineEdit>(&again, 2101)->text().trimmed(), "2.000 K");
}

TEST_F(NetDialogTest, StockButterworthValuesAndOneUndo) {
    CNetwork* net = WithDriver(AddDriver("W", 8.0));
    const std::string before = net->WriteNetlist();
    WhenModal([](QWidget* dlg) {
        Choose(dlg, 2189, "2nd order");
        Choose(dlg, 2119, "Lowpass");
        Choose(dlg, 2382, "Butterworth");
        Type(dlg, 2101, "1000");
        Type(dlg, 2234, "0");  // refused with its reason; the dialog stays
        QTest::mouseClick(Ok(dlg), Qt::LeftButton);
        EXPECT_TRUE(dlg->isVisible());
        Type(dlg, 2234, "8");
        QTest::mouseClick(Ok(dlg), Qt::LeftButton);
    });
    // Taken after the network is set up, so the difference below counts the stock command alone.
    const size_t undo = doc->GetUndoCount();
    view->OnCommand(kStock);
    ASSERT_FALSE(env.ui.messages.empty());
    EXPECT_NE(env.ui.messages.back().find("resistance above 0"), std::string::npos);
    // The tolerance is tight enough to pin a rounded coefficient: 0.2251 * 8 / 1000 is 1.8008 mH,
    // while the exact sqrt(2) / (2 pi) gives 1.80063 mH and would miss by more than 1e-7.
    EXPECT_NEAR(net->FindPart("L1")->GetValue(), 1.8008e-3, 1e-7);
    EXPECT_NEAR(net->FindPart("C1")->GetValue(), 14.06e-6, 0.01e-6);
    EXPECT_EQ(doc->GetUndoCount(), undo + 1);
    doc->OnEditUndo();
    EXPECT_EQ(net->WriteNetlist(), before);

    // Cancel changes nothing and records nothing.
    WhenModal([](QWidget* dlg) { static_cast<QDialog*>(dlg)->reject(); });
    view->OnCommand(kStock);
    EXPECT_EQ(net->WriteNetlist(), before);
}

TEST_F(NetDialogTest, ZobelFlattensAnInductiveDriver) {
    // 6 ohms and 0.5 mH: 6 + j15.7 ohms at 5 kHz.
    CDriver* w = AddDriver("Mid", 6.0, 15.7 / (2 * M_PI * 5000), 100.0f, 50.0f, 400);
    CNetwork* net = WithDriver(w);
    // Without this option there would be no "Net.Impedance" to look up after calculating.
    net->SetMakeImpedance(true);
    WhenModal([](QWidget* dlg) {
        EXPECT_EQ(dlg->windowTitle(), "Add Impedance Compensation");
        // This button fits a driver's impedance and is stored as input 1; 2226, used in the next
        // test, fits the network's own.
        Control<QRadioButton>(dlg, 2227)->click();
        Choose(dlg, 2269, "D1");
        Choose(dlg, 2340, "Inductive rise");
        Type(dlg, 2091, "5000");
        Look(dlg, "compensation_dialog.png");
        QTest::mouseClick(Ok(dlg), Qt::LeftButton);
    });
    view->OnCommand(kCompensation);
    ASSERT_NE(net->FindPart("Rz1"), nullptr);
    ASSERT_NE(net->FindPart("Cz1"), nullptr);
    view->OnCommand(kCalculate);
    CDataSet* z = Result("Net.Impedance");
    ASSERT_NE(z, nullptr);
    // A series pair of R = 6 ohms and C = L / R^2, about 13.9 uF, cancels the inductance at every
    // frequency, so points below, at and above the design frequency should read 6 ohms. The bare
    // driver has about 16.8 ohms at 5 kHz.
    for (double f : {1000.0, 5000.0, 15000.0}) {
        CComplex v = z->GetComplexValueAt(f);
        EXPECT_NEAR(std::hypot(v.Re(), v.Im()), 6.0, 0.06) << f;
    }
    ZobelInfo stored;
    ASSERT_EQ(GetApp()->ReadStructure(6114, &stored, sizeof stored), 0);
    EXPECT_EQ(stored.input, 1);
    // The dialog offers the part's label, "D1", but the record holds the ID of the driver behind
    // it.
    EXPECT_EQ(static_cast<uint32_t>(stored.driverId), w->GetID());
}

TEST_F(NetDialogTest, CompensationRefusalsSayWhyAndRecordNothing) {
    CNetwork* net = WithDriver(AddDriver("W", 8.0));
    const size_t undo = doc->GetUndoCount();
    // The network's own impedance has not been calculated yet.
    WhenModal([](QWidget* dlg) {
        Control<QRadioButton>(dlg, 2226)->click();
        Choose(dlg, 2340, "Resonant peak");
        Type(dlg, 2091, "0");
        QTest::mouseClick(Ok(dlg), Qt::LeftButton);  // refused in the dialog
        EXPECT_TRUE(dlg->isVisible());
        // 60 Hz passes the dialog's own check, so this OK closes it and the second refusal comes
        // from the fitting step.
        Type(dlg, 2091, "60");
        QTest::mouseClick(Ok(dlg), Qt::LeftButton);
    });
    view->OnCommand(kCompensation);
    ASSERT_GE(env.ui.messages.size(), 2u);
    EXPECT_NE(env.ui.messages[0].find("above 0 Hz"), std::string::npos);
    EXPECT_NE(env.ui.messages[1].find("no impedance to fit"), std::string::npos);
    EXPECT_EQ(net->FindPart("Rz1"), nullptr);
    EXPECT_EQ(doc->GetUndoCount(), undo);
}

TEST_F(NetDialogTest, PerturbationListsItsValuesAndNamesRepeatsApart) {
    CNetwork* net = WithDriver(AddDriver("W", 8.0));
    // Moves the driver off node 1 so that R1, between nodes 1 and 2, stands in series with it.
    net->GetDriverPart(0)->SetNodes(2, 0);
    AddPart(*net, kPartResistor, "R1", 8.0, 1, 2, 60, 60);
    for (int run = 0; run < 2; ++run) {
        WhenModal([](QWidget* dlg) {
            EXPECT_EQ(dlg->windowTitle(), "Perturb Component");
            EXPECT_EQ(Control<QComboBox>(dlg, 2044)->currentText(), "R1");
            Type(dlg, 2357, "1");
            Type(dlg, 2358, "2");
            Type(dlg, 2181, "4");
            bool listed = false;
            // The step is (2 - 1) / 4 = 0.25 and the end value is left out: four points from 1
            // stop at 1.75. The label is searched for by its text among all labels of the dialog.
            for (QLabel* l : dlg->findChildren<QLabel*>()) listed |= l->text() == "1.000, 1.25, 1.50, 1.75";
            EXPECT_TRUE(listed);
            Look(dlg, "perturb_dialog.png");
            QTest::mouseClick(Ok(dlg), Qt::LeftButton);
        });
        view->OnCommand(kPerturb);
    }
    // The space after the value belongs to the result's name, and the lookup needs it.
    EXPECT_NE(Result("Net.Total Freq.R1=1.25 "), nullptr);
    EXPECT_NE(Result("Net.Total Freq.R1=1.25 .1"), nullptr);  // the second run's, apart
    // The runs try other values for R1, but the part must have its own 8 ohms again afterwards.
    EXPECT_EQ(net->FindPart("R1")->GetValue(), 8.0);
    EXPECT_EQ(LoadPerturbInfo().points, 4);
}

TEST_F(NetDialogTest, AddComponentRemembersOneValuePerKind) {
    CNetwork* net = OpenNetwork("Net");
    WhenModal([](QWidget* dlg) {
        EXPECT_EQ(dlg->windowTitle(), "Add a component");
        EXPECT_EQ(Control<QLabel>(dlg, 2340)->text(), "Capacitor");
        EXPECT_EQ(Control<QLabel>(dlg, 2047)->text(), "F");
        Type(dlg, 2042, "C5");
        Type(dlg, 2357, "10u");
        Look(dlg, "add_component_dialog.png");
        QTest::mouseClick(Ok(dlg), Qt::LeftButton);
    });
    view->OnCommand(32841);
    ZpPassive* c5 = net->FindPart("C5");
    ASSERT_NE(c5, nullptr);
    EXPECT_NEAR(c5->GetValue(), 10e-6, 1e-12);
    EXPECT_EQ(c5->GetX(), 30);

    // A new dialog of the same kind starts from the 10 uF just entered, while the resistor dialog
    // below must not pick that value up.
    CDlgAddComponent capacitor(kPartCapacitor);
    EXPECT_EQ(Control<QLineEdit>(&capacitor, 2357)->text().trimmed(), "10.000 u");
    CDlgAddComponent resistor(kPartResistor);
    EXPECT_EQ(Control<QLabel>(&resistor, 2047)->text(), "Ohms");
    EXPECT_EQ(Control<QLineEdit>(&resistor, 2357)->text().trimmed(), "1.0000");  // the record's default
}

TEST_F(NetDialogTest, CalculatorsComputeAsTheUserTypes) {
    OpenNetwork("Net");
    WhenModal([](QWidget* dlg) {
        EXPECT_EQ(dlg->windowTitle(), "Passive Component Calculator");
        Control<QRadioButton>(dlg, 2226)->click();
        Type(dlg, 2357, "10u");
        Type(dlg, 2091, "1000");
        // 1 / (2 pi * 1000 * 10e-6) is 15.915494 ohms. A capacitor's reactance is negative, hence
        // the minus sign and the -90 degrees in the next two labels.
        EXPECT_EQ(Control<QLabel>(dlg, 2004)->text(), "15.915494");
        EXPECT_EQ(Control<QLabel>(dlg, 2133)->text(), "-15.915494");
        EXPECT_EQ(Control<QLabel>(dlg, 2196)->text(), "-90.000000");
        // The frequency typed before stays in its field, so 1 mH gives 2 pi * 1000 * 1e-3 = 6.2832
        // ohms, now at +90 degrees.
        Control<QRadioButton>(dlg, 2227)->click();
        Type(dlg, 2357, "1m");
        EXPECT_EQ(Control<QLabel>(dlg, 2341)->text(), "H");
        EXPECT_EQ(Control<QLabel>(dlg, 2196)->text(), "90.000000");
        EXPECT_NEAR(Control<QLabel>(dlg, 2004)->text().toDouble(), 6.2832, 1e-3);
        Look(dlg, "reactance_calculator.png");
        QTest::mouseClick(Control<QPushButton>(dlg, 1), Qt::LeftButton);
    });
    ASSERT_TRUE(view->OnCommand(kIdCalcPassive));
    // The record keeps the choice standing when the dialog closed, the second button, and not the
    // first one tried.
    EXPECT_EQ(LoadCalcPassiveInfo().type, 1);

    WhenModal([](QWidget* dlg) {
        EXPECT_EQ(dlg->windowTitle(), "Tuned Circuit Calculator");
        Control<QRadioButton>(dlg, 2226)->click();
        Type(dlg, 2158, "1m");
        Type(dlg, 2053, "10u");
        Type(dlg, 2254, "8");
        // sqrt(1e-3 * 10e-6) is 1e-4, so the resonance is 1 / (2 pi * 1e-4) = 1591.55 Hz.
        EXPECT_NEAR(Control<QLabel>(dlg, 2091)->text().toDouble(), 1591.55, 0.01);
        // The series form of Q: sqrt(L / C) is 10 ohms, and 10 / 8 is 1.25. A parallel circuit
        // would give the inverse, 0.8.
        EXPECT_NEAR(Control<QLabel>(dlg, 2217)->text().toDouble(), 1.25, 1e-4);
        Look(dlg, "tuned_calculator.png");
        QTest::mouseClick(Control<QPushButton>(dlg, 1), Qt::LeftButton);
    });
    ASSERT_TRUE(view->OnCommand(kIdCalcTuned));
    CalcTunedInfo tuned = LoadCalcTunedInfo();
    EXPECT_NEAR(tuned.r, 8.0f, 1e-6);
    EXPECT_EQ(tuned.circuit, 0);
}

}  // namespace
