/*
 * Moves properties between a dataset and the sheet's plain fields: LoadFrom takes a snapshot, and
 * SaveTo writes back what differs from the dataset. Changes of range, count or mode rewrite the
 * points from a duplicate, since the new values are computed from old ones that are being
 * overwritten.
 */
#include "datasets/DatasetSheetData.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "datasets/DataSet.h"
#include "platform/NumericCast.h"

namespace {
// Not owned: nothing here deletes it, so whoever sets it must keep it alive until it is replaced.
CDatasetSheet* g_sheet = nullptr;

// Lengths that a range change may give: at least one point and no more than a transform.
bool UsableCount(double n) { return n >= 1 && n <= kMaxResamplePoints; }
}  // namespace

CDatasetSheet* GetDatasetSheet() { return g_sheet; }
void SetDatasetSheet(CDatasetSheet* sheet) { g_sheet = sheet; }

void CDatasetSheetData::LoadFrom(const CDataSet& ds) {
    description = ds.GetDescription();
    ds.GetDateStrings(createdText, modifiedText);
    count = static_cast<float>(ds.GetCount());
    start = ds.GetXStart();
    end = ds.GetMaximum(0);
    domain = static_cast<int>(ds.GetDomain());
    mode = ds.GetModeValue();
}

void CDatasetSheetData::SaveTo(CDataSet& ds) const {
    ds.SetDescription(description);

    if (domain != static_cast<int>(ds.GetDomain())) {
        const bool wasTime = ds.GetDomain() == DatasetDomain::Time;
        const bool toTime = domain == static_cast<int>(DatasetDomain::Time);
        // Must precede the use of Phases(): the time domain gets no phases, any other domain one
        // for each point.
        ds.SetPointCounts(ds.GetCount(), toTime ? 0 : ds.GetCount());
        if (wasTime) {
            for (int32_t& p : ds.Phases()) p = 0;
        }
        ds.SetDomain(static_cast<DatasetDomain>(domain));
    }

    if (byCount) {
        const int n = SaturatingCast<int>(count);
        if (countEdited && n != ds.GetCount()) ResampleDataset(ds, n);
    } else if (rangeEdited && (start != ds.GetXStart() || end != ds.GetMaximum(0))) {
        const double step = ds.GetXStep();
        // The step stays and the count follows: 0 to 10 at step 3 gives ceil(3.33) = 4 points. A
        // zero step makes this infinite or NaN, which the next test rejects.
        const double n = std::ceil((static_cast<double>(end) - start) / step);
        if (std::isfinite(step) && step != 0 && UsableCount(n)) {
            std::unique_ptr<CDataSet> copy = ds.DuplicateDataSet();
            const int count = static_cast<int>(n);
            ds.SetPointCounts(count, ds.HasPhase() ? count : 0);
            ds.SetXStart(start);
            for (int i = 0; i < count; ++i) {
                const double x = ds.GetX(i);
                ds.SetPoint(i, copy->GetAmplitudeAt(x, 1), copy->GetPhaseAt(x));
            }
        }
    }

    if (mode != ds.GetModeValue()) {
        std::unique_ptr<CDataSet> copy = ds.DuplicateDataSet();
        // Only ds changes mode; the duplicate still reads its amplitudes under the old one.
        ds.SetModeValue(mode);
        for (int i = 0; i < ds.GetCount(); ++i) ds.SetPoint(i, copy->GetAmplitude(i, 1), copy->GetPhase(i));
    }
}

void ResampleDataset(CDataSet& ds, int n) {
    if (n < 1 || n > kMaxResamplePoints) return;
    std::unique_ptr<CDataSet> copy = ds.DuplicateDataSet();
    const int old = copy->GetCount();
    const bool phase = ds.HasPhase();
    ds.SetPointCounts(n, phase ? n : 0);
    ds.SetXStep(static_cast<float>(static_cast<double>(copy->GetXStep()) * old / n));
    if (old == 0) return;
    for (int i = 0; i < n; ++i) {
        const double x = ds.GetX(i);
        int f = std::clamp(copy->IndexOf(x), 0, old - 1);
        int g = f + 1;
        // The last point has no right neighbour, so its left one is used and t may exceed 1: going
        // from 100 points at step 1 from x = 0 to 200, x = 99.5 gives t = 1.5 between points 98
        // and 99. A single old point gives t = 0.
        if (f == old - 1) {
            g = f;
            f = std::max(f - 1, 0);
        }
        const double x0 = copy->GetX(f), x1 = copy->GetX(g);
        const double t = x1 != x0 ? (x - x0) / (x1 - x0) : 0.0;
        if (phase) {
            float re0, im0, re1, im1;
            copy->GetComplexAt(x0, re0, im0);
            copy->GetComplexAt(x1, re1, im1);
            // Blending real and imaginary parts avoids the phase wrap: between 179 and -179
            // degrees, averaged angles would give 0.
            ds.SetComplex(i, (1 - t) * re0 + t * re1, (1 - t) * im0 + t * im1);
        } else {
            ds.SetPoint(i, (1 - t) * copy->GetAmplitude(f, 1) + t * copy->GetAmplitude(g, 1), 0);
        }
    }
}
