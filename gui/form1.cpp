#include "gui/form1.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPushButton>

#include "gui/layout_scale.h"
#include "gui/qt_dialogs.h"
#include "base/failure_message.h"
#include "base/run_error.h"

namespace ordomega {

namespace {

// The failures whose own text is not written for the user.
const FailureWording kFailureWording{
    .outOfMemory = "The analysis ran out of memory; no report was completed.",
    .beforeOther = "The analysis failed: ",
    .afterOther = "; no report was completed.",
    .unknown = "The analysis failed; no report was completed.",
};

}  // namespace

Form1::Form1(std::unique_ptr<Dialogs> dialogs, RunFunction run, QWidget* parent)
    : QWidget(parent, Qt::Window), dialogs_(std::move(dialogs)), run_(std::move(run)) {
    const LayoutScale scale = LayoutScale::ForApplication();
    setWindowTitle(QStringLiteral("Form1"));
    setFixedSize(scale.Size(284, 262));

    buttonGO = new QPushButton(QStringLiteral("GO"), this);
    buttonGO->setObjectName(QStringLiteral("buttonGO"));
    buttonGO->setGeometry(scale.Rect(39, 108, 75, 23));

    buttonClose = new QPushButton(QStringLiteral("Close"), this);
    buttonClose->setObjectName(QStringLiteral("buttonClose"));
    buttonClose->setGeometry(scale.Rect(164, 110, 75, 23));

    setTabOrder(buttonGO, buttonClose);
    buttonGO->setFocus();
    connect(buttonGO, &QPushButton::clicked, this, &Form1::buttonGO_Click);
    connect(buttonClose, &QPushButton::clicked, this, &Form1::buttonClose_Click);

    if (!dialogs_) dialogs_ = std::make_unique<QtDialogs>(this);
    if (!run_) {
        run_ = [](DataFile& dataFile, const std::string& reportPath, UserInterface& ui) {
            return RunAnalysis(dataFile, reportPath, ui).outcome;
        };
    }
    ui_ = std::make_unique<GuiUserInterface>(*dialogs_);
}

Form1::~Form1() {
    // Normally the window cannot close during a run. Should it be destroyed
    // anyway, stop the run and keep serving its calls until it has ended.
    if (worker_.joinable()) {
        destroying_ = true;
        ui_->RequestStop();
        while (!workerDone_.load()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        worker_.join();
    }
}

void Form1::buttonGO_Click() {
    if (RunInProgress()) return;
    const std::optional<std::string> dataPath = dialogs_->ChooseDataFile();
    if (!dataPath) return;

    // The data file is opened before the report is named.
    DataFile dataFile;
    try {
        dataFile = OpenDataFile(*dataPath);
    } catch (...) {
        dialogs_->ShowMessageBox(UserMessageFor(std::current_exception(), kFailureWording));
        return;
    }

    const std::optional<std::string> reportPath = dialogs_->ChooseReportFile();
    if (!reportPath) return;  // dataFile closes as it goes out of scope

    buttonGO->setEnabled(false);
    StartRun(std::move(dataFile), *reportPath);
}

void Form1::StartRun(DataFile dataFile, const std::string& reportPath) {
    ui_->ClearStop();
    workerDone_.store(false);
    // The whole run works on its own thread, so the windows stay responsive;
    // its texts and message boxes reach the GUI thread through ui_.
    worker_ = std::thread([this, data = std::move(dataFile), reportPath]() mutable {
        RunResult result;
        try {
            run_(data, reportPath, *ui_);
            result.ending = Ending::Completed;
        } catch (const RunCancelled& e) {
            result = {Ending::Cancelled, e.what()};
        } catch (...) {
            result = {Ending::Failed, UserMessageFor(std::current_exception(), kFailureWording)};
        }
        data.Close();
        workerDone_.store(true);
        ui_->PostToGuiThread([this, result] { OnRunEnded(result); });
    });
}

void Form1::OnRunEnded(const RunResult& result) {
    if (destroying_) return;  // the destructor joins
    if (worker_.joinable()) worker_.join();
    if (askingToStop_) {
        // Shown once the user has answered the stop question.
        pendingResult_ = result;
        return;
    }
    FinishRun(result);
}

void Form1::FinishRun(const RunResult& result) {
    switch (result.ending) {
        case Ending::Completed:
            // The run has shown "... was saved." (or the invalid-data
            // messages); one analysis per program start.
            CloseWindow();
            break;
        case Ending::Cancelled:
            dialogs_->ShowMessageBox(result.message);
            CloseWindow();
            break;
        case Ending::Failed:
            // Nothing was saved and an existing report is untouched: say why,
            // and let the user start again with other files.
            dialogs_->ShowMessageBox(result.message);
            if (closeAfterRun_) {
                CloseWindow();
            } else {
                buttonGO->setEnabled(true);
            }
            break;
    }
    emit runEnded();
}

void Form1::buttonClose_Click() { close(); }

void Form1::CloseWindow() {
    closing_ = true;
    close();
}

void Form1::closeEvent(QCloseEvent* event) {
    if (!RunInProgress() || closing_) {
        event->accept();
        emit closed();
        return;
    }
    event->ignore();
    if (closeAfterRun_ || askingToStop_) return;  // already stopping, or asking

    askingToStop_ = true;
    const bool stop = dialogs_->ConfirmStopAnalysis();
    askingToStop_ = false;
    if (pendingResult_) {
        // The run ended while the question was open; its ending decides,
        // once this close request is over.
        const RunResult result = *pendingResult_;
        pendingResult_.reset();
        if (stop) closeAfterRun_ = true;
        QMetaObject::invokeMethod(this, [this, result] { FinishRun(result); }, Qt::QueuedConnection);
        return;
    }
    if (stop) {
        closeAfterRun_ = true;
        ui_->RequestStop();
    }
}

}  // namespace ordomega
