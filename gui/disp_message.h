#pragma once
// The small modeless progress window: one label that the computing code
// rewrites while it works, each text behind an optional prefix.

#include <QString>
#include <QWidget>

class QLabel;

namespace ordomega {

class DispMessage : public QWidget {
    Q_OBJECT
public:
    explicit DispMessage(QWidget* parent = nullptr);

    // The prefix becomes str followed by ": ".
    void SetMsg(const QString& str);
    // Shows the prefix followed by s, repaints at once and then processes the
    // calling thread's pending events (the window's own thread must call it).
    void ShowMessage(const QString& s);
    // Shows the prefix followed by s and repaints at once, without processing
    // events: for texts delivered by the running event loop itself.
    void Display(const QString& s);

    QString Text() const;
    QLabel* label1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    // The window belongs to the code that opened it and disappears when that
    // work is done; the window's own close control is ignored.
    void closeEvent(QCloseEvent* event) override;

private:
    void DispMessage_Load();

    QString msg;
    bool loaded_ = false;
};

}  // namespace ordomega
