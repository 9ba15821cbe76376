// The frame of every resource window: the one place that records which resource it shows.
#pragma once

#include <QMdiSubWindow>
#include <cstdint>
#include <string>

class CDaxlabDoc;
class CDaxlabView;

class CChildFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    CChildFrame(CDaxlabDoc* doc, QWidget* parent = nullptr);
    ~CChildFrame() override;

    uint32_t GetObjectId() const { return m_objectId; }
    const std::string& GetTitle() const { return m_title; }
    // Stores both; the window shows the title at once.
    void SetObject(uint32_t id, const std::string& title);
    CDaxlabDoc* GetDocument() const { return m_doc; }
    CDaxlabView* GetView() const;
    void SetView(CDaxlabView* view);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    CDaxlabDoc* m_doc;
    uint32_t m_objectId = 0;
    std::string m_title = ":Root";
};
