#include "io/category_data_reader.h"

#include <algorithm>
#include <string_view>

#include "io/cp932_text.h"
#include "io/line_reader.h"
#include "base/heap_block.h"
#include "base/memory_budget.h"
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
    Reader(DataFile& file, ReportWriter& report)
        : file_(file), report_(report), lines_(file.Descriptor(), file.Path()) {}

    std::optional<CategoryData> Read();

private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw RunError(file_.Path() + ", line " + std::to_string(lines_.LineNumber()) + ": " + what);
    }
    [[noreturn]] void FailAtEnd(const std::string& what) const {
        throw RunError(file_.Path() + ": the file ends " + what);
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
    LineReader lines_;
    Cp932Decoder decoder_;
    std::string raw_;
    std::string text_;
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
    CategoryData data;

    // First pass: the header, then count the data rows. It starts at the
    // file's beginning whatever has been read through the handle before.
    lines_.Rewind();
    SeekSlash(1);
    data.nCat = WholeLineInteger("the number of categories");
    data.NBndry = data.nCat == INT32_MIN ? INT32_MIN : data.nCat - 1;  // K < 2 is refused later
    report_.WriteCategoryCount(data.nCat);

    SeekSlash(2);
    data.nVars = WholeLineInteger("the number of variables");
    if (data.nVars < 0) Fail("the number of variables must not be negative, found " + std::to_string(data.nVars) + ".");
    const std::string namesLine = ReadHeaderLine("the line of variable names");

    SeekSlash(3);
    const std::string flagsLine = ReadHeaderLine("the line of selection flags");
    // Every variable needs its flag, which also bounds nVars by the length
    // of a line before any table of nVars entries is made.
    {
        TokenCursor cursor(flagsLine);
        std::string_view token;
        std::vector<int32_t> flags;
        while (static_cast<int32_t>(flags.size()) < data.nVars && cursor.Next(token)) {
            flags.push_back(TokenInteger(token, "selection flag " + std::to_string(flags.size() + 1)));
        }
        if (static_cast<int32_t>(flags.size()) < data.nVars) {
            Fail("expected " + std::to_string(data.nVars) + " selection flags, one per variable, found " +
                 std::to_string(flags.size()) + ".");
        }
        data.varSelect = std::move(flags);
    }
    {
        TokenCursor cursor(namesLine);
        std::string_view token;
        cursor.Next(token);  // the label of the row-id column
        data.varNames.assign(static_cast<std::size_t>(data.nVars), std::string());
        for (int32_t i = 0; i < data.nVars && cursor.Next(token); ++i) data.varNames[static_cast<std::size_t>(i)] = token;
    }

    SeekSlash(4);
    const std::int64_t marker4Line = lines_.LineNumber();
    int first = -1;
    int64_t rows = 0;
    for (;;) {
        if (!lines_.SkipLine(first)) {
            FailAtEnd("inside the data block that starts after line " + std::to_string(marker4Line) +
                      "; expected a closing line beginning with \"/\" after the last data row.");
        }
        if (first == '/') break;
        if (first < 0) {
            Fail("empty line inside the data block; expected a data row, or a line beginning with \"/\" "
                 "to end the block.");
        }
        if (++rows > INT32_MAX) Fail("the data block holds more rows than can be counted (2147483647).");
    }
    data.M = static_cast<int32_t>(rows);

    for (int32_t flag : data.varSelect) {
        if (flag == 1) ++data.N;
    }
    for (int32_t i = 0; i < data.nVars; ++i) {
        if (data.varSelect[static_cast<std::size_t>(i)] == 1) data.selNames.push_back(data.varNames[static_cast<std::size_t>(i)]);
    }

    // Second pass: the same file from its start, up to the last data row.
    lines_.Rewind();
    for (int marker = 1; marker <= 4; ++marker) SeekSlash(marker);
    if (lines_.LineNumber() != marker4Line) {
        throw RunError(file_.Path() + ": the file changed while it was being read.");
    }
    // The row tables are made at their final size below. A file of millions
    // of short rows must be refused now, not make the system kill the
    // program when the pages run out: per row an id, two row vectors and
    // their heap blocks of all and of the selected codes.
    {
        const std::uint64_t perRow = 4 + 2 * 24 + HeapBlockBytes(4 * static_cast<std::uint64_t>(data.nVars)) +
                                     HeapBlockBytes(4 * static_cast<std::uint64_t>(data.N));
        CheckMemoryAvailable(SaturatingMultiply(perRow, static_cast<std::uint64_t>(data.M)),
                        "the " + std::to_string(data.M) + " data rows of " + file_.Path());
    }
    data.rowId.assign(static_cast<std::size_t>(data.M), 0);
    data.allData.resize(static_cast<std::size_t>(data.M));
    data.XCat.resize(static_cast<std::size_t>(data.M));
    const std::string expectedRow =
        "a row id and " + std::to_string(data.nVars) + (data.nVars == 1 ? " category code" : " category codes");
    int32_t invalidRows = 0;
    for (int32_t j = 0; j < data.M; ++j) {
        if (!lines_.ReadLine(raw_, kMaxLineBytes) || raw_.empty() || raw_[0] == '/') {
            throw RunError(file_.Path() + ": the file changed while it was being read.");
        }
        Decode("a data row");
        TokenCursor cursor(text_);
        std::string_view token;
        if (!cursor.Next(token)) Fail("expected " + expectedRow + ", found no number.");
        data.rowId[static_cast<std::size_t>(j)] = TokenInteger(token, "the row id");
        auto& row = data.allData[static_cast<std::size_t>(j)];
        row.resize(static_cast<std::size_t>(data.nVars));
        int32_t outside = 0;
        for (int32_t i = 0; i < data.nVars; ++i) {
            if (!cursor.Next(token)) {
                Fail("expected " + expectedRow + ", found only " + std::to_string(i) +
                     (i == 1 ? " code." : " codes."));
            }
            const int32_t code = TokenInteger(token, "category code " + std::to_string(i + 1));
            if (code < 1 || code > data.nCat) ++outside;
            row[static_cast<std::size_t>(i)] = code;
        }
        if (outside > 0) {
            // The line exactly as read: a CP932 file's own bytes.
            report_.WriteInvalidRow(lines_.HasUtf8Bom() ? Cp932Encoder().Encode(raw_) : raw_);
            ++invalidRows;
        }
        auto& selected = data.XCat[static_cast<std::size_t>(j)];
        selected.reserve(static_cast<std::size_t>(data.N));
        for (int32_t i = 0; i < data.nVars; ++i) {
            if (data.varSelect[static_cast<std::size_t>(i)] == 1) selected.push_back(row[static_cast<std::size_t>(i)]);
        }
    }
    if (invalidRows > 0) return std::nullopt;
    return data;
}

}  // namespace

std::optional<CategoryData> ReadCategoryData(DataFile& file, ReportWriter& report) {
    if (!file.IsOpen()) throw RunError("The data file " + file.Path() + " is not open.");
    Reader reader(file, report);
    return reader.Read();
}

}  // namespace ordomega
