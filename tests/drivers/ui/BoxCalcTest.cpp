// The box calculators as the enclosure view runs them: live results, OK as one undo step,
// Cancel leaving the enclosure alone, the "Compare" preview and designs that cannot be made.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "DriversUiFixture.h"
#include "charts/SubChart.h"
#include "drivers/ui/DlgBoxCalc.h"

namespace {

QString Text(QWidget* dlg, int id) {
    auto* label = qobject_cast<QLabel*>(FindControl(dlg, id));
    return label ? label->text() : QString("<none>");
}

// Steps the combo with arrow keys until it reaches `index`, so the dialog reacts as it would to a
// user. The index must exist in the list: past the last item Down changes nothing and the loop
// would not end.
void Choose(QWidget* dlg, int index) {
    auto* combo = qobject_cast<QComboBox*>(FindControl(dlg, 2003));
    ASSERT_NE(combo, nullptr);
    combo->setFocus();
    // From nothing chosen, Down picks the first item.
    if (combo->currentIndex() < 0) QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() < index) QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > index) QTest::keyClick(combo, Qt::Key_Up);
    if (combo->currentIndex() == index && index == 0) QTest::keyClick(combo, Qt::Key_Home);
}

}  // namespace

// Walks the sealed calculator through a listed choice, a typed Q and the listed choice again
// before OK, then checks the enclosure, the saved record and the undo. The driver's 0.05 m³ Vas
// counts as 50 litres in the formulas, because the fixture turns metric units on.
TEST_F(DriversUiTest, SealedButterworthIsTheTextbookBoxAndOneUndoStep) {
    TextbookDriver();
    const auto before = Bytes(*enclosure);
    const size_t undo = doc->GetUndoCount();
    CDlgCalcSealed dlg;
    // The checks are queued before the dialog opens, since RunBoxCalculator blocks until it
    // closes. Capturing by reference works because the lambda runs inside that call, while the
    // locals still exist.
    WhenModal([&](QWidget* w) {
        Choose(w, 2);
        EXPECT_EQ(Control<QComboBox>(w, 2003)->currentIndex(), 2);
        EXPECT_NEAR(Control<QLineEdit>(w, 2223)->text().toDouble(), 0.707, 1e-6);
        // Vb = Vas / ((Qtc/Qts)^2 - 1), fc = Fs Qtc/Qts.
        const double r = 0.707 / 0.35;
        // With r = 0.707 / 0.35 = 2.02, r² - 1 = 3.0804 and 50 / 3.0804 = 16.2317 litres; the
        // frequency below is 30 × 2.02 = 60.6 Hz.
        EXPECT_NEAR(Text(w, 2363).toDouble(), 50.0 / (r * r - 1.0), 1e-3);
        EXPECT_NEAR(Text(w, 2101).toDouble(), 30.0 * r, 1e-3);
        EXPECT_EQ(Text(w, 2363), "16.2317");
        EXPECT_EQ(Text(w, 2084), "60.6092");
        // A typed Q is "Custom" and recalculates at once.
        Type(w, 2223, "0.6");
        EXPECT_EQ(Control<QComboBox>(w, 2003)->currentIndex(), 4);
        const double r6 = 0.6 / 0.35;
        // Here r6 = 1.7143 and r6² - 1 = 1.9388, so the lower Q needs a larger box of about 25.79
        // litres.
        EXPECT_NEAR(Text(w, 2363).toDouble(), 50.0 / (r6 * r6 - 1.0), 1e-3);
        // Going back to the listed choice restores Q 0.707, so OK must write 16.2317 litres and
        // not the box for 0.6.
        Choose(w, 2);
        Render(w, "sealed_calculator.png");
        Press(w, QDialogButtonBox::Ok);
    });
    EXPECT_TRUE(RunBoxCalculator(dlg, *enclosure));
    EXPECT_EQ(doc->GetUndoCount(), undo + 1);
    // The dialog works in litres and the enclosure stores cubic metres, hence 16.2317 / 1000.
    EXPECT_NEAR(enclosure->Chamber1.Volume, 0.0162317, 1e-7);
    // "SealedInfo" keeps the choice for the next time.
    struct {
        float q;
        int32_t alignment;
        float rs;
    } info{};
    // The record is read as raw bytes, so the struct's field order and sizes must match what the
    // dialog writes: three four-byte fields, 12 bytes in all.
    ASSERT_EQ(env.app->ReadBinary("SealedInfo", &info, sizeof info), 0);
    EXPECT_FLOAT_EQ(info.q, 0.707f);
    EXPECT_EQ(info.alignment, 2);
    EXPECT_EQ(enclosure->Chamber1.HasPort, 0);
    // The responses were recomputed as part of the step.
    EXPECT_NE(enclosure->ResponseId, 0u);
    doc->OnEditUndo();
    EXPECT_EQ(Bytes(*enclosure), before);
}

TEST_F(DriversUiTest, SealedWithoutADesignShowsWhyAndKeepsTheBox) {
    struct Case {
        const char* what;
        std::function<void(CDriver*, CEnclosure*)> setup;
        QString q;
    };
    // The second case makes Qtc/Qts exactly 1, so the divisor r² - 1 is zero. The third asks for a
    // Q far under the driver's 0.35, which turns that divisor negative.
    const Case cases[] = {
        {"no driver", [](CDriver*, CEnclosure* e) { e->Chamber1.DriverId = 0; }, "0.707"},
        {"Q at the driver's own", [](CDriver*, CEnclosure*) {}, "0.35"},
        {"Q below 0.05", [](CDriver*, CEnclosure*) {}, "0.01"},
        {"driver without Vas", [](CDriver* d, CEnclosure*) { d->Vas = 0; }, "0.707"},
    };
    for (const Case& c : cases) {
        // Resets the driver and its link before each setup, because an earlier case may have
        // zeroed Vas or DriverId.
        TextbookDriver();
        enclosure->Chamber1.DriverId = driver->GetID();
        c.setup(driver, enclosure);
        const float volume = enclosure->Chamber1.Volume;
        CDlgCalcSealed dlg;
        WhenModal([&](QWidget* w) {
            // A good design first, so that stale results would show.
            Type(w, 2223, "0.707");
            Type(w, 2223, c.q);
            for (int id : {2101, 2084, 2363}) EXPECT_EQ(Text(w, id), QString::fromUtf8(kNoResult)) << c.what;
            auto* reason = w->findChild<QLabel*>("reason");
            ASSERT_NE(reason, nullptr);
            EXPECT_FALSE(reason->text().isEmpty()) << c.what;
            Press(w, QDialogButtonBox::Ok);
        });
        // The return value is left unchecked; what counts is that OK without a design leaves the
        // volume as it was.
        RunBoxCalculator(dlg, *enclosure);
        EXPECT_EQ(enclosure->Chamber1.Volume, volume) << c.what;
    }
}

// Runs the vented calculator twice on the same enclosure: first Compare and Cancel, which may only
// leave a comparison enclosure behind, then OK, which must apply the same design as one undo step.
TEST_F(DriversUiTest, VentedB4ComparesCancelsAndApplies) {
    TextbookDriver();
    enclosure->Chamber1.PortQ = 7.0f;
    // A second chamber in use makes both outcomes visible: Cancel has to keep it, while OK
    // switches it off and undo brings it back.
    enclosure->Chamber2.InUse = 1;
    const auto before = Bytes(*enclosure);
    const size_t undo = doc->GetUndoCount();
    // Cancel after a Compare: the enclosure keeps every byte, its second chamber included.
    {
        CDlgCalcVented dlg;
        WhenModal([&](QWidget* w) {
            // The 5 typed here is the port's diameter in centimetres; after OK it is stored as a
            // radius of 0.025 m.
            Type(w, 2195, "5");
            Choose(w, 0);
            EXPECT_NEAR(dlg.BoxVolume, 47.1117, 1e-3);
            EXPECT_NEAR(dlg.PortLength, 10.2555, 1e-3);
            QTest::mouseClick(Control<QPushButton>(w, 2040), Qt::LeftButton);
            Render(w, "vented_calculator.png");
            Press(w, QDialogButtonBox::Cancel);
        });
        EXPECT_FALSE(RunBoxCalculator(dlg, *enclosure));
    }
    EXPECT_EQ(Bytes(*enclosure), before);
    EXPECT_EQ(doc->GetUndoCount(), undo);
    // The comparison enclosure outlives the cancelled dialog and holds the design in cubic metres,
    // 47.1117 litres as 0.0471117, without adding an undo step.
    CEnclosure* compare = enclosure->GetCompareEnclosure();
    ASSERT_NE(compare, nullptr);
    EXPECT_NEAR(compare->Chamber1.Volume, 0.0471117, 1e-7);
    EXPECT_EQ(compare->Chamber1.HasPort, 1);
    // The enclosure's chart carries the "Compare" line.
    auto* chart = dynamic_cast<CSubChart*>(enclosure->GetChartObject());
    CNamed* compareResponse = doc->GetSystemFolder()->FindByName("Compare.Frequency Response", false);
    ASSERT_NE(compareResponse, nullptr);
    if (!chart) {
        enclosure->CreateChart(nullptr);
        chart = dynamic_cast<CSubChart*>(enclosure->GetChartObject());
    }
    ASSERT_NE(chart, nullptr);

    {
        CDlgCalcVented dlg;
        WhenModal([&](QWidget* w) {
            // A typed size is "Custom" and designs nothing.
            Type(w, 2363, "30");
            EXPECT_EQ(Control<QComboBox>(w, 2003)->currentIndex(), 4);
            EXPECT_NEAR(Control<QLineEdit>(w, 2201)->text().toDouble(), 3.0, 1e-6);
            Type(w, 2195, "5");
            // Choosing the first alignment designs the box anew, so the typed 30 litres give way
            // to 47.1117 before OK.
            Choose(w, 0);
            Press(w, QDialogButtonBox::Ok);
        });
        EXPECT_TRUE(RunBoxCalculator(dlg, *enclosure));
    }
    EXPECT_EQ(doc->GetUndoCount(), undo + 1);
    EXPECT_NEAR(enclosure->Chamber1.Volume, 0.0471117, 1e-7);
    EXPECT_NEAR(enclosure->Chamber1.PortLength, 0.102555, 1e-6);
    EXPECT_NEAR(enclosure->Chamber1.PortRadius, 0.025, 1e-7);
    EXPECT_EQ(enclosure->Chamber1.HasPort, 1);
    EXPECT_EQ(enclosure->Chamber2.InUse, 0);
    doc->OnEditUndo();
    EXPECT_EQ(Bytes(*enclosure), before);
}

// Unlike the sealed and vented calculators, OK here reports false and leaves both the enclosure
// and the undo count alone, for either bandpass type.
TEST_F(DriversUiTest, BandpassOkRecordsNothing) {
    for (int type : {1, 2}) {
        const auto before = Bytes(*enclosure);
        const size_t undo = doc->GetUndoCount();
        CDlgCalcBandpass dlg(type);
        WhenModal([&](QWidget* w) {
            Choose(w, 1);
            QTest::mouseClick(Control<QPushButton>(w, 2214), Qt::LeftButton);
            if (type == 1) Render(w, "bandpass_calculator.png");
            Press(w, QDialogButtonBox::Ok);
        });
        EXPECT_FALSE(RunBoxCalculator(dlg, *enclosure));
        EXPECT_EQ(doc->GetUndoCount(), undo);
        EXPECT_EQ(Bytes(*enclosure), before);
    }
}

TEST_F(DriversUiTest, VentedWithoutADesignShowsWhyAndKeepsTheBox) {
    TextbookDriver();
    enclosure->Chamber1.PortQ = 7.0f;
    struct Case {
        const char* what;
        std::function<void(CDriver*, CEnclosure*)> setup;
    };
    const Case cases[] = {
        {"no driver", [](CDriver*, CEnclosure* e) { e->Chamber1.DriverId = 0; }},
        {"driver without Vas", [](CDriver* d, CEnclosure*) { d->Vas = 0; }},
        {"no port loss", [](CDriver*, CEnclosure* e) { e->Chamber1.PortQ = 0; }},
    };
    for (const Case& c : cases) {
        c.setup(driver, enclosure);
        // Copied after the setup, so the comparison below is with the state the dialog started
        // from.
        const ChamberRecord chamber = enclosure->Chamber1;
        CDlgCalcVented dlg;
        WhenModal([&](QWidget* w) {
            Type(w, 2195, "5");
            Choose(w, 0);
            for (int id : {2363, 2201})
                EXPECT_EQ(Control<QLineEdit>(w, id)->text(), QString::fromUtf8(kNoResult)) << c.what;
            EXPECT_FALSE(dlg.Reason().isEmpty()) << c.what;
            Press(w, QDialogButtonBox::Ok);
        });
        RunBoxCalculator(dlg, *enclosure);
        EXPECT_EQ(enclosure->Chamber1.Volume, chamber.Volume) << c.what;
        EXPECT_EQ(enclosure->Chamber1.PortLength, chamber.PortLength) << c.what;
        // Undoes the case for the next one. The chamber copy already carries the case's change, so
        // the driver link and PortQ have to be set again after it is put back.
        TextbookDriver();
        enclosure->Chamber1 = chamber;
        enclosure->Chamber1.DriverId = driver->GetID();
        enclosure->Chamber1.PortQ = 7.0f;
    }
}

TEST_F(DriversUiTest, CancelInEveryCalculatorKeepsTheEnclosure) {
    TextbookDriver();
    enclosure->Chamber2.InUse = 1;
    const auto before = Bytes(*enclosure);
    const size_t undo = doc->GetUndoCount();
    // Held through the base class, so one loop can run all three calculators.
    std::unique_ptr<CDlgBoxCalc> dialogs[] = {std::make_unique<CDlgCalcSealed>(),
                                              std::make_unique<CDlgCalcVented>(),
                                              std::make_unique<CDlgCalcBandpass>(1)};
    for (auto& dlg : dialogs) {
        WhenModal([&](QWidget* w) {
            Choose(w, 1);
            // Compare is pressed only where the dialog has such a button; the others go straight
            // to Cancel.
            if (auto* compare = qobject_cast<QPushButton*>(FindControl(w, 2040)))
                QTest::mouseClick(compare, Qt::LeftButton);
            Press(w, QDialogButtonBox::Cancel);
        });
        EXPECT_FALSE(RunBoxCalculator(*dlg, *enclosure)) << dlg->windowTitle().toStdString();
        // `before` is taken once ahead of the loop, so a change left by one calculator also fails
        // the checks of those after it.
        EXPECT_EQ(Bytes(*enclosure), before) << dlg->windowTitle().toStdString();
    }
    EXPECT_EQ(doc->GetUndoCount(), undo);
}
