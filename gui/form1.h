#pragma once
// The main window: GO starts one analysis (two file dialogs, then the run on
// a worker thread), Close ends the program.

#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "io/data_file.h"
#include "gui/dialogs.h"
#include "gui/gui_user_interface.h"
#include "run/run_analysis.h"

class QPushButton;

namespace ordomega {

// The run the main window performs once both files are chosen.
using RunFunction =
    std::function<RunOutcome(DataFile& dataFile, const std::string& reportPath, UserInterface& ui)>;

class Form1 : public QWidget {
    Q_OBJECT
public:
    // Without dialogs the window uses Qt's own; without a run, the analysis.
    explicit Form1(std::unique_ptr<Dialogs> dialogs = nullptr, RunFunction run = nullptr,
                   QWidget* parent = nullptr);
    ~Form1() override;

    QPushButton* buttonGO = nullptr;
    QPushButton* buttonClose = nullptr;

    bool RunInProgress() const { return worker_.joinable(); }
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
    enum class Ending { Completed, Cancelled, Failed };
    struct RunResult {
        Ending ending = Ending::Failed;
        std::string message;
    };

    void StartRun(DataFile dataFile, const std::string& reportPath);
    void OnRunEnded(const RunResult& result);
    void FinishRun(const RunResult& result);
    void CloseWindow();

    std::unique_ptr<Dialogs> dialogs_;
    RunFunction run_;
    std::unique_ptr<GuiUserInterface> ui_;
    std::thread worker_;
    bool closeAfterRun_ = false;     // the user asked to stop and close
    bool askingToStop_ = false;      // the stop question is on the screen
    std::optional<RunResult> pendingResult_;  // a run that ended meanwhile
    bool closing_ = false;
    bool destroying_ = false;
    std::atomic<bool> workerDone_{false};
};

}  // namespace ordomega
