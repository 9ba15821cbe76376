// An up-down control: two arrow buttons that report +1 (up) or -1 (down). The arrows take
// no keyboard focus; the edit beside it (its buddy) steps with the Up and Down keys instead,
// so Tab goes from field to field.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QLineEdit;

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
    // The edit whose Up and Down keys step. Without one set, the spin takes, when first
    // shown, the last edit created before it in the same parent: the one it stands beside.
    void SetBuddy(QLineEdit* edit);
    QLineEdit* Buddy() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(int)> m_handler;
    QPointer<QObject> m_buddy;  // compared as a plain object: events still come while it is destroyed
    int m_low = 0;
    int m_high = 1000;
};
