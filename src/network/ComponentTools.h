// The component tools: adding a resistor, capacitor or inductor on nodes of its own, the
// reactance of a capacitor or inductor, and the resonance and Q of a tuned RLC circuit.
#pragma once

#include <cstdint>
#include <string>

#include "datasets/OpModify.h"

#pragma pack(push, 1)
// "AddPassiveInfo": the last value added of each kind.
struct AddPassiveInfo {
    float capacitor = 1.0f;
    float resistor = 1.0f;
    float inductor = 1.0f;
};
// "CalcPassiveInfo".
struct CalcPassiveInfo {
    float value = 0.001f;
    float frequency = 1000.0f;
    int32_t type = 0;  // 0 capacitor, 1 inductor
};
// "CalcTunedInfo".
struct CalcTunedInfo {
    float l = 0.0f;
    float r = 0.0f;
    float c = 0.0f;
    int32_t circuit = 0;  // 0 series, 1 parallel
};
#pragma pack(pop)
static_assert(sizeof(AddPassiveInfo) == 12 && sizeof(CalcPassiveInfo) == 12 &&
              sizeof(CalcTunedInfo) == 16);

// The value the add-component dialog starts with for a type (200 resistor, 201 capacitor,
// 202 inductor): the last one added, 0 when none was. Remembering writes the record.
float LastComponentValue(int type);
void RememberComponentValue(int type, float value);

// The reactance calculator's four texts, each written with "%f".
struct ReactanceText {
    std::string amplitude, imaginary, real, phase;
};
// False (texts unchanged) for a type other than 0 capacitor or 1 inductor.
bool CalculateReactance(const CalcPassiveInfo& in, ReactanceText& out);

struct TunedText {
    std::string frequency, q;
};
void CalculateTuned(const CalcTunedInfo& in, TunedText& out);

// The calculators' records, their defaults when missing; and their writing on Close.
CalcPassiveInfo LoadCalcPassiveInfo();
CalcTunedInfo LoadCalcTunedInfo();
void SaveCalcPassiveInfo(const CalcPassiveInfo& info);
void SaveCalcTunedInfo(const CalcTunedInfo& info);

class COpInsertComponent : public COpModify {
public:
    COpInsertComponent(CNamed* network, int type) : COpModify(network), m_type(type) {}
    uint32_t GetNameID() const override;
    uint32_t GetDialogID() const override { return 3001; }
    // Takes the kind's last value (and remembers it, as the dialog's OK does); 2 when the
    // network is gone.
    int QueryParameters() override;
    int Perform() override;

    void SetComponent(float value, const std::string& name) {
        m_value = value;
        m_name = name;
    }

private:
    int m_type;
    float m_value = 0.0f;
    std::string m_name;
};
