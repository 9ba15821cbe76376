// A project with flat test drivers and helpers that wire networks by hand.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/DaxlabDoc.h"
#include "datasets/DataSet.h"
#include "drivers/Driver.h"
#include "network/Network.h"
#include "support/TestEnv.h"

class NetworkTest : public EnvTest {
protected:
    NetworkTest();

    template <class T>
    T* Add(std::unique_ptr<T> r) {
        T* raw = r.get();
        doc.GetRootFolder().AddChild(std::move(r));
        return raw;
    }

    // A dataset of `count` points from `start` by `step`, every point of linear
    // `amplitude` and `phase` degrees.
    CDataSet* AddData(const std::string& name, DatasetDomain domain, AmplitudeMode mode, float start,
                      float step, int count, double amplitude, double phase);
    // A driver whose on-axis response is 0 dB (phase 0) and whose impedance is `ohms`
    // (phase 0) on the grid start + i step.
    CDriver* AddFlatDriver(const std::string& name, double ohms = 8.0, float start = 100.0f,
                           float step = 100.0f, int count = 100);
    CNetwork* AddNetwork(const std::string& name);

    ZpPassive* AddPart(CNetwork& net, int type, const std::string& name, double value,
                       uint32_t n1, uint32_t n2);
    ZpDriver* AddDriverPart(CNetwork& net, const CDriver* driver, const std::string& name,
                            uint32_t n1, uint32_t n2, bool individual = true);
    // A stock ladder from `in` to `out` over `ground`, with `inner` for orders 3 and 4.
    void AddLadder(CNetwork& net, bool lowPass, int alignment, int order, float f, float r,
                   uint32_t in, uint32_t out, uint32_t inner, uint32_t ground);

    // Runs the Calculate command; answers its result.
    int Calculate(CNetwork& net);
    CDataSet* Result(const std::string& name) const;

    CDaxlabDoc doc;
};

// Amplitude (dB as stored) and phase (degrees) of a dataset at f.
double DbAt(const CDataSet& d, double f);
double PhaseAt(const CDataSet& d, double f);
