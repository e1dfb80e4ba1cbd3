#pragma once
// The modal dialogs of the desktop program, behind one interface so that the
// tests can answer them: the two file choices that start a run and the
// message boxes. All calls come from the GUI thread.

#include <optional>
#include <string>

namespace ordomega {

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // The chosen path (UTF-8), or nothing when the dialog was cancelled.
    virtual std::optional<std::string> ChooseDataFile() = 0;
    virtual std::optional<std::string> ChooseReportFile() = 0;
    // A modal message with an empty title and one OK button; returns once it
    // has been dismissed.
    virtual void ShowMessageBox(const std::string& text) = 0;
    // Asked when the main window is closed while an analysis runs. True
    // means: stop the analysis and close the program.
    virtual bool ConfirmStopAnalysis() = 0;
};

}  // namespace ordomega
