#include "gui/program.h"

#include <QEventLoop>

#include "gui/form1.h"
#include "gui/japanese_fonts.h"

namespace ordomega {

void PrepareApplication() { InstallJapaneseFontFallbacks(); }

int ShowModally(Form1& form) {
    QEventLoop loop;
    QObject::connect(&form, &Form1::closed, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    form.show();
    loop.exec();
    return 0;
}

}  // namespace ordomega
