#include "app/gui/program.h"

#include <QEventLoop>

#include "app/gui/form1.h"
#include "app/gui/japanese_fonts.h"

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
