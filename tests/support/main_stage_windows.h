#pragma once
// The windows of a run's main stage as the core uses them, for the tests of
// the desktop programs' bridge to the GUI thread.

#include <thread>

#include "base/user_interface.h"

namespace ordomega::testing {

// Starts the thread of a run whose four chain threads each open a progress
// window, set its prefix "Main-k" and show "isimu(Cat) = i/10000" for i = 0,
// 100, ..., 10000 (processing events after each), keeping it open. Then the
// run shows the message box "chains done", closes the four windows and
// shows "windows closed". The caller joins the thread.
std::thread StartMainStageWindows(UserInterface& ui);

}  // namespace ordomega::testing
