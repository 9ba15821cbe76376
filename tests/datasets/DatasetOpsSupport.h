// Shared fixtures of the dataset operation tests: a document with datasets in it and
// scripted transform dialogs.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/DaxlabDoc.h"
#include "core/Folder.h"
#include "datasets/DataSet.h"
#include "datasets/DatasetClasses.h"
#include "datasets/DatasetDialogs.h"
#include "support/TestEnv.h"

// Answers every dialog with `answer` after letting the test change the values.
class ScriptedDatasetDialogs : public CDatasetDialogs {
public:
    int answer = 1;
    std::function<void(LimitDialog&)> onLimit;
    std::function<void(TruncateDialog&)> onTruncate;
    std::function<void(SmoothDialog&)> onSmooth;
    std::function<void(CombineDialog&)> onCombine;
    // Counts the dialogs answered through Count. An override in a derived class that returns its
    // own value leaves it unchanged.
    int calls = 0;

    int Limit(LimitDialog& d) override { return Call(onLimit, d); }
    int Scale(ScaleDialog&) override { return Count(); }
    int Invert(InvertDialog&) override { return Count(); }
    int Truncate(TruncateDialog& d) override { return Call(onTruncate, d); }
    int Smooth(SmoothDialog& d) override { return Call(onSmooth, d); }
    int Delay(DelayDialog&) override { return Count(); }
    int Combine(CombineDialog& d) override { return Call(onCombine, d); }
    int Impedance(ImpedanceDialog&) override { return Count(); }
    int Fft(FftDialog&) override { return Count(); }
    int InverseFft(InverseFftDialog&) override { return Count(); }
    int Frequency(FrequencyDialog&) override { return Count(); }
    int GroupDelay(GroupDelayDialog&) override { return Count(); }
    int Splice(SpliceDialog&) override { return Count(); }

private:
    int Count() {
        ++calls;
        return answer;
    }
    template <class D>
    int Call(const std::function<void(D&)>& f, D& d) {
        // The callback is optional and runs before Count reads answer, so a test can change the
        // dialog's values and even the answer from inside it.
        if (f) f(d);
        return Count();
    }
};

// Puts the scripted dialogs in place before a test body runs and takes them out after it.
// SetDatasetDialogs receives the address of a member of this fixture, so TearDown must pass null
// before the fixture is destroyed, or the pointer would dangle.
class DatasetOpsTest : public EnvTest {
protected:
    void SetUp() override {
        RegisterDatasetClasses();
        SetDatasetDialogs(&dialogs);
    }
    void TearDown() override { SetDatasetDialogs(nullptr); }

    // Adds a dataset to `folder` (the root when null) and answers it.
    CDataSet* Add(const std::string& name, float start, float step, std::vector<int32_t> amps,
                  std::vector<int32_t> phases = {}, DatasetDomain domain = DatasetDomain::Frequency,
                  AmplitudeMode mode = AmplitudeMode::Db20Log, CFolder* folder = nullptr) {
        auto ds = std::make_unique<CDataSet>();
        ds->SetName(name);
        ds->SetXStart(start);
        ds->SetXStep(step);
        // Amplitudes and phases are raw thousandths: 20000 under Db20Log means 20 dB, and a phase
        // of 90000 means 90 degrees.
        ds->Amplitudes() = std::move(amps);
        ds->Phases() = std::move(phases);
        ds->SetDomain(domain);
        ds->SetMode(mode);
        // The folder takes ownership in the move below and ds is empty afterwards, so the plain
        // pointer is taken first. It stays usable only while the folder keeps the dataset.
        CDataSet* raw = ds.get();
        (folder ? *folder : doc.GetRootFolder()).AddChild(std::move(ds));
        return raw;
    }

    CDaxlabDoc doc;
    ScriptedDatasetDialogs dialogs;
};
