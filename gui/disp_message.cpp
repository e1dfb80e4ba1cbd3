#include "gui/disp_message.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>

#include "gui/japanese_fonts.h"
#include "gui/layout_scale.h"

namespace ordomega {

DispMessage::DispMessage(QWidget* parent) : QWidget(parent, Qt::Window) {
    const LayoutScale scale = LayoutScale::ForApplication();
    setWindowTitle(QStringLiteral("DispMessage"));
    setFixedSize(scale.Size(438, 135));

    label1 = new QLabel(this);
    label1->setObjectName(QStringLiteral("label1"));
    label1->setFont(ProgressLabelFont());
    label1->setTextFormat(Qt::PlainText);
    label1->setWordWrap(false);
    label1->move(scale.Point(38, 51));
    label1->setText(QStringLiteral("label1"));
    label1->adjustSize();
}

void DispMessage::showEvent(QShowEvent* event) {
    if (!loaded_) {
        loaded_ = true;
        DispMessage_Load();
    }
    QWidget::showEvent(event);
}

void DispMessage::closeEvent(QCloseEvent* event) { event->ignore(); }

void DispMessage::DispMessage_Load() { msg = QString(); }

void DispMessage::SetMsg(const QString& str) { msg = str + QStringLiteral(": "); }

void DispMessage::Display(const QString& s) {
    label1->setText(msg + s);
    label1->adjustSize();
    repaint();
}

void DispMessage::ShowMessage(const QString& s) {
    Display(s);
    QCoreApplication::processEvents();
}

QString DispMessage::Text() const { return label1->text(); }

}  // namespace ordomega
