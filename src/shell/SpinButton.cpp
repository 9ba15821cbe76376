/*
 * Builds two stacked arrow buttons and routes their clicks, as well as the Up and Down keys of the
 * buddy edit, through Step, which passes +1 or -1 to the handler. The keys are caught by an event
 * filter on the buddy, installed by SetBuddy, which showEvent calls itself when no buddy is set.
 */
#include "shell/SpinButton.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

CSpinButton::CSpinButton(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* up = new QToolButton(this);
    auto* down = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
    for (QToolButton* arrow : {up, down}) {
        // A held arrow keeps sending clicked, so the handler runs once per repeat.
        arrow->setAutoRepeat(true);
        arrow->setFixedSize(16, 11);
        arrow->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(arrow);
    }
    connect(up, &QToolButton::clicked, this, [this] { Step(1); });
    connect(down, &QToolButton::clicked, this, [this] { Step(-1); });
}

QLineEdit* CSpinButton::Buddy() const { return qobject_cast<QLineEdit*>(m_buddy.data()); }

void CSpinButton::SetBuddy(QLineEdit* edit) {
    // The old edit is released first, so that only one edit is watched. Passing null detaches it,
    // and the next show then looks for a buddy again.
    if (m_buddy) m_buddy->removeEventFilter(this);
    m_buddy = edit;
    if (edit) edit->installEventFilter(this);
}

void CSpinButton::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_buddy || !parentWidget()) return;
    QLineEdit* before = nullptr;
    for (QObject* sibling : parentWidget()->children()) {
        // Children are listed in creation order unless restacked, so stopping here leaves the
        // nearest earlier edit in `before`.
        if (sibling == this) break;
        if (auto* edit = qobject_cast<QLineEdit*>(sibling)) before = edit;
    }
    if (before) SetBuddy(before);
}

bool CSpinButton::eventFilter(QObject* watched, QEvent* event) {
    // While the spin is disabled or has no handler, the keys go on to the edit.
    if (watched == m_buddy && event->type() == QEvent::KeyPress && isEnabled() && m_handler) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
