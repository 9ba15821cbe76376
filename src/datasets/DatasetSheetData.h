// What the "Dataset Properties" sheet edits: the description, and the count or x range,
// domain and amplitude mode. Writing it into a dataset resamples and converts as needed.
#pragma once

#include <string>

class CDataSet;

class CDatasetSheetData {
public:
    // General page.
    std::string description;
    std::string createdText;
    std::string modifiedText;
    // Specifics page.
    float count = 0;
    float start = 0;
    float end = 0;
    int byCount = 1;
    int domain = 0;
    int mode = 0;
    // Set by the sheet when the user changed the count or the range: only then is the
    // dataset resampled, so that a count or range the fields cannot show exactly stays as
    // it is.
    bool countEdited = false;
    bool rangeEdited = false;

    void LoadFrom(const CDataSet& ds);
    // Domain first, then count or range, then mode.
    void SaveTo(CDataSet& ds) const;
};

// The sheet (null: it answers Cancel). Answers 1 for OK with `values` filled in.
class CDatasetSheet {
public:
    virtual ~CDatasetSheet() = default;
    virtual int Run(CDatasetSheetData& values) = 0;
};
CDatasetSheet* GetDatasetSheet();
void SetDatasetSheet(CDatasetSheet* sheet);

// The largest count a dataset is resampled to.
inline constexpr int kMaxResamplePoints = 1 << 24;

// Resamples to n points over the same span (the step becomes step x count / n), by linear
// interpolation: of the complex values with phase, of the linear amplitudes without.
// A count below 1 or above kMaxResamplePoints leaves the dataset as it is.
void ResampleDataset(CDataSet& ds, int n);
