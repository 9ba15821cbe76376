// A loudspeaker box: two chambers, the driver in the first, the frequency grid, and the five
// responses simulated into datasets named after it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/Named.h"
#include "drivers/EnclosureModel.h"

class CDataSet;
class CDriver;
class COpGroup;

struct ChamberRecord {
    int32_t InUse = 1;       // 16 bits in the file
    int32_t RoundPort = 1;   // 16 bits in the file
    int32_t HasPort = 0;     // 16 bits in the file
    float Volume = 0.01f;    // cubic metre
    float PortLength = 0.03f;  // metre
    float PortRadius = 0.03f;  // metre
    float PortHeight = 0.02f;  // metre (stored; the simulation uses the radius)
    float PortWidth = 0.02f;   // metre
    float PortQ = 7.0f;
    float DampingQ = 100.0f;
    float LeakageQ = 100.0f;
    float SeriesResistance = 0.0f;  // ohm
    uint32_t DriverId = 0;

    void Serialize(CArchive& ar);
    bool operator==(const ChamberRecord&) const = default;
};

class CEnclosure : public CGraphed {
    CALV_DECLARE_CLASS(CEnclosure)
public:
    static constexpr uint32_t kSchema = 230;
    static constexpr const char* kCompareName = "Compare";

    CEnclosure();
    ~CEnclosure() override;

    void Serialize(CArchive& ar) override;
    int GetType() const override { return kTypeEnclosure; }
    std::unique_ptr<CNamed> Duplicate() const override;
    void CopyFrom(const CNamed& source) override;
    // A frequency chart of the frequency response (computed first when there is none yet);
    // no chart when there is no response. Answers 1.
    int CreateChart(CNamed* source) override;

    // The name suffix (with its point) of a response kind, and the "EnclosureInfo" bit that
    // selects it.
    static const char* ResponseSuffix(int kind);
    static uint32_t ResponseBit(int kind);
    // Whether the "EnclosureInfo" switches select a kind.
    static bool IsResponseSelected(int kind);

    // One undoable "Edit Properties" step: the new contents and the recomputed responses.
    int ApplyEdit(std::unique_ptr<CEnclosure> copy);
    // The selected response datasets, found or created beside the enclosure (not undoable);
    // the others are null.
    void FindResponseDatasets(CDataSet* out[kResponseKinds]);
    // Recomputes the responses in place, without undo.
    virtual void Calculate();
    // Recomputes the responses as sub-operations of `group`.
    virtual void CalculateWithUndo(COpGroup* group);
    // 1 when the responses were computed into the datasets of `out` that exist, 0 when not
    // (no driver, an unusable grid or values); then nothing is touched.
    int ComputeResponses(CDataSet* out[kResponseKinds]);
    // The "Compare" companion in the "System" folder: 0 made, 1 no "System" folder, 2 none
    // found or made.
    int MakeCompare();
    int RecalculateCompare();
    // The companion, while it exists.
    CEnclosure* GetCompareEnclosure() const;

    // The driver the first chamber names, when it exists.
    CDriver* FindDriver() const;

    uint32_t ResponseId = 0;  // not stored
    ChamberRecord Chamber1;
    ChamberRecord Chamber2;
    int32_t InheritRange = 0;
    float RangeStart = 20.0f;
    float RangeStep = 1.0f;
    int32_t RangePoints = 980;

private:
    // Adds a line for the frequency response to the chart when the chart lacks one.
    void AddResponseLine(const CDataSet* response);

    // The companion by id: it lives in the project, which may delete it.
    uint32_t m_compareId = 0;
};
