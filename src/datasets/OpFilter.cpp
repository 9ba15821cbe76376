/*
 * Filters a dataset in place with settings taken from a stored record and changed through the
 * dialog. Perform validates the settings, builds the design from them, and then takes one of two
 * paths by domain: time points run through the recursive sections, other points are multiplied by
 * the analog response. Both paths read m_design, so Design has to run before them. The dialog
 * check and Perform share CanFilterTime, so they agree on which frequencies time data allows.
 */
#include "datasets/OpFilter.h"

#include <cmath>
#include <vector>

#include "core/Progress.h"
#include "datasets/DataSet.h"
#include "datasets/DatasetDialogs.h"
#include "datasets/DatasetStrings.h"
#include "platform/CFormat.h"
#include "resources/Strings.h"

namespace {

// Held without ownership: nothing here deletes it, so whoever sets it must keep it alive while it
// is in use.
CFilterDialogs* g_filterDialogs = nullptr;

constexpr uint32_t kFilterName = 4015;
constexpr uint32_t kBandOrder = 6032;

}  // namespace

CFilterDialogs* GetFilterDialogs() { return g_filterDialogs; }
void SetFilterDialogs(CFilterDialogs* dialogs) { g_filterDialogs = dialogs; }

std::string CheckFilterChoice(const FilterInfo& v, const CDataSet* data) {
    const bool band = v.type == kBandPass || v.type == kBandStop;
    // The negated comparison also refuses a NaN frequency, as well as equal ones such as 1000 and
    // 1000.
    if (band && !(v.frequency1 < v.frequency2)) return LoadString(kBandOrder);
    if (v.order < kMinFilterOrder || v.order > kMaxFilterOrder) return LoadString(dsstr::kFilterOrderRange);
    if (data && data->GetDomain() == DatasetDomain::Time) {
        if (!COpFilter::CanFilterTime(v, *data)) {
            const double step = data->GetXStep();
            // With a step of 0.1 ms the limit shown is 500 / 0.1 = 5000. An unusable step shows 0
            // and avoids the division.
            const double nyquist = step > 0 && std::isfinite(step) ? 500.0 / step : 0.0;
            return CFormat(LoadString(dsstr::kFilterAboveNyquist).c_str(), CFormat("%g", nyquist).c_str());
        }
    }
    return {};
}

COpFilter::COpFilter(CNamed* target) : COpModify(target), Settings(LoadDialogRecord<FilterInfo>(kFilterRecord)) {}

uint32_t COpFilter::GetNameID() const { return kFilterName; }

int COpFilter::QueryParameters() {
    CFilterDialogs* dialogs = GetFilterDialogs();
    if (!dialogs) return 2;
    FilterDialog d;
    d.values = Settings;
    d.dataset = GetTargetDataSet();
    const int r = dialogs->Filter(d);
    if (r != 1) return r;
    Settings = d.values;
    Settings.reserved = 0;
    WriteDialogRecord(kFilterRecord, &Settings, sizeof Settings);
    return 1;
}

// Copies the settings over on each run, so changes made to Settings since construction take
// effect.
void COpFilter::Design() {
    m_design.shape = Settings.shape;
    m_design.type = Settings.type;
    m_design.order = Settings.order;
    m_design.frequency1 = Settings.frequency1;
    m_design.frequency2 = Settings.frequency2;
    m_design.ripple = Settings.ripple;
    m_design.Design();
}

bool COpFilter::CanFilterTime(const FilterInfo& Settings, const CDataSet& data) {
    const double step = data.GetXStep();
    // Written as a negation so that a NaN step fails here too.
    if (!(step > 0) || !std::isfinite(step)) return false;
    const double nyquist = 500.0 / step;  // the step is in ms
    auto usable = [nyquist](double f) { return f > 0 && f < nyquist; };
    // Only the frequencies the type uses are tested. At a step of 0.1 ms a high-pass with
    // frequency2 at 1200 passes even if frequency1 is 9000.
    switch (Settings.type) {
        case kLowPass: return usable(Settings.frequency1);
        case kHighPass: return usable(Settings.frequency2);
        default: return usable(Settings.frequency1) && usable(Settings.frequency2);
    }
}

int COpFilter::Perform() {
    CDataSet* data = GetTargetDataSet();
    if (!data) return 1;
    // Tested before the settings, so an empty dataset succeeds whatever they hold.
    if (data->GetCount() == 0) return 0;
    const FilterInfo& v = Settings;
    const bool known = v.shape >= kShapeBessel && v.shape <= kShapeChebychev && v.type >= kLowPass &&
                       v.type <= kBandStop && v.order >= kMinFilterOrder && v.order <= kMaxFilterOrder;
    // For data outside the time domain this is the only test of the frequencies, as the half
    // sample rate limit below applies to time data.
    if (!known || !std::isfinite(v.frequency1) || !std::isfinite(v.frequency2) || !std::isfinite(v.ripple)) return 1;
    const bool time = data->GetDomain() == DatasetDomain::Time;
    if (time && !CanFilterTime(Settings, *data)) return 1;
    CProgressGuard progress(dsstr::kProgressFiltering, 100);
    Design();
    SetProgress(10);
    if (time) FilterTime(*data);
    else FilterSpectrum(*data);
    return 0;
}

void COpFilter::FilterTime(CDataSet& data) {
    m_design.MakeSections();
    // The step is in ms and is passed on in seconds: 0.1 becomes 0.0001.
    m_design.MapSections(data.GetXStep() * 0.001);
    const int64_t points = data.GetCount();
    const int64_t sections = static_cast<int64_t>(m_design.sections.size());
    // Each section filters the output of the one before, carried at full precision and stored
    // once at the end: rounded to thousandths between sections, the rounding noise of the
    // early sections is lifted by the resonances of the later ones, which for a narrow band
    // of high order drowns the signal many times over.
    std::vector<double> values(static_cast<size_t>(points));
    for (int64_t j = 0; j < points; ++j) values[static_cast<size_t>(j)] = data.GetAmplitude(static_cast<int>(j), 1);
    for (int64_t k = 0; k < sections; ++k) {
        CFilterSection& section = m_design.sections[static_cast<size_t>(k)];
        // Points must go through in rising order, because a recursive section's output depends on
        // the points before.
        for (int64_t j = 0; j < points; ++j) {
            double& v = values[static_cast<size_t>(j)];
            v = CIirDesign::Step(section, v);
            // Design took the first 10 percent. At point 500 of 1000 in the second of two sections
            // this is 1500 * 90 / 2000 + 10 = 77. The 64-bit counts keep the product from
            // overflowing on long data.
            if (j % 100 == 0) SetProgress(static_cast<int>((j + points * k) * 90 / (points * sections) + 10));
        }
    }
    for (int64_t j = 0; j < points; ++j) data.SetPoint(static_cast<int>(j), values[static_cast<size_t>(j)], 0.0);
}

void COpFilter::FilterSpectrum(CDataSet& data) {
    const int points = data.GetCount();
    for (int i = 0; i < points; ++i) {
        const double f = data.GetX(i);
        float re = 0, im = 0;
        data.GetComplexAt(f, re, im);
        // The complex product changes amplitude and phase together: a response of 0 - 0.5j turns 2
        // + 0j into 0 - 1j, half the amplitude and 90 degrees back.
        const CComplex v = CComplex(re, im) * m_design.AnalogResponse(f, Settings.frequency1, Settings.frequency2);
        data.SetComplex(i, v.Re(), v.Im());
        // The 64-bit 90 matters beyond about 23.8 million points, where 90 * i no longer fits an
        // int.
        if (i % 100 == 0) SetProgress(static_cast<int>(10 + int64_t{90} * i / points));
    }
}
