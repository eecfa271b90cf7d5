// Thread hand-off on QMetaObject::invokeMethod and QThreadPool.

#include "Threads.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QThreadPool>

void performOnMainThread(std::function<void()> work) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

void detachNewThread(std::function<void()> work) {
    QThreadPool::globalInstance()->start(std::move(work));
}

bool isMainThread() {
    return QCoreApplication::instance() &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}
