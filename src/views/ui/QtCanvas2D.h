#pragma once
// The painters' canvas over a QPainter: the 2D window's element images paint through it.

#include <QPainter>

#include "views/Canvas2D.h"

namespace korvex {

QColor ToQColor(TColor c);

class QtCanvas2D : public Canvas2D {
public:
    explicit QtCanvas2D(QPainter& painter) : FPainter(painter) {}
    void Polyline(std::span<const TVec2> points) override;
    void Polygon(std::span<const TVec2> points) override;

private:
    void Apply(bool withBrush);
    QPainter& FPainter;
};

}  // namespace korvex
