// The curve of one dataset in a chart: an amplitude pen, a phase pen and which of the two
// curves are drawn. Every point is drawn; a crowded pixel column is one bar from the
// smallest to the largest value of the points that fall into it.
#pragma once

#include <cstdint>

#include "charts/DrawObj.h"
#include "charts/ObjColor.h"
#include "datasets/DataSet.h"

class CSubChart;
class CDataSet;

class CDataLine : public CDrawObj {
    CALV_DECLARE_CLASS(CDataLine)
public:
    explicit CDataLine(CSubChart* owner = nullptr) : m_owner(owner) {}
    CDataLine(const CDataLine&) = delete;
    // Copies the base fields, pens, dataset id and switches; the owner stays.
    CDataLine& operator=(const CDataLine& other);

    void Serialize(CArchive& ar) override;
    void Draw(DrawContext& dc, const DrawRect& plot) override;
    // Tests the amplitude curve only; `code` is not written.
    bool HitTest(DrawPoint point, int* code) const override;
    void DrawSelection(DrawContext& dc) override;
    int GetType() const override { return kPartDataLine; }

    CSubChart* GetOwner() const { return m_owner; }
    void SetOwner(CSubChart* owner) { m_owner = owner; }
    // The dataset shown, looked up from the owner's project root.
    CDataSet* GetDataSet() const;

    CObjColor amplitudePen{0, 1, kPenSolid};
    CObjColor phasePen{0, 1, kPenDot};
    uint32_t datasetId = 0;
    int32_t showPhase = 1;
    int32_t showAmplitude = 1;
    // The blocks of amplitudes and phases that the chart's scaling scanned just before; the
    // next Draw takes its columns' extremes from them and drops them.
    RawBlocks scanned[2];

private:
    CSubChart* m_owner;
};
