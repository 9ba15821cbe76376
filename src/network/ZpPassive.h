// The two-terminal parts of a crossover network: the common base and the resistor,
// capacitor, inductor and voltage-source kinds. The driver kind is in ZpDriver.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "charts/DrawObj.h"
#include "core/Complex.h"
#include "network/NetlistText.h"

// Part type codes.
enum PartType : int {
    kPartPassive = 200,
    kPartResistor = 200,
    kPartCapacitor = 201,
    kPartInductor = 202,
    kPartGenerator = 203,
    kPartDriver = 204,
};

using PartPoint = DrawPoint;
using PartRect = DrawRect;

// Schematic coordinates stay within 0..32767 whatever moves, pastes or files ask for.
int32_t ClampPosition(double v);
// (dx, dy) turned by a number of quarter turns (0 right, 1 down, 2 left, 3 up).
PartPoint TurnOffset(PartPoint d, int orientation);

class ZpPassive : public CDrawObj {
    CALV_DECLARE_CLASS(ZpPassive)
public:
    // Conductance that stands for a part with no impedance (a short), and the tiny one
    // that ties otherwise floating nodes to ground.
    static constexpr double kShortConductance = 1e9;

    ZpPassive();
    ~ZpPassive() override;

    void Serialize(CArchive& ar) override;
    int GetType() const override { return kPartPassive; }
    // Inside the rectangle, or near a pin: bit 0x800 for the first, 0x400 for the second.
    bool HitTest(DrawPoint point, int* code) const override;
    // Lays out the bounding rectangle and draws the selection marks; the symbols and labels
    // are the schematic's.
    void Draw(DrawContext& dc, const DrawRect& area) override;
    // The focus rectangle and a filled circle of radius 6 round each pin, while selected.
    void DrawSelection(DrawContext& dc) override;
    // The symbol at the part's place and orientation, with the stock black pen.
    virtual void DrawSymbol(DrawContext& dc) const {}
    // The name and value texts around the bounding rectangle, in the current font.
    void DrawLabels(DrawContext& dc) const;
    // Grey circles round both pins of an unselected part.
    void DrawPinCircles(DrawContext& dc) const;
    // The value as the labels show it (empty for kinds without a value).
    virtual std::string GetValueText() const { return std::string(); }

    virtual void GetImpedance(CComplex& out, double f) const;
    // What the solver stamps: 1 / impedance, finite for every value and frequency (a part
    // without impedance is a very large conductance, one without a finite one an open).
    virtual CComplex GetAdmittance(double f) const;
    // GetAdmittance at the kAdmittanceBlock frequencies f[0] .., real parts to re and
    // imaginary parts to im: the solver asks once per part for a block of frequencies rather
    // than once per frequency.
    static constexpr int kAdmittanceBlock = 4;
    virtual void GetAdmittances(const double* f, double* re, double* im) const;
    // A new part of the same kind with every field copied; null for unknown kinds.
    virtual std::unique_ptr<ZpPassive> Duplicate() const;
    virtual int GetSymbolLength() const { return 0; }
    int IsVertical() const { return m_orientation; }
    virtual int GetPinDirection(int pin) const;
    virtual char GetNetlistLetter() const { return 'X'; }
    // Fills the part from one netlist line; 0 when the part stays in the network.
    virtual int ReadNetlistLine(const std::string& line);
    // One netlist line without its line break; 0 when it is to be written.
    virtual int WriteNetlistLine(std::string& out) const;

    void SetLabelPosition(int code);
    int GetLabelPosition() const { return m_labelPosition; }
    PartPoint GetPin1Position() const { return {m_x, m_y}; }
    PartPoint GetPin2Position() const;
    // The bounding rectangle of the symbol at the part's place and orientation.
    PartRect GetSymbolRect() const;


    double GetValue() const { return m_value; }
    void SetValue(double v) { m_value = v; }
    double GetReservedValue() const { return m_reservedValue; }
    uint32_t GetNode1() const { return m_node1; }
    uint32_t GetNode2() const { return m_node2; }
    void SetNodes(uint32_t n1, uint32_t n2) {
        m_node1 = n1;
        m_node2 = n2;
    }
    void SetNode1(uint32_t n) { m_node1 = n; }
    void SetNode2(uint32_t n) { m_node2 = n; }
    int32_t GetX() const { return m_x; }
    int32_t GetY() const { return m_y; }
    void SetPosition(int32_t x, int32_t y) {
        m_x = x;
        m_y = y;
    }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    uint8_t GetOrientation() const { return m_orientation; }
    void SetOrientation(uint8_t o) { m_orientation = o; }
    bool IsSelected() const { return selected != 0; }
    void SetSelected(bool on) { selected = on ? 1 : 0; }

    // Copies every field of the base part (drawable flags and rectangle included).
    void CopyPartFrom(const ZpPassive& other);

protected:
    // GetAdmittances through a kind's own GetAdmittance, called without dispatch so that it
    // is inlined into the loop.
    template <class Kind>
    static void FillAdmittances(const Kind& part, const double* f, double* re, double* im) {
        for (int l = 0; l < kAdmittanceBlock; ++l) {
            const CComplex y = part.Kind::GetAdmittance(f[l]);
            re[l] = y.Re();
            im[l] = y.Im();
        }
    }

    // A polyline through the points of a chain of offsets, turned and placed at the anchor.
    void DrawChain(DrawContext& dc, const std::vector<PartPoint>& chain) const;
    // A point of the orientation-0 symbol turned and placed at the anchor.
    PartPoint Place(PartPoint p) const;
    // The value text of the three passive kinds.
    std::string FormatValueText() const;

    // The part's fields as a netlist line carries them.
    NetlistFields GetNetlistFields() const;
    // The corner offsets of the bounding rectangle at orientation 0.
    virtual void GetRectOffsets(PartPoint& first, PartPoint& second) const;
    void SerializeBody(CArchive& ar);

    double m_value = 0.0;
    double m_reservedValue = 1000.0;
    // Nodes are 32 bits while working so that no number wraps into ground; the stored
    // form keeps 16 (the network compacts them before storing).
    uint32_t m_node1 = 0;
    uint32_t m_node2 = 1;
    int32_t m_x = 10;
    int32_t m_y = 10;
    std::string m_name;
    uint8_t m_orientation = 0;
    int32_t m_labelPosition = 0;
};

class ZpResistor : public ZpPassive {
    CALV_DECLARE_CLASS(ZpResistor)
public:
    void DrawSymbol(DrawContext& dc) const override;
    std::string GetValueText() const override { return FormatValueText(); }
    int GetType() const override { return kPartResistor; }
    int GetSymbolLength() const override { return 49; }
    char GetNetlistLetter() const override { return 'R'; }
    void GetImpedance(CComplex& out, double f) const override;
    CComplex GetAdmittance(double f) const override;
    void GetAdmittances(const double* f, double* re, double* im) const override;

protected:
    void GetRectOffsets(PartPoint& first, PartPoint& second) const override;
};

class ZpCapacitor : public ZpPassive {
    CALV_DECLARE_CLASS(ZpCapacitor)
public:
    void DrawSymbol(DrawContext& dc) const override;
    std::string GetValueText() const override { return FormatValueText(); }
    int GetType() const override { return kPartCapacitor; }
    int GetSymbolLength() const override { return 21; }
    char GetNetlistLetter() const override { return 'C'; }
    void GetImpedance(CComplex& out, double f) const override;
    // j w C, so that 0 F or 0 Hz is an open circuit rather than a division by zero.
    CComplex GetAdmittance(double f) const override;
    void GetAdmittances(const double* f, double* re, double* im) const override;

protected:
    void GetRectOffsets(PartPoint& first, PartPoint& second) const override;
};

class ZpInductor : public ZpPassive {
    CALV_DECLARE_CLASS(ZpInductor)
public:
    void DrawSymbol(DrawContext& dc) const override;
    std::string GetValueText() const override { return FormatValueText(); }
    int GetType() const override { return kPartInductor; }
    int GetSymbolLength() const override { return 70; }
    char GetNetlistLetter() const override { return 'L'; }
    void GetImpedance(CComplex& out, double f) const override;
    CComplex GetAdmittance(double f) const override;
    void GetAdmittances(const double* f, double* re, double* im) const override;

protected:
    void GetRectOffsets(PartPoint& first, PartPoint& second) const override;
};

class ZpGenerator : public ZpPassive {
    CALV_DECLARE_CLASS(ZpGenerator)
public:
    void DrawSymbol(DrawContext& dc) const override;
    ZpGenerator();
    int GetType() const override { return kPartGenerator; }
    int GetSymbolLength() const override { return 56; }
    char GetNetlistLetter() const override { return 'V'; }
    void GetImpedance(CComplex& out, double f) const override;
    int GetPinDirection(int pin) const override;

protected:
    void GetRectOffsets(PartPoint& first, PartPoint& second) const override;
};

// A new part of the kind that the type code names (200 to 204); null for other codes.
std::unique_ptr<ZpPassive> CreatePart(int type);
