// An up-down control: two arrow buttons that report +1 (up) or -1 (down).
#pragma once

#include <QWidget>
#include <functional>

class CSpinButton : public QWidget {
    Q_OBJECT
public:
    explicit CSpinButton(QWidget* parent = nullptr);
    void SetRange(int low, int high) {
        m_low = low;
        m_high = high;
    }
    void SetHandler(std::function<void(int delta)> handler) { m_handler = std::move(handler); }
    // What a click on an arrow does.
    void Step(int delta) {
        if (m_handler) m_handler(delta);
    }

private:
    std::function<void(int)> m_handler;
    int m_low = 0;
    int m_high = 1000;
};
