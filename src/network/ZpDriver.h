// The driver part of a network: a loudspeaker unit whose measured impedance loads the
// circuit and whose measured on-axis response turns its voltage into acoustic output.
#pragma once

#include <cstdint>

#include "network/ZpPassive.h"

class CDataSet;
class CDriver;
class CFolder;

class ZpDriver : public ZpPassive {
    CALV_DECLARE_CLASS(ZpDriver)
public:
    // Earlier stored layout without the offset.
    static constexpr uint32_t kSchemaWithoutOffset = 288;

    ZpDriver();

    void Serialize(CArchive& ar) override;
    int GetType() const override { return kPartDriver; }
    int GetSymbolLength() const override { return 28; }
    void DrawSymbol(DrawContext& dc) const override;
    char GetNetlistLetter() const override { return 'D'; }
    void GetImpedance(CComplex& out, double f) const override;
    CComplex GetAdmittance(double f) const override;
    void GetAdmittances(const double* f, double* re, double* im) const override;
    std::unique_ptr<ZpPassive> Duplicate() const override;

    // The acoustic response at f; left unchanged without a response dataset.
    void GetResponse(CComplex& out, double f) const;

    // Resolves the driver and its datasets by id; the pointers are valid until the
    // project changes.
    void LinkDriver(CFolder* root);
    // 0 both datasets exist; 1 no driver id; 2 no such driver; 3 no frequency response;
    // 4 no final impedance (3 and 4 with their messages when asked).
    int CheckData(CFolder* root, bool showMessages);
    void GetResponseGrid(CFolder* root, float& start, float& step) const;
    int GetResponseCount(CFolder* root) const;

    uint32_t GetDriverId() const { return m_driverId; }
    void SetDriverId(uint32_t id) { m_driverId = id; }
    CDriver* GetDriver() const { return m_driver; }
    const CDataSet* GetResponseData() const { return m_response; }
    const CDataSet* GetImpedanceData() const { return m_impedance; }
    // Links datasets directly (the tests' flat loads use it).
    void SetData(const CDataSet* response, const CDataSet* impedance) {
        m_response = response;
        m_impedance = impedance;
    }
    bool GetIndividualResponse() const { return m_individual != 0; }
    void SetIndividualResponse(bool on) { m_individual = on ? 1 : 0; }
    bool GetFlipPolarity() const { return m_flip != 0; }
    void SetFlipPolarity(bool on) { m_flip = on ? 1 : 0; }
    float GetOffset() const { return m_offset; }
    void SetOffset(float cm) { m_offset = cm; }

protected:
    void GetRectOffsets(PartPoint& first, PartPoint& second) const override;

private:
    const CDataSet* FindResponseData(CFolder* root) const;
    // The admittance at f, whose impedance point is i.
    CComplex AdmittanceAt(int i, double f) const;

    uint32_t m_driverId = 0;
    CDriver* m_driver = nullptr;
    const CDataSet* m_response = nullptr;
    const CDataSet* m_impedance = nullptr;
    int32_t m_individual = 0;
    int32_t m_flip = 0;
    float m_offset = 0.0f;

    // The last values worked out, keyed by everything they are computed from: neighbouring
    // frequencies of a calculation mostly fall on the same data point, and the key makes a
    // stale value impossible.
    struct Memo {
        bool valid = false;
        int32_t amplitude = 0, phase = 0;
        int mode = 0, flip = 0;
        CComplex value;
        bool Holds(const CDataSet& d, int i, int flipped) const;
        void Keep(const CDataSet& d, int i, int flipped, const CComplex& v);
    };
    mutable Memo m_impedanceMemo, m_admittanceMemo, m_responseMemo;
};
