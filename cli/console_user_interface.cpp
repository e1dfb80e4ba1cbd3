#include "cli/console_user_interface.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "io/text_format.h"

namespace ordomega::cli {

namespace {

std::atomic<bool> stopRequested{false};

extern "C" void OnInterrupt(int) {
    stopRequested = true;
    // A second Ctrl-C ends the program at once.
    std::signal(SIGINT, SIG_DFL);
}

// The terminal's width now: from the terminal itself, else from COLUMNS,
// else the classic 80.
int TerminalColumns() {
    struct winsize size {};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    if (const char* env = std::getenv("COLUMNS")) {
        char* end = nullptr;
        const long columns = std::strtol(env, &end, 10);
        if (end != env && *end == '\0' && columns > 0 && columns <= 10000) return static_cast<int>(columns);
    }
    return 80;
}

class SilentProgressWindow : public ProgressWindow {
public:
    void SetMsg(const std::string&) override {}
    void ShowMessage(const std::string&) override {}
};

}  // namespace

ConsoleUserInterface::ConsoleUserInterface() {
    std::signal(SIGINT, OnInterrupt);
    if (::isatty(STDERR_FILENO) == 1) {
        terminal_ = std::make_unique<TerminalProgress>(
            [](std::string_view text) {
                while (!text.empty()) {
                    const ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
                    if (n <= 0) return;  // progress is not worth failing the run for
                    text.remove_prefix(static_cast<std::size_t>(n));
                }
            },
            TerminalProgress::Columns(TerminalColumns), std::chrono::steady_clock::now,
            [] { return stopRequested.load(); });
    }
}

std::unique_ptr<ProgressWindow> ConsoleUserInterface::OpenProgress() {
    if (terminal_) return terminal_->OpenWindow();
    return std::make_unique<SilentProgressWindow>();
}

void ConsoleUserInterface::ShowMessageBox(const std::string& text) {
    std::fflush(stderr);
    if ((std::fprintf(stdout, "%s\n", text.c_str()) < 0 || std::fflush(stdout) != 0) && outputError_ == 0)
        outputError_ = errno != 0 ? errno : EIO;
}

void ConsoleUserInterface::ShowWarningBox(const std::string& text) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}

void ConsoleUserInterface::ShowInputWarnings(const std::vector<std::string>& warnings) {
    std::fflush(stdout);
    for (const auto& warning : warnings) std::fputs(WrapWords("warning: ", warning, "  ", 79).c_str(), stderr);
    std::fflush(stderr);
}

bool ConsoleUserInterface::StopRequested() const { return stopRequested; }

}  // namespace ordomega::cli
