// ordomega-cli's extras: the diagnostics on standard error, --json, --plot
// and --independent-chains, run on a small data set, and the refusal of
// output names that would overwrite something.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/report_writer.h"
#include "extras/sha256.h"
#include "support/cli_runner.h"
#include "support/json_parser.h"
#include "support/test_files.h"
#include "support/xml_check.h"

namespace ordomega {
namespace {

using testing::ReadFileBytes;
using testing::RunCli;
using testing::TempDir;
using testing::TestDataPath;

std::vector<double> Numbers(const testjson::Value& items, const char* key) {
    std::vector<double> out;
    for (const auto& item : items.Items()) out.push_back(item[key].Number());
    return out;
}

// Blocks E, F and G written from the summary's numbers: they must equal the
// end of the report, byte for byte.
std::string ReportTailFromJson(const testjson::Value& v) {
    StringReportSink sink;
    ReportWriter w(sink);
    std::vector<std::string> names;
    for (const auto& n : v["selected_items"].Items()) names.push_back(n.String());
    const auto& items = v["items"];
    w.WriteItemTable(names, Numbers(items, "mu"), Numbers(items, "Lambda"), Numbers(items, "SgmE"));
    const auto& o = v["omega"];
    w.WriteOmegaIntervals(o["hpd_95"]["lower"].Number(), o["hpd_95"]["upper"].Number(),
                          o["equal_tail_95"]["lower"].Number(), o["equal_tail_95"]["upper"].Number());
    w.WriteSummary(o["mean"].Number(), o["mode"].Number(), o["q1"].Number(), o["median"].Number(), o["q3"].Number());
    return sink.Bytes();
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

int CountElementsWithIdPrefix(const std::vector<testxml::Element>& els, const std::string& prefix) {
    int n = 0;
    for (const auto& e : els) {
        const auto it = e.attributes.find("id");
        if (it != e.attributes.end() && it->second.rfind(prefix, 0) == 0) ++n;
    }
    return n;
}

TEST(CliDiagnostics, DefaultRunKeepsTheDesignedReportAndAddsTheSummaries) {
    TempDir dir;
    const std::string data = TestDataPath("golden_k3.txt");
    const std::string report = dir.File("report.txt"), json = dir.File("s.json"), plot = dir.File("p.svg");
    const auto r = RunCli({"--json", json, "--plot", plot, data, report});
    ASSERT_EQ(r.status, 0) << r.err;

    // The report is the golden one (apart from the data path of line 1).
    const std::string golden = ReadFileBytes(TestDataPath("golden_k3_report.txt"));
    const std::string bytes = ReadFileBytes(report);
    EXPECT_EQ(bytes.substr(bytes.find("\r\n")), golden.substr(golden.find("\r\n")));

    const auto v = testjson::Parse(ReadFileBytes(json));
    EXPECT_TRUE(EndsWith(bytes, ReportTailFromJson(v))) << "the JSON numbers do not give the report's figures";
    EXPECT_EQ(v["data_file"]["sha256"].String(), Sha256HexOfFile(data));
    EXPECT_EQ(v["data_file"]["path"].String(), data);
    EXPECT_EQ(v["M"].Number(), 30.0);
    EXPECT_EQ(v["N"].Number(), 4.0);
    EXPECT_EQ(v["K"].Number(), 3.0);
    EXPECT_FALSE(v["options"]["independent_chains"].Bool());
    EXPECT_TRUE(v["diagnostics"]["chains"].IsNull());
    EXPECT_GE(v["diagnostics"]["tuning_passes"].Number(), 1.0);
    EXPECT_EQ(v["diagnostics"]["chain0"]["draws"].Number(), 10000.0);
    EXPECT_EQ(v["omega"]["density"]["values"].Items().size(), 2001u);

    const auto els = testxml::ParseWellFormed(ReadFileBytes(plot));
    EXPECT_EQ(els.at(0).name, "svg");
    EXPECT_EQ(CountElementsWithIdPrefix(els, "trace-"), 1);

    EXPECT_EQ(r.out, report + " was saved.\n");
    EXPECT_NE(r.err.find("Convergence diagnostics (not part of the report):"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("tuning passes: "), std::string::npos);
    EXPECT_NE(r.err.find("effective sample size"), std::string::npos);
    EXPECT_NE(r.err.find("identical"), std::string::npos);
    EXPECT_EQ(r.err.find("R-hat"), std::string::npos);
}

TEST(CliDiagnostics, IndependentChainsChangeTheNumbersNotTheFormat) {
    TempDir dir;
    const std::string data = TestDataPath("golden_k3.txt");
    const std::string report = dir.File("report.txt"), json = dir.File("s.json"), plot = dir.File("p.svg");
    const auto r = RunCli({"--independent-chains", "--json", json, "--plot", plot, data, report});
    ASSERT_EQ(r.status, 0) << r.err;

    const std::string golden = ReadFileBytes(TestDataPath("golden_k3_report.txt"));
    const std::string bytes = ReadFileBytes(report);
    EXPECT_NE(bytes.substr(bytes.find("\r\n")), golden.substr(golden.find("\r\n")));
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), std::count(golden.begin(), golden.end(), '\n'));

    const auto v = testjson::Parse(ReadFileBytes(json));
    EXPECT_TRUE(EndsWith(bytes, ReportTailFromJson(v)));
    EXPECT_TRUE(v["options"]["independent_chains"].Bool());
    for (int k = 0; k < 4; ++k) EXPECT_EQ(v["options"]["main_chain_jumps"][k].Number(), k);
    const auto& chains = v["diagnostics"]["chains"];
    EXPECT_GT(chains["rhat"].Number(), 0.99);
    EXPECT_GT(chains["bulk_ess"].Number(), 0.0);
    EXPECT_GT(chains["tail_ess"].Number(), 0.0);

    EXPECT_EQ(CountElementsWithIdPrefix(testxml::ParseWellFormed(ReadFileBytes(plot)), "trace-"), 4);
    EXPECT_NE(r.err.find("R-hat"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("bulk effective sample size"), std::string::npos);
}

TEST(CliDiagnostics, OutputNamesThatWouldOverwriteSomethingAreRefusedBeforeTheRun) {
    TempDir dir;
    const std::string original = ReadFileBytes(TestDataPath("golden_k3.txt"));
    const std::string data = dir.Write("data.txt", original);
    const std::string report = dir.File("report.txt");
    const std::string sameDataOtherSpelling = dir.Path() + "/./data.txt";
    const std::vector<std::vector<std::string>> cases = {
        {"--plot", dir.File("p.png"), data, report},
        {"--plot", dir.File("p.PDF"), data, report},
        {"--json", sameDataOtherSpelling, data, report},
        {"--plot", data, data, report},
        {"--json", dir.Path() + "/sub/../report.txt", data, report},
        {"--json", dir.File("x"), "--plot", dir.File("x"), data, report},
        {"--json=", data, report},
        {"--json"},
    };
    for (const auto& args : cases) {
        const auto r = RunCli(args);
        EXPECT_EQ(r.status, 2) << args[1];
        EXPECT_NE(r.err.find("ordomega-cli: "), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(ReadFileBytes(data), original);
    }
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"data.txt"});
}

TEST(CliDiagnostics, AFolderThatCannotTakeTheExtrasIsReportedBeforeTheRun) {
    TempDir dir;
    const std::string report = dir.File("report.txt");
    for (const char* option : {"--json", "--plot"}) {
        const auto r = RunCli({option, dir.File("missing/x.svg"), TestDataPath("golden_k3.txt"), report});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(dir.File("missing/x.svg")), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("Convergence"), std::string::npos) << "the analysis must not have run";
        EXPECT_EQ(r.out, "");
    }
    EXPECT_TRUE(dir.Entries().empty());
}

}  // namespace
}  // namespace ordomega
