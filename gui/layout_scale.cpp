#include "gui/layout_scale.h"

#include <QApplication>
#include <QFontMetricsF>
#include <cmath>

namespace ordomega {

namespace {
constexpr double kLayoutCellWidth = 6.0;
constexpr double kLayoutCellHeight = 12.0;
}  // namespace

LayoutScale LayoutScale::ForFont(const QFont& font) {
    const QFontMetricsF metrics(font);
    // The average width of the Latin letters, as a layout's "character cell".
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const double cellWidth = metrics.horizontalAdvance(letters) / letters.size();
    const double cellHeight = metrics.height();
    if (!(cellWidth > 0.0) || !(cellHeight > 0.0)) return {1.0, 1.0};
    return {cellWidth / kLayoutCellWidth, cellHeight / kLayoutCellHeight};
}

LayoutScale LayoutScale::ForApplication() { return ForFont(QApplication::font()); }

int LayoutScale::X(int x) const { return static_cast<int>(std::lround(x * sx_)); }
int LayoutScale::Y(int y) const { return static_cast<int>(std::lround(y * sy_)); }

}  // namespace ordomega
