// The play, record and measurement operations: one undoable group per use of the sound
// card, recorded as soon as the card is started; everything computed from the recording is
// added to it as sub-operations, so one Undo takes a whole measurement back.
#pragma once

#include <cstdint>
#include <memory>

#include "core/Operation.h"
#include "core/SettingsRecords.h"
#include "platform/SoundDevice.h"

class CDataSet;
class CGenerator;
class CNamed;

// Result slots.
enum ResultSlot : int {
    kSlotDataInput = 0,
    kSlotReferenceInput = 1,
    kSlotDataSpectrum = 2,
    kSlotReferenceSpectrum = 3,
    kSlotImpedance = 4,
    kSlotOutput = 5,
    kSlotSaved = 6,
    kSlotCount = 8,
};

class COpPlayRecord : public COpNamedGroup {
public:
    COpPlayRecord(CNamed* target, SoundCallback notifyWindow);

    int Do() override { return StartRecording(); }

    // 0 when the recording was turned into datasets; 1 when it held nothing to process
    // (no samples, or silence), which leaves every dataset as it was.
    virtual int ProcessRecording();
    virtual int StartRecording();
    virtual int StartPlaying();
    virtual void Stop();
    virtual int OnRecordingDone() = 0;

    void SetResult(int slot, CNamed* resource);
    CDataSet* GetResult(int slot) const;
    uint32_t GetResultId(int slot) const { return slot >= 0 && slot < kSlotCount ? ResultIds[slot] : 0; }
    CGenerator* GetGenerator() const;
    int SaveResultAs(uint32_t stringId, int slot);

    // The balance the output channels give: left only, right only or both.
    static float BalanceOf(int32_t outputChannels);
    // The reason this operation cannot start, as a message id; 0 when it can. Shown before
    // anything plays.
    virtual uint32_t CheckStart() const;

    int32_t FftWindow = 0;
    int32_t Stopped = 0;
    RecordingInfo Settings;
    SoundCallback NotifyWindow;
    uint32_t ResultIds[kSlotCount] = {};
    uint32_t GeneratorId = 0;

protected:
    // A dataset step: kept for undo, or done and dropped in continuous mode.
    int RunStep(std::unique_ptr<COperation> op, bool keep);
    int RunStep(std::unique_ptr<COperation> op) { return RunStep(std::move(op), Settings.continuous == 0); }
    // The jig and input values the impedance step uses.
    virtual MeasureSettings ImpedanceSettings() const;
    // Ends a start that did not get going: nothing pending, nothing busy.
    void EndUnstarted();
    // Set when the reference spectrum is the amplifier reference standing in for a
    // recorded reference channel.
    bool m_referenceIsAmplifier = false;
    // A clipped input is said once per measurement, however many passes it records.
    bool m_clipReported = false;
};

class COpRecord : public COpPlayRecord {
public:
    COpRecord(CNamed* generator, SoundCallback notifyWindow);
    int OnRecordingDone() override;
};

class COpPlay : public COpPlayRecord {
public:
    COpPlay(CNamed* generator, SoundCallback notifyWindow);
    int Do() override { return StartPlaying(); }
    int OnRecordingDone() override { return 0; }
};

class COpMeasure : public COpRecord {
public:
    COpMeasure(CNamed* target, SoundCallback notifyWindow);
    void DescribeResult(uint32_t titleId, CNamed* source, CDataSet* dataset);
    uint32_t CheckStart() const override;

    int32_t StepIndex = 0;
    int32_t StepCount = 0;

protected:
    MeasureSettings m_measure;
    uint32_t m_refusal = 0;  // a measurement set-up that cannot run
};

// The fewest points a marker window of a measurement may hold.
inline constexpr int kMinWindowPoints = 16;

// Whether every amplitude of the dataset is 0.
bool IsSilent(const CDataSet* dataset);
