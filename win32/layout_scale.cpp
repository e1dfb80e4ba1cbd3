#include "win32/layout_scale.h"

#include <cmath>

namespace ordomega::win32 {

namespace {
constexpr double kLayoutCellWidth = 6.0;
constexpr double kLayoutCellHeight = 12.0;
}  // namespace

LayoutScale LayoutScale::ForFont(HFONT font) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    // The average width of the Latin letters, as a layout's "character cell".
    static const wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    SIZE extent{};
    TEXTMETRICW metrics{};
    const bool measured = GetTextExtentPoint32W(dc, kLetters, 52, &extent) != 0 && GetTextMetricsW(dc, &metrics) != 0;
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    const double cellWidth = extent.cx / 52.0;
    const double cellHeight = metrics.tmHeight;
    if (!measured || !(cellWidth > 0.0) || !(cellHeight > 0.0)) return {1.0, 1.0};
    return {cellWidth / kLayoutCellWidth, cellHeight / kLayoutCellHeight};
}

int LayoutScale::X(int x) const { return static_cast<int>(std::lround(x * sx_)); }
int LayoutScale::Y(int y) const { return static_cast<int>(std::lround(y * sy_)); }

HFONT SystemFont() {
    static HFONT font = [] {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0) != 0) {
            HFONT created = CreateFontIndirectW(&metrics.lfMessageFont);
            if (created != nullptr) return created;
        }
        return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }();
    return font;
}

void SetClientSize(HWND window, int width, int height) {
    RECT frame{0, 0, width, height};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)));
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace ordomega::win32
