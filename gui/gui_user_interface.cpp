#include "gui/gui_user_interface.h"

#include <QCoreApplication>

#include "gui/disp_message.h"
#include "gui/gui_task_queue.h"

namespace ordomega {

namespace {

// One DispMessage window, shown from the start; its texts are UTF-8.
class QtProgressView : public ProgressView {
public:
    QtProgressView() {
        window_.setAttribute(Qt::WA_DeleteOnClose, false);
        window_.show();
    }

    void SetMsg(const std::string& str) override { window_.SetMsg(QString::fromStdString(str)); }
    void ShowMessage(const std::string& s) override { window_.ShowMessage(QString::fromStdString(s)); }
    void Display(const std::string& s) override { window_.Display(QString::fromStdString(s)); }

private:
    DispMessage window_;
};

}  // namespace

GuiUserInterface::GuiUserInterface(Dialogs& dialogs)
    : DesktopUserInterface(dialogs, std::make_unique<GuiTaskQueue>()) {}

std::unique_ptr<ProgressView> GuiUserInterface::NewProgressView() { return std::make_unique<QtProgressView>(); }

void GuiUserInterface::ProcessEvents() {
    if (OnGuiThread()) QCoreApplication::processEvents();
}

}  // namespace ordomega
