#pragma once
// The dialogs of the desktop program, shown with Qt's file dialogs and
// message boxes, owned by the main window.

#include <QFileDialog>
#include <QPointer>
#include <QWidget>

#include "desktop/dialogs.h"

namespace ordomega {

class QtDialogs : public Dialogs {
public:
    // The dialogs are created now, as children of owner, and live as long as
    // it does; the open dialog keeps what it showed last between uses.
    explicit QtDialogs(QWidget* owner);

    std::optional<std::string> ChooseDataFile() override;
    std::optional<std::string> ChooseReportFile() override;
    void ShowMessageBox(const std::string& text) override;
    bool ConfirmStopAnalysis() override;

    QFileDialog* openFileDialog1() const { return openFileDialog1_; }
    QFileDialog* saveFileDialog1() const { return saveFileDialog1_; }

private:
    QPointer<QWidget> owner_;
    QPointer<QFileDialog> saveFileDialog1_;
    QPointer<QFileDialog> openFileDialog1_;
};

}  // namespace ordomega
