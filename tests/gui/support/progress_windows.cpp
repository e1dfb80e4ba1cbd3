/*
 * Picks the progress windows, hidden ones included, out of Qt's list of top-level widgets and
 * reads their texts from that result.
 */
#include "support/progress_windows.h"

#include <QApplication>
#include <algorithm>

#include "gui/disp_message.h"

namespace ordomega::testing {

std::vector<DispMessage*> ExistingProgressWindows() {
    std::vector<DispMessage*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<DispMessage*>(widget)) windows.push_back(window);
    }
    return windows;
}

std::vector<QString> ProgressTexts() {
    std::vector<QString> texts;
    for (DispMessage* window : ExistingProgressWindows()) texts.push_back(window->Text());
    // Sorting lets a test compare the whole vector whatever order Qt lists the windows in.
    std::sort(texts.begin(), texts.end());
    return texts;
}

}  // namespace ordomega::testing
