#pragma once
// Hands work from any thread to the GUI thread, in order. The tasks wait in
// a queue guarded by a standard mutex, so that every hand-over is visible to
// the thread checker; the window toolkit's side only wakes the GUI thread's
// loop (Wake) and has it run what is queued (RunQueued).

#include <deque>
#include <functional>
#include <mutex>

namespace ordomega {

class OrderedTaskQueue {
public:
    virtual ~OrderedTaskQueue() = default;
    OrderedTaskQueue(const OrderedTaskQueue&) = delete;
    OrderedTaskQueue& operator=(const OrderedTaskQueue&) = delete;

    // Queues task and returns at once. Tasks run on the GUI thread in the
    // order they were queued, whichever threads queued them.
    void Post(std::function<void()> task);
    // Queues task and waits until it has run; rethrows what it threw. Must
    // not be called on the GUI thread.
    void RunAndWait(const std::function<void()>& task);

protected:
    OrderedTaskQueue() = default;
    // Makes the GUI thread's loop call RunQueued soon. Called once for every
    // task queued, from the thread that queued it.
    virtual void Wake() = 0;
    // On the GUI thread: runs the queued tasks one at a time until none is
    // left. A task may open a modal dialog, whose own loop then runs the
    // tasks queued meanwhile, still in order. What a task throws is dropped:
    // the loop must not see it, and the posted tasks (window texts) have
    // nobody to report it to.
    void RunQueued();

private:
    std::mutex mutex_;
    std::deque<std::function<void()>> tasks_;
};

}  // namespace ordomega
