#include "win32/japanese_font.h"

#include <cwchar>

namespace ordomega::win32 {

namespace {

constexpr int kLabelFontPointSize = 12;

int CALLBACK NoteFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;  // one is enough
}

bool IsInstalled(const wchar_t* face) {
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    std::wcsncpy(wanted.lfFaceName, face, LF_FACESIZE - 1);
    bool found = false;
    HDC dc = GetDC(nullptr);
    EnumFontFamiliesExW(dc, &wanted, NoteFound, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, dc);
    return found;
}

}  // namespace

std::wstring JapaneseFontFace() {
    // Proportional gothic faces first (closest in look), then fixed-pitch
    // ones; the last ones are those of Linux systems (under Wine).
    static const wchar_t* const kFaces[] = {L"MS UI Gothic", L"Yu Gothic UI", L"Meiryo UI",  L"MS PGothic",
                                            L"Yu Gothic",    L"Meiryo",       L"MS Gothic",  L"IPAPGothic",
                                            L"IPAGothic",    L"Noto Sans CJK JP", L"VL PGothic"};
    for (const wchar_t* face : kFaces) {
        if (IsInstalled(face)) return face;
    }
    return kFaces[0];
}

HFONT ProgressLabelFont() {
    static HFONT font = [] {
        HDC dc = GetDC(nullptr);
        const int height = -MulDiv(kLabelFontPointSize, GetDeviceCaps(dc, LOGPIXELSY), 72);
        ReleaseDC(nullptr, dc);
        const std::wstring face = JapaneseFontFace();
        return CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, face.c_str());
    }();
    return font;
}

}  // namespace ordomega::win32
