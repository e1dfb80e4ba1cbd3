#pragma once
// The user interface of the command line: messages become lines on standard
// output (warnings on standard error); progress windows stay silent. Ctrl-C
// asks the run to stop.

#include <memory>
#include <string>

#include "app/user_interface.h"

namespace ordomega::cli {

class ConsoleUserInterface : public UserInterface {
public:
    ConsoleUserInterface();
    std::unique_ptr<ProgressWindow> OpenProgress() override;
    void ShowMessageBox(const std::string& text) override;
    void ShowWarningBox(const std::string& text) override;
    bool StopRequested() const override;
};

}  // namespace ordomega::cli
