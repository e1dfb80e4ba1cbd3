#pragma once
// Window layouts are laid out for a system font whose average character is
// 6 × 12 pixels. On a system whose font is larger or smaller (another font,
// a higher resolution), positions and sizes grow or shrink in proportion so
// that the controls still fit their texts.

#include <windows.h>

namespace ordomega::win32 {

class LayoutScale {
public:
    LayoutScale(double sx, double sy) : sx_(sx), sy_(sy) {}
    // The scale for the given font: its average character cell over 6 × 12.
    static LayoutScale ForFont(HFONT font);

    int X(int x) const;
    int Y(int y) const;

private:
    double sx_;
    double sy_;
};

// The system's font for windows and their controls (the message font of the
// system's metrics); the program keeps it until it ends.
HFONT SystemFont();

// Resizes a top-level window so that its client area is width × height.
void SetClientSize(HWND window, int width, int height);

}  // namespace ordomega::win32
