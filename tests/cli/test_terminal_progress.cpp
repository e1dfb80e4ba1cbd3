// Live progress lines: one per open window, the time left from the pace so
// far, finished lines kept, and no garbling when four threads report at once.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "cli/terminal_progress.h"

namespace ordomega {
namespace {

using namespace std::chrono_literals;

// What a terminal would show: applies the board's cursor movements to a
// list of screen lines.
class Screen {
public:
    void Feed(std::string_view text) {
        std::lock_guard lock(mutex_);
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\x1b') {
                std::size_t j = i + 2;
                int n = 0;
                while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) n = n * 10 + (text[j++] - '0');
                const char command = text[j];
                if (command == 'F') row_ -= static_cast<std::size_t>(n);
                if (command == 'K') Line().clear();
                if (command == 'J') lines_.resize(row_);
                i = j;
            } else if (text[i] == '\n') {
                ++row_;
            } else {
                Line().push_back(text[i]);
            }
        }
    }
    std::vector<std::string> Lines() {
        std::lock_guard lock(mutex_);
        return std::vector<std::string>(lines_.begin(), lines_.begin() + static_cast<long>(std::min(row_, lines_.size())));
    }

private:
    std::string& Line() {
        if (lines_.size() <= row_) lines_.resize(row_ + 1);
        return lines_[row_];
    }
    std::mutex mutex_;
    std::vector<std::string> lines_;
    std::size_t row_ = 0;
};

// A progress text with its numbers, as the sampler and the density show it.
void ShowCount(ProgressWindow& window, int64_t done, int64_t total) {
    window.ShowProgress("isimu(Cat) = " + std::to_string(done) + "/" + std::to_string(total), {done, total});
}

TEST(TerminalProgress, EstimatesTheTimeLeftFromThePaceSoFar) {
    EXPECT_EQ(TerminalProgress::LineFor("Main-0: isimu(Cat) = 100/10000", ProgressNumbers{100, 10000}, 0.0, 0),
              "Main-0: isimu(Cat) = 100/10000");
    EXPECT_EQ(TerminalProgress::LineFor("Main-0: isimu(Cat) = 1100/10000", ProgressNumbers{1100, 10000}, 10.0, 100),
              "Main-0: isimu(Cat) = 1100/10000   about 1 min 29 s left");
    EXPECT_EQ(TerminalProgress::LineFor("Adapting-1   Prev_n_adap_para = 0\n: isimu(Cat) = 1000/2000",
                                        ProgressNumbers{1000, 2000}, 2.0, 0),
              "Adapting-1   Prev_n_adap_para = 0 : isimu(Cat) = 1000/2000   about 2 s left");
    EXPECT_EQ(TerminalProgress::LineFor("The Final stage: I am calculating...", std::nullopt, 5.0, 0),
              "The Final stage: I am calculating...");
    // The estimate comes from the numbers passed, never from the text.
    EXPECT_EQ(TerminalProgress::LineFor("Main-0: isimu(Cat) = 1100/10000", std::nullopt, 10.0, 100),
              "Main-0: isimu(Cat) = 1100/10000");
    EXPECT_EQ(TerminalProgress::LineFor("CalcDistri: : 1000", ProgressNumbers{1000, 2000}, 4.0, 0),
              "CalcDistri: : 1000   about 4 s left");
}

TEST(TerminalProgress, ATuningPassShowsItsNumberTheLimitAndThePreviousChanges) {
    Screen screen;
    TerminalProgress board([&](std::string_view t) { screen.Feed(t); }, 200);
    const int32_t changes[] = {-1, 637, 1};
    for (int32_t pass = 1; pass <= 3; ++pass) {
        auto window = board.OpenWindow();
        window->SetMsg("Adapting-" + std::to_string(pass - 1) + "   Prev_n_adap_para = " +
                       std::to_string(changes[pass - 1]) + "\n");
        window->ShowProgress("isimu(Cat) = 2000/2000", {2000, 2000, pass, 100, changes[pass - 1]});
    }
    EXPECT_EQ(screen.Lines(), (std::vector<std::string>{
                                  "Tuning pass 1 of at most 100: isimu(Cat) = 2000/2000   done",
                                  "Tuning pass 2 of at most 100, pass 1 changed 637 scales: isimu(Cat) = 2000/2000   done",
                                  "Tuning pass 3 of at most 100, pass 2 changed 1 scale: isimu(Cat) = 2000/2000   done"}));
}

TEST(TerminalProgress, LinesFitTheTerminalsWidthAtEachRedrawAndKeepTheEstimate) {
    Screen screen;
    auto now = std::chrono::steady_clock::time_point{};
    int columns = 40;
    TerminalProgress board([&](std::string_view t) { screen.Feed(t); }, [&] { return columns; }, [&] { return now; });
    auto window = board.OpenWindow();
    window->SetMsg("Main-0");
    ShowCount(*window, 100, 10000);
    EXPECT_EQ(screen.Lines(), std::vector<std::string>{"Main-0: isimu(Cat) = 100/10000"});
    now += 10s;
    ShowCount(*window, 1100, 10000);
    EXPECT_EQ(screen.Lines(), std::vector<std::string>{"Main-0: isim...   about 1 min 29 s left"});
    EXPECT_EQ(screen.Lines()[0].size(), 39u);
    columns = 120;  // the terminal was widened
    now += 1s;
    ShowCount(*window, 1200, 10000);
    EXPECT_EQ(screen.Lines(), std::vector<std::string>{"Main-0: isimu(Cat) = 1200/10000   about 1 min 28 s left"});
}

TEST(TerminalProgress, OneLinePerOpenWindowAndFinishedLinesStay) {
    Screen screen;
    auto now = std::chrono::steady_clock::time_point{};
    TerminalProgress board([&](std::string_view t) { screen.Feed(t); }, 200, [&] { return now; });
    {
        auto pass = board.OpenWindow();
        pass->SetMsg("Adapting-1   Prev_n_adap_para = 0\n");
        ShowCount(*pass, 100, 2000);
        now += 1s;
        ShowCount(*pass, 2000, 2000);
    }
    std::vector<std::unique_ptr<ProgressWindow>> chains;
    for (int k = 0; k < 4; ++k) {
        chains.push_back(board.OpenWindow());
        chains.back()->SetMsg("Main-" + std::to_string(k));
        ShowCount(*chains.back(), 100, 10000);
    }
    now += 2s;
    ShowCount(*chains[2], 300, 10000);
    EXPECT_EQ(screen.Lines(), (std::vector<std::string>{"Adapting-1   Prev_n_adap_para = 0 : isimu(Cat) = 2000/2000   done",
                                                         "Main-0: isimu(Cat) = 100/10000", "Main-1: isimu(Cat) = 100/10000",
                                                         "Main-2: isimu(Cat) = 300/10000   about 1 min 37 s left",
                                                         "Main-3: isimu(Cat) = 100/10000"}));
    chains.erase(chains.begin() + 1);  // Main-1 ends first
    EXPECT_EQ(screen.Lines()[1], "Main-1: isimu(Cat) = 100/10000   done");
    EXPECT_EQ(screen.Lines()[2], "Main-0: isimu(Cat) = 100/10000");
    EXPECT_EQ(screen.Lines().size(), 5u);
}

TEST(TerminalProgress, AWindowClosedAfterAStopIsMarkedStopped) {
    Screen screen;
    bool stop = false;
    TerminalProgress board([&](std::string_view t) { screen.Feed(t); }, 80, std::chrono::steady_clock::now,
                           [&] { return stop; });
    auto window = board.OpenWindow();
    window->SetMsg("Main-0");
    ShowCount(*window, 300, 10000);
    stop = true;
    window.reset();
    EXPECT_EQ(screen.Lines(), std::vector<std::string>{"Main-0: isimu(Cat) = 300/10000   stopped"});
}

TEST(TerminalProgress, FourThreadsAtOnce) {
    Screen screen;
    TerminalProgress board([&](std::string_view t) { screen.Feed(t); }, 60);
    std::vector<std::thread> threads;
    for (int k = 0; k < 4; ++k) {
        threads.emplace_back([&board, k] {
            auto window = board.OpenWindow();
            window->SetMsg("Main-" + std::to_string(k));
            for (int i = 100; i <= 10000; i += 100) ShowCount(*window, i, 10000);
        });
    }
    for (auto& t : threads) t.join();
    auto lines = screen.Lines();
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"Main-0: isimu(Cat) = 10000/10000   done", "Main-1: isimu(Cat) = 10000/10000   done",
                                                "Main-2: isimu(Cat) = 10000/10000   done", "Main-3: isimu(Cat) = 10000/10000   done"}));
}

}  // namespace
}  // namespace ordomega
