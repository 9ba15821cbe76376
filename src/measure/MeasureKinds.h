// The measurement kinds: how each takes its recording and what it leaves behind (the
// result saved beside the target, corrections, description, driver link or setting).
#pragma once

#include <cstdint>

#include "measure/PlayRecordOps.h"

// A completed recording reaches OnRecordingDone through the runner; the base's ProcessRecording
// turns it into datasets held in numbered slots, and SaveResultAs copies one slot into a dataset
// named after the target. The impedance and microphone families vary that path through small
// virtual answers for name, title and driver link, so a new kind is mostly a set of overrides.
// CDriver is incomplete here, so an override that names one of its members has to be defined where
// the full class is visible.
class CDriver;

class COpMsrImpedance : public COpMeasure {
public:
    COpMsrImpedance(CNamed* target, SoundCallback window);
    // The runner calls this only for a full buffer; a short recording goes to Stop instead. If
    // Settings.recording is 1 on return, the runner keeps the operation pending for another pass.
    int OnRecordingDone() override;

protected:
    // The result's name, the description's title (0: none) and the driver link it sets.
    virtual uint32_t ResultNameId() const { return 6058; }
    virtual uint32_t TitleId() const { return 6122; }
    // A pointer to the id field in CDriver, not an id itself; null means there is no field to set.
    virtual uint32_t CDriver::*Link() const { return nullptr; }
    virtual bool Describes() const { return true; }
};

class COpMsrFreeAir : public COpMsrImpedance {
public:
    using COpMsrImpedance::COpMsrImpedance;
protected:
    uint32_t ResultNameId() const override { return 6048; }
    uint32_t TitleId() const override { return 6120; }
    uint32_t CDriver::*Link() const override;
};

class COpMsrSealed : public COpMsrImpedance {
public:
    using COpMsrImpedance::COpMsrImpedance;
protected:
    uint32_t ResultNameId() const override { return 6090; }
    uint32_t TitleId() const override { return 6121; }
    uint32_t CDriver::*Link() const override;
};

// Keeps the inherited name id 6058, so on one target it names the same dataset as the plain
// impedance kind; SaveResultAs finds that dataset by name and replaces its contents.
class COpMsrDriverImpedance : public COpMsrImpedance {
public:
    using COpMsrImpedance::COpMsrImpedance;
protected:
    uint32_t CDriver::*Link() const override;
    bool Describes() const override { return false; }
};

// The calibration kinds measure at 44100/s with a 16384-point sequence.
class COpMsrCalImpedance : public COpMeasure {
public:
    COpMsrCalImpedance(CNamed* target, SoundCallback window);
    int OnRecordingDone() override;
};

class COpMsrCalBoard : public COpMeasure {
public:
    COpMsrCalBoard(CNamed* target, SoundCallback window);
    int OnRecordingDone() override;
protected:
    // The card's own input is what is measured: no input correction applies.
    MeasureSettings ImpedanceSettings() const override;
};

class COpMsrCalLoop : public COpMeasure {
public:
    COpMsrCalLoop(CNamed* target, SoundCallback window);
    int Do() override;
    int OnRecordingDone() override;
    // Stop can end the operation without OnRecordingDone ever running, so cleanup tied to
    // completion needs this path too.
    void Stop() override;

    // A dataset id, with 0 for none. While the document holds a channel difference,
    // ProcessRecording applies it to the right input's spectrum whenever both recorded spectra
    // exist.
    uint32_t SavedChannelDifference = 0;

private:
    // Puts back the reference this calibration cleared, when it ends without a new one.
    void RestoreReference();
    bool m_ended = false;
};

class COpMsrFrequency : public COpMeasure {
public:
    COpMsrFrequency(CNamed* target, SoundCallback window);
    int OnRecordingDone() override;
};

class COpMsrMicBase : public COpMeasure {
public:
    COpMsrMicBase(CNamed* target, SoundCallback window);
    int OnRecordingDone() override;
    void FinishResult(uint32_t titleId);

protected:
    // FftWindow 2 transforms from marker 1 to marker 2 and gives 6062; any other value, such as 1
    // for marker 1 to the end, gives 6063.
    virtual uint32_t ResultNameId() const { return FftWindow == 2 ? 6062 : 6063; }
    virtual uint32_t TitleId() const { return 6127; }
    virtual uint32_t CDriver::*Link() const { return nullptr; }
    // The plain kinds finish whatever was saved; the driver kinds only a saved result.
    virtual bool NeedsSaved() const { return false; }
};

class COpMsrMicrophone : public COpMsrMicBase {
public:
    COpMsrMicrophone(CNamed* target, SoundCallback window);
};

class COpMsrNearField : public COpMsrMicrophone {
public:
    using COpMsrMicrophone::COpMsrMicrophone;
protected:
    uint32_t ResultNameId() const override { return 6064; }
    uint32_t TitleId() const override { return 6130; }
    uint32_t CDriver::*Link() const override;
    bool NeedsSaved() const override { return true; }
};

// Leaves Link at null, unlike the near field kind, so no driver field is named for this result.
class COpMsrFarField : public COpMsrMicrophone {
public:
    using COpMsrMicrophone::COpMsrMicrophone;
protected:
    uint32_t ResultNameId() const override { return 6037; }
    uint32_t TitleId() const override { return 6131; }
    bool NeedsSaved() const override { return true; }
};

class COpMsrGated : public COpMsrMicBase {
public:
    COpMsrGated(CNamed* target, SoundCallback window);
};

class COpMsrOnAxis : public COpMsrGated {
public:
    using COpMsrGated::COpMsrGated;
protected:
    uint32_t ResultNameId() const override { return 6049; }
    uint32_t TitleId() const override { return 6124; }
    uint32_t CDriver::*Link() const override;
    bool NeedsSaved() const override { return true; }
};

class COpMsrOffAxis30 : public COpMsrGated {
public:
    using COpMsrGated::COpMsrGated;
protected:
    uint32_t ResultNameId() const override { return 6117; }
    uint32_t TitleId() const override { return 6125; }
    uint32_t CDriver::*Link() const override;
    bool NeedsSaved() const override { return true; }
};

class COpMsrOffAxis60 : public COpMsrGated {
public:
    using COpMsrGated::COpMsrGated;
protected:
    uint32_t ResultNameId() const override { return 6118; }
    uint32_t TitleId() const override { return 6126; }
    uint32_t CDriver::*Link() const override;
    bool NeedsSaved() const override { return true; }
};

class COpMsrTime : public COpMeasure {
public:
    COpMsrTime(CNamed* target, SoundCallback window);
    int OnRecordingDone() override;
};

// Shares the setup of COpMsrTime through its inherited constructor; only the handling of the
// finished recording differs.
class COpMsrPulse : public COpMsrTime {
public:
    using COpMsrTime::COpMsrTime;
    int OnRecordingDone() override;
};
