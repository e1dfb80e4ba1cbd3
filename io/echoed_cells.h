#pragma once
// The rows that the report's data echo shows, and the texts it shows for
// cells that hold no category code: a missing answer's token as it stands in
// the file, or a spreadsheet cell of a column left out of the analysis. The
// texts are kept for the echoed rows only, so a large file costs no more
// than twenty rows of them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ordomega {

// Row r of M (counted from 0) is echoed when it is among the first ten or
// the last ten.
inline bool IsEchoedRow(int32_t r, int32_t M) { return r < 10 || r >= M - 10; }

// The most rows the echo shows.
inline constexpr int32_t kMaxEchoedRows = 20;

class EchoedCellTexts {
public:
    // Keeps the text of row `row`, variable `var`. Cells are added in row
    // order and, within a row, in variable order. A control character (a
    // line break from a quoted cell, a tab) is kept as "?", so that the
    // echo stays one line per row.
    void Add(int32_t row, int32_t var, std::string_view text);
    // The text of a cell, or nullptr when none was kept.
    const std::string* Find(int32_t row, int32_t var) const;
    bool Empty() const { return cells_.empty(); }

    // The most bytes one kept cell takes (a table that grows by doubling),
    // a long text's own bytes aside; for memory checks made before reading.
    static constexpr std::uint64_t kBytesPerCell = 2 * (8 + sizeof(std::string));

private:
    struct Cell {
        int32_t row, var;
        std::string text;
    };
    std::vector<Cell> cells_;
};

}  // namespace ordomega
