/*
 * Turns finished recordings into stored results, with one operation class per kind of measurement.
 * Constructors set up the base COpMeasure; OnRecordingDone then calls ProcessRecording, saves one
 * result slot and works on the dataset in kSlotSaved, for instance dividing it by a reference or
 * linking its ID into the target driver. The calibration kinds instead keep what they measured for
 * later use, in the application's measure settings or as the document's channel difference. A
 * non-zero code from ProcessRecording ends each handler before anything is saved.
 */
#include "measure/MeasureKinds.h"

#include <limits>

#include "core/DaxlabApp.h"
#include "core/DaxlabDoc.h"
#include "datasets/DataSet.h"
#include "datasets/InPlaceOps.h"
#include "drivers/Driver.h"
#include "measure/Generator.h"
#include "measure/JigCalc.h"
#include "measure/MeasureStrings.h"
#include "platform/UserInterface.h"
#include "resources/Strings.h"

namespace {

// The calibration set-up of the "Measurement" generator.
void SetCalibrationSignal(CGenerator* g) {
    if (!g) return;
    g->SetSampleRate(44100);
    g->SetMls(16384, 0, 1);
}

void WriteMeasure(const MeasureSettings& m) {
    if (CDaxlabApp* app = GetApp()) app->SetMeasureSettings(m);
}

MeasureSettings ReadMeasure() {
    MeasureSettings m;
    if (CDaxlabApp* app = GetApp()) app->GetMeasureSettings(m);
    return m;
}

// A null link means the kind fills no driver field; a target that is null or no CDriver is
// ignored.
void SetLink(CNamed* target, uint32_t CDriver::*link, uint32_t id) {
    if (!link) return;
    if (auto* driver = dynamic_cast<CDriver*>(target)) driver->*link = id;
}

void DivideBy(COpGroup& group, CDataSet* dataset, CDataSet* by) {
    // A missing divisor leaves the dataset as it is, so a result without a reference spectrum is
    // still kept.
    if (!dataset || !by) return;
    auto combine = std::make_unique<COpCombine>(dataset, by);
    combine->Operator = 3;
    group.AddAndDo(std::move(combine));
}

}  // namespace

// ---- Impedance

COpMsrImpedance::COpMsrImpedance(CNamed* target, SoundCallback window) : COpMeasure(target, std::move(window)) {
    m_nameId = 4025;
    Settings.dataType = 1;
}

int COpMsrImpedance::OnRecordingDone() {
    int r = ProcessRecording();
    if (r != 0) return r;
    // From here r is 0: a failed save or an empty slot also returns 0 and just skips the link and
    // the description.
    if (SaveResultAs(ResultNameId(), kSlotImpedance) != 0) return r;
    CDataSet* saved = GetResult(kSlotSaved);
    if (!saved) return r;
    SetLink(GetTarget(), Link(), saved->GetID());
    if (Describes()) DescribeResult(TitleId(), GetTarget(), saved);
    return r;
}

// SetLink writes the saved dataset's ID through such a pointer to member, so a kind names its
// driver field here without touching the driver.
uint32_t CDriver::*COpMsrFreeAir::Link() const { return &CDriver::FreeAirId; }
uint32_t CDriver::*COpMsrSealed::Link() const { return &CDriver::SealedId; }
uint32_t CDriver::*COpMsrDriverImpedance::Link() const { return &CDriver::ImpedanceId; }

// ---- Calibration

COpMsrCalImpedance::COpMsrCalImpedance(CNamed* target, SoundCallback window) : COpMeasure(target, std::move(window)) {
    m_nameId = 4025;
    SetCalibrationSignal(GetGenerator());
    Settings.dataType = 1;
    // Read, change one field, write back: the other settings keep their values. The resistance
    // stays 0 until the handler below stores the measured mean.
    MeasureSettings m = ReadMeasure();
    m.seriesResistance = 0;
    WriteMeasure(m);
}

int COpMsrCalImpedance::OnRecordingDone() {
    int r = ProcessRecording();
    if (r != 0) return r;
    if (SaveResultAs(6058, kSlotImpedance) != 0) return r;
    CDataSet* saved = GetResult(kSlotSaved);
    float ohms = 0;
    if (!saved || !MeanResistance(*saved, ohms)) {
        ShowMessage(LoadString(kStrNotFinite));
        return r;
    }
    MeasureSettings m = ReadMeasure();
    m.seriesResistance = ohms;
    WriteMeasure(m);
    return r;
}

COpMsrCalBoard::COpMsrCalBoard(CNamed* target, SoundCallback window) : COpMeasure(target, std::move(window)) {
    m_nameId = 4025;
    Settings.dataType = 1;
    SetCalibrationSignal(GetGenerator());
    MeasureSettings m = ReadMeasure();
    m.inputResistance = 1000000.0f;
    m.inputCapacitance = 0;
    WriteMeasure(m);
}

// Changes a copy, so the stored settings keep their values. A 50 kilohm input with 1 megohm in
// parallel would come out at 50 * 1000 / 1050 = 47.6 kilohms, almost 5 percent low.
MeasureSettings COpMsrCalBoard::ImpedanceSettings() const {
    MeasureSettings m = COpMeasure::ImpedanceSettings();
    // 1 megohm in parallel would pull a card input of tens of kilohms several percent low.
    m.inputResistance = std::numeric_limits<float>::max();
    m.inputCapacitance = 0;
    return m;
}

int COpMsrCalBoard::OnRecordingDone() {
    int r = ProcessRecording();
    if (r != 0) return r;
    if (SaveResultAs(6058, kSlotImpedance) != 0) return r;
    CDataSet* saved = GetResult(kSlotSaved);
    float ohms = 0, farads = 0;
    // Both means must succeed; if either fails, neither value is written.
    if (!saved || !MeanResistance(*saved, ohms) || !MeanCapacitance(*saved, farads)) {
        ShowMessage(LoadString(kStrNotFinite));
        return r;
    }
    MeasureSettings m = ReadMeasure();
    m.inputResistance = ohms;
    m.inputCapacitance = farads;
    WriteMeasure(m);
    return r;
}

COpMsrCalLoop::COpMsrCalLoop(CNamed* target, SoundCallback window) : COpMeasure(target, std::move(window)) {
    m_nameId = 4024;
    SetCalibrationSignal(GetGenerator());
    // The document's channel difference is cleared during the calibration and its ID kept, for
    // RestoreReference to put back if no new one comes out.
    if (m_document) {
        SavedChannelDifference = m_document->GetChannelDifferenceId();
        m_document->SetChannelDifferenceId(0);
    }
    Settings.dataType = 0;
    FftWindow = 0;
}

void COpMsrCalLoop::RestoreReference() {
    // Runs once: m_ended is also set when a new difference is stored, so a later Stop leaves that
    // one in place.
    if (m_ended) return;
    m_ended = true;
    // Only a reference still cleared by this calibration is put back.
    if (m_document && m_document->GetChannelDifferenceId() == 0 && SavedChannelDifference)
        m_document->SetChannelDifferenceId(SavedChannelDifference);
}

int COpMsrCalLoop::Do() {
    int r = COpMeasure::Do();
    // The reference is put back at once when Do does not report done or Settings.recording is 0;
    // otherwise it stays cleared until OnRecordingDone or Stop.
    if (r != kOpDone || Settings.recording == 0) RestoreReference();
    return r;
}

void COpMsrCalLoop::Stop() {
    COpMeasure::Stop();
    RestoreReference();
}

int COpMsrCalLoop::OnRecordingDone() {
    int r = ProcessRecording();
    // The channel difference is the right input over the left, whichever carries the data,
    // so that dividing the right-channel spectrum by it cancels the mismatch.
    const int right = Settings.dataChannel == 1 ? kSlotDataSpectrum : kSlotReferenceSpectrum;
    const int left = Settings.dataChannel == 1 ? kSlotReferenceSpectrum : kSlotDataSpectrum;
    if (r != 0 || !GetResult(right) || !GetResult(left) || SaveResultAs(6016, right) != 0) {
        RestoreReference();
        return r;
    }
    CDataSet* saved = GetResult(kSlotSaved);
    if (!saved) {
        RestoreReference();
        return r;
    }
    // Right over left, then smoothed, both on the saved dataset. A right input reading 2 percent
    // high gives 1.02, and dividing by that takes the excess out.
    DivideBy(*this, saved, GetResult(left));
    auto smooth = std::make_unique<COpSmooth>(saved);
    smooth->RangeIndex = 4;
    smooth->Averaging = 0;
    AddAndDo(std::move(smooth));
    m_ended = true;
    if (m_document) m_document->SetChannelDifferenceId(saved->GetID());
    return r;
}

// ---- Frequency response

COpMsrFrequency::COpMsrFrequency(CNamed* target, SoundCallback window) : COpMeasure(target, std::move(window)) {
    m_nameId = 4024;
    Settings.dataType = 0;
    FftWindow = 0;
}

int COpMsrFrequency::OnRecordingDone() {
    int r = ProcessRecording();
    if (r != 0) return r;
    if (SaveResultAs(6050, kSlotDataSpectrum) != 0) return r;
    if (CDataSet* saved = GetResult(kSlotSaved)) DivideBy(*this, saved, GetResult(kSlotReferenceSpectrum));
    return r;
}

// ---- Microphone kinds

COpMsrMicBase::COpMsrMicBase(CNamed* target, SoundCallback window) : COpMeasure(target, std::move(window)) {
    Settings.dataType = 0;
    Settings.dataChannel = 0;
    Settings.referenceChannel = 2;
}

void COpMsrMicBase::FinishResult(uint32_t titleId) {
    CDataSet* saved = GetResult(kSlotSaved);
    if (!saved) return;
    DivideBy(*this, saved, GetResult(kSlotReferenceSpectrum));
    if (m_document) {
        CNamed* mic = m_document->GetMicResponse();
        // IsKindOf must come before the static_cast, as the document hands out a CNamed that need
        // not be a dataset. This second division takes the microphone's response out of the
        // result.
        if (mic && mic->IsKindOf(CDataSet::classInfo)) DivideBy(*this, saved, static_cast<CDataSet*>(mic));
    }
    DescribeResult(titleId, GetTarget(), saved);
}

int COpMsrMicBase::OnRecordingDone() {
    int r = ProcessRecording();
    if (r != 0) return r;
    if (SaveResultAs(ResultNameId(), kSlotDataSpectrum) != 0) return r;
    CDataSet* saved = GetResult(kSlotSaved);
    if (!saved) return r;
    // Corrected and described before its ID reaches the driver, so the link is set to a finished
    // dataset.
    FinishResult(TitleId());
    SetLink(GetTarget(), Link(), saved->GetID());
    return r;
}

COpMsrMicrophone::COpMsrMicrophone(CNamed* target, SoundCallback window) : COpMsrMicBase(target, std::move(window)) {
    m_nameId = 4028;
    FftWindow = 1;
}

COpMsrGated::COpMsrGated(CNamed* target, SoundCallback window) : COpMsrMicBase(target, std::move(window)) {
    m_nameId = 4027;
    FftWindow = 2;
}

uint32_t CDriver::*COpMsrNearField::Link() const { return &CDriver::NearFieldId; }
uint32_t CDriver::*COpMsrOnAxis::Link() const { return &CDriver::OnAxisId; }
uint32_t CDriver::*COpMsrOffAxis30::Link() const { return &CDriver::Response30Id; }
uint32_t CDriver::*COpMsrOffAxis60::Link() const { return &CDriver::Response60Id; }

// ---- Time response

COpMsrTime::COpMsrTime(CNamed* target, SoundCallback window) : COpMeasure(target, std::move(window)) {
    m_nameId = 4030;
    Settings.dataType = 2;
}

int COpMsrTime::OnRecordingDone() {
    int r = ProcessRecording();
    if (r != 0) return r;
    // The input data slot is saved without division or driver link, and the outcome of the save
    // does not change the returned 0.
    SaveResultAs(6077, kSlotDataInput);
    return r;
}

int COpMsrPulse::OnRecordingDone() {
    int r = ProcessRecording();
    if (r != 0) return r;
    if (SaveResultAs(6077, kSlotDataInput) != 0) return r;
    CDataSet* saved = GetResult(kSlotSaved);
    if (!saved) return r;
    // Names the field directly; with a target that is no driver the dataset is still described,
    // just not linked.
    SetLink(GetTarget(), &CDriver::PulseId, saved->GetID());
    DescribeResult(6129, GetTarget(), saved);
    return r;
}
