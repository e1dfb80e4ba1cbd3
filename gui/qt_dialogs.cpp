#include "gui/qt_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QWidget>

namespace ordomega {

namespace {

// Qt puts the program's name into a title bar that would be empty; a single
// space keeps the message boxes' title bars blank.
const QString kBlankTitle = QStringLiteral(" ");

std::optional<std::string> RunFileDialog(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.front().isEmpty()) return std::nullopt;
    return files.front().toStdString();
}

QFileDialog* NewSaveDialog(QWidget* owner) {
    auto* dialog = new QFileDialog(owner);
    dialog->setObjectName(QStringLiteral("saveFileDialog1"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // A name typed without an extension gets the filter's ".txt"; an existing
    // file is replaced only after the dialog's own question.
    dialog->setDefaultSuffix(QStringLiteral("txt"));
    return dialog;
}

}  // namespace

QtDialogs::QtDialogs(QWidget* owner) : owner_(owner) {
    saveFileDialog1_ = NewSaveDialog(owner);

    openFileDialog1_ = new QFileDialog(owner);
    openFileDialog1_->setObjectName(QStringLiteral("openFileDialog1"));
    openFileDialog1_->setAcceptMode(QFileDialog::AcceptOpen);
    openFileDialog1_->setFileMode(QFileDialog::ExistingFile);
    openFileDialog1_->selectFile(QStringLiteral("openFileDialog1"));
}

std::optional<std::string> QtDialogs::ChooseDataFile() {
    QFileDialog& dialog = *openFileDialog1_;
    // The text-file filter comes first and is the one in use; the second
    // shows the spreadsheet exports that the run reads too.
    dialog.setNameFilters({QStringLiteral("Text File (*.txt)"), QStringLiteral("CSV File (*.csv *.tsv)")});
    dialog.setWindowTitle(QStringLiteral("入力データファイル名？"));
    return RunFileDialog(dialog);
}

std::optional<std::string> QtDialogs::ChooseReportFile() {
    // The file name starts empty at every use. A file dialog cannot be told
    // to forget its name, so a fresh one replaces it, in the same folder.
    const QString folder = saveFileDialog1_->directory().absolutePath();
    delete saveFileDialog1_.data();
    saveFileDialog1_ = NewSaveDialog(owner_);
    saveFileDialog1_->setDirectory(folder);

    QFileDialog& dialog = *saveFileDialog1_;
    dialog.setWindowTitle(QStringLiteral("出力ファイル名"));
    dialog.setNameFilter(QStringLiteral("TextFile (*.txt)"));
    return RunFileDialog(dialog);
}

void QtDialogs::ShowMessageBox(const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, kBlankTitle, QString::fromStdString(text), QMessageBox::Ok,
                    owner_);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool QtDialogs::ConfirmStopAnalysis() {
    QMessageBox box(QMessageBox::Question, kBlankTitle,
                    QStringLiteral("The analysis is still running. Stop it and close the program?\n"
                                   "No report will be completed."),
                    QMessageBox::Yes | QMessageBox::No, owner_);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

}  // namespace ordomega
