/*
 * Keeps the settings of an enclosure and computes its response curves into datasets named after
 * it. Each calculation finds or creates the selected datasets, clears ResponseId, runs
 * ComputeResponses and sets ResponseId again only if that succeeds and the frequency response is
 * selected. Calculate writes straight into the datasets, while CalculateWithUndo works on copies
 * and applies them as operations of a group, which ApplyEdit supplies. A second enclosure,
 * remembered by id, holds a copy of the settings for comparison and is calculated in the same way.
 */
#include "drivers/Enclosure.h"

#include "charts/SubChart.h"
#include "core/DaxlabApp.h"
#include "core/DaxlabDoc.h"
#include "core/Folder.h"
#include "core/GenericOps.h"
#include "core/SettingsRecords.h"
#include "datasets/DataSet.h"
#include "drivers/Driver.h"

CALV_IMPLEMENT_CLASS(CEnclosure, CGraphed, CEnclosure::kSchema, true, 160)

namespace {
constexpr uint32_t kStrEditProperties = 4006;
}

void ChamberRecord::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The flags are stored in 16 bits, so a value outside 0 to 65535 would not come back
        // unchanged.
        ar.WriteWord(static_cast<uint16_t>(InUse));
        ar.WriteWord(static_cast<uint16_t>(RoundPort));
        ar.WriteWord(static_cast<uint16_t>(HasPort));
        for (float v : {Volume, PortLength, PortRadius, PortHeight, PortWidth, PortQ, DampingQ,
                        LeakageQ, SeriesResistance})
            ar.WriteFloat(v);
        ar.WriteDWord(DriverId);
        return;
    }
    InUse = ar.ReadWord();
    RoundPort = ar.ReadWord();
    HasPort = ar.ReadWord();
    // The pointers must stand in the same order as the values in the writing list above.
    for (float* v : {&Volume, &PortLength, &PortRadius, &PortHeight, &PortWidth, &PortQ,
                     &DampingQ, &LeakageQ, &SeriesResistance})
        *v = ar.ReadFloat();
    DriverId = ar.ReadDWord();
}

// A new enclosure starts with its second chamber out of use.
CEnclosure::CEnclosure() { Chamber2.InUse = 0; }
CEnclosure::~CEnclosure() = default;

void CEnclosure::Serialize(CArchive& ar) {
    CGraphed::Serialize(ar);
    if (ar.IsStoring()) {
        Chamber1.Serialize(ar);
        Chamber2.Serialize(ar);
        ar.WriteInt(InheritRange);
        ar.WriteFloat(RangeStart);
        ar.WriteFloat(RangeStep);
        ar.WriteInt(RangePoints);
        return;
    }
    Chamber1.Serialize(ar);
    Chamber2.Serialize(ar);
    // A clipboard copy (no recorded schema) is in the current layout.
    if (GetLoadedSchema() >= kSchema) {
        InheritRange = ar.ReadInt();
        RangeStart = ar.ReadFloat();
        RangeStep = ar.ReadFloat();
        RangePoints = ar.ReadInt();
    } else {
        // Older files hold no grid. These values run from 20 to 999 in steps of 1.
        InheritRange = 0;
        RangeStart = 20.0f;
        RangeStep = 1.0f;
        RangePoints = 980;
    }
    // Neither id is in the stream. With ResponseId at 0, the next CreateChart calculates the
    // responses afresh.
    ResponseId = 0;
    m_compareId = 0;
}

std::unique_ptr<CNamed> CEnclosure::Duplicate() const {
    auto copy = std::make_unique<CEnclosure>();
    copy->CopyFrom(*this);
    return copy;
}

void CEnclosure::CopyFrom(const CNamed& source) {
    CGraphed::CopyFrom(source);
    const auto* src = dynamic_cast<const CEnclosure*>(&source);
    if (!src || src == this) return;
    // The copy refers to the same response dataset as its source until it is calculated itself.
    // m_compareId is not copied.
    ResponseId = src->ResponseId;
    Chamber1 = src->Chamber1;
    Chamber2 = src->Chamber2;
    InheritRange = src->InheritRange;
    RangeStart = src->RangeStart;
    RangeStep = src->RangeStep;
    RangePoints = src->RangePoints;
}

int CEnclosure::CreateChart(CNamed*) {
    // Calculates only when there is no response yet. If ResponseId is still 0 afterwards, for
    // example without a driver, the chart is removed.
    if (ResponseId == 0) Calculate();
    if (ResponseId == 0) {
        SetChart(nullptr);
        return 1;
    }
    SetFrequencyChart(*this, ResponseId);
    return 1;
}

void CEnclosure::AddResponseLine(const CDataSet* response) {
    auto* chart = dynamic_cast<CSubChart*>(m_chart.get());
    // The search by id keeps repeated calculations from adding the same line again.
    if (chart && response && !chart->FindLine(response->GetID())) chart->AddLine(response->GetID(), true);
}

const char* CEnclosure::ResponseSuffix(int kind) {
    static const char* const kSuffix[kResponseKinds] = {
        ".Frequency Response", ".Cone Excursion", ".Group Delay", ".Transient Response",
        ".Impedance"};
    return kind >= 0 && kind < kResponseKinds ? kSuffix[kind] : "";
}

uint32_t CEnclosure::ResponseBit(int kind) {
    // Bit numbers do not follow the order of the kinds: kind 0 has bit 1, value 2, and kind 4 has
    // bit 3, value 8. A kind out of range gets 0 and so never counts as selected.
    static const uint32_t kBit[kResponseKinds] = {1, 0, 2, 4, 3};
    return kind >= 0 && kind < kResponseKinds ? 1u << kBit[kind] : 0u;
}

bool CEnclosure::IsResponseSelected(int kind) {
    CDaxlabApp* app = GetApp();
    // Without an application object the default selection applies.
    EnclosureInfo info = app ? app->GetEnclosureInfo() : kEnclosureInfoDefaultBits;
    return (info & ResponseBit(kind)) != 0;
}

CDriver* CEnclosure::FindDriver() const {
    if (Chamber1.DriverId == 0) return nullptr;
    CNamed* found = FindById(Chamber1.DriverId);
    return found && found->GetType() == kTypeDriver ? static_cast<CDriver*>(found) : nullptr;
}

CEnclosure* CEnclosure::GetCompareEnclosure() const {
    if (m_compareId == 0) return nullptr;
    CNamed* found = FindById(m_compareId);
    // The remembered enclosure may be gone by now, so callers must expect null.
    return found && found->GetType() == kTypeEnclosure ? static_cast<CEnclosure*>(found) : nullptr;
}

// Creates missing datasets as a side effect. The names start with the enclosure's name, so after a
// rename the old datasets are no longer the ones looked up. Kinds that are not selected stay null
// in out.
void CEnclosure::FindResponseDatasets(CDataSet* out[kResponseKinds]) {
    for (int kind = 0; kind < kResponseKinds; ++kind) {
        out[kind] = nullptr;
        if (!IsResponseSelected(kind)) continue;
        CNamed* r = FindOrCreate(GetName() + ResponseSuffix(kind), kTypeDataSet);
        if (r && r->GetType() == kTypeDataSet) out[kind] = static_cast<CDataSet*>(r);
    }
}

// Fills the datasets in out, skipping null entries, and answers 1. It answers 0 without touching
// them when there is no driver or the model refuses the values.
int CEnclosure::ComputeResponses(CDataSet* out[kResponseKinds]) {
    CDriver* driver = FindDriver();
    if (!driver) return 0;

    double start = RangeStart, step = RangeStep;
    int n = RangePoints;
    if (InheritRange) {
        // The first linked measurement decides; a link to a missing dataset keeps our grid.
        for (uint32_t id : {driver->FreeAirId, driver->ImpedanceId, driver->OnAxisId}) {
            if (id == 0) continue;
            if (CDataSet* grid = driver->FindDataSet(id)) {
                start = grid->GetMinimum(0);
                step = grid->GetXStep();
                n = grid->GetCount();
            }
            break;
        }
    }

    // The initialisers go by position and are all plain numbers, so a swapped pair would still
    // compile.
    EnclosureDriver drv{driver->Fs, driver->Re, driver->Qts, driver->Qes, driver->Qms, driver->Vas};
    EnclosureBox box;
    // The box is described by Chamber1 alone; Chamber2 does not enter the calculation.
    box.hasPort = Chamber1.HasPort != 0;
    box.volume = Chamber1.Volume;
    box.portLength = Chamber1.PortLength;
    box.portRadius = Chamber1.PortRadius;
    box.portQ = Chamber1.PortQ;
    box.dampingQ = Chamber1.DampingQ;
    box.leakageQ = Chamber1.LeakageQ;
    box.seriesResistance = Chamber1.SeriesResistance;
    EnclosureResponses r;
    if (!ComputeEnclosureModel(drv, box, start, step, n, r)) return 0;

    struct Form {
        DatasetDomain domain;
        AmplitudeMode mode;
    };
    // Indexed by kind, so the rows must keep the order of the response kinds.
    static const Form kForm[kResponseKinds] = {
        {DatasetDomain::Frequency, AmplitudeMode::Db20Log},
        {DatasetDomain::Frequency, AmplitudeMode::Volts},
        {DatasetDomain::Frequency, AmplitudeMode::Volts},
        {DatasetDomain::Time, AmplitudeMode::Volts},
        {DatasetDomain::Impedance, AmplitudeMode::Volts},
    };
    for (int kind = 0; kind < kResponseKinds; ++kind) {
        CDataSet* ds = out[kind];
        if (!ds) continue;
        ds->SetXStart(static_cast<float>(start));
        ds->SetXStep(static_cast<float>(step));
        ds->SetDomain(kForm[kind].domain);
        ds->SetMode(kForm[kind].mode);
        // The transient response has amplitudes only, so its phase count is 0 and the loop below
        // must not write any phase.
        if (kind == kResponseTransient)
            ds->SetPointCounts(n, 0);
        else
            ds->SetSize(n);
        for (int i = 0; i < n; ++i) {
            // Points the model left out are set to zero, so values from an earlier calculation do
            // not remain.
            if (!r.computed[i]) {
                ds->SetRawAmplitude(i, 0);
                if (kind != kResponseTransient) ds->SetRawPhase(i, 0);
                continue;
            }
            switch (kind) {
                case kResponseFrequency:
                    ds->SetComplex(i, r.frequency[i].Re(), r.frequency[i].Im());
                    break;
                case kResponseExcursion: ds->SetPoint(i, r.excursion[i], 0.0); break;
                case kResponseGroupDelay: ds->SetPoint(i, r.groupDelay[i], 0.0); break;
                case kResponseTransient: ds->SetRawAmplitude(i, r.transient[i]); break;
                case kResponseImpedance:
                    ds->SetComplex(i, r.impedance[i].Re(), r.impedance[i].Im());
                    break;
            }
        }
    }
    return 1;
}

void CEnclosure::Calculate() {
    CDataSet* out[kResponseKinds];
    FindResponseDatasets(out);
    AddResponseLine(out[kResponseFrequency]);
    // Cleared first, so a failed calculation leaves no id of an outdated response behind.
    ResponseId = 0;
    if (!ComputeResponses(out)) return;
    if (out[kResponseFrequency]) ResponseId = out[kResponseFrequency]->GetID();
    for (CDataSet* ds : out)
        if (ds) ds->UpdateDocument();
}

void CEnclosure::CalculateWithUndo(COpGroup* group) {
    if (!group) return;
    CDataSet* r[kResponseKinds] = {};
    std::unique_ptr<CDataSet> c[kResponseKinds];
    CDataSet* copies[kResponseKinds] = {};
    for (int kind = 0; kind < kResponseKinds; ++kind) {
        if (!IsResponseSelected(kind)) continue;
        auto find = std::make_unique<COpFindOrCreate>(this, GetName() + ResponseSuffix(kind),
                                                      kTypeDataSet);
        // The group takes ownership of the operation, so this plain pointer is kept to read the
        // result, and only after the group has reported success.
        COpFindOrCreate* op = find.get();
        if (group->AddAndDo(std::move(find)) != kOpDone) continue;
        CNamed* found = op->GetResult();
        if (!found || found->GetType() != kTypeDataSet) continue;
        r[kind] = static_cast<CDataSet*>(found);
        // The calculation writes into this duplicate; the dataset itself changes only through the
        // COpEdit below, which makes the change part of the undo group.
        c[kind] = r[kind]->DuplicateDataSet();
        copies[kind] = c[kind].get();
    }
    AddResponseLine(r[kResponseFrequency]);
    ResponseId = 0;
    // On failure the duplicates are dropped and no edit is added, though datasets created above
    // remain in the group.
    if (!ComputeResponses(copies)) return;
    for (int kind = 0; kind < kResponseKinds; ++kind) {
        if (!r[kind] || !c[kind]) continue;
        // Ownership of the duplicate passes on here, so copies[kind] must not be used from this
        // point.
        group->AddAndDo(std::make_unique<COpEdit>(r[kind], std::move(c[kind])));
        r[kind]->UpdateDocument();
    }
    if (r[kResponseFrequency]) ResponseId = r[kResponseFrequency]->GetID();
}

int CEnclosure::ApplyEdit(std::unique_ptr<CEnclosure> copy) {
    auto group = std::make_unique<COpNamedGroup>(this);
    group->SetNameID(kStrEditProperties);
    // Run takes the group over while it is still empty; the steps are added through this pointer
    // once Run has succeeded.
    COpNamedGroup* g = group.get();
    if (COperation::Run(std::move(group)) != kOpDone) return 0;
    // Must precede the calculation, which reads the edited values. A null copy means recalculating
    // only.
    if (copy) g->AddAndDo(std::make_unique<COpEdit>(this, std::move(copy)));
    CalculateWithUndo(g);
    UpdateDocument();
    return 0;
}

int CEnclosure::MakeCompare() {
    CDaxlabDoc* doc = GetDocument();
    CFolder* system = doc ? doc->GetSystemFolder() : nullptr;
    if (!system) return 1;
    CNamed* found = system->FindOrCreate(kCompareName, kTypeEnclosure);
    // Refuses an object of another type under this name, and the compare enclosure itself, which
    // cannot be its own counterpart.
    if (!found || found->GetType() != kTypeEnclosure || found == this) return 2;
    auto* q = static_cast<CEnclosure*>(found);
    m_compareId = q->GetID();
    q->CopyFrom(*this);
    // Has to stand between CopyFrom and FindResponseDatasets: dataset names come from the
    // enclosure's name, and under the source's name the results could land in the source's own
    // datasets.
    q->SetName(kCompareName);
    CDataSet* out[kResponseKinds];
    q->FindResponseDatasets(out);
    // The line goes into this enclosure's chart, not that of q, so both curves can be seen
    // together.
    AddResponseLine(out[kResponseFrequency]);
    // CopyFrom brought over the id of the source's response, which must not stand for q if the
    // calculation fails.
    q->ResponseId = 0;
    if (q->ComputeResponses(out) && out[kResponseFrequency])
        q->ResponseId = out[kResponseFrequency]->GetID();
    return 0;
}

// Recalculates with the settings the compare enclosure already holds; later changes to this
// enclosure are not carried over. Answers 1 when there is none.
int CEnclosure::RecalculateCompare() {
    CEnclosure* q = GetCompareEnclosure();
    if (!q) return 1;
    CDataSet* out[kResponseKinds];
    q->FindResponseDatasets(out);
    q->ResponseId = 0;
    if (q->ComputeResponses(out) && out[kResponseFrequency])
        q->ResponseId = out[kResponseFrequency]->GetID();
    for (CDataSet* ds : out)
        if (ds) ds->UpdateDocument();
    UpdateDocument();
    return 0;
}
