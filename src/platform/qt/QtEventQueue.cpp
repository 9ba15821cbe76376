/*
 * Hands each event to the application object as a queued call, dropping empty events and posts
 * without an application.
 */
#include "platform/qt/QtEventQueue.h"

#include <QCoreApplication>
#include <QMetaObject>

void QtEventQueue::Post(std::function<void()> event) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !event) return;
    QMetaObject::invokeMethod(app, [e = std::move(event)] { e(); }, Qt::QueuedConnection);
}
