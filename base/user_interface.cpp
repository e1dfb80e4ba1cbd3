#include "base/user_interface.h"

namespace ordomega {

std::string InputWarningsMessage(const std::vector<std::string>& warnings) {
    std::string text = warnings.size() == 1 ? "The data file was read, but note:" : "The data file was read, but note these points:";
    for (const auto& warning : warnings) text += "\n\n" + warning;
    return text;
}

}  // namespace ordomega
