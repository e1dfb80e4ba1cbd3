#pragma once
// A user interface that shows nothing and never asks to stop, for the
// benchmarks and fuzzers, which measure or check the computation alone.

#include <memory>
#include <string>

#include "base/user_interface.h"

namespace ordomega::testing {

class SilentUserInterface : public UserInterface {
public:
    std::unique_ptr<ProgressWindow> OpenProgress() override { return std::make_unique<Window>(); }
    void ShowMessageBox(const std::string&) override {}

private:
    struct Window : ProgressWindow {
        void SetMsg(const std::string&) override {}
        void ShowMessage(const std::string&) override {}
    };
};

}  // namespace ordomega::testing
