#pragma once
// The main window: GO starts one analysis (two file dialogs, then the run on
// a worker thread), Close ends the program. What a run does apart from the
// window is the shared RunSession.

#include <QWidget>
#include <memory>

#include "desktop/dialogs.h"
#include "desktop/run_session.h"
#include "gui/gui_user_interface.h"

class QPushButton;

namespace ordomega {

class Form1 : public QWidget, private SessionWindow {
    Q_OBJECT
public:
    // Without dialogs the window uses Qt's own; without a run, the analysis.
    explicit Form1(std::unique_ptr<Dialogs> dialogs = nullptr, RunFunction run = nullptr,
                   QWidget* parent = nullptr);
    ~Form1() override;

    QPushButton* buttonGO = nullptr;
    QPushButton* buttonClose = nullptr;

    bool RunInProgress() const { return session_->RunInProgress(); }
    GuiUserInterface& Ui() { return *ui_; }
    Dialogs& DialogsInUse() { return *dialogs_; }

signals:
    // The window has closed: the program's modal display ends.
    void closed();
    // A run has ended and its ending has been shown to the user.
    void runEnded();

public slots:
    void buttonGO_Click();
    void buttonClose_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void EnableGo(bool enabled) override;
    void CloseWindow() override;
    void RunEnded() override;

    std::unique_ptr<Dialogs> dialogs_;
    std::unique_ptr<GuiUserInterface> ui_;
    std::unique_ptr<RunSession> session_;
};

}  // namespace ordomega
