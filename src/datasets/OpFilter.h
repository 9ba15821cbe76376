// The Filter transform: a dataset filtered in place by a Bessel, Butterworth or Chebychev
// low-, high-, band-pass or band-stop filter; recursive sections over time data, the analog
// response multiplied into frequency and impedance data.
#pragma once

#include <cstdint>
#include <string>

#include "datasets/IirDesign.h"
#include "datasets/OpModify.h"

class CDataSet;

#pragma pack(push, 1)
// The filter dialog's remembered values.
struct FilterInfo {
    uint32_t reserved = 0;  // written as 0, ignored when read
    int32_t shape = kShapeBessel;
    int32_t type = kLowPass;
    int32_t order = 2;
    float frequency1 = 1000.0f;
    float frequency2 = 1200.0f;
    float ripple = 1.0f;
};
#pragma pack(pop)
static_assert(sizeof(FilterInfo) == 28);

inline constexpr const char* kFilterRecord = "FilterInfo";
inline constexpr uint32_t kDlgFilter = 3069;

// The dialog "Filter the data"; answers 1 for OK (values filled in) or 2 for Cancel.
struct FilterDialog {
    FilterInfo values;
    const CDataSet* dataset = nullptr;  // the data to filter, for the dialog's checks
};
class CFilterDialogs {
public:
    virtual ~CFilterDialogs() = default;
    virtual int Filter(FilterDialog& d) = 0;
};
// The program's filter dialog (null: the dialog answers Cancel).
CFilterDialogs* GetFilterDialogs();
void SetFilterDialogs(CFilterDialogs* dialogs);

// The dialog's OK check: empty when the choice is good, else the message. A band needs
// frequency 1 below frequency 2; the order lies in 1 to 50; on time data (when `data` is
// given) the frequencies used lie between 0 and half the sample rate.
std::string CheckFilterChoice(const FilterInfo& values, const CDataSet* data = nullptr);

class COpFilter : public COpModify {
public:
    // Takes its settings from the "FilterInfo" record, or its defaults.
    explicit COpFilter(CNamed* target);

    uint32_t GetNameID() const override;
    int QueryParameters() override;
    uint32_t GetDialogID() const override { return kDlgFilter; }
    // 0 done (an empty dataset is left as it is); 1 refused with the dataset unchanged: a
    // shape, type or order outside its range, a frequency that is not finite, and for time
    // data a zero or non-finite step or a used frequency not between 0 and half the sample
    // rate, where the recursion would diverge.
    int Perform() override;

    void Design();
    void FilterTime(CDataSet& data);
    void FilterSpectrum(CDataSet& data);
    const CIirDesign& GetDesign() const { return m_design; }
    // Time data can be filtered: a usable step and the used frequencies inside (0, fs/2).
    static bool CanFilterTime(const FilterInfo& settings, const CDataSet& data);

    // Shape, type, order, the two frequencies and the ripple, as the dialog edits them.
    FilterInfo Settings;

private:
    CIirDesign m_design;
};
