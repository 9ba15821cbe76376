// Whole measurements on the simulated card, from the command to the saved datasets.
#include <gtest/gtest.h>

#include <cmath>

#include "measure/MeasureKinds.h"
#include "measure/MeasureFixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Checks a saved impedance against a resistor over the band the sequence measures well.
void ExpectFlat(const CDataSet& z, double ohms, double tolerance, double degrees) {
    ASSERT_GT(z.GetCount(), 100);
    EXPECT_EQ(z.GetDomain(), DatasetDomain::Impedance);
    int checked = 0;
    for (int i = 1; i < z.GetCount(); ++i) {
        double f = z.GetX(i);
        if (f < 20 || f > 15000) continue;
        ASSERT_NEAR(z.GetAmplitude(i, 1), ohms, ohms * tolerance) << "at " << f << " Hz";
        ASSERT_NEAR(z.GetPhase(i), 0.0, degrees) << "at " << f << " Hz";
        ++checked;
    }
    EXPECT_GT(checked, 50);
}

TEST_F(MeasureTest, ResistorMeasuresAsFlatFreeAirImpedanceAtAnyLatency) {
    MeasureSettings m = Measure();
    m.referenceResistor = 10.0f;
    m.seriesResistance = 0.0f;
    m.inputResistance = 1e9f;
    SetMeasure(m);
    card.rig.referenceResistor = 10.0;
    Resistor(6.8);
    CDriver* driver = Add<CDriver>("Woofer");

    uint32_t savedId = 0;
    for (int latency : {0, 37, 1000}) {
        card.latencyFrames = latency;
        ASSERT_TRUE(Measure(std::make_unique<COpMsrFreeAir>(driver, runner->Window()))) << latency;
        CDataSet* z = DataSetNamed("Woofer.Free Air");
        ASSERT_NE(z, nullptr);
        ExpectFlat(*z, 6.8, 0.005, 0.5);
        // A second run reuses the dataset; the driver points at it.
        if (savedId == 0) savedId = z->GetID();
        EXPECT_EQ(z->GetID(), savedId);
        EXPECT_EQ(driver->FreeAirId, savedId);
        EXPECT_EQ(env.app->GetAppBusyFlag(), 0);
    }
    EXPECT_EQ(DataSetNamed("Woofer.Free Air")->GetDescription().rfind("Impedance in Free Air Woofer size 2048 at 44100/s", 0), 0u);

    // One Undo takes the last run back; the first Undo of all three removes the dataset.
    doc->OnEditUndo();
    doc->OnEditUndo();
    doc->OnEditUndo();
    EXPECT_EQ(DataSetNamed("Woofer.Free Air"), nullptr);
    EXPECT_EQ(driver->FreeAirId, savedId);  // the link stays as written
}

}  // namespace
