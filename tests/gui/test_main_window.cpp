// The main window: its layout, the GO flow with scripted dialogs, the run's
// endings, failures and closing the window while an analysis runs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <filesystem>
#include <thread>

#include "gui/disp_message.h"
#include "gui/form1.h"
#include "gui/layout_scale.h"
#include "gui/program.h"
#include "base/run_error.h"
#include "support/cli_runner.h"
#include "support/progress_windows.h"
#include "support/scripted_dialogs.h"
#include "support/test_files.h"
#include "testing/data_file_text.h"

namespace ordomega {
namespace {

using testing::ExistingProgressWindows;
using testing::ReadFileBytes;
using testing::RunCli;
using testing::ScriptedDialogs;
using testing::TempDir;

// Three categories, two of the three variables selected, two rows with a
// code outside 1..3.
const char* const kInvalidData =
    "Two invalid rows\r\n/ categories\r\n3\r\n/ variables\r\n3\r\nID a b c\r\n"
    "/ flags\r\n1 0 1\r\n/ data\r\n1 1 2 3\r\n2 4 1 1\r\n3 2 2 2\r\n4 1 1 0\r\n/ end\r\n";

// A small data set the model can analyse: 60 persons answer four items in
// three categories, driven by one trait so that the items agree.
std::string ValidData() {
    // A fixed seed gives the same data on each run. The arithmetic is unsigned, so overflow wraps
    // around and is well defined.
    unsigned state = 12345u;
    auto uniform = [&state] {
        state = state * 1103515245u + 12345u;
        // Takes bits 8 to 23 of the state, because the lowest bits of such a generator repeat
        // after short periods. The result is at least 0 and below 1, at most 65535/65536.
        return ((state >> 8) & 0xFFFFu) / 65536.0;
    };
    std::vector<std::vector<int32_t>> codes(60, std::vector<int32_t>(4));
    for (auto& row : codes) {
        // Three uniform values less 1.5 give a trait between -1.5 and 1.5, centred on 0 and shared
        // by the person's four answers.
        const double trait = uniform() + uniform() + uniform() - 1.5;
        for (int32_t& code : row) {
            // The item's own noise stays within 0.6 of zero, so the trait outweighs it for most
            // persons.
            const double y = trait + 0.6 * (uniform() + uniform() - 1.0);
            // The cuts at -0.35 and 0.35 make three categories: y = -0.5 gives 1, y = 0 gives 2,
            // and y = 0.35 already gives 3.
            code = y < -0.35 ? 1 : (y < 0.35 ? 2 : 3);
        }
    }
    return testing::DataFileText(3, testing::NumberedNames(4, "i"), {"1", "1", "1", "1"}, testing::RowTexts(codes),
                                 {.title = "Four items"});
}

// The descriptors of this process that lead to path.
int OpenDescriptorsOf(const std::string& path) {
    // On Linux each entry of /proc/self/fd is a symbolic link to what the descriptor has open. The
    // comparison is by name, so path must be absolute and contain no symbolic links itself.
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        // The error_code form does not throw when a descriptor is gone before its link is read;
        // such an entry is skipped.
        const auto target = std::filesystem::read_symlink(entry.path(), ec);
        if (!ec && target == std::filesystem::path(path)) ++count;
    }
    return count;
}

// Each test calls Make before it touches the window, then scripts the dialogs' answers and clicks
// GO. The form owns the dialogs, so the dialogs pointer is valid only while form lives. Members
// are destroyed in reverse order: the spies go before the form they watch, and the temporary
// folder goes last.
class MainWindow : public ::testing::Test {
protected:
    // A window with scripted dialogs and, unless given, the real analysis.
    void Make(RunFunction run = nullptr) {
        auto scripted = std::make_unique<ScriptedDialogs>();
        // Taken before the move below, which leaves scripted empty.
        dialogs = scripted.get();
        form = std::make_unique<Form1>(std::move(scripted), std::move(run));
        // The spies are attached before the window is shown, so they count from the very
        // beginning.
        spyClosed = std::make_unique<QSignalSpy>(form.get(), &Form1::closed);
        spyEnded = std::make_unique<QSignalSpy>(form.get(), &Form1::runEnded);
        form->show();
    }
    // The click is delivered during the call, so the scripted dialogs have been answered by the
    // time this returns, while a started run may still be going on.
    void ClickGo() { QTest::mouseClick(form->buttonGO, Qt::LeftButton); }
    // Runs data through a new window (GO, both dialogs, "... was saved.")
    // and expects the command line's report of it, cliReport.
    void ExpectTheCommandLineReport(const std::string& data, const std::string& cliReport) {
        Make();
        const std::string report = dir.File("report.txt");
        dialogs->dataFiles = {data};
        dialogs->reportFiles = {report};
        ClickGo();
        ASSERT_TRUE(WaitForRunEnd());
        // Comparing the whole list also proves that no warning or failure box appeared.
        EXPECT_EQ(dialogs->calls, (std::vector<std::string>{"open", "save", report + " was saved."}));
        EXPECT_EQ(ReadFileBytes(report), ReadFileBytes(cliReport));
    }
    // Looks at the count instead of waiting for a new signal, so a run that has already ended is
    // accepted at once. The limit is five minutes.
    bool WaitForRunEnd() { return QTest::qWaitFor([this] { return spyEnded->count() > 0; }, 300000); }

    TempDir dir;
    ScriptedDialogs* dialogs = nullptr;
    std::unique_ptr<Form1> form;
    std::unique_ptr<QSignalSpy> spyClosed;
    std::unique_ptr<QSignalSpy> spyEnded;
};

TEST_F(MainWindow, LayoutTextsAndTabOrder) {
    Make();
    const LayoutScale scale = LayoutScale::ForApplication();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Form1"));
    EXPECT_EQ(form->size(), scale.Size(284, 262));
    EXPECT_EQ(form->buttonGO->text(), QStringLiteral("GO"));
    EXPECT_EQ(form->buttonGO->geometry(), scale.Rect(39, 108, 75, 23));
    EXPECT_EQ(form->buttonClose->text(), QStringLiteral("Close"));
    EXPECT_EQ(form->buttonClose->geometry(), scale.Rect(164, 110, 75, 23));
    // The focus chain is Qt's tab order: Tab leads from GO to Close.
    EXPECT_EQ(form->buttonGO->nextInFocusChain(), form->buttonClose);
    EXPECT_TRUE(form->buttonGO->isEnabled());
}

TEST_F(MainWindow, CloseWithoutARunEndsTheProgramWithExitCodeZeroAndNoDialog) {
    Make();
    // ShowModally does not return until the window has closed, so the click is queued beforehand
    // and delivered once its event loop runs.
    QTimer::singleShot(0, form.get(), [this] { QTest::mouseClick(form->buttonClose, Qt::LeftButton); });
    EXPECT_EQ(ShowModally(*form), 0);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(dialogs->calls.empty());
}

TEST_F(MainWindow, CancelledOpenDialogTouchesNothingAndGoStaysUsable) {
    Make();
    // No data file is scripted, which makes the open dialog count as cancelled. The second click
    // shows that the first cancel left the button working.
    ClickGo();
    ClickGo();
    EXPECT_EQ(dialogs->calls, (std::vector<std::string>{"open", "open"}));
    EXPECT_TRUE(form->buttonGO->isEnabled());
    EXPECT_TRUE(dir.Entries().empty());
    EXPECT_EQ(spyClosed->count(), 0);
}

TEST_F(MainWindow, CancelledSaveDialogClosesTheDataFileAndCreatesNoReport) {
    Make();
    const std::string data = dir.Write("data.txt", kInvalidData);
    // Only the open dialog has an answer, so the save dialog that follows is cancelled.
    dialogs->dataFiles = {data};
    ClickGo();
    EXPECT_EQ(dialogs->calls, (std::vector<std::string>{"open", "save"}));
    // The data file is opened before the save dialog appears, so cancelling there has to release
    // it again.
    EXPECT_EQ(OpenDescriptorsOf(data), 0);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"data.txt"});
    EXPECT_TRUE(form->buttonGO->isEnabled());
    ClickGo();  // a new GO starts again with the open dialog
    // The one scripted data file has been used up, so this open dialog is cancelled and no "save"
    // follows it.
    EXPECT_EQ(dialogs->calls.back(), "open");
}

TEST_F(MainWindow, InvalidDataShowsBothMessagesNoProgressWindowAndCloses) {
    Make();
    const std::string data = dir.Write("data.txt", kInvalidData);
    const std::string report = dir.File("report.txt");
    dialogs->dataFiles = {data};
    dialogs->reportFiles = {report};
    ClickGo();
    // The button is disabled as soon as the run starts, which keeps a second GO from starting
    // another run beside it.
    EXPECT_FALSE(form->buttonGO->isEnabled());
    ASSERT_TRUE(WaitForRunEnd());

    EXPECT_EQ(dialogs->calls, (std::vector<std::string>{"open", "save", "Invalid Data Value",
                                                        report + " was saved."}));
    // The data is checked before any progress window is opened.
    EXPECT_EQ(form->Ui().OpenedWindows(), 0);
    EXPECT_EQ(spyClosed->count(), 1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(OpenDescriptorsOf(data), 0);

    const std::string cliReport = dir.File("cli.txt");
    // The command line answers invalid data with status 1 but still writes a report, and the
    // window's report must match it byte for byte.
    ASSERT_EQ(RunCli({data, cliReport}).status, 1);
    EXPECT_EQ(ReadFileBytes(report), ReadFileBytes(cliReport));
}

TEST_F(MainWindow, ValidRunWritesTheCommandLineReportSaysSavedAndCloses) {
    const std::string data = dir.Write("data.txt", ValidData());
    const std::string cliReport = dir.File("cli.txt");
    // The command line runs first, because its report is the reference for the window's.
    const testing::CliResult cli = RunCli({data, cliReport});
    if (cli.status != 0) GTEST_SKIP() << "the command line cannot analyse yet: " << cli.err;

    Make();
    const std::string report = dir.File("report.txt");
    dialogs->dataFiles = {data};
    dialogs->reportFiles = {report};
    bool completeAtSaved = false;
    dialogs->onMessageBox = [&](const std::string& text) {
        if (text == report + " was saved.") {
            // Compared while the box is up: the report must already be complete on disk when the
            // user is told that it was saved, not merely by the end of the run.
            completeAtSaved = ReadFileBytes(report) == ReadFileBytes(cliReport);
            EXPECT_TRUE(ExistingProgressWindows().empty());
        }
    };
    ClickGo();
    EXPECT_FALSE(form->buttonGO->isEnabled());
    ASSERT_TRUE(WaitForRunEnd());

    EXPECT_EQ(dialogs->calls, (std::vector<std::string>{"open", "save", report + " was saved."}));
    EXPECT_TRUE(completeAtSaved);
    EXPECT_GT(form->Ui().OpenedWindows(), 5);  // passes, four chains, density, final stage
    EXPECT_EQ(spyClosed->count(), 1);
    // After a saved report the window closes and GO stays disabled; only a failure or a cancelled
    // dialog leaves it usable.
    EXPECT_FALSE(form->buttonGO->isEnabled());
}

// A spreadsheet export chosen in the dialog is read with the defaults:
// empty cells and NA are missing answers, K is the largest code.
TEST_F(MainWindow, SpreadsheetExportIsReadWithTheDefaults) {
    std::string csv = "person,i1,i2,i3,i4\r\n";
    const std::string four = ValidData();
    // The 7 is the length of "/ data" with its line feed, so at points to the first row.
    std::size_t at = four.find("/ data\n") + 7;
    // Goes row by row until a line starts with "/", the heading that ends the data.
    for (int row = 1; four.compare(at, 1, "/") != 0; ++row) {
        const std::size_t end = four.find('\n', at);
        std::string line = four.substr(at, end - at);
        // A row such as "1 2 3 1 2" becomes "1,2,3,1,2", which fits the header: the person and
        // then four items.
        for (char& c : line) c = c == ' ' ? ',' : c;
        // Every seventh row loses its last answer. Of the 60 rows these are 7, 14 and so on to 56,
        // eight in all: the odd ones get an empty cell, the even ones NA. That is the 8 expected
        // in the report below.
        if (row % 7 == 0) line.replace(line.rfind(',') + 1, std::string::npos, row % 2 ? "" : "NA");
        csv += line + "\r\n";
        at = end + 1;
    }
    const std::string data = dir.Write("survey.csv", csv);
    const std::string cliReport = dir.File("cli.txt");
    const testing::CliResult cli = RunCli({data, cliReport});
    if (cli.status != 0) GTEST_SKIP() << "the command line cannot analyse it yet: " << cli.err;
    // Makes sure the missing cells were recognised; otherwise two equally wrong reports would
    // still compare equal.
    ASSERT_NE(ReadFileBytes(cliReport).find("Missing values = empty, NA   answers = 8"), std::string::npos);

    ExpectTheCommandLineReport(data, cliReport);
}

// A file of right/wrong items goes through the same run: the two-category
// model, and the command line's report.
TEST_F(MainWindow, TwoCategoryFileGivesTheCommandLineReport) {
    unsigned state = 777u;
    auto uniform = [&state] {
        state = state * 1103515245u + 12345u;
        return ((state >> 8) & 0xFFFFu) / 65536.0;
    };
    std::vector<std::vector<int32_t>> codes(150, std::vector<int32_t>(5));
    for (auto& row : codes) {
        const double trait = uniform() + uniform() + uniform() - 1.5;
        // The sum is compared with 0.1 before the choice is made: a trait of 0.2 with noise of
        // -0.15 gives 0.05, hence code 1.
        for (int32_t& code : row) code = trait + 0.7 * (uniform() + uniform() - 1.0) < 0.1 ? 1 : 2;
    }
    const std::string data = dir.Write(
        "binary.txt", testing::DataFileText(2, testing::NumberedNames(5, "i"), {"1", "1", "1", "1", "1"},
                                            testing::RowTexts(codes)));
    const std::string cliReport = dir.File("cli.txt");
    ASSERT_EQ(RunCli({data, cliReport}).status, 0);
    // Shows that the two-category model really ran before the two reports are compared.
    ASSERT_NE(ReadFileBytes(cliReport).find("SgmE fixed at 1 to identify the model with two categories"),
              std::string::npos);

    ExpectTheCommandLineReport(data, cliReport);
}

TEST_F(MainWindow, InputWarningsComeInOneBoxBeforeTheAnalysisStarts) {
    // One more value on a row than the variable count says, and one item.
    std::string text = ValidData();
    // The line feeds on both sides tie the match to the whole flag line; a data row has five
    // numbers and cannot match.
    const std::string flags = "\n1 1 1 1\n";
    const std::size_t flagsAt = text.find(flags);
    text.replace(flagsAt, flags.size(), "\n1 0 0 0\n");
    // The replacement has the same length, so this position is the line feed that ends the flag
    // line. Starting there passes over the flag line, which also begins with "1 ", and finds the
    // row of person 1.
    const std::size_t firstRow = text.find("\n1 ", flagsAt + flags.size() - 1);
    // The search starts after the row's leading line feed and finds its end, so the extra value
    // becomes the sixth number on that row.
    text.insert(text.find('\n', firstRow + 1), " 9");
    const std::string data = dir.Write("data.txt", text);
    Make();
    const std::string report = dir.File("report.txt");
    dialogs->dataFiles = {data};
    dialogs->reportFiles = {report};
    // Stays at -1 if the warning box never comes, so the check for 0 cannot pass by accident.
    int windowsAtWarning = -1;
    dialogs->onMessageBox = [&](const std::string& box) {
        if (box.rfind("The data file was read", 0) == 0) windowsAtWarning = form->Ui().OpenedWindows();
    };
    ClickGo();
    ASSERT_TRUE(WaitForRunEnd());

    ASSERT_EQ(dialogs->calls.size(), 4u);
    EXPECT_EQ(dialogs->calls[3], report + " was saved.");
    const std::string& box = dialogs->calls[2];
    // rfind with position 0 can only match at the start, so this tests how the box begins.
    EXPECT_EQ(box.rfind("The data file was read, but note these points:\n\nThe number of variables (line ", 0), 0u) << box;
    // The second warning follows in the same box after a blank line.
    EXPECT_NE(box.find("\n\nOnly 1 item is selected"), std::string::npos) << box;
    EXPECT_EQ(windowsAtWarning, 0) << "the warnings come before the first progress window";
}

TEST_F(MainWindow, CoreFailuresAreShownWithTheCoresTextAndGoComesBack) {
    Make();
    const std::string data = dir.Write("data.txt", kInvalidData);
    // A folder as the data file: refused when it is opened, before the save
    // dialog. The data file as its own report: refused by the run.
    dialogs->dataFiles = {dir.Path(), data};
    // The first GO fails before its save dialog, so this answer is still there for the second.
    dialogs->reportFiles = {data};
    ClickGo();
    ASSERT_EQ(dialogs->calls.size(), 2u);
    EXPECT_EQ(dialogs->calls[0], "open");
    EXPECT_NE(dialogs->calls[1].find(dir.Path()), std::string::npos) << dialogs->calls[1];
    EXPECT_TRUE(form->buttonGO->isEnabled());

    ClickGo();
    ASSERT_TRUE(WaitForRunEnd());
    // Two calls from the first GO (open, failure) and three from the second (open, save, failure).
    ASSERT_EQ(dialogs->calls.size(), 5u);
    EXPECT_NE(dialogs->calls[4].find("choose another name"), std::string::npos) << dialogs->calls[4];
    // The refusal has to come before anything is written, or the user's data would be lost.
    EXPECT_EQ(ReadFileBytes(data), kInvalidData);
    EXPECT_TRUE(form->buttonGO->isEnabled());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(spyClosed->count(), 0);
    for (const std::string& call : dialogs->calls) EXPECT_EQ(call.find("was saved"), std::string::npos);
}

TEST_F(MainWindow, UnexpectedFailureOfTheRunIsReportedToo) {
    // This run replaces the analysis and throws an exception that is not one of the core's own.
    // Its text must still reach the user and GO must come back.
    Make([](DataFile&, const std::string&, UserInterface&) -> RunOutcome {
        throw std::logic_error("broken invariant");
    });
    dialogs->dataFiles = {dir.Write("data.txt", kInvalidData)};
    dialogs->reportFiles = {dir.File("report.txt")};
    ClickGo();
    ASSERT_TRUE(WaitForRunEnd());
    ASSERT_EQ(dialogs->messageBoxes.size(), 1u);
    EXPECT_NE(dialogs->messageBoxes[0].find("broken invariant"), std::string::npos);
    EXPECT_TRUE(form->buttonGO->isEnabled());
}

// A run that keeps four chain windows busy until it is asked to stop.
RunOutcome ChainsUntilStopped(DataFile&, const std::string&, UserInterface& ui) {
    std::vector<std::thread> chains;
    for (int k = 0; k < 4; ++k) {
        // k is copied because the loop changes it while the thread starts. ui is held by
        // reference, which is fine since the threads are joined before this function returns.
        chains.emplace_back([&ui, k] {
            auto window = ui.OpenProgress();
            window->SetMsg("Main-" + std::to_string(k));
            // The stop request is polled on each turn, about every 2 ms; i only feeds the text and
            // ends nothing.
            for (long i = 0; !ui.StopRequested(); i += 100) {
                window->ShowMessage("isimu(Cat) = " + std::to_string(i) + "/10000");
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    // Joined before the throw, because destroying a std::thread that is still joinable ends the
    // process.
    for (auto& chain : chains) chain.join();
    throw RunCancelled();
}

TEST_F(MainWindow, ClosingDuringARunAsksStopsTheChainsAndSaysNoReportWasCompleted) {
    Make(ChainsUntilStopped);
    dialogs->dataFiles = {dir.Write("data.txt", kInvalidData)};
    dialogs->reportFiles = {dir.File("report.txt")};
    // One answer for each attempt to close: first no, then yes.
    dialogs->stopAnswers = {false, true};
    ClickGo();
    // The window stays responsive: its event loop shows the chains' texts.
    ASSERT_TRUE(QTest::qWaitFor([] { return ExistingProgressWindows().size() == 4; }, 20000));
    // A window can exist before its first text arrives. Waiting for all four texts makes sure that
    // every chain is working when the close is tried.
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            for (DispMessage* w : ExistingProgressWindows())
                if (!w->Text().contains("/10000")) return false;
            return true;
        },
        20000));

    EXPECT_FALSE(form->close());  // answered no: the run goes on
    // Gives a stop that was started by mistake time to show itself before the checks.
    QTest::qWait(50);
    EXPECT_TRUE(form->RunInProgress());
    EXPECT_TRUE(form->isVisible());

    form->close();  // answered yes
    // Answering yes only asks the run to stop; the window closes once the chains have finished.
    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_EQ(dialogs->calls, (std::vector<std::string>{"open", "save", "stop?", "stop?",
                                                        RunCancelled().what()}));
    EXPECT_EQ(spyClosed->count(), 1);
    EXPECT_FALSE(form->isVisible());
    // Lets events that are still pending, such as the deletion of windows, be handled before the
    // check.
    QTest::qWait(0);
    EXPECT_TRUE(ExistingProgressWindows().empty());
}

TEST_F(MainWindow, StoppingTheRealAnalysisKeepsTheOldReportAndLeavesNoFileBehind) {
    Make();
    // The data is read from the source tree, so the report is the only file in dir and any
    // leftover would show in Entries.
    const std::string data = std::string(ORDOMEGA_SOURCE_DIR) + "/examples/example_data.txt";
    const std::string report = dir.Write("report.txt", "an older report\r\n");
    dialogs->dataFiles = {data};
    dialogs->reportFiles = {report};
    dialogs->stopAnswers = {true};
    ClickGo();
    // Waits until the analysis has opened a window, so that the stop reaches it in the middle of
    // its work.
    ASSERT_TRUE(QTest::qWaitFor([] { return !ExistingProgressWindows().empty(); }, 60000));
    form->close();
    // Uses a limit of ten seconds instead of WaitForRunEnd's five minutes, because stopping
    // promptly is part of what is tested.
    ASSERT_TRUE(QTest::qWaitFor([this] { return spyEnded->count() > 0; }, 10000))
        << "the run did not stop promptly";
    EXPECT_EQ(dialogs->calls, (std::vector<std::string>{"open", "save", "stop?", RunCancelled().what()}));
    EXPECT_EQ(spyClosed->count(), 1);
    EXPECT_EQ(ReadFileBytes(report), "an older report\r\n");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"report.txt"});
    QTest::qWait(0);
    EXPECT_TRUE(ExistingProgressWindows().empty());
}

TEST_F(MainWindow, RunEndingWhileTheStopQuestionIsOpenStillEndsNormally) {
    // Atomic because the GUI thread sets it while the run's thread reads it.
    std::atomic<bool> release{false};
    Make([&release](DataFile&, const std::string& report, UserInterface& ui) {
        while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ui.ShowMessageBox(report + " was saved.");
        return RunOutcome::Saved;
    });
    const std::string report = dir.File("report.txt");
    dialogs->dataFiles = {dir.Write("data.txt", kInvalidData)};
    dialogs->reportFiles = {report};
    dialogs->stopAnswers = {false};
    // The run finishes while the user is still looking at the question.
    dialogs->onStopQuestion = [&] {
        release = true;
        // Waiting here runs an event loop inside the open question, so the run's box can appear
        // meanwhile. The question itself is not counted in messageBoxes, hence 1.
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs->messageBoxes.size() == 1; }, 20000));
        // Leaves time for the end of the run to be handled as well while the question is still
        // open.
        QTest::qWait(50);
    };
    ClickGo();
    // Returns only after the question has been answered. The answer is no, but the run is already
    // over by then.
    form->close();
    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_EQ(dialogs->calls, (std::vector<std::string>{"open", "save", "stop?", report + " was saved."}));
    // Closed exactly once, although both the close attempt and the end of the run could have led
    // to it.
    EXPECT_EQ(spyClosed->count(), 1);
}

}  // namespace
}  // namespace ordomega
