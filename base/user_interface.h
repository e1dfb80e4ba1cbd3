#pragma once
// The only ways the analysis core talks to the user. The desktop program and
// the command-line program each implement these; tests replace them by fakes.
// All texts are UTF-8.

#include <memory>
#include <string>

namespace ordomega {

// One small progress window, owned by the code that opened it. Destroying it
// closes and releases the window. A window is used by one thread only, but
// several windows may be open on several threads at once.
class ProgressWindow {
public:
    virtual ~ProgressWindow() = default;
    // Sets the prefix to str followed by ": ".
    virtual void SetMsg(const std::string& str) = 0;
    // Shows the prefix followed by s, brings the window up to date at once and
    // processes the calling thread's pending window events.
    virtual void ShowMessage(const std::string& s) = 0;
};

// What a run needs from its front end. OpenProgress, ProcessEvents and
// StopRequested may be called from several threads at the same time.
class UserInterface {
public:
    virtual ~UserInterface() = default;
    // Creates and shows a progress window (its prefix starts empty).
    virtual std::unique_ptr<ProgressWindow> OpenProgress() = 0;
    // Lets the window system process the calling thread's pending events once.
    virtual void ProcessEvents() {}
    // A modal message with one OK button and an empty title; returns when it
    // has been dismissed.
    virtual void ShowMessageBox(const std::string& text) = 0;
    // The same for a message that reports a problem with the data ("Invalid
    // Data Value"); a front end may show it differently, e.g. on standard error.
    virtual void ShowWarningBox(const std::string& text) { ShowMessageBox(text); }
    // True once the user has asked to stop the analysis; computing code polls
    // it at its progress points and then ends the run early.
    virtual bool StopRequested() const { return false; }
};

}  // namespace ordomega
