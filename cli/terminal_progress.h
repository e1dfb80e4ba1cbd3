#pragma once
// Live progress on a text terminal: one line per open progress window,
// rewritten in place, with the window's iteration count and an estimate of
// the time left. When a window closes its last line stays, marked done
// (or stopped), above the live ones. Safe to use from several threads at once.

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/user_interface.h"

namespace ordomega {

class TerminalProgress {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Output = std::function<void(std::string_view)>;

    using Columns = std::function<int()>;

    // Writes terminal text (with ANSI cursor movements) to output; lines are
    // fitted to the width that `columns` gives at each redraw (at least 20
    // characters), so that none wraps even after the terminal was resized. A
    // window that closes while `stopped` returns true is marked stopped
    // instead of done.
    TerminalProgress(Output output, Columns columns, Clock clock = std::chrono::steady_clock::now,
                     std::function<bool()> stopped = nullptr);
    // The same for a terminal of a fixed width.
    TerminalProgress(Output output, int columns, Clock clock = std::chrono::steady_clock::now,
                     std::function<bool()> stopped = nullptr);
    ~TerminalProgress();
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    // A window drawn on this board; it must be destroyed before the board.
    std::unique_ptr<ProgressWindow> OpenWindow();

    // The line shown for a window: the text with its line feeds as blanks,
    // and for a text shown with its numbers the time left, estimated from the
    // pace since the window's first text (which had come `firstDone` far).
    // An adaptation pass is headed by its number, the most passes there may
    // be and how many scales the pass before changed. Exposed for tests.
    static std::string LineFor(const std::string& text, const std::optional<ProgressNumbers>& numbers,
                               double secondsSinceFirst, int64_t firstDone);

private:
    friend class TerminalProgressWindow;
    struct Slot {
        std::string text;
        bool started = false;
        std::chrono::steady_clock::time_point firstTime{};
        int64_t firstDone = 0;
        bool closed = false;
    };
    void Update(std::size_t slot, const std::string& text, const std::optional<ProgressNumbers>& numbers);
    void Close(std::size_t slot);
    // Redraws the live lines; caller holds the mutex.
    void Draw(bool force);
    // The line cut to the width; a closing estimate or mark stays whole.
    static std::string Fit(const std::string& line, int columns);

    Output output_;
    Columns columns_;
    Clock clock_;
    std::function<bool()> stopped_;
    std::mutex mutex_;
    std::vector<Slot> slots_;
    std::vector<std::size_t> live_;   // slots shown at the bottom, in opening order
    std::vector<std::size_t> ended_;  // closed since the last draw
    std::size_t drawnLines_ = 0;
    std::chrono::steady_clock::time_point lastDraw_{};
};

}  // namespace ordomega
