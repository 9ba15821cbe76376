// The estimate's dialog: its record, the markers it shows and the ranges it hands to the
// estimate, which refuses what it cannot use without touching the driver.
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <complex>

#include "DriversUiFixture.h"
#include "datasets/DataSet.h"
#include "drivers/OpEstimateDriver.h"
#include "drivers/ui/DlgEstimateDriver.h"
#include "resources/Strings.h"

class EstimateDialogTest : public DriversUiTest {
protected:
    // A free-air curve of a coil without inductance: its phase crosses zero only at fs.
    void FreeAirCurve() {
        auto* d = static_cast<CDataSet*>(AddDataSet(*root, "Woofer.Free Air", 2));
        d->SetXStart(5.0f);
        d->SetXStep(0.5f);
        d->SetSize(4000);
        const double re = 6.2, fs = 38, qms = 3.8, qes = 0.42;
        for (int i = 0; i < 4000; ++i) {
            const double f = 5.0 + 0.5 * i;
            std::complex<double> z = re + re * qms / qes / std::complex<double>(1.0, qms * (f / fs - fs / f));
            d->SetComplex(i, z.real(), z.imag());
        }
        driver->FreeAirId = d->GetID();
    }

    // Runs the estimate as the driver view does; answers the run's result or -1.
    int Estimate() {
        auto op = std::make_unique<COpEstimateDriver>(driver);
        if (EstimateRangeQuery(*op, nullptr)() != 1) return -1;
        return COperation::Run(std::move(op));
    }
};

TEST_F(EstimateDialogTest, RecordMarkersAndTypedRange) {
    env.app->SetMarkerSettings(2, MarkerEntry{1, 19.7f, 1000.4f});
    auto op = std::make_unique<COpEstimateDriver>(driver);
    WhenModal([&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Estimate Driver Parameters");
        // A missing record: the entire range, 20 to 1000 Hz typed.
        EXPECT_TRUE(Control<QRadioButton>(w, 2500)->isChecked());
        EXPECT_EQ(Control<QLabel>(w, 2161)->text(), "19");
        EXPECT_EQ(Control<QLabel>(w, 2160)->text(), "1000");
        QTest::mouseClick(Control<QRadioButton>(w, 2502), Qt::LeftButton);
        Type(w, 2318, "30");
        Type(w, 2081, "400");
        Render(w, "estimate_dialog.png");
        Press(w, QDialogButtonBox::Ok);
    });
    ASSERT_EQ(EstimateRangeQuery(*op, nullptr)(), 1);
    EXPECT_EQ(op->UseRange, 1);
    EXPECT_FLOAT_EQ(op->RangeFrom, 30.0f);
    EXPECT_FLOAT_EQ(op->RangeTo, 400.0f);
    const DriverEstimateInfo info = ReadDriverEstimateInfo();
    EXPECT_EQ(info.RangeMode, 2);
    EXPECT_FLOAT_EQ(info.RangeTo, 400.0f);

    // The markers' range, and the dialog opening as it was left.
    WhenModal([&](QWidget* w) {
        EXPECT_TRUE(Control<QRadioButton>(w, 2502)->isChecked());
        QTest::mouseClick(Control<QRadioButton>(w, 2501), Qt::LeftButton);
        Press(w, QDialogButtonBox::Ok);
    });
    ASSERT_EQ(EstimateRangeQuery(*op, nullptr)(), 1);
    EXPECT_FLOAT_EQ(op->RangeFrom, 19.7f);
    EXPECT_FLOAT_EQ(op->RangeTo, 1000.4f);

    // Cancel runs nothing and keeps the record.
    WhenModal([&](QWidget* w) { Press(w, QDialogButtonBox::Cancel); });
    EXPECT_EQ(EstimateRangeQuery(*op, nullptr)(), 0);
    EXPECT_EQ(ReadDriverEstimateInfo().RangeMode, 1);
}

TEST_F(EstimateDialogTest, UnusableRangesAreRefusedAndChangeNothing) {
    FreeAirCurve();
    struct Case {
        const char* what;
        int mode;  // 1 markers, 2 typed
        float from, to;
        uint32_t message;
    };
    const Case cases[] = {
        {"markers reversed", 1, 500.0f, 50.0f, EstimateMessageId(kEstimateReversedRange)},
        {"typed reversed", 2, 500.0f, 50.0f, EstimateMessageId(kEstimateReversedRange)},
        {"no resonance", 2, 100.0f, 1000.0f, EstimateMessageId(kEstimateNoResonance)},
    };
    for (const Case& c : cases) {
        env.app->SetMarkerSettings(2, MarkerEntry{1, c.from, c.to});
        WriteDriverEstimateInfo(DriverEstimateInfo{c.from, c.to, c.mode});
        const auto before = Bytes(*driver);
        const size_t undo = doc->GetUndoCount();
        env.ui.messages.clear();
        WhenModal([&](QWidget* w) { Press(w, QDialogButtonBox::Ok); });
        EXPECT_NE(Estimate(), 0) << c.what;
        EXPECT_EQ(Bytes(*driver), before) << c.what;
        EXPECT_EQ(doc->GetUndoCount(), undo) << c.what;
        ASSERT_EQ(env.ui.messages.size(), 1u) << c.what;
        EXPECT_EQ(env.ui.messages[0], LoadString(c.message)) << c.what;
    }
    // The same curve over its whole range estimates, as one step.
    WriteDriverEstimateInfo(DriverEstimateInfo{20.0f, 1000.0f, 0});
    const size_t undo = doc->GetUndoCount();
    WhenModal([&](QWidget* w) { Press(w, QDialogButtonBox::Ok); });
    EXPECT_EQ(Estimate(), 0);
    EXPECT_EQ(doc->GetUndoCount(), undo + 1);
    EXPECT_NEAR(driver->Fs, 38.0, 1.0);
}
