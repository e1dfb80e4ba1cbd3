#include "testing/data_file_text.h"

namespace ordomega::testing {

std::string DataFileText(std::int64_t nCat, const std::vector<std::string>& names,
                         const std::vector<std::string>& flags, const std::vector<std::string>& rows,
                         const DataFileStyle& style) {
    const std::string& end = style.lineEnd;
    std::string text = style.title + end + "/ categories" + end + std::to_string(nCat) + end + "/ variables" + end +
                       std::to_string(names.size()) + end + "ID";
    for (const auto& name : names) text.append(" ").append(name);
    text += end + "/ flags" + end;
    for (std::size_t i = 0; i < flags.size(); ++i) text.append(i ? " " : "").append(flags[i]);
    text += end + "/ data" + end;
    for (const auto& row : rows) text.append(row).append(end);
    return text + "/ end" + end;
}

std::vector<std::string> RowTexts(const std::vector<std::vector<std::int32_t>>& codes, std::int64_t firstId) {
    std::vector<std::string> rows;
    rows.reserve(codes.size());
    for (std::size_t j = 0; j < codes.size(); ++j) {
        std::string row = std::to_string(firstId + static_cast<std::int64_t>(j));
        for (std::int32_t code : codes[j]) row.append(" ").append(std::to_string(code));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<std::string> NumberedNames(std::int32_t n, const std::string& prefix) {
    std::vector<std::string> names;
    for (std::int32_t i = 1; i <= n; ++i) names.push_back(prefix + std::to_string(i));
    return names;
}

}  // namespace ordomega::testing
