// The real dialogs: titles, filters and first file names, and what a cancel
// or a choice returns. Each dialog is answered by a timer once it is up.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "gui/qt_dialogs.h"
#include "support/test_files.h"

namespace ordomega {
namespace {

// Runs answer on the modal dialog of the given type as soon as it shows.
template <typename Dialog>
void AnswerNextDialog(std::function<void(Dialog&)> answer) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
            timer->stop();
            timer->deleteLater();
            answer(*dialog);
        }
    });
    timer->start();
}

struct Seen {
    QString title;
    QStringList filters;
    QString fileName;
    QString selectedFilter;
};

// Types the file's name into the dialog's name box, in the file's folder,
// as a user would, and accepts.
void ChooseAndAccept(QFileDialog& dialog, const QString& path) {
    const QFileInfo file(path);
    dialog.setDirectory(file.absolutePath());
    auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(nameBox, nullptr);
    nameBox->setText(file.fileName());
    static_cast<QDialog&>(dialog).accept();
}

Seen Look(QFileDialog& dialog) {
    // The file-name box of Qt's own dialog.
    auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    return {dialog.windowTitle(), dialog.nameFilters(), nameBox ? nameBox->text() : QStringLiteral("?"),
            dialog.selectedNameFilter()};
}

TEST(QtDialogs, OpenDialogTitleFilterAndFirstNameThenCancel) {
    QWidget owner;
    QtDialogs dialogs(&owner);
    Seen seen;
    AnswerNextDialog<QFileDialog>([&](QFileDialog& d) {
        seen = Look(d);
        d.reject();
    });
    EXPECT_FALSE(dialogs.ChooseDataFile().has_value());
    EXPECT_EQ(seen.title, QStringLiteral("入力データファイル名？"));
    EXPECT_EQ(seen.filters,
              (QStringList{QStringLiteral("Text File (*.txt)"), QStringLiteral("CSV File (*.csv *.tsv)")}));
    EXPECT_EQ(seen.selectedFilter, QStringLiteral("Text File (*.txt)"));
    EXPECT_EQ(seen.fileName, QStringLiteral("openFileDialog1"));
    EXPECT_EQ(dialogs.openFileDialog1()->parentWidget(), &owner);
}

TEST(QtDialogs, OpenDialogReturnsTheChosenFile) {
    testing::TempDir dir;
    const std::string path = dir.Write("data.txt", "x");
    QWidget owner;
    QtDialogs dialogs(&owner);
    AnswerNextDialog<QFileDialog>([&](QFileDialog& d) {
        ChooseAndAccept(d, QString::fromStdString(path));
    });
    EXPECT_EQ(dialogs.ChooseDataFile(), path);

    // A spreadsheet export, chosen under the second filter.
    const std::string csv = dir.Write("survey.CSV", "x");
    AnswerNextDialog<QFileDialog>([&](QFileDialog& d) {
        d.selectNameFilter(QStringLiteral("CSV File (*.csv *.tsv)"));
        ChooseAndAccept(d, QString::fromStdString(csv));
    });
    EXPECT_EQ(dialogs.ChooseDataFile(), csv);
}

TEST(QtDialogs, SaveDialogTitleFilterAndEmptiedNameAtEveryUse) {
    testing::TempDir dir;
    QWidget owner;
    QtDialogs dialogs(&owner);
    AnswerNextDialog<QFileDialog>([&](QFileDialog& d) {
        ChooseAndAccept(d, QString::fromStdString(dir.File("result")));
    });
    // A name without extension gets the filter's.
    EXPECT_EQ(dialogs.ChooseReportFile(), dir.File("result.txt"));

    Seen seen;
    AnswerNextDialog<QFileDialog>([&](QFileDialog& d) {
        seen = Look(d);
        d.reject();
    });
    EXPECT_FALSE(dialogs.ChooseReportFile().has_value());
    EXPECT_EQ(seen.title, QStringLiteral("出力ファイル名"));
    EXPECT_EQ(seen.filters, QStringList{QStringLiteral("TextFile (*.txt)")});
    EXPECT_EQ(seen.fileName, QString());
}

TEST(QtDialogs, MessageBoxHasTheTextAnEmptyTitleAndOneOkButton) {
    QWidget owner;
    QtDialogs dialogs(&owner);
    QString title = "unset", text;
    qsizetype buttons = 0;
    AnswerNextDialog<QMessageBox>([&](QMessageBox& box) {
        title = box.windowTitle();
        text = box.text();
        buttons = box.buttons().size();
        box.button(QMessageBox::Ok)->click();
    });
    dialogs.ShowMessageBox("/data/result.txt was saved.");
    EXPECT_TRUE(title.trimmed().isEmpty()) << title.toStdString();
    EXPECT_EQ(text, QStringLiteral("/data/result.txt was saved."));
    EXPECT_EQ(buttons, 1);
}

TEST(QtDialogs, StopQuestionDefaultsToNo) {
    QWidget owner;
    QtDialogs dialogs(&owner);
    AnswerNextDialog<QMessageBox>([](QMessageBox& box) { box.defaultButton()->click(); });
    EXPECT_FALSE(dialogs.ConfirmStopAnalysis());
    AnswerNextDialog<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); });
    EXPECT_TRUE(dialogs.ConfirmStopAnalysis());
}

}  // namespace
}  // namespace ordomega
