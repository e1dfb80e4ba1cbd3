#pragma once
// The desktop program's choice of the data file and the report file.

#include <optional>
#include <string>

namespace ordomega {

// The two file choices that start a run. An empty result means cancelled.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    virtual std::optional<std::string> ChooseDataFile() = 0;
    virtual std::optional<std::string> ChooseReportFile() = 0;
};

}  // namespace ordomega
