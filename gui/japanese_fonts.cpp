#include "gui/japanese_fonts.h"

#include <QStringList>

namespace ordomega {

void InstallJapaneseFontFallbacks() {
    // Proportional gothic faces first (closest in look), then the fixed-pitch
    // ones and a broad fallback; fontconfig picks the first one installed.
    QFont::insertSubstitutions(QString::fromLatin1(kLabelFontFamily),
                               {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                                QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic"),
                                QStringLiteral("Takao PGothic"), QStringLiteral("Droid Sans Fallback")});
}

QFont ProgressLabelFont() {
    QFont font(QString::fromLatin1(kLabelFontFamily), kLabelFontPointSize, QFont::Normal, false);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

}  // namespace ordomega
