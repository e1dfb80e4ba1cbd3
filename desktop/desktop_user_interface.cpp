#include "desktop/desktop_user_interface.h"

namespace ordomega {

namespace {

// The core's handle on one progress window, which lives on the GUI thread.
// Texts from another thread are queued to the window in order; the GUI
// thread's loop repaints it. Destroying the handle closes the window after
// the texts queued before.
class MarshalledProgressWindow : public ProgressWindow {
public:
    MarshalledProgressWindow(DesktopUserInterface& ui, std::unique_ptr<ProgressView> view)
        : ui_(ui), view_(view.release()) {}

    // Every task of this handle runs before the one that deletes the window
    // (tasks run in order), so the tasks may use the window directly.
    ~MarshalledProgressWindow() override {
        ProgressView* view = view_;
        auto release = [view] { delete view; };
        if (ui_.OnGuiThread())
            release();
        else
            ui_.PostToGuiThread(release);
    }

    void SetMsg(const std::string& str) override {
        ProgressView* view = view_;
        if (ui_.OnGuiThread()) {
            view->SetMsg(str);
            return;
        }
        ui_.PostToGuiThread([view, str] { view->SetMsg(str); });
    }

    void ShowMessage(const std::string& s) override {
        ProgressView* view = view_;
        if (ui_.OnGuiThread()) {
            view->ShowMessage(s);
            return;
        }
        // The calling thread has no windows of its own, so it has no events
        // to process; the GUI thread's loop shows the text.
        ui_.PostToGuiThread([view, s] { view->Display(s); });
    }

private:
    DesktopUserInterface& ui_;
    ProgressView* view_;  // deleted on the GUI thread
};

}  // namespace

DesktopUserInterface::DesktopUserInterface(Dialogs& dialogs, std::unique_ptr<OrderedTaskQueue> tasks)
    : dialogs_(dialogs), tasks_(std::move(tasks)) {}

void DesktopUserInterface::RunOnGuiThread(const std::function<void()>& task) {
    if (OnGuiThread()) {
        task();
        return;
    }
    tasks_->RunAndWait(task);
}

std::unique_ptr<ProgressWindow> DesktopUserInterface::OpenProgress() {
    std::unique_ptr<ProgressView> view;
    RunOnGuiThread([this, &view] { view = NewProgressView(); });
    opened_.fetch_add(1);
    return std::make_unique<MarshalledProgressWindow>(*this, std::move(view));
}

void DesktopUserInterface::ShowMessageBox(const std::string& text) {
    RunOnGuiThread([this, &text] { dialogs_.ShowMessageBox(text); });
}

}  // namespace ordomega
