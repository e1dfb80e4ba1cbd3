#pragma once
// Splits the lines of a spreadsheet export into records of cells, with the
// quoting of RFC 4180: a cell may be enclosed in double quotes, and then
// holds delimiters, line breaks and doubled quotes ("") standing for one
// quote. Blanks around a cell are not part of it (around a quoted cell too);
// a quote inside an unquoted cell is an ordinary character.
//
// It works on bytes: in UTF-8 and in CP932 neither the quote, the comma,
// the tab, the blank nor a line break occurs inside a multi-byte character,
// so a file can be split before its encoding is known.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ordomega {

// A record that breaks the quoting; the message says what was expected.
class CsvSyntaxError : public std::runtime_error {
public:
    CsvSyntaxError(int32_t cell, int32_t lineOffset, const std::string& what)
        : std::runtime_error(what), cell_(cell), lineOffset_(lineOffset) {}
    int32_t Cell() const { return cell_; }              // counted from 0
    int32_t LineOffset() const { return lineOffset_; }  // lines after the record's first
private:
    int32_t cell_, lineOffset_;
};

class CsvRecordParser {
public:
    // delimiter is ',' or '\t'; a tab is a blank only in comma-separated
    // files. A record of more than maxCells cells is refused as it is read,
    // so that a line of delimiters cannot make a huge table of cells.
    CsvRecordParser(char delimiter, int32_t maxCells) : delimiter_(delimiter), maxCells_(maxCells) {}

    // Starts a new record.
    void Clear();
    // Adds the record's next line (without its line ending). Returns true
    // when the record is complete, false when a quoted cell goes on in the
    // next line; the line break then belongs to the cell as "\n". Throws
    // CsvSyntaxError for text after a closing quote and for too many cells.
    bool AddLine(std::string_view line);
    // True while a quoted cell is open: at the end of the file, its quote
    // was never closed.
    bool InQuotes() const { return state_ == State::kQuoted; }
    // The cell being read, and the line of the record on which it began.
    int32_t CurrentCell() const { return static_cast<int32_t>(cells_.size()); }
    int32_t CurrentCellLineOffset() const { return cellLineOffset_; }

    int32_t CellCount() const { return static_cast<int32_t>(cells_.size()); }
    std::string_view CellText(int32_t i) const {
        const Cell& c = cells_[static_cast<std::size_t>(i)];
        return std::string_view(content_).substr(c.start, c.length);
    }
    // The line of the record (counted from 0) on which cell i began.
    int32_t CellLineOffset(int32_t i) const { return cells_[static_cast<std::size_t>(i)].lineOffset; }
    // Bytes of cell content kept, for the record-length limit (which must
    // stay below 4 GB).
    std::size_t ContentBytes() const { return content_.size(); }

private:
    // Offsets into content_, which a record of at most 4 GB keeps small.
    struct Cell {
        uint32_t start, length;
        int32_t lineOffset;
    };
    // Where the parser stands in the current cell.
    enum class State { kStart, kUnquoted, kQuoted, kAfterQuote };

    bool IsBlank(char c) const { return c == ' ' || (c == '\t' && delimiter_ != '\t'); }
    void BeginCell();
    void EndCell();

    char delimiter_;
    int32_t maxCells_;
    std::string content_;      // the cells' texts, one after the other
    std::vector<Cell> cells_;  // the completed cells of the record
    State state_ = State::kStart;
    std::size_t cellStart_ = 0;  // where the current cell's text begins
    std::size_t cellEnd_ = 0;    // end of its text without trailing blanks
    int32_t lineOffset_ = -1;    // the record's lines so far, minus 1
    int32_t cellLineOffset_ = 0;
};

}  // namespace ordomega
