// Thread hand-off on QMetaObject::invokeMethod and QThreadPool.
//
// The work itself passes between threads through queues under a std::mutex, not inside Qt's
// events and runnables: Qt's own locking is invisible to ThreadSanitizer (the system's Qt is not
// built for it), while this mutex orders everything the sending thread wrote before the hand-off
// before everything the work reads.

#include "Threads.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QThreadPool>
#include <deque>
#include <mutex>

namespace {

class WorkQueue {
public:
    void push(std::function<void()> work) {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
    }
    // Each push is followed by one call that takes one piece of work, in order.
    std::function<void()> take() {
        std::lock_guard lock(mutex_);
        std::function<void()> work = std::move(queue_.front());
        queue_.pop_front();
        return work;
    }

private:
    std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
};

WorkQueue& mainThreadWork() {
    static WorkQueue queue;
    return queue;
}

WorkQueue& workerWork() {
    static WorkQueue queue;
    return queue;
}

}  // namespace

void performOnMainThread(std::function<void()> work) {
    if (!QCoreApplication::instance()) return;  // no event loop will ever run it
    mainThreadWork().push(std::move(work));
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { mainThreadWork().take()(); }, Qt::QueuedConnection);
}

void detachNewThread(std::function<void()> work) {
    workerWork().push(std::move(work));
    QThreadPool::globalInstance()->start([] { workerWork().take()(); });
}

bool isMainThread() {
    return QCoreApplication::instance() &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}
