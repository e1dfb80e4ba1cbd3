#pragma once
// The progress windows that are open right now, for tests.

#include <QString>
#include <vector>

namespace ordomega {
class DispMessage;
}

namespace ordomega::testing {

// Every existing DispMessage window, in no particular order.
std::vector<DispMessage*> ExistingProgressWindows();
// The texts of the existing progress windows, sorted.
std::vector<QString> ProgressTexts();

}  // namespace ordomega::testing
