#pragma once
// The system's text for an errno value, e.g. "No such file or directory".

#include <string>
#include <system_error>

namespace ordomega {

inline std::string SystemErrorText(int error) { return std::generic_category().message(error); }

}  // namespace ordomega
