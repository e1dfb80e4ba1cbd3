#pragma once
// The ordered task queue of the Qt desktop program: an event file descriptor
// wakes the GUI thread's event loop, which then runs the queued tasks. (Qt's
// own cross-thread calls would do the same, but their synchronisation is
// hidden from the thread checker; the queue's own mutex keeps every
// hand-over visible to it.)

#include <QObject>

#include "desktop/ordered_task_queue.h"

class QSocketNotifier;

namespace ordomega {

class GuiTaskQueue : public QObject, public OrderedTaskQueue {
    Q_OBJECT
public:
    // Must be built on the GUI thread.
    explicit GuiTaskQueue(QObject* parent = nullptr);
    ~GuiTaskQueue() override;

protected:
    void Wake() override;

private:
    void Drain();

    int wakeFd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace ordomega
