#pragma once
// The desktop program's entry, apart from main itself so tests can drive it.

namespace ordomega {

class Form1;

// Prepares the application for the program's windows: the stand-ins for the
// Japanese label font. Call once after the QApplication exists.
void PrepareApplication();

// Shows the main window modally: returns when it has closed. Returns the
// program's exit code, which is always 0.
int ShowModally(Form1& form);

}  // namespace ordomega
