#pragma once
// Writes a small output file (summary, picture) in one piece, the way the
// report is written: the bytes go to a temporary file beside the target,
// which then replaces the target, so a failed write never leaves a
// half-written file behind.

#include <string>
#include <string_view>

namespace ordomega {

// Replaces the file at path by bytes. `what` names the file for the user in
// the RunError thrown when it cannot be written ("JSON summary", "plot").
void WriteWholeFile(const std::string& path, std::string_view bytes, const std::string& what);

}  // namespace ordomega
