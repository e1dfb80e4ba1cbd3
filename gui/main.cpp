// ordomega: the desktop program. One analysis per start: GO asks for the
// data file and the report name and runs the analysis; Close ends it.

#include <QApplication>
#include <cstdio>
#include <exception>

#include "gui/form1.h"
#include "gui/program.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ordomega"));
    // Progress windows come and go during a run; the program ends only when
    // the main window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    ordomega::PrepareApplication();
    try {
        ordomega::Form1 form;
        ordomega::ShowModally(form);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ordomega: %s\n", e.what());
    }
    return 0;
}
