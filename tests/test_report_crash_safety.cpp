// A run that is killed while it writes its report (a crash, an out-of-memory
// kill, a power-off of the process) must leave an existing report exactly as
// it was and no temporary file beside it.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/report_file.h"
#include "support/test_files.h"

namespace ordomega {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;

TEST(ReportCrashSafety, AKilledWriterLeavesTheOldReportAndNoTemporaryFile) {
    TempDir dir;
    const std::string target = dir.Write("report.txt", "OLD REPORT\r\n");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ReportFile report(target);
        report.Append(std::string(200000, 'x'));  // more than one buffer: bytes reach the disk
        kill(getpid(), SIGKILL);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"report.txt"});
    EXPECT_EQ(ReadFileBytes(target), "OLD REPORT\r\n");
}

TEST(ReportCrashSafety, TheSavedReportGetsItsNameOnlyAtCommit) {
    TempDir dir;
    const std::string target = dir.File("report.txt");
    {
        ReportFile report(target);
        report.Append("line\r\n");
        EXPECT_EQ(dir.Entries(), std::vector<std::string>{});
        report.Commit();
    }
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"report.txt"});
    EXPECT_EQ(ReadFileBytes(target), "line\r\n");
}

}  // namespace
}  // namespace ordomega
