// Arbitrary bytes as one settings record (the settings file is the user's to edit, and any
// program can write it). The first byte picks the record, the rest is its value. Every reader
// takes only what its length rule allows and falls back to defaults; nothing it reads may
// crash or reach undefined behaviour in the code that uses the values.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/ModelClasses.h"
#include "charts/FxFont.h"
#include "core/DaxlabApp.h"
#include "datasets/DatasetDialogs.h"
#include "datasets/OpFilter.h"
#include "core/DaxlabDoc.h"
#include "core/Folder.h"
#include "drivers/Driver.h"
#include "drivers/OpEstimateDriver.h"
#include "measure/DistortionOps.h"
#include "measure/MeasureKinds.h"
#include "network/ComponentTools.h"
#include "network/Perturb.h"
#include "network/ZpPassive.h"
#include "platform/Clock.h"
#include "platform/RecordingDrawContext.h"
#include "platform/SettingsStore.h"
#include "resources/Strings.h"

namespace {
struct Setup {
    Setup() {
        RegisterAllModelClasses();
        SetClock(&clock);
        SetSettingsStore(&store);
    }
    FixedClock clock{1000000000};
    MemorySettingsStore store;
};

// Every record the program reads back, by the name it is stored under.
std::vector<std::string> RecordNames() {
    std::vector<std::string> names = {"Measure", "Marker", "EnclosureInfo", LoadString(6079), "DriverEstimateInfo",
                                      kLimitRecord, kScaleRecord, kInvertRecord, kTruncateRecord, kSmoothRecord,
                                      kDelayRecord, kCombineRecord, kFftRecord, kInverseFftRecord,
                                      kFrequencyRecord, kGroupDelayRecord, kSpliceRecord, kFilterRecord};
    for (uint32_t id : {6060u, 6115u, 6072u, 6114u, 6071u, 6111u, 6014u, 6015u}) names.push_back(LoadString(id));
    for (int i = 0; i < 7; ++i) names.push_back(CFxFont::RecordName(i));
    return names;
}

template <class T>
void Use(const T& value) {
    volatile uint8_t sink = 0;
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    for (size_t i = 0; i < sizeof value; ++i) sink = sink ^ p[i];
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    static const std::vector<std::string> names = RecordNames();
    if (size < 1) return 0;
    setup.store = MemorySettingsStore();
    setup.store.SetBinary(names[data[0] % names.size()], std::vector<uint8_t>(data + 1, data + size));

    CDaxlabApp app;
    SetApp(&app);
    app.LoadSettings(&setup.store);
    MeasureSettings measure;
    app.GetMeasureSettings(measure);
    Use(measure);
    for (int kind = 0; kind < 3; ++kind)
        if (MarkerEntry* m = app.GetMarkerSettings(kind)) Use(*m);
    RecordingInfo recording;
    app.GetRecordingInfo(recording);
    Use(recording);

    RecordingDrawContext dc;
    for (int i = 0; i < 7; ++i) {
        CFxFont font;
        font.LoadSettings(i);
        Use(font.GetFaceName().size());
        Use(font.GetDescription().size());
        font.GetFont(dc);
    }

    Use(LoadDialogRecord<LimitInfo>(kLimitRecord));
    Use(LoadDialogRecord<ScaleInfo>(kScaleRecord));
    Use(LoadDialogRecord<InvertInfo>(kInvertRecord));
    Use(LoadDialogRecord<TruncateInfo>(kTruncateRecord));
    Use(LoadDialogRecord<SmoothInfo>(kSmoothRecord));
    Use(LoadDialogRecord<DelayInfo>(kDelayRecord));
    Use(LoadDialogRecord<CombineInfo>(kCombineRecord));
    Use(LoadDialogRecord<FftInfo>(kFftRecord));
    Use(LoadDialogRecord<InverseFftInfo>(kInverseFftRecord));
    Use(LoadDialogRecord<FrequencyInfo>(kFrequencyRecord));
    Use(LoadDialogRecord<GroupDelayInfo>(kGroupDelayRecord));
    Use(LoadDialogRecord<SpliceInfo>(kSpliceRecord));

    const MsrDistortionInfo distortion = LoadDistortionInfo();
    Use(TopStepVolume(distortion));
    Use(LoadIntermodInfo());
    Use(LoadPerturbInfo());
    Use(ReadDriverEstimateInfo());
    for (int type : {kPartResistor, kPartCapacitor, kPartInductor}) Use(LastComponentValue(type));
    ReactanceText reactance;
    CalculateReactance(LoadCalcPassiveInfo(), reactance);
    TunedText tuned;
    CalculateTuned(LoadCalcTunedInfo(), tuned);
    Use(reactance.amplitude.size() + tuned.frequency.size());

    // A measurement set up from the records says whether it can start, before anything plays.
    {
        CDaxlabDoc doc;
        auto driver = std::make_unique<CDriver>();
        CDriver* d = driver.get();
        doc.GetRootFolder().AddChild(std::move(driver));
        COpMsrFreeAir freeAir(d, nullptr);
        Use(freeAir.CheckStart());
        COpMsrDistortion run(d, nullptr);
        run.SetParams(distortion);
        Use(run.CheckStart());
    }

    SetApp(nullptr);
    return 0;
}
