#pragma once
// Hands work from any thread to the GUI thread, in order. The tasks wait in
// a queue of this object, guarded by a standard mutex, and an event file
// descriptor wakes the GUI thread's event loop, which runs them. (Qt's own
// cross-thread calls would do the same, but their synchronisation is hidden
// from the thread checker; this keeps every hand-over visible to it.)

#include <QObject>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

class QSocketNotifier;

namespace ordomega {

class GuiTaskQueue : public QObject {
    Q_OBJECT
public:
    // Must be built on the GUI thread.
    explicit GuiTaskQueue(QObject* parent = nullptr);
    ~GuiTaskQueue() override;

    // Queues task and returns at once. Tasks run on the GUI thread in the
    // order they were queued, whichever threads queued them.
    void Post(std::function<void()> task);
    // Queues task and waits until it has run. Must not be called on the GUI
    // thread.
    void RunAndWait(const std::function<void()>& task);

private:
    void Drain();

    int wakeFd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    std::mutex mutex_;
    std::deque<std::function<void()>> tasks_;
};

}  // namespace ordomega
