#pragma once
// The dialogs of the desktop program as the common dialogs of Windows: the
// file-open and file-save dialogs and message boxes, owned by the main
// window.

#include <windows.h>

#include <string>

#include "desktop/dialogs.h"

namespace ordomega::win32 {

class CommonDialogs : public Dialogs {
public:
    // The owner is set once the main window exists.
    void SetOwner(HWND owner) { owner_ = owner; }

    std::optional<std::string> ChooseDataFile() override;
    std::optional<std::string> ChooseReportFile() override;
    void ShowMessageBox(const std::string& text) override;
    bool ConfirmStopAnalysis() override;

private:
    HWND owner_ = nullptr;
    // The open dialog's file name: "openFileDialog1" at first, then the file
    // chosen last.
    std::wstring openFileName_ = L"openFileDialog1";
};

}  // namespace ordomega::win32
