#pragma once
// Lets the calling thread's windows handle the messages waiting for them, as
// a long computation on the GUI thread must now and then.

namespace ordomega::win32 {

// Dispatches the thread's pending messages and returns when none is left. A
// quit message is posted again for the program's main loop and ends it.
void ProcessPendingMessages();

}  // namespace ordomega::win32
