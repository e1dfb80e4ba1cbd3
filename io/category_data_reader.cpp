#include "io/category_data_reader.h"

#include <algorithm>
#include <string_view>

#include "io/cp932_text.h"
#include "io/line_reader.h"
#include "base/heap_block.h"
#include "base/memory_budget.h"
#include "base/missing_answer.h"
#include "base/run_error.h"
#include "io/tokenizer.h"

namespace ordomega {

namespace {

// What each marker line introduces, for messages.
constexpr const char* kMarkerPurpose[4] = {"the number of categories", "the number of variables",
                                           "the selection flags", "the data rows"};

std::string Quoted(std::string_view text) {
    constexpr std::size_t kShown = 40;
    bool cut = false;
    if (text.size() > kShown) {
        std::size_t end = kShown;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;  // whole characters
        text = text.substr(0, end);
        cut = true;
    }
    std::string quoted(1, '"');
    quoted.append(text);
    quoted.append(cut ? "...\"" : "\"");
    return quoted;
}

class Reader {
public:
    Reader(DataFile& file, ReportWriter& report, const MissingTokens& missing)
        : file_(file), report_(report), missing_(missing), lines_(file.Descriptor(), file.Path()) {}

    std::optional<CategoryData> Read();

private:
    // The steps of Read, in their order. The first pass reads the header and
    // counts the rows; the second reads the rows into tables of final size.
    void ReadHeader();
    void ReadCategoryCount();
    void ReadVariableCount();
    void ReadSelectionFlags(const std::string& flagsLine);
    void AssignVariableNames(const std::string& namesLine);
    void CountDataRows();
    void SelectVariables();
    void ReturnToDataBlock();
    void CheckRowTablesFit() const;
    // Returns the number of rows holding a code outside 1..nCat.
    int32_t ReadDataRows();
    // Reads the next data row's line into raw_ and decodes it into text_.
    void ReadRowLine();
    // Reads row j's id and codes from text_ into the tables; returns how
    // many codes lie outside 1..nCat.
    int32_t ParseRow(int32_t j, const std::string& expectedRow);
    void ReportInvalidRow();
    void SelectCodes(int32_t j);

    // Missing answers, only when some tokens are declared as no answer.
    void CheckMissingCodesAreNoCategories();
    bool IsMissingToken(std::string_view token) const;
    // Keeps row j's missing answer of variable i: its text, if the row is
    // echoed, and its counts.
    void NoteMissingAnswer(int32_t j, int32_t i, std::string_view token);
    void ReportMissingAnswers();

    [[noreturn]] void Fail(const std::string& what) const {
        throw RunError(file_.Path() + ", line " + std::to_string(lines_.LineNumber()) + ": " + what);
    }
    [[noreturn]] void FailAtEnd(const std::string& what) const {
        throw RunError(file_.Path() + ": the file ends " + what);
    }
    [[noreturn]] void FailChanged() const {
        throw RunError(file_.Path() + ": the file changed while it was being read.");
    }
    void SeekSlash(int marker);
    // Reads the line directly after a marker or header line and decodes it.
    std::string ReadHeaderLine(const std::string& expected);
    // Decodes the raw bytes of the line just read into text_.
    void Decode(const std::string& expected);
    int32_t WholeLineInteger(const std::string& expected);
    int32_t TokenInteger(std::string_view token, const std::string& what);

    DataFile& file_;
    ReportWriter& report_;
    const MissingTokens& missing_;
    LineReader lines_;
    Cp932Decoder decoder_;
    std::string raw_;
    std::string text_;
    CategoryData data_;
    std::int64_t marker4Line_ = 0;  // line number of the data block's marker
    std::vector<int32_t> missingPerVar_;  // missing answers per variable
    int32_t selectedMissingInRow_ = 0;    // missing selected answers of the row
};

void Reader::SeekSlash(int marker) {
    int first = -1;
    while (lines_.SkipLine(first)) {
        if (first == '/') return;
    }
    FailAtEnd("before marker line " + std::to_string(marker) + " (a line beginning with \"/\" before " +
              kMarkerPurpose[marker - 1] + ").");
}

void Reader::Decode(const std::string& expected) {
    if (raw_.find('\0') != std::string::npos) {
        Fail("the line holds a NUL byte; expected " + expected + " as plain text.");
    }
    if (lines_.HasUtf8Bom()) {
        if (!IsValidUtf8(raw_)) Fail("the line holds bytes that are not valid UTF-8 text (the file starts with a UTF-8 byte-order mark).");
        text_ = raw_;
        return;
    }
    auto decoded = decoder_.Decode(raw_);
    if (!decoded) Fail("the line holds bytes that are not valid CP932 (Shift_JIS) text.");
    text_ = std::move(*decoded);
}

std::string Reader::ReadHeaderLine(const std::string& expected) {
    if (!lines_.ReadLine(raw_, kMaxLineBytes)) FailAtEnd("where " + expected + " was expected.");
    if (!raw_.empty() && raw_[0] == '/') {
        Fail("expected " + expected + ", found a marker line beginning with \"/\".");
    }
    Decode(expected);
    return text_;
}

int32_t Reader::WholeLineInteger(const std::string& expected) {
    const std::string line = ReadHeaderLine(expected);
    auto value = ParseInt32(line);
    if (!value) Fail("expected " + expected + " as a whole number (signed 32-bit), found " + Quoted(line) + ".");
    return *value;
}

int32_t Reader::TokenInteger(std::string_view token, const std::string& what) {
    auto value = ParseInt32(token);
    if (!value) Fail(what + " must be a whole number (signed 32-bit), found " + Quoted(token) + ".");
    return *value;
}

std::optional<CategoryData> Reader::Read() {
    // First pass: the header, then count the data rows. It starts at the
    // file's beginning whatever has been read through the handle before.
    lines_.Rewind();
    ReadHeader();
    CountDataRows();
    SelectVariables();

    // Second pass: the same file from its start, up to the last data row.
    ReturnToDataBlock();
    CheckRowTablesFit();
    const int32_t invalidRows = ReadDataRows();
    if (missing_.Any()) ReportMissingAnswers();
    if (invalidRows > 0) return std::nullopt;
    return std::move(data_);
}

void Reader::ReadHeader() {
    SeekSlash(1);
    ReadCategoryCount();
    SeekSlash(2);
    ReadVariableCount();
    const std::string namesLine = ReadHeaderLine("the line of variable names");
    SeekSlash(3);
    ReadSelectionFlags(ReadHeaderLine("the line of selection flags"));
    AssignVariableNames(namesLine);
}

void Reader::ReadCategoryCount() {
    data_.nCat = WholeLineInteger("the number of categories");
    data_.NBndry = data_.nCat == INT32_MIN ? INT32_MIN : data_.nCat - 1;  // K < 2 is refused later
    report_.WriteCategoryCount(data_.nCat);
    if (missing_.Any()) CheckMissingCodesAreNoCategories();
}

void Reader::ReadVariableCount() {
    data_.nVars = WholeLineInteger("the number of variables");
    if (data_.nVars < 0) Fail("the number of variables must not be negative, found " + std::to_string(data_.nVars) + ".");
}

// Every variable needs its flag, which also bounds nVars by the length of a
// line before any table of nVars entries is made.
void Reader::ReadSelectionFlags(const std::string& flagsLine) {
    TokenCursor cursor(flagsLine);
    std::string_view token;
    std::vector<int32_t> flags;
    while (static_cast<int32_t>(flags.size()) < data_.nVars && cursor.Next(token)) {
        flags.push_back(TokenInteger(token, "selection flag " + std::to_string(flags.size() + 1)));
    }
    if (static_cast<int32_t>(flags.size()) < data_.nVars) {
        Fail("expected " + std::to_string(data_.nVars) + " selection flags, one per variable, found " +
             std::to_string(flags.size()) + ".");
    }
    data_.varSelect = std::move(flags);
}

// Missing names stay empty; names after the last variable are ignored.
void Reader::AssignVariableNames(const std::string& namesLine) {
    TokenCursor cursor(namesLine);
    std::string_view token;
    cursor.Next(token);  // the label of the row-id column
    data_.varNames.assign(static_cast<std::size_t>(data_.nVars), std::string());
    for (int32_t i = 0; i < data_.nVars && cursor.Next(token); ++i) data_.varNames[static_cast<std::size_t>(i)] = token;
}

// Counts the lines between marker 4 and the closing marker, without keeping
// them: the tables are made once the count is known.
void Reader::CountDataRows() {
    SeekSlash(4);
    marker4Line_ = lines_.LineNumber();
    int first = -1;
    int64_t rows = 0;
    for (;;) {
        if (!lines_.SkipLine(first)) {
            FailAtEnd("inside the data block that starts after line " + std::to_string(marker4Line_) +
                      "; expected a closing line beginning with \"/\" after the last data row.");
        }
        if (first == '/') break;
        if (first < 0) {
            Fail("empty line inside the data block; expected a data row, or a line beginning with \"/\" "
                 "to end the block.");
        }
        if (++rows > INT32_MAX) Fail("the data block holds more rows than can be counted (2147483647).");
    }
    data_.M = static_cast<int32_t>(rows);
}

void Reader::SelectVariables() {
    for (int32_t flag : data_.varSelect) {
        if (flag == 1) ++data_.N;
    }
    for (int32_t i = 0; i < data_.nVars; ++i) {
        if (data_.varSelect[static_cast<std::size_t>(i)] == 1) data_.selNames.push_back(data_.varNames[static_cast<std::size_t>(i)]);
    }
}

void Reader::ReturnToDataBlock() {
    lines_.Rewind();
    for (int marker = 1; marker <= 4; ++marker) SeekSlash(marker);
    if (lines_.LineNumber() != marker4Line_) FailChanged();
}

// The row tables are made at their final size. A file of millions of short
// rows must be refused now, not make the system kill the program when the
// pages run out: per row an id, two row vectors and their heap blocks of all
// and of the selected codes.
void Reader::CheckRowTablesFit() const {
    const std::uint64_t perRow = 4 + 2 * 24 + HeapBlockBytes(4 * static_cast<std::uint64_t>(data_.nVars)) +
                                 HeapBlockBytes(4 * static_cast<std::uint64_t>(data_.N));
    std::uint64_t need = SaturatingMultiply(perRow, static_cast<std::uint64_t>(data_.M));
    if (missing_.Any()) {
        // The echoed rows' missing tokens; each is a token of a line that
        // fits into kMaxLineBytes.
        const std::uint64_t echoed = static_cast<std::uint64_t>(std::min(data_.M, kMaxEchoedRows));
        need += SaturatingMultiply(echoed * EchoedCellTexts::kBytesPerCell, static_cast<std::uint64_t>(data_.nVars));
    }
    CheckMemoryAvailable(need, "the " + std::to_string(data_.M) + " data rows of " + file_.Path());
}

int32_t Reader::ReadDataRows() {
    data_.rowId.assign(static_cast<std::size_t>(data_.M), 0);
    data_.allData.resize(static_cast<std::size_t>(data_.M));
    data_.XCat.resize(static_cast<std::size_t>(data_.M));
    if (missing_.Any()) missingPerVar_.assign(static_cast<std::size_t>(data_.nVars), 0);
    const std::string expectedRow =
        "a row id and " + std::to_string(data_.nVars) + (data_.nVars == 1 ? " category code" : " category codes");
    int32_t invalidRows = 0;
    for (int32_t j = 0; j < data_.M; ++j) {
        ReadRowLine();
        if (ParseRow(j, expectedRow) > 0) {
            ReportInvalidRow();
            ++invalidRows;
        }
        SelectCodes(j);
        if (data_.N > 0 && selectedMissingInRow_ == data_.N) ++data_.missing.wholeRows;
    }
    return invalidRows;
}

void Reader::ReadRowLine() {
    if (!lines_.ReadLine(raw_, kMaxLineBytes) || raw_.empty() || raw_[0] == '/') FailChanged();
    Decode("a data row");
}

int32_t Reader::ParseRow(int32_t j, const std::string& expectedRow) {
    TokenCursor cursor(text_);
    std::string_view token;
    if (!cursor.Next(token)) Fail("expected " + expectedRow + ", found no number.");
    data_.rowId[static_cast<std::size_t>(j)] = TokenInteger(token, "the row id");
    auto& row = data_.allData[static_cast<std::size_t>(j)];
    row.resize(static_cast<std::size_t>(data_.nVars));
    int32_t outside = 0;
    selectedMissingInRow_ = 0;
    for (int32_t i = 0; i < data_.nVars; ++i) {
        if (!cursor.Next(token)) {
            Fail("expected " + expectedRow + ", found only " + std::to_string(i) + (i == 1 ? " code." : " codes."));
        }
        if (missing_.Any() && IsMissingToken(token)) {
            row[static_cast<std::size_t>(i)] = kMissingAnswer;
            NoteMissingAnswer(j, i, token);
            continue;
        }
        const int32_t code = TokenInteger(token, "category code " + std::to_string(i + 1));
        if (code < 1 || code > data_.nCat) ++outside;
        row[static_cast<std::size_t>(i)] = code;
    }
    return outside;
}

// The line exactly as read: a CP932 file's own bytes.
void Reader::ReportInvalidRow() {
    report_.WriteInvalidRow(lines_.HasUtf8Bom() ? Cp932Encoder().Encode(raw_) : raw_);
}

void Reader::SelectCodes(int32_t j) {
    const auto& row = data_.allData[static_cast<std::size_t>(j)];
    auto& selected = data_.XCat[static_cast<std::size_t>(j)];
    selected.reserve(static_cast<std::size_t>(data_.N));
    for (int32_t i = 0; i < data_.nVars; ++i) {
        if (data_.varSelect[static_cast<std::size_t>(i)] == 1) selected.push_back(row[static_cast<std::size_t>(i)]);
    }
}

// A declared code among 1..K would make the same code an answer and no
// answer.
void Reader::CheckMissingCodesAreNoCategories() {
    if (auto code = missing_.CodeWithin(1, data_.nCat)) {
        Fail("the number of categories is " + std::to_string(data_.nCat) + ", so the missing-answer code " +
             std::to_string(*code) + " would also be an answer; choose a code outside 1 to " +
             std::to_string(data_.nCat) + ".");
    }
}

bool Reader::IsMissingToken(std::string_view token) const {
    const auto value = ParseInt32(token);
    return value ? missing_.HasCode(*value) : missing_.HasText(token);
}

// Counted as read: an invalid code 0 is stored as kMissingAnswer too.
void Reader::NoteMissingAnswer(int32_t j, int32_t i, std::string_view token) {
    if (IsEchoedRow(j, data_.M)) data_.echoTexts.Add(j, i, token);
    ++missingPerVar_[static_cast<std::size_t>(i)];
    if (data_.varSelect[static_cast<std::size_t>(i)] == 1) ++selectedMissingInRow_;
}

void Reader::ReportMissingAnswers() {
    MissingAnswers& m = data_.missing;
    m.tokens = missing_.Names();
    for (int32_t i = 0; i < data_.nVars; ++i) {
        if (data_.varSelect[static_cast<std::size_t>(i)] != 1) continue;
        m.perItem.push_back(missingPerVar_[static_cast<std::size_t>(i)]);
        m.answers += missingPerVar_[static_cast<std::size_t>(i)];
    }
    report_.WriteMissingAnswers(m);
}

}  // namespace

std::optional<CategoryData> ReadCategoryData(DataFile& file, ReportWriter& report, const MissingTokens& missing) {
    if (!file.IsOpen()) throw RunError("The data file " + file.Path() + " is not open.");
    Reader reader(file, report, missing);
    return reader.Read();
}

}  // namespace ordomega
