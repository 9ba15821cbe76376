/*
 * Formats calculator results as text, keeps the last-used values in application records, and adds
 * a single passive part to a network. Each record is read and written whole, and the calculators
 * fall back on their struct defaults when a read fails. For an insertion, QueryParameters loads
 * the remembered value, SetComponent may then replace it and give a name, and Perform passes both
 * to CNetwork::InsertComponent.
 */
#include "network/ComponentTools.h"

#include <cmath>

#include "core/DaxlabApp.h"
#include "network/Network.h"
#include "platform/CFormat.h"

namespace {
template <class Record>
Record ReadRecord(uint32_t id) {
    Record r;
    if (CDaxlabApp* app = GetApp()) {
        Record stored;
        // Copied only after a successful read, so a failed one that has already touched the buffer
        // still yields the defaults.
        if (app->ReadStructure(id, &stored, sizeof stored) == 0) r = stored;
    }
    return r;
}

template <class Record>
void WriteRecord(uint32_t id, const Record& r) {
    if (CDaxlabApp* app = GetApp()) app->WriteStructure(id, &r, sizeof r);
}

float* ValueFor(AddPassiveInfo& info, int type) {
    switch (type) {
    case kPartCapacitor: return &info.capacitor;
    case kPartInductor: return &info.inductor;
    default: return &info.resistor;
    }
}
}  // namespace

float LastComponentValue(int type) {
    AddPassiveInfo info;
    CDaxlabApp* app = GetApp();
    if (!app || app->ReadStructure(6071, &info, sizeof info) != 0) return 0.0f;
    return *ValueFor(info, type);
}

// Reads the whole record, changes one field and writes it back, so the other two kinds keep their
// values.
void RememberComponentValue(int type, float value) {
    AddPassiveInfo info = ReadRecord<AddPassiveInfo>(6071);
    *ValueFor(info, type) = value;
    WriteRecord(6071, info);
}

bool CalculateReactance(const CalcPassiveInfo& in, ReactanceText& out) {
    const float w = in.frequency * 6.283185307179586f;
    float x;
    if (in.type == 0) {
        // For 10 uF at 1000 Hz, w is about 6283.19 and x about 15.92 ohms. A zero capacitance
        // gives 1000000 instead of dividing by zero.
        x = in.value == 0.0f ? 1000000.0f : 1.0f / (in.value * w);
        out.amplitude = CFormat("%f", x);
        out.imaginary = "-" + out.amplitude;
        out.phase = CFormat("%f", -90.0);
    } else if (in.type == 1) {
        x = in.value * w;
        out.amplitude = CFormat("%f", x);
        out.imaginary = out.amplitude;
        out.phase = CFormat("%f", 90.0);
    } else {
        return false;
    }
    out.real = CFormat("%f", 0.0);
    return true;
}

void CalculateTuned(const CalcTunedInfo& in, TunedText& out) {
    // With l = 0.001 and c = 0.00001 the root is 0.0001, giving about 1591.55 Hz.
    const float f = in.c == 0.0f || in.l == 0.0f
                        ? 100.0f
                        : 1.0f / (std::sqrt(in.c * in.l) * 6.283185307179586f);
    // For the same l and c with r = 8, the series Q is 10 / 8 = 1.25 and the parallel Q is 8 * 0.1
    // = 0.8.
    float q;
    if (in.circuit == 1)
        q = in.l == 0.0f ? 0.0f : in.r * std::sqrt(in.c / in.l);
    else
        q = in.r == 0.0f || in.c == 0.0f ? 0.0f : std::sqrt(in.l / in.c) / in.r;
    out.frequency = CFormat("%f", f);
    out.q = CFormat("%f", q);
}

CalcPassiveInfo LoadCalcPassiveInfo() { return ReadRecord<CalcPassiveInfo>(6014); }
CalcTunedInfo LoadCalcTunedInfo() { return ReadRecord<CalcTunedInfo>(6015); }
void SaveCalcPassiveInfo(const CalcPassiveInfo& info) { WriteRecord(6014, info); }
void SaveCalcTunedInfo(const CalcTunedInfo& info) { WriteRecord(6015, info); }

uint32_t COpInsertComponent::GetNameID() const {
    return m_type == kPartCapacitor ? 4000 : m_type == kPartInductor ? 4001 : 4002;
}

int COpInsertComponent::QueryParameters() {
    if (!dynamic_cast<CNetwork*>(GetTarget())) return 2;
    m_value = LastComponentValue(m_type);
    RememberComponentValue(m_type, m_value);
    return 1;
}

int COpInsertComponent::Perform() {
    auto* network = dynamic_cast<CNetwork*>(GetTarget());
    if (!network) return 1;
    network->InsertComponent(m_type, m_value, m_name);
    network->UpdateDocument();
    return 0;
}

void CNetwork::InsertComponent(int type, float value, const std::string& name) {
    // Numbered first, so that the part's two nodes are free.
    RenumberNodes();
    // With only a source present its nodes are 0 and 1, so the part gets 2 and 3.
    const uint32_t first = GetMaxNode() + 1;
    auto part = CreatePart(type == kPartCapacitor || type == kPartInductor ? type : kPartResistor);
    part->SetValue(value);
    part->SetName(name);
    part->SetNodes(first, first + 1);
    part->SetPosition(30, 30);
    part->SetOrientation(0);
    m_parts.push_back(std::move(part));
    RenumberNodes();
}
