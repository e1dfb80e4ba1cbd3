#pragma once
// One analysis as the main window of a desktop program runs it, apart from
// the window toolkit. GO asks for the data file, opens it, asks for the
// report's name and starts the run on a worker thread, so that the windows
// stay responsive. The run's ending is shown when it arrives, or, if the
// user is just being asked whether to stop, once that question has been
// answered. A completed or stopped run closes the window (one analysis per
// program start); a failed one says why and lets GO start again.

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "desktop/desktop_user_interface.h"
#include "desktop/dialogs.h"
#include "io/data_file.h"
#include "run/run_analysis.h"

namespace ordomega {

// The run the main window performs once both files are chosen.
using RunFunction =
    std::function<RunOutcome(DataFile& dataFile, const std::string& reportPath, UserInterface& ui)>;

// What the session asks of the main window (on the GUI thread).
class SessionWindow {
public:
    virtual void EnableGo(bool enabled) = 0;
    // Closes the window for good; RunSession::MayClose is true by then.
    virtual void CloseWindow() = 0;
    // A run has ended and its ending has been shown to the user.
    virtual void RunEnded() {}

protected:
    ~SessionWindow() = default;
};

class RunSession {
public:
    // Without a run, the analysis. The dialogs, the user interface and the
    // window must outlive the session.
    RunSession(Dialogs& dialogs, DesktopUserInterface& ui, SessionWindow& window, RunFunction run);
    ~RunSession() { StopAndWait(); }
    RunSession(const RunSession&) = delete;
    RunSession& operator=(const RunSession&) = delete;

    bool RunInProgress() const { return worker_.joinable(); }
    // GO was pressed.
    void Go();
    // The window may close now: no run is going, or the session closes it.
    bool MayClose() const { return !RunInProgress() || closing_; }
    // The user asked to close the window while MayClose is false: asks
    // whether to stop the analysis; yes stops it and closes the window once
    // the run has ended.
    void AskToStop();
    // Normally the window cannot close during a run. Should it be destroyed
    // anyway, this stops the run and keeps serving its calls until it has
    // ended; the window calls it first in its destructor.
    void StopAndWait();

private:
    enum class Ending { Completed, Cancelled, Failed };
    struct RunResult {
        Ending ending = Ending::Failed;
        std::string message;
    };

    void StartRun(DataFile dataFile, const std::string& reportPath);
    void OnRunEnded(const RunResult& result);
    void FinishRun(const RunResult& result);
    void Close();

    Dialogs& dialogs_;
    DesktopUserInterface& ui_;
    SessionWindow& window_;
    RunFunction run_;
    std::thread worker_;
    bool closeAfterRun_ = false;              // the user asked to stop and close
    bool askingToStop_ = false;               // the stop question is on the screen
    std::optional<RunResult> pendingResult_;  // a run that ended meanwhile
    bool closing_ = false;
    bool destroying_ = false;
    std::atomic<bool> workerDone_{false};
};

}  // namespace ordomega
