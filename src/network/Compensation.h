// Impedance compensation: a Zobel (R and C in series) against a driver's inductive rise, or
// a notch (R, C and L in series) against a resonance peak, fitted to measured impedance and
// put in parallel with a driver part or with the network's input.
#pragma once

#include <cstdint>

#include "core/Complex.h"
#include "datasets/OpModify.h"

class CDataSet;

#pragma pack(push, 1)
// "ZobelInfo": the compensation choices.
struct ZobelInfo {
    float frequency = 0.0f;  // hertz
    int32_t driverId = 0;
    int32_t typeIndex = 0;   // 0 inductive rise (Zobel), 1 resonant peak (notch)
    int32_t input = 0;       // 0 the network's input impedance, 1 the driver's impedance
};
#pragma pack(pop)
static_assert(sizeof(ZobelInfo) == 16);

// The mean linear magnitude and mean phase of `count` points from `first` (points outside
// the dataset read as raw zeros), as one complex impedance.
CComplex AverageImpedance(const CDataSet& data, int first, int count);

// Rz1 and Cz1 against the inductive rise at f: Rz1 = Re, Cz1 = Le / Re^2 of the averaged
// impedance Re + j w Le. False when the reactance there is capacitive (a negative
// capacitor) or the resistance is not positive.
bool FitZobel(const CDataSet& data, float f, double& r, double& c);

// Rz1, Lz1 and Cz1 of a notch series-resonant at f0 that flattens the data around it.
void FitNotch(const CDataSet& data, float f0, double& r, double& l, double& c);

class COpAddCompensation : public COpModify {
public:
    using COpModify::COpModify;
    uint32_t GetNameID() const override { return 4042; }
    uint32_t GetDialogID() const override { return 3017; }
    // Takes the last choices from "ZobelInfo"; 1 to go on, 0 when there are none, 2 when
    // the network is gone.
    int QueryParameters() override;
    int Perform() override;

    void SetParameters(const ZobelInfo& info) { m_info = info; }

private:
    ZobelInfo m_info;
};
