#pragma once
// Window layouts are laid out for a font whose average character is 6 × 12
// pixels. On a system whose font is larger or smaller, positions and sizes
// grow or shrink in proportion so that the buttons still fit their texts.

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace ordomega {

class LayoutScale {
public:
    LayoutScale(double sx, double sy) : sx_(sx), sy_(sy) {}
    // The scale for the given font: its average character cell over 6 × 12.
    static LayoutScale ForFont(const QFont& font);
    // The scale for the application's font.
    static LayoutScale ForApplication();

    int X(int x) const;
    int Y(int y) const;
    QPoint Point(int x, int y) const { return {X(x), Y(y)}; }
    QSize Size(int w, int h) const { return {X(w), Y(h)}; }
    QRect Rect(int x, int y, int w, int h) const { return {Point(x, y), Size(w, h)}; }

    double sx() const { return sx_; }
    double sy() const { return sy_; }

private:
    double sx_;
    double sy_;
};

}  // namespace ordomega
