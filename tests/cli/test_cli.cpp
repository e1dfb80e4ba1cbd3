// ordomega-cli: arguments, exit statuses, and one clear line for every file
// that cannot be used.

#include <gtest/gtest.h>

#include "support/cli_runner.h"
#include "support/test_files.h"

namespace ordomega {
namespace {

using testing::ReadFileBytes;
using testing::RunCli;
using testing::TempDir;
using testing::TestDataPath;

TEST(Cli, UsageHelpAndVersion) {
    const std::vector<std::string> bad[] = {{}, {"data.txt"}, {"a", "b", "c"}, {"--frobnicate", "a", "b"}, {"--help=yes"},
                                           {"--missing", "9,N/A", "a", "b"}, {"--missing", "a", "b"}};
    for (const auto& args : bad) {
        const auto r = RunCli(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("ordomega-cli: "), std::string::npos);
        EXPECT_NE(r.err.find("see --help"), std::string::npos);
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    auto r = RunCli({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("Usage: ordomega-cli [OPTIONS] DATA_FILE REPORT_FILE\n", 0), 0u);
    EXPECT_NE(r.out.find("Exit status:"), std::string::npos);
    // Every line fits an 80-column terminal.
    for (std::size_t start = 0, end; (end = r.out.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 79u) << r.out.substr(start, end - start);
    r = RunCli({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string("ordomega-cli ") + ORDOMEGA_VERSION + "\n");
}

TEST(Cli, ACompleteReportExitsWithZeroAndSaysSavedOnly) {
    TempDir dir;
    const std::string report = dir.File("report.txt");
    const auto r = RunCli({TestDataPath("golden_k3.txt"), report});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, report + " was saved.\n");
    // Only the convergence diagnostics: no progress when standard error is no
    // terminal.
    EXPECT_EQ(r.err.rfind("Convergence diagnostics (not part of the report):\n", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find("isimu"), std::string::npos) << r.err;
}

TEST(Cli, InvalidDataSavesTheRowsAndExitsWithOne) {
    TempDir dir;
    const std::string data = dir.Write("data.txt", ReadFileBytes(TestDataPath("two_invalid_rows.txt")));
    const std::string report = dir.File("report.txt");
    const auto r = RunCli({data, report});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Invalid Data Value\n");
    EXPECT_EQ(r.out, report + " was saved.\n");
    const std::string bytes = ReadFileBytes(report);
    EXPECT_EQ(bytes.substr(0, 18 + data.size() + 2), "Input data file..." + data + "\r\n");
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 7);
}

TEST(Cli, FilesThatBreakTheLayoutEndWithOneClearLine) {
    // Header lines 1..8 before the data rows; the rows start at line 9.
    const std::string header = "/\n4\n/\n3\nID a b c\n/\n1 1 1\n/\n";
    struct Case {
        std::string name;
        std::string bytes;
        std::string message;  // after "<path>"
    };
    const Case cases[] = {
        {"empty file", "", ": the file ends before marker line 1"},
        {"no marker", "just a title\n4\n", ": the file ends before marker line 1 (a line beginning with \"/\" before the number of categories)."},
        {"missing marker 3", "/\n4\n/\n1\nID a\n1\n", ": the file ends before marker line 3"},
        {"count not an integer", "/\nfour\n", ", line 2: expected the number of categories as a whole number (signed 32-bit), found \"four\"."},
        {"count is a marker", "/\n/ 4\n", ", line 2: expected the number of categories, found a marker line beginning with \"/\"."},
        {"count too big", "/\n4294967297\n", ", line 2: expected the number of categories as a whole number (signed 32-bit)"},
        {"names missing", "/\n4\n/\n3\n", ": the file ends where the line of variable names was expected."},
        {"negative variable count", "/\n4\n/\n-2\nID a b\n", ", line 4: the number of variables must not be negative, found -2."},
        {"too few flags", "/\n4\n/\n3\nID a b c\n/\n1 1\n/\n/\n", ", line 7: expected 3 selection flags, one per variable, found 2."},
        {"huge variable count", "/\n4\n/\n2000000000\nID a\n/\n1 1\n/\n/\n", ", line 7: expected 2000000000 selection flags"},
        {"flag not an integer", "/\n4\n/\n3\nID a b c\n/\n1 yes 1\n/\n/\n", ", line 7: selection flag 2 must be a whole number (signed 32-bit), found \"yes\"."},
        {"missing code", header + "1 1 2\n/\n", ", line 9: expected a row id and 3 category codes, found only 2 codes."},
        {"blank row", header + " \t \n/\n", ", line 9: expected a row id and 3 category codes, found no number."},
        {"row id not an integer", header + "1.5 1 2 3\n/\n", ", line 9: the row id must be a whole number (signed 32-bit), found \"1.5\"."},
        {"code outside 32 bits", header + "1 1 2 3\n2 1 -2147483649 3\n/\n", ", line 10: category code 2 must be a whole number (signed 32-bit), found \"-2147483649\"."},
        {"empty line in the data", header + "1 1 2 3\n\n2 1 2 3\n/\n", ", line 10: empty line inside the data block"},
        {"no end line", header + "1 1 2 3\n", ": the file ends inside the data block that starts after line 8; expected a closing line beginning with \"/\""},
        {"not CP932", header + "1 1 2 3 \x82\x82\x82\n/\n", ", line 9: the line holds bytes that are not valid CP932 (Shift_JIS) "
         "text, and the file is not UTF-8 text either; save the file as UTF-8 or as Shift_JIS (CP932)"},
        {"Latin-1", header + "1 1 2 3 caf\xE9\n/\n", ", line 9: the line holds bytes that are not valid CP932 (Shift_JIS) text, "
         "and the file is not UTF-8 text either: it looks like text in a single-byte encoding such as Windows-1252"},
        {"UTF-8 with one bad byte", "\xE8\xB3\xAA\xE5\x95\x8F\n" + header + "1 1 2 3 \xE5\x82\x99\n2 1 2 3 \x82\n/\n",
         ", line 10: the line holds bytes that are not valid CP932 (Shift_JIS) text, and the file is not UTF-8 text "
         "either: it reads as UTF-8 up to line 11, which holds a byte that is no part of a UTF-8 character; save"},
        {"not UTF-8 after a BOM", "\xEF\xBB\xBF" + header + "1 1 2 3 \xE9\n/\n", ", line 9: the line holds bytes that are not valid UTF-8 text"},
        {"Shift_JIS after a UTF-8 BOM", "\xEF\xBB\xBF" + header + "1 1 2 3 \x94\xF5\x8D\x6C\n/\n",
         ", line 9: the line holds bytes that are not valid UTF-8 text (the file starts with a UTF-8 byte-order mark); "
         "they would be Shift_JIS (CP932) text, so the file mixes two encodings; save"},
        {"bad UTF-16", std::string("\xFF\xFE/\0\n\0" "4\0\n\0\x00\xDC\n\0", 14), ", line 3: the line holds a UTF-16 unit that is no character"},
        {"UTF-16 cut in half", std::string("\xFE\xFF\0/\0\n\0", 7), ", line 2: the file ends in the middle of a UTF-16 character"},
        {"UTF-16 without a byte-order mark", std::string("/\0\n\0" "4\0\n\0", 8),
         ", line 2: the line holds a NUL byte; expected the number of categories as plain text. The file looks like "
         "UTF-16 text without a byte-order mark; save"},
        {"no-break space in a code", header + "1 1 2\xC2\xA0" "3\n/\n",
         ", line 9: category code 2 must be a whole number (signed 32-bit), found \"2<U+00A0>3\" (<U+00A0> is a no-break "
         "space, which does not separate values)."},
        {"category count 1", "/\n1\n/\n1\nID a\n/\n1\n/\n1 1\n/\n", ", line 2: the number of categories must be at least 2, found 1."},
        {"category count -4", "/\n-4\n", ", line 2: the number of categories must be at least 2, found -4."},
        {"marker after blanks", "/\n4\n  / variables\n3\nID a b c\n/\n1 1 1\n/\n1 1 2 3\n/\n",
         ", line 7: expected the number of variables as a whole number (signed 32-bit), found \"1 1 1\". Note: line 3 "
         "begins with blanks before its \"/\", so it is not a marker line; a marker line's \"/\" must be its first character."},
        {"full-width marker", "/\n4\n\xEF\xBC\x8F variables\n3\nID a b c\n/\n1 1 1\n/\n1 1 2 3\n/\n",
         ", line 7: expected the number of variables as a whole number (signed 32-bit), found \"1 1 1\". Note: line 3 "
         "begins with a full-width \"\xEF\xBC\x8F\", which does not make it a marker line"},
        {"end line after blanks", header + "1 1 2 3\n  / end\n", ": the file ends inside the data block that starts after "
         "line 8; expected a closing line beginning with \"/\" after the last data row. Note: line 10 begins with blanks"},
        {"NUL byte", header + std::string("1 1 2\0 3\n/\n", 11), ", line 9: the line holds a NUL byte"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string data = dir.Write("data.txt", c.bytes);
        const auto r = RunCli({data, dir.File("report.txt")});
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_EQ(r.err.rfind("ordomega-cli: " + data + c.message, 0), 0u) << c.name << "\n" << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name;
        EXPECT_EQ(dir.Entries(), std::vector<std::string>{"data.txt"}) << c.name << ": no report is written";
    }
}

TEST(Cli, FilesThatCannotBeOpened) {
    TempDir dir;
    const std::string data = dir.Write("data.txt", ReadFileBytes(TestDataPath("two_invalid_rows.txt")));
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{dir.File("none.txt"), dir.File("r.txt")}, "Cannot open the data file " + dir.File("none.txt") + ": No such file or directory."},
        {{dir.Path(), dir.File("r.txt")}, "Cannot open the data file " + dir.Path() + ": it is a folder, not a file."},
        {{data, dir.Path()}, "Cannot create the report file " + dir.Path() + ": it is a folder, not a file."},
        {{data, dir.Path() + "/./data.txt"}, "The report file " + dir.Path() + "/./data.txt is the data file " + data},
    };
    for (const auto& c : cases) {
        const auto r = RunCli(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.rfind("ordomega-cli: " + c.message, 0), 0u) << r.err;
    }
    EXPECT_EQ(ReadFileBytes(data), ReadFileBytes(TestDataPath("two_invalid_rows.txt")));
}

}  // namespace
}  // namespace ordomega
