#include "support/scripted_dialogs.h"

namespace ordomega::testing {

namespace {
std::optional<std::string> Next(std::deque<std::optional<std::string>>& answers) {
    if (answers.empty()) return std::nullopt;
    std::optional<std::string> answer = answers.front();
    answers.pop_front();
    return answer;
}
}  // namespace

std::optional<std::string> ScriptedDialogs::ChooseDataFile() {
    calls.push_back("open");
    return Next(dataFiles);
}

std::optional<std::string> ScriptedDialogs::ChooseReportFile() {
    calls.push_back("save");
    return Next(reportFiles);
}

void ScriptedDialogs::ShowMessageBox(const std::string& text) {
    calls.push_back(text);
    messageBoxes.push_back(text);
    if (onMessageBox) onMessageBox(text);
}

bool ScriptedDialogs::ConfirmStopAnalysis() {
    calls.push_back("stop?");
    if (onStopQuestion) onStopQuestion();
    if (stopAnswers.empty()) return false;
    const bool answer = stopAnswers.front();
    stopAnswers.pop_front();
    return answer;
}

}  // namespace ordomega::testing
