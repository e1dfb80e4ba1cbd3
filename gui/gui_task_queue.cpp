#include "gui/gui_task_queue.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <cstdint>
#include <system_error>

namespace ordomega {

GuiTaskQueue::GuiTaskQueue(QObject* parent) : QObject(parent) {
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
    notifier_ = new QSocketNotifier(wakeFd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &GuiTaskQueue::Drain);
}

GuiTaskQueue::~GuiTaskQueue() {
    delete notifier_;
    ::close(wakeFd_);
}

void GuiTaskQueue::Wake() {
    const std::uint64_t one = 1;
    // The counter only wakes the loop; it cannot overflow in practice, and a
    // failed write leaves the task for the next wake-up.
    [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
}

void GuiTaskQueue::Drain() {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t got = ::read(wakeFd_, &count, sizeof count);
    RunQueued();
}

}  // namespace ordomega
