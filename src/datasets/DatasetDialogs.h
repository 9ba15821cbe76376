// What the transform dialogs edit: their remembered records (with the defaults that apply
// when a record is missing), their inputs, and the checks they make on OK. The dialogs
// themselves are reached through CDatasetDialogs, which the user interface provides.
#pragma once

#include <cstdint>
#include <string>

class CDataSet;
class CFolder;
class CNamed;

#pragma pack(push, 1)
struct LimitInfo {
    float minimum = 0.0f;
    float maximum = 1000.0f;
    int32_t limitToMinimum = 1;
    int32_t limitToMaximum = 1;
};
struct ScaleInfo {
    int32_t inDb = 1;
    int32_t method = 0;  // 0 add, 1 subtract, 2 multiply, 3 divide
    float factor = 1.0f;
    float dbValue = 0.0f;
};
struct InvertInfo {
    int32_t invertAmplitude = 1;
    int32_t invertPhase = 0;
};
struct TruncateInfo {
    int32_t useMarkers = 1;
    float start = 0.0f;
    float end = 0.0f;
};
// No defaults of its own: the operation's values stand when the record is missing.
struct SmoothInfo {
    int32_t averaging = 0;
    int32_t rangeIndex = 0;
    float customFraction = 0.0f;
};
struct DelayInfo {
    int32_t removeExcess = 1;
    float delayMs = 1.0f;
};
struct CombineInfo {
    uint32_t otherId = 0;
    int32_t op = 0;  // 0 add, 1 subtract, 2 multiply, 3 divide
};
// Range mode in the records below: 0 whole dataset, 1 markers, 2 the typed range.
struct FftInfo {
    float startMs = 0.0f;
    float endMs = 1.0f;
    int32_t window = 0;
    int32_t rangeMode = 0;
};
struct InverseFftInfo {
    float startHz = 0.0f;
    float endHz = 1.0f;
    int32_t rangeMode = 0;
    int32_t sampleRate = 0;
    int32_t rateSource = 0;  // 1: the typed value
};
struct FrequencyInfo {
    float startMs = 0.0f;
    float endMs = 1.0f;
    int32_t rangeMode = 0;
    int32_t window = 0;
    int32_t calibration = 0;
    int32_t useReference = 0;
    uint32_t referenceId = 0;
};
struct GroupDelayInfo {
    float startHz = 0.0f;
    float endHz = 1.0f;
    int32_t rangeMode = 0;
};
struct SpliceInfo {
    int32_t highFromB = 0;  // "Use B for the high frequency response"
    int32_t useBResolution = 0;
    uint32_t datasetB = 0;
    float spliceFreq = 500.0f;
    int32_t freqChoice = 0;  // 0 marker 1, 1 marker 2, 2 the typed value
};
#pragma pack(pop)

static_assert(sizeof(LimitInfo) == 16 && sizeof(ScaleInfo) == 16 && sizeof(InvertInfo) == 8 &&
              sizeof(TruncateInfo) == 12 && sizeof(SmoothInfo) == 12 && sizeof(DelayInfo) == 8 &&
              sizeof(CombineInfo) == 8 && sizeof(FftInfo) == 16 && sizeof(InverseFftInfo) == 20 &&
              sizeof(FrequencyInfo) == 28 && sizeof(GroupDelayInfo) == 12 && sizeof(SpliceInfo) == 20);

// Record names under "Structures".
inline constexpr const char* kLimitRecord = "LimitInfo";
inline constexpr const char* kScaleRecord = "ScaleInfo";
inline constexpr const char* kInvertRecord = "InvertInfo";
inline constexpr const char* kTruncateRecord = "TruncateInfo";
inline constexpr const char* kSmoothRecord = "SmoothInfo";
inline constexpr const char* kDelayRecord = "DelayInfo";
inline constexpr const char* kCombineRecord = "CalculateCombineInfo";
inline constexpr const char* kFftRecord = "FftInfo";
inline constexpr const char* kInverseFftRecord = "InverseFftInfo";
inline constexpr const char* kFrequencyRecord = "CalculateFrequencyInfo";
inline constexpr const char* kGroupDelayRecord = "GroupDelayInfo";
inline constexpr const char* kSpliceRecord = "SpliceInfo";

// Reads a record over `into`; false (and `into` unchanged) when it is missing or unreadable.
bool ReadDialogRecord(const char* name, void* into, size_t size);
void WriteDialogRecord(const char* name, const void* from, size_t size);
template <class R>
R LoadDialogRecord(const char* name) {
    R r;
    R read;
    if (ReadDialogRecord(name, &read, sizeof read)) r = read;
    return r;
}

// Inputs and values of each dialog. `values` starts as the record (or its defaults) and
// holds the choice after OK.
struct LimitDialog {
    LimitInfo values;
    float currentMinimum = 0, currentMaximum = 0;
};
struct ScaleDialog {
    ScaleInfo values;
};
struct InvertDialog {
    InvertInfo values;
};
struct TruncateDialog {
    TruncateInfo values;
    float marker1 = 0, marker2 = 0;
};
struct SmoothDialog {
    SmoothInfo values;
};
struct DelayDialog {
    DelayInfo values;
};
struct CombineDialog {
    CombineInfo values;
    uint32_t targetId = 0;
    CFolder* root = nullptr;
};
struct ImpedanceDialog {
    uint32_t referenceId = 0;
    CFolder* root = nullptr;
};
struct FftDialog {
    FftInfo values;
    const CDataSet* dataset = nullptr;
    float marker1 = 0, marker2 = 0;
};
struct InverseFftDialog {
    InverseFftInfo values;
    const CDataSet* dataset = nullptr;
    float marker1 = 0, marker2 = 0;
    int suggestedRate = 0;
};
struct FrequencyDialog {
    FrequencyInfo values;
    const CDataSet* dataset = nullptr;
    float marker1 = 0, marker2 = 0;
    CFolder* root = nullptr;
};
struct GroupDelayDialog {
    GroupDelayInfo values;
    const CDataSet* dataset = nullptr;
    float marker1 = 0, marker2 = 0;
};
struct SpliceDialog {
    SpliceInfo values;
    CFolder* root = nullptr;
    uint32_t datasetA = 0;
    float marker1 = 0, marker2 = 0;
};

// The dialogs. Each answers 1 for OK (values filled in) or 2 for Cancel.
class CDatasetDialogs {
public:
    virtual ~CDatasetDialogs() = default;
    virtual int Limit(LimitDialog& d) = 0;
    virtual int Scale(ScaleDialog& d) = 0;
    virtual int Invert(InvertDialog& d) = 0;
    virtual int Truncate(TruncateDialog& d) = 0;
    virtual int Smooth(SmoothDialog& d) = 0;
    virtual int Delay(DelayDialog& d) = 0;
    virtual int Combine(CombineDialog& d) = 0;
    virtual int Impedance(ImpedanceDialog& d) = 0;
    virtual int Fft(FftDialog& d) = 0;
    virtual int InverseFft(InverseFftDialog& d) = 0;
    virtual int Frequency(FrequencyDialog& d) = 0;
    virtual int GroupDelay(GroupDelayDialog& d) = 0;
    virtual int Splice(SpliceDialog& d) = 0;
};

// The program's dialogs (null: every dialog answers Cancel).
CDatasetDialogs* GetDatasetDialogs();
void SetDatasetDialogs(CDatasetDialogs* dialogs);

// Dialog template ids.
enum DatasetDialogId : uint32_t {
    kDlgGroupDelay = 3029,
    kDlgCombine = 3063,
    kDlgImpedance = 3064,
    kDlgFrequency = 3065,
    kDlgDelay = 3067,
    kDlgFft = 3068,
    kDlgInverseFft = 3070,
    kDlgInvert = 3071,
    kDlgLimit = 3072,
    kDlgScale = 3073,
    kDlgSmooth = 3074,
    kDlgSplice = 3075,
    kDlgTruncate = 3076,
};

// Shows a dialog whose values start from its record (or the record's defaults) and writes
// the record when it closes with OK. Answers the dialog's result (2 without dialogs).
template <class D>
int AskDialog(const char* record, D& d, int (CDatasetDialogs::*show)(D&)) {
    CDatasetDialogs* dialogs = GetDatasetDialogs();
    if (!dialogs) return 2;
    d.values = LoadDialogRecord<decltype(d.values)>(record);
    const int r = (dialogs->*show)(d);
    if (r == 1) WriteDialogRecord(record, &d.values, sizeof d.values);
    return r;
}

// OK checks. The combine dialog needs a dataset of the target's domain; the impedance and
// splice dialogs a frequency dataset. Empty when the choice is good, else the message.
std::string CheckCombineChoice(const CFolder* root, uint32_t targetId, uint32_t otherId);
std::string CheckFrequencyChoice(const CFolder* root, uint32_t datasetId);

// A remembered id stands only when it is a dataset of this project (records outlive
// projects): answers the id, or 0 with `name` empty.
uint32_t CurrentDataset(const CFolder* root, uint32_t id, std::string& name);
// A range choice that selects no point of `dataset` (an empty or inverted range): the
// message, else empty (also without a dataset).
std::string CheckRangeChoice(const CDataSet* dataset, int rangeMode, double marker1, double marker2, double start,
                             double end);

// The impedance dialog's reference of this run (never stored).
uint32_t GetLastImpedanceReference();
void SetLastImpedanceReference(uint32_t id);

// The marker pair of chart kind 0 time, 1 frequency, 2 impedance (0 and 0 for others).
void GetMarkers(int chartKind, float& marker1, float& marker2);

// The (first, last) index pair that a range choice gives on `dataset`.
void RangeIndices(const CDataSet& dataset, int rangeMode, double marker1, double marker2, double start,
                  double end, int& first, int& last);
// The FFT dialog's "Number of points": last - first + 1 of the chosen range.
int NumberOfPoints(const CDataSet& dataset, int rangeMode, double marker1, double marker2, double start,
                   double end);
// The inverse FFT's suggested sample rate: twice the last x, raised to 11025, 22050 or
// 44100 when it does not exceed them, else truncated.
int SuggestedRate(const CDataSet& dataset);
