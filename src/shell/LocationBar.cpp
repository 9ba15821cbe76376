/*
 * Builds a dock around one hosted widget, which the constructor obtains from the maker stored
 * earlier by SetChildMaker.
 */
#include "shell/LocationBar.h"

#include "resources/Strings.h"
#include "shell/ControlIds.h"

namespace {
// A function-local static exists from the first call on, even if that call comes while another
// file's globals are being set up.
CLocationBar::ChildMaker& Maker() {
    static CLocationBar::ChildMaker maker;
    return maker;
}
}  // namespace

void CLocationBar::SetChildMaker(ChildMaker maker) { Maker() = std::move(maker); }

CLocationBar::CLocationBar(QWidget* parent) : QDockWidget(parent) {
    setObjectName("LocationBar");
    SetControlId(this, 32943);
    setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
    setWindowTitle(QString::fromStdString(LoadString(6143)));
    if (Maker()) SetChild(Maker()(this));
}

void CLocationBar::SetChild(QWidget* child) {
    setWidget(child);
    if (child) setMinimumSize(child->sizeHint() + QSize(9, 9));
}

void CLocationBar::OnUpdateCmdUI() {
    if (isFloating() && windowTitle().isEmpty()) setWindowTitle(QString::fromStdString(LoadString(6143)));
}
