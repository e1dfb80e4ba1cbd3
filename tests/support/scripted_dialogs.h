#pragma once
// Dialogs of the desktop programs for tests: each file dialog returns the
// next scripted answer (cancel when none is left), the stop question the next
// scripted answer (no when none is left), and every call is recorded in
// order.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "desktop/dialogs.h"

namespace ordomega::testing {

class ScriptedDialogs : public Dialogs {
public:
    std::deque<std::optional<std::string>> dataFiles;
    std::deque<std::optional<std::string>> reportFiles;
    std::deque<bool> stopAnswers;
    // Called when a message box is shown, before it is dismissed.
    std::function<void(const std::string&)> onMessageBox;
    // Called when the stop question is shown, before it is answered.
    std::function<void()> onStopQuestion;

    // "open", "save", "stop?" and the text of each message box, in order.
    std::vector<std::string> calls;
    std::vector<std::string> messageBoxes;

    std::optional<std::string> ChooseDataFile() override;
    std::optional<std::string> ChooseReportFile() override;
    void ShowMessageBox(const std::string& text) override;
    bool ConfirmStopAnalysis() override;
};

}  // namespace ordomega::testing
