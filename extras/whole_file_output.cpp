#include "extras/whole_file_output.h"

#include "io/report_file.h"

namespace ordomega {

void WriteWholeFile(const std::string& path, std::string_view bytes, const std::string& what) {
    // The report's own writer: links are followed, permission bits of an
    // existing file kept, and nothing is left behind when a write fails.
    ReportFile file(path, what + " file");
    file.Append(bytes);
    file.Commit();
}

}  // namespace ordomega
