#include "io/csv_record_parser.h"

namespace ordomega {

void CsvRecordParser::Clear() {
    content_.clear();
    cells_.clear();
    state_ = State::kStart;
    lineOffset_ = -1;
}

void CsvRecordParser::BeginCell() {
    state_ = State::kStart;
    cellStart_ = cellEnd_ = content_.size();
    cellLineOffset_ = lineOffset_;
}

void CsvRecordParser::EndCell() {
    if (cells_.size() >= static_cast<std::size_t>(maxCells_)) {
        throw CsvSyntaxError(CurrentCell(), lineOffset_,
                             "the row has more than " + std::to_string(maxCells_) + " cells");
    }
    content_.resize(cellEnd_);  // drops an unquoted cell's trailing blanks
    cells_.push_back({static_cast<uint32_t>(cellStart_), static_cast<uint32_t>(cellEnd_ - cellStart_), cellLineOffset_});
}

bool CsvRecordParser::AddLine(std::string_view line) {
    ++lineOffset_;
    if (state_ == State::kQuoted) {
        content_ += '\n';
    } else {
        BeginCell();
    }
    for (std::size_t p = 0; p < line.size(); ++p) {
        const char c = line[p];
        switch (state_) {
            case State::kStart:
                if (IsBlank(c)) break;
                if (c == '"') {
                    state_ = State::kQuoted;
                } else if (c == delimiter_) {
                    EndCell();
                    BeginCell();
                } else {
                    // An unquoted cell runs to the next delimiter: taken
                    // whole, without its trailing blanks.
                    std::size_t end = line.find(delimiter_, p);
                    if (end == std::string_view::npos) end = line.size();
                    std::size_t last = end;
                    while (last > p && IsBlank(line[last - 1])) --last;
                    content_.append(line.substr(p, last - p));
                    cellEnd_ = content_.size();
                    state_ = State::kUnquoted;
                    p = end - 1;  // the delimiter, if any, comes next
                }
                break;
            case State::kUnquoted:
                if (c == delimiter_) {
                    EndCell();
                    BeginCell();
                } else {
                    content_ += c;
                    if (!IsBlank(c)) cellEnd_ = content_.size();
                }
                break;
            case State::kQuoted:
                if (c != '"') {
                    content_ += c;
                } else if (p + 1 < line.size() && line[p + 1] == '"') {
                    content_ += '"';
                    ++p;
                } else {
                    state_ = State::kAfterQuote;
                    cellEnd_ = content_.size();
                }
                break;
            case State::kAfterQuote:
                if (IsBlank(c)) break;
                if (c != delimiter_) {
                    throw CsvSyntaxError(CurrentCell(), lineOffset_,
                                         "expected a delimiter or the end of the line after the closing quote");
                }
                EndCell();
                BeginCell();
                break;
        }
    }
    if (state_ == State::kQuoted) return false;
    EndCell();
    return true;
}

}  // namespace ordomega
