#pragma once
// The progress texts and the dialog titles are Japanese. The windows ask for
// the font "MS UI Gothic"; where it is not installed, Qt is told which
// installed Japanese gothic fonts may stand in for it.

#include <QFont>

namespace ordomega {

inline constexpr const char* kLabelFontFamily = "MS UI Gothic";
inline constexpr int kLabelFontPointSize = 12;

// Registers the stand-ins for "MS UI Gothic". Call once after the
// application object exists and before any window is built.
void InstallJapaneseFontFallbacks();

// "MS UI Gothic", 12 point, regular: the progress label's font.
QFont ProgressLabelFont();

}  // namespace ordomega
