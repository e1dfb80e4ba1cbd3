#pragma once
// The progress texts and the dialog titles are Japanese. The progress label
// asks for the font "MS UI Gothic"; where it is not installed, an installed
// Japanese gothic face stands in for it.

#include <windows.h>

#include <string>

namespace ordomega::win32 {

// "MS UI Gothic" when installed, otherwise the first installed of the other
// Japanese gothic faces, otherwise "MS UI Gothic" all the same (the font
// mapper then picks a face with Japanese glyphs for the character set).
std::wstring JapaneseFontFace();

// The progress label's font: that face, 12 point, regular, character set
// 128 (SHIFTJIS_CHARSET); the program keeps it until it ends.
HFONT ProgressLabelFont();

}  // namespace ordomega::win32
