// Window tests of the calibration and the sound-card check: the simulated card, its
// completions on the Qt event loop, and a view to measure from.
#pragma once

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <QWizard>
#include <complex>
#include <filesystem>
#include <string>

#include "core/DaxlabDoc.h"
#include "datasets/DataSet.h"
#include "drivers/Driver.h"
#include "measure/MMWave.h"
#include "platform/EventQueue.h"
#include "platform/qt/QtEventQueue.h"
#include "platform/simcard/SimSoundCard.h"
#include "shell/ControlIds.h"
#include "shell/DaxlabView.h"
#include "uisupport/ShellTestEnv.h"

class CalibrationUiTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        SetEventQueue(&events);
        SetSoundDevice(&card);
        ResetSampleRates();
    }
    void TearDown() override {
        ShellTest::TearDown();
        SetSoundDevice(nullptr);
        ResetSampleRates();
        SetEventQueue(nullptr);
    }

    // A project with a driver "Wire" shown in a view; answers the view.
    CDaxlabView* WireView() {
        CMainFrame& f = Frame();
        doc = f.NewDocument();
        auto driver = std::make_unique<CDriver>();
        driver->SetName("Wire");
        CNamed* raw = driver.get();
        doc->GetRootFolder().AddChild(std::move(driver));
        doc->OpenResourceView(raw);
        Settle();
        return f.ActiveView();
    }
    MeasureSettings Measure() const {
        MeasureSettings m;
        env.app->GetMeasureSettings(m);
        return m;
    }
    void SetMeasure(const MeasureSettings& m) { env.app->SetMeasureSettings(m); }
    void Resistor(double ohms) {
        card.rig.wiring = SimRig::kJig;
        card.impedance = [ohms](double) { return std::complex<double>(ohms, 0.0); };
    }
    template <class W = QWidget>
    static W* Control(QWidget* dialog, int id) {
        return qobject_cast<W*>(FindControl(dialog, id));
    }
    static void Click(QWizard& w, QWizard::WizardButton which) {
        QAbstractButton* b = w.button(which);
        ASSERT_TRUE(b->isEnabled()) << "button " << which << " on page " << w.currentPage()->objectName().toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Waits (on the event loop, the card's completions and the wizard's ticks) until the
    // current page lets the user go on.
    static bool WaitForPage(QWizard& w) {
        return QTest::qWaitFor([&w] { return w.currentPage()->isComplete(); }, 20000);
    }
    static void Type(QWidget* dialog, int id, const char* text) {
        auto* edit = Control<QLineEdit>(dialog, id);
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    static std::filesystem::path ArtefactDir() {
        if (const char* dir = std::getenv("CALVENOR_ARTEFACTS")) return dir;
        return std::filesystem::path(CALVENOR_FUZZ_SEEDS).parent_path() / "artefacts";
    }
    // Renders a window as the user sees it, for looking at.
    static void Render(QWidget& w, const std::string& name) {
        w.show();
        QApplication::processEvents();
        std::filesystem::create_directories(ArtefactDir());
        QImage shot = w.grab().toImage();
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(QString::fromStdString((ArtefactDir() / (name + ".png")).string()), "PNG"));
    }

    QtEventQueue events;
    SimSoundCard card;
    CDaxlabDoc* doc = nullptr;
};
