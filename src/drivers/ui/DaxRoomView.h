// The room view: a room has nothing to draw yet.
#pragma once

#include "shell/DaxlabView.h"

class CDaxRoomView : public CDaxlabView {
    Q_OBJECT
public:
    using CDaxlabView::CDaxlabView;
    void OnDraw(QPainter&, const QRect&) override {}
};
