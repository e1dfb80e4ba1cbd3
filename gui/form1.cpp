#include "gui/form1.h"

#include <QCloseEvent>
#include <QPushButton>

#include "gui/layout_scale.h"
#include "gui/qt_dialogs.h"

namespace ordomega {

Form1::Form1(std::unique_ptr<Dialogs> dialogs, RunFunction run, QWidget* parent)
    : QWidget(parent, Qt::Window), dialogs_(std::move(dialogs)) {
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
    ui_ = std::make_unique<GuiUserInterface>(*dialogs_);
    SessionWindow& window = *this;
    session_ = std::make_unique<RunSession>(*dialogs_, *ui_, window, std::move(run));
}

Form1::~Form1() { session_->StopAndWait(); }

void Form1::buttonGO_Click() { session_->Go(); }

void Form1::buttonClose_Click() { close(); }

void Form1::EnableGo(bool enabled) { buttonGO->setEnabled(enabled); }

void Form1::CloseWindow() { close(); }

void Form1::RunEnded() { emit runEnded(); }

void Form1::closeEvent(QCloseEvent* event) {
    if (session_->MayClose()) {
        event->accept();
        emit closed();
        return;
    }
    event->ignore();
    session_->AskToStop();
}

}  // namespace ordomega
