// The signal windows' tests: a main window, the simulated card and the Qt event queue, so
// that the card's completions arrive on the event loop as they do in the program.
#pragma once

#include <QCoreApplication>
#include <QImage>
#include <QWidget>
#include <complex>
#include <filesystem>

#include "core/DaxlabDoc.h"
#include "datasets/DataSet.h"
#include "measure/Generator.h"
#include "measure/MMWave.h"
#include "platform/EventQueue.h"
#include "platform/qt/QtEventQueue.h"
#include "platform/simcard/SimSoundCard.h"
#include "uisupport/ShellTestEnv.h"

class SignalTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        GetDefaultEventQueue().Drain();
        SetEventQueue(&queue);
        SetSoundDevice(&card);
        ResetSampleRates();
    }
    void TearDown() override {
        ShellTest::TearDown();
        Settle();
        SetSoundDevice(nullptr);
        SetEventQueue(nullptr);
        ResetSampleRates();
    }

    // Runs the event loop until `done` holds or nothing more happens; answers `done`.
    template <class Done>
    static bool PumpUntil(Done done, int rounds = 200) {
        for (int i = 0; i < rounds && !done(); ++i) QCoreApplication::processEvents();
        return done();
    }

    // A resistor on a jig that is what the measurement settings say it is.
    void Resistor(double ohms) {
        MeasureSettings m;
        GetApp()->GetMeasureSettings(m);
        card.rig.referenceResistor = m.referenceResistor;
        card.rig.seriesResistance = m.seriesResistance;
        card.rig.wiring = SimRig::kJig;
        card.impedance = [ohms](double) { return std::complex<double>(ohms, 0.0); };
    }
    static CDataSet* DataSetNamed(CDaxlabDoc& doc, const std::string& name) {
        return dynamic_cast<CDataSet*>(doc.GetRootFolder().FindByName(name, true));
    }
    // Where pictures of the windows are kept for people to look at.
    static std::filesystem::path ArtefactDir() {
        if (const char* dir = std::getenv("CALVENOR_ARTEFACTS")) return dir;
        return std::filesystem::path(CALVENOR_FUZZ_SEEDS).parent_path() / "artefacts";
    }
    static void SavePicture(QWidget& w, const std::string& name) {
        w.adjustSize();
        QImage img(w.size(), QImage::Format_ARGB32);
        img.fill(Qt::white);
        w.render(&img);
        std::filesystem::create_directories(ArtefactDir());
        img.save(QString::fromStdString((ArtefactDir() / name).string()), "PNG");
    }

    QtEventQueue queue;
    SimSoundCard card;
};
