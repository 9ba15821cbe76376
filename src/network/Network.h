// The crossover-network resource: an ordered list of source and passive parts and an
// ordered list of driver parts, with the list operations the solver, the editor and the
// insertion tools build on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Named.h"
#include "network/ZpDriver.h"
#include "network/ZpPassive.h"

class CDataSet;
class COpGroup;

// Results of the calculation.
enum CalculateResult : int {
    kCalcDone = 0,
    kCalcNoDriver = 1,      // no driver part, or a driver part without its data
    kCalcNoSource = 2,      // no voltage source
    kCalcBadSources = 3,    // sources that share or short their terminals
    kCalcBadGrid = 4,       // the drivers' responses give no positive frequency step
    kCalcSingular = 5,      // some frequency left part of the circuit undefined
    kCalcTooLarge = 6,      // more nodes than the solver holds
};

// Results of the insertions.
enum InsertResult : int {
    kInsertDone = 0,
    kInsertNoTarget = 1,    // no part to insert at (no parts; no driver part with that id)
    kInsertNoData = 2,      // no impedance data to fit to
    kInsertRefused = 3,     // the parameters give no usable circuit
};

class CNetwork : public CNamed {
    CALV_DECLARE_CLASS(CNetwork)
public:
    static constexpr uint32_t kSchema = 250;
    // Most points a calculation grid may hold.
    static constexpr int kMaxGridPoints = 1000000;

    CNetwork();
    ~CNetwork() override;

    void Serialize(CArchive& ar) override;
    int GetType() const override { return kTypeNetwork; }
    std::unique_ptr<CNamed> Duplicate() const override;
    std::unique_ptr<CNetwork> DuplicateNetwork() const;
    void CopyFrom(const CNamed& source) override;
    size_t GetObjectSize(bool recursive) const override;
    void GetFileFilter(std::string& defaultExtension, std::string& filter) const override;
    // Netlist files: 0 done, 1 cannot open or create, 2 failure while reading or writing.
    int Import(const std::string& path) override;
    int Export(const std::string& path) override;
    // The netlist text of every part (CR LF line ends), and the reading of its lines: both
    // lists are replaced by the parts the lines give.
    std::string WriteNetlist() const;
    void ReadNetlistLines(const std::vector<std::string>& lines);

    // Lists.
    ZpPassive* GetPart(int i) const;
    ZpDriver* GetDriverPart(int i) const {
        return i >= 0 && i < GetDriverCount() ? m_drivers[i].get() : nullptr;
    }
    int GetPartCount() const { return static_cast<int>(m_parts.size()); }
    int GetDriverCount() const { return static_cast<int>(m_drivers.size()); }
    int AddPart(std::unique_ptr<ZpPassive> part);
    int AddDriverPart(std::unique_ptr<ZpDriver> part);
    // Passive parts, then driver parts (not owned).
    std::vector<ZpPassive*> GetAllParts() const;
    void RemoveAllParts();
    void RemovePassiveParts() { m_parts.clear(); }
    void RemoveDriverParts() { m_drivers.clear(); }
    ZpPassive* FindPart(const std::string& name) const;
    ZpPassive* GetSelectedPart() const;
    void SelectPart(ZpPassive* part, bool clearOthers);
    uint32_t GetMaxNode() const;
    int RenumberNodes();
    std::unique_ptr<CNetwork> MakeSubset(bool keepSelected, bool keepUnselected) const;
    void MergeNetwork(const CNetwork& other);
    int CheckDrivers(bool showMessages);
    void SetPartValue(ZpPassive* part, float value);
    float GetPartValue(const ZpPassive* part) const;

    // Switches.
    bool GetMakeTotal() const { return m_makeTotal != 0; }
    bool GetMakeImpedance() const { return m_makeImpedance != 0; }
    bool GetMakeChart() const { return m_makeChart != 0; }
    void SetMakeTotal(bool on) { m_makeTotal = on ? 1 : 0; }
    void SetMakeImpedance(bool on) { m_makeImpedance = on ? 1 : 0; }
    void SetMakeChart(bool on) { m_makeChart = on ? 1 : 0; }
    int GetShowPinCircles() const { return m_showPinCircles; }
    void SetShowPinCircles(int on) { m_showPinCircles = on; }

    // The calculation: writes its datasets through sub-operations of `group` and lists
    // them in `results`. Answers a CalculateResult; on failure nothing has changed.
    int CalculateResponse(COpGroup& group, std::vector<CDataSet*>& results);
    // The Calculate command: the named group on the undo list, the calculation, and the
    // overview chart when the network asks for it.
    int Calculate();

    // Insertions (each renumbers first and last).
    int InsertStockCrossover(bool lowPass, int alignment, int order, float frequency,
                             float resistance);
    int InsertCompensation(uint32_t driverId, bool notch, float frequency, bool useDriver);
    // A new resistor (200), capacitor (201) or inductor (202) on nodes of its own.
    void InsertComponent(int type, float value, const std::string& name);

    // The schematic: every part's symbol and labels, then the wiring of every node.
    void Draw(DrawContext& dc, const DrawRect& area);
    // The first part under the point, driver parts first; its hit code in `code`.
    ZpPassive* HitTest(DrawPoint point, int* code = nullptr) const;
    // Selects exactly the parts whose drawn rectangles lie inside the rectangle.
    void SelectInRect(int x1, int y1, int x2, int y2);
    // Moves the selected parts, keeping positions within 0..32767.
    void MoveSelected(int dx, int dy);
    // The smallest rectangle holding both pins of every (selected) part, and (0, 0).
    DrawRect GetBounds(bool selectedOnly) const;
    // Joins pin `pinA` of `a` and pin `pinB` of `b`: with `merge` every pin on a's node goes
    // to b's node; otherwise both pins get a new node of their own.
    void ConnectPins(ZpPassive* a, int pinA, ZpPassive* b, int pinB, bool merge);

    // Edits of the selection, each an undoable operation; they answer Run's result.
    int EditCopy();
    int EditCut();
    int EditPaste();
    int EditDelete();

private:
    // Node numbers rank-compacted so that the 16-bit stored form keeps every node apart.
    void CompactNodesForStoring();

    int m_showPinCircles = 0;
    std::vector<std::unique_ptr<ZpPassive>> m_parts;
    std::vector<std::unique_ptr<ZpDriver>> m_drivers;
    int32_t m_makeTotal = 1;
    int32_t m_makeImpedance = 0;
    int32_t m_makeChart = 0;
};
