/*
 * Charts the datasets of a generator and carries out its play, record and measure commands.
 * OnCommand leads to an operation on the shown object, which m_measure takes over; its change
 * callback leads back to OnUpdate, so new results reach the chart. OnUpdate keeps no dataset
 * pointers but finds the datasets by name each time. The recording settings and the Show choice
 * live in the application object, so they are shared between views.
 */
#include "measure/ui/DaxGenView.h"

#include "core/DaxlabApp.h"
#include "core/DaxlabDoc.h"
#include "datasets/DataSet.h"
#include "measure/DistortionOps.h"
#include "measure/Generator.h"
#include "measure/MeasureKinds.h"
#include "measure/ui/DlgMsr.h"
#include "measure/ui/DlgRecord.h"

namespace {
// Both impedance ids start the same operation, so each needs its case in OnCommand and
// OnUpdateCommand.
enum GenCommand : uint32_t {
    kCmdConvert = 32898,
    kCmdLoopPlay = 32899,
    kCmdLoopRecord = 32900,
    kCmdPlay = 32901,
    kCmdPlayAgain = 32902,
    kCmdRecord = 32904,
    kCmdRecordAgain = 32905,
    kCmdMeasureDistortion = 32809,
    kCmdMeasureFrequency = 32813,
    kCmdMeasureGated = 32816,
    kCmdMeasureImpedance = 32817,
    kCmdMeasureImpedance2 = 32958,
    kCmdMeasureIntermod = 32820,
    kCmdMeasureMicrophone = 32821,
    kCmdMeasurePassive = 32823,
    kCmdMeasureTime = 32828,
    kCmdShowBoth = 32894,
    kCmdShowLeft = 32895,
    kCmdShowOutput = 32896,
    kCmdShowRight = 32897,
};

// The channel setting each Show command stands for.
int ShowSetting(uint32_t id) {
    switch (id) {
        case kCmdShowLeft: return 1;
        case kCmdShowRight: return 2;
        case kCmdShowBoth: return 3;
        case kCmdShowOutput: return 4;
        // Zero means "not a Show command"; callers then pass the id on to the base class.
        default: return 0;
    }
}

// Without an application object the caller gets a default RecordingInfo. The result is a copy, so
// changing it leaves the stored settings alone.
RecordingInfo StoredSettings() {
    RecordingInfo info;
    if (CDaxlabApp* app = GetApp()) app->GetRecordingInfo(info);
    return info;
}
}  // namespace

CDaxGenView::CDaxGenView(CDaxlabDoc* doc, QWidget* parent) : CDaxchView(doc, parent) {
    // A finished recording, a new pass and Stop all change what is charted.
    m_measure.SetOnChange([this] { OnUpdate(nullptr, GetObjectId(), nullptr); });
}

CGenerator* CDaxGenView::Generator() const { return dynamic_cast<CGenerator*>(GetObject()); }

void CDaxGenView::OnUpdate(CDaxlabView* sender, uint32_t id, void* hint) {
    CNamed* r = GetObject();
    if (!r) return;
    // A copy made just now holds the resource chart's own lines: start it afresh too.
    const bool fresh = GetChart() == nullptr;
    CSubChart* chart = EnsureChart();
    // Id 0 and the object's own id ask for a full rebuild. An update about another object leaves
    // the present lines in place.
    if (chart && (fresh || id == 0 || id == r->GetID())) {
        while (chart->GetLineCount() > 0) {
            CDataLine* line = chart->GetLine(0);
            if (!line) break;
            chart->RemoveLine(line->datasetId);
        }
    }
    // The suffixes grow with the data type. For an object named "A", type 2 looks for "A.in.r",
    // type 1 for "A.in.r.Fft.Z" and other types for "A.in.r.Fft".
    std::string right = ".in.r", left = ".in.l";
    const RecordingInfo info = StoredSettings();
    if (info.dataType != 2) {
        right += ".Fft";
        left += ".Fft";
    }
    // The impedance is named after the data spectrum.
    if (info.dataType == 1) {
        right += ".Z";
        left += ".Z";
    }
    CFolder& root = GetDocument()->GetRootFolder();
    // Gives 0 when the name is not found or belongs to something other than a dataset; add skips a
    // 0.
    auto idOf = [&](const std::string& suffix) -> uint32_t {
        CNamed* n = root.FindByName(r->GetName() + suffix, true);
        return dynamic_cast<CDataSet*>(n) ? n->GetID() : 0;
    };
    const uint32_t rightId = idOf(right), leftId = idOf(left), outputId = idOf(".Output");
    if (chart) {
        auto add = [chart](uint32_t dataset) {
            if (dataset) chart->AddLine(dataset, false);
        };
        // Without an application object the output is charted, as for setting 4.
        const int setting = GetApp() ? GetApp()->GetShowChannels() : 4;
        // Each Show item charts the input its label names.
        switch (setting) {
            case 1: add(leftId); break;
            case 2: add(rightId); break;
            case 3: add(rightId); add(leftId); break;
            default: add(outputId); break;
        }
    }
    // The base class comes last, so it works on the lines just put together.
    CDaxchView::OnUpdate(sender, id, hint);
}

bool CDaxGenView::OnCommand(uint32_t id) {
    switch (id) {
        case kCmdRecord: OnRecord(); return true;
        case kCmdRecordAgain: RunRecord(false); return true;
        case kCmdLoopRecord: RunRecord(true); return true;
        case kCmdPlay: OnPlay(); return true;
        case kCmdPlayAgain: RunPlay(false); return true;
        case kCmdLoopPlay: RunPlay(true); return true;
        case kCmdConvert: OnConvert(); return true;
        case kCmdMeasureDistortion: OnMeasureDistortion(); return true;
        case kCmdMeasureIntermod: OnMeasureIntermod(); return true;
        case kCmdMeasureFrequency: Measure<COpMsrFrequency>(); return true;
        case kCmdMeasureGated: Measure<COpMsrGated>(); return true;
        case kCmdMeasureImpedance:
        case kCmdMeasureImpedance2: Measure<COpMsrImpedance>(); return true;
        case kCmdMeasureMicrophone: Measure<COpMsrMicrophone>(); return true;
        case kCmdMeasurePassive: Measure<COpMsrPassive>(); return true;
        case kCmdMeasureTime: Measure<COpMsrTime>(); return true;
        default: break;
    }
    // A Show command works without an object, since it only changes a shared setting.
    if (int setting = ShowSetting(id)) {
        ShowChannels(setting);
        return true;
    }
    return CDaxchView::OnCommand(id);
}

// The ids listed here must match those OnCommand handles. They are enabled only with an object,
// because without one the commands return without doing anything.
bool CDaxGenView::OnUpdateCommand(CmdUI& ui) {
    switch (ui.id) {
        case kCmdRecord: case kCmdRecordAgain: case kCmdLoopRecord:
        case kCmdPlay: case kCmdPlayAgain: case kCmdLoopPlay:
        case kCmdConvert:
        case kCmdMeasureDistortion: case kCmdMeasureIntermod: case kCmdMeasureFrequency:
        case kCmdMeasureGated: case kCmdMeasureImpedance: case kCmdMeasureImpedance2:
        case kCmdMeasureMicrophone: case kCmdMeasurePassive: case kCmdMeasureTime:
            ui.Enable(GetObject() != nullptr);
            return true;
        default: break;
    }
    if (int setting = ShowSetting(ui.id)) {
        ui.Enable(true);
        ui.SetCheck(GetApp() && GetApp()->GetShowChannels() == setting);
        return true;
    }
    return CDaxchView::OnUpdateCommand(ui);
}

// RunRecord reads the settings afresh through StoredSettings, so the dialog has to save before it
// is called. Cancel leaves before either step.
void CDaxGenView::OnRecord() {
    if (!GetObject()) return;
    CDlgRecord dlg(this);
    dlg.Load();
    if (dlg.exec() != QDialog::Accepted) return;
    dlg.Save();
    RunRecord(false);
}

// Record, Record Again and Loop Record all end here. The two loop flags are set on the copy only,
// so a loop does not carry over into the next plain recording.
void CDaxGenView::RunRecord(bool loop) {
    CNamed* r = GetObject();
    if (!r) return;
    RecordingInfo info = StoredSettings();
    info.continuous = loop ? 1 : 0;
    info.loopPlay = loop ? 1 : 0;
    // Start takes ownership, so the settings must be on the operation before it is moved.
    auto op = std::make_unique<COpRecord>(r, m_measure.Window());
    op->Settings = info;
    m_measure.Start(std::move(op));
}

void CDaxGenView::OnPlay() {
    if (!GetObject()) return;
    CDlgPlayOptions dlg(this);
    dlg.Load();
    if (dlg.exec() != QDialog::Accepted) return;
    dlg.Save();
    RunPlay(false);
}

void CDaxGenView::RunPlay(bool loop) {
    CNamed* r = GetObject();
    if (!r) return;
    // Unlike RunRecord, this leaves the continuous flag as it was stored.
    RecordingInfo info = StoredSettings();
    // The loop flag is the command's, never the last play's.
    info.loopPlay = loop ? 1 : 0;
    auto op = std::make_unique<COpPlay>(r, m_measure.Window());
    op->Settings = info;
    m_measure.Start(std::move(op));
}

template <class Op>
void CDaxGenView::Measure() {
    if (CNamed* r = GetObject()) m_measure.Start(std::make_unique<Op>(r, m_measure.Window()));
}

// A measurement with a settings dialog: the operation changes the "Measurement" generator
// as it is built, so it is built only after OK.
template <class Dialog, class Op, class Params>
void CDaxGenView::MeasureWithDialog(Params (*load)(), void (*store)(const Params&)) {
    // The values run from load through the dialog into params, which are then both stored for next
    // time and given to the operation. Cancel stores nothing.
    if (!GetObject()) return;
    Dialog dlg(this);
    dlg.LoadFrom(load());
    if (dlg.exec() != QDialog::Accepted) return;
    Params params;
    dlg.SaveTo(params);
    store(params);
    // The object is fetched again because the modal dialog ran its own event loop, during which it
    // may have gone.
    CNamed* r = GetObject();
    if (!r) return;
    auto op = std::make_unique<Op>(r, m_measure.Window());
    op->SetParams(params);
    m_measure.Start(std::move(op));
}

void CDaxGenView::OnMeasureDistortion() {
    MeasureWithDialog<CDlgMsrDistortion, COpMsrDistortion>(LoadDistortionInfo, StoreDistortionInfo);
}

void CDaxGenView::OnMeasureIntermod() {
    MeasureWithDialog<CDlgMsrIntermod, COpMsrIntermod>(LoadIntermodInfo, StoreIntermodInfo);
}

// Writes the generator's wave into a dataset named after it with ".out". An existing dataset of
// that name is refilled, so its id stays the same; otherwise one is added to the root folder.
void CDaxGenView::OnConvert() {
    CGenerator* g = Generator();
    CDaxlabDoc* doc = GetDocument();
    if (!g || !doc) return;
    g->CreateWave(92);
    const std::string name = g->GetName() + ".out";
    CFolder& root = doc->GetRootFolder();
    auto* out = dynamic_cast<CDataSet*>(root.FindByName(name, true));
    if (!out) {
        auto fresh = std::make_unique<CDataSet>();
        fresh->SetName(name);
        // The raw pointer is taken before the move, which leaves fresh empty.
        out = fresh.get();
        root.AddChild(std::move(fresh));
    }
    g->WaveToDataSets(0, out, nullptr, 1);
    // Outside the undo history, but the project did change.
    doc->SetModifiedFlag(true);
    doc->UpdateAllViews(this, out->GetID(), nullptr);
}

// The setting is shared, so all views are told. Id 0 makes OnUpdate drop its lines and chart the
// new choice.
void CDaxGenView::ShowChannels(int setting) {
    if (CDaxlabApp* app = GetApp()) app->SetShowChannels(setting);
    if (CDaxlabDoc* doc = GetDocument()) doc->UpdateAllViews(nullptr, 0, nullptr);
}
