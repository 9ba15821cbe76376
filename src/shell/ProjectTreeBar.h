// The docking bar that shows the active document's resource tree. Its size survives between
// runs in the "ProjTreeInfo" settings record.
#pragma once

#include <QDockWidget>
#include <array>
#include <cstdint>
#include <optional>

class CDaxlabDoc;
class CNamed;
class ZcTreeCtrl;

struct ProjTreeInfo {
    int32_t width = 250;
    int32_t height = 100;
    int32_t floating = 0;
    int32_t one = 1;
};

class CProjectTreeBar : public QDockWidget {
    Q_OBJECT
public:
    static constexpr int kMinSize = 25;

    explicit CProjectTreeBar(QWidget* parent = nullptr);

    ZcTreeCtrl* Tree() const { return m_tree; }
    void UpdateTree(CDaxlabDoc* doc, uint32_t id, void* hint);
    bool IsTreeFocused() const;
    CNamed* GetSelectedObject() const;
    static bool IsTreeCommand(uint32_t id);
    // The idle update: title, and a full rebuild when the active document's root changed.
    void OnUpdateCmdUI(CDaxlabDoc* activeDoc);

    int BarWidth() const { return m_width; }
    int BarHeight() const { return m_height; }
    // Stores the size (never below the smallest size) and asks the frame to lay out again.
    void SetSize(int width, int height);
    // The record read from the settings, or the defaults when it is missing or implausible.
    static ProjTreeInfo ReadInfo();
    void WriteInfo();
    static bool DecodeInfo(const uint8_t* bytes, size_t size, ProjTreeInfo& info);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    ZcTreeCtrl* m_tree;
    int m_width = 30;
    int m_height = 30;
};
