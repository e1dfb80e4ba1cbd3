#include "gui/gui_user_interface.h"

#include <QCoreApplication>
#include <QThread>

#include "gui/disp_message.h"

namespace ordomega {

namespace {

// The core's handle on one DispMessage window, which lives on the GUI thread.
// Texts from another thread are queued to the window in order; the GUI
// thread's event loop repaints it. Destroying the handle closes the window
// after the texts queued before.
class MarshalledProgressWindow : public ProgressWindow {
public:
    MarshalledProgressWindow(GuiUserInterface& ui, DispMessage* window) : ui_(ui), window_(window) {}

    // Every task of this handle runs before the one that deletes the window
    // (tasks run in order), so the tasks may use the window directly.
    ~MarshalledProgressWindow() override {
        DispMessage* window = window_;
        auto release = [window] { delete window; };
        if (ui_.OnGuiThread())
            release();
        else
            ui_.PostToGuiThread(release);
    }

    void SetMsg(const std::string& str) override {
        DispMessage* window = window_;
        if (ui_.OnGuiThread()) {
            window->SetMsg(QString::fromStdString(str));
            return;
        }
        ui_.PostToGuiThread([window, str] { window->SetMsg(QString::fromStdString(str)); });
    }

    void ShowMessage(const std::string& s) override {
        DispMessage* window = window_;
        if (ui_.OnGuiThread()) {
            window->ShowMessage(QString::fromStdString(s));
            return;
        }
        // The calling thread has no windows of its own, so it has no events
        // to process; the GUI thread's loop shows the text.
        ui_.PostToGuiThread([window, s] { window->Display(QString::fromStdString(s)); });
    }

private:
    GuiUserInterface& ui_;
    DispMessage* window_;
};

}  // namespace

GuiUserInterface::GuiUserInterface(Dialogs& dialogs, QObject* parent)
    : QObject(parent), dialogs_(dialogs) {}

bool GuiUserInterface::OnGuiThread() const { return QThread::currentThread() == thread(); }

void GuiUserInterface::RunOnGuiThread(const std::function<void()>& task) {
    if (OnGuiThread()) {
        task();
        return;
    }
    tasks_.RunAndWait(task);
}

void GuiUserInterface::PostToGuiThread(std::function<void()> task) { tasks_.Post(std::move(task)); }

std::unique_ptr<ProgressWindow> GuiUserInterface::OpenProgress() {
    DispMessage* window = nullptr;
    // The window is shown before the caller goes on, so its load event has
    // emptied the prefix before the caller's SetMsg arrives.
    RunOnGuiThread([&window] {
        window = new DispMessage();
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
    });
    opened_.fetch_add(1);
    return std::make_unique<MarshalledProgressWindow>(*this, window);
}

void GuiUserInterface::ProcessEvents() {
    if (OnGuiThread()) QCoreApplication::processEvents();
}

void GuiUserInterface::ShowMessageBox(const std::string& text) {
    RunOnGuiThread([this, &text] { dialogs_.ShowMessageBox(text); });
}

}  // namespace ordomega
