/*
 * Resizes the target to one sequence period and overwrites its amplitudes with their circular
 * correlation, using the process-wide table cache.
 */
#include "datasets/OpCorrelate.h"

#include <vector>

#include "core/Progress.h"
#include "datasets/DataSet.h"
#include "datasets/DatasetStrings.h"
#include "datasets/Mls.h"

uint32_t COpCorrelate::GetNameID() const { return dsstr::kUnknown; }

int COpCorrelate::Perform() {
    CDataSet* data = GetTargetDataSet();
    if (!data) return 1;
    MlsCorrelationCache& cache = MlsCorrelationCache::Instance();
    // Must come before the resize, so that a refused size leaves the target's points untouched.
    if (cache.Prepare(Size) != 0) return 1;
    const int n = Size - 1;
    // A longer recording is cut to one period, a shorter one padded with zeros.
    data->SetPointCounts(n, 0);
    CProgressGuard progress(dsstr::kProgressCorrelating, 100);
    std::vector<int64_t> work;
    std::vector<int32_t> in(data->Amplitudes());
    MlsCorrelate(cache, in.data(), data->Amplitudes().data(), work);
    SetProgress(100);
    return 0;
}
