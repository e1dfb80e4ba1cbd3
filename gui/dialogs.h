#pragma once
// The modal dialogs of the desktop program, behind one interface so that the
// tests can answer them. All calls come from the GUI thread.

#include <string>

#include "gui/file_chooser.h"

namespace ordomega {

class Dialogs : public FileChooser {
public:
    // A modal message with an empty title and one OK button; returns once it
    // has been dismissed.
    virtual void ShowMessageBox(const std::string& text) = 0;
    // Asked when the main window is closed while an analysis runs. True
    // means: stop the analysis and close the program.
    virtual bool ConfirmStopAnalysis() = 0;
};

}  // namespace ordomega
