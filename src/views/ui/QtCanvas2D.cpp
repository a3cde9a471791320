#include "views/ui/QtCanvas2D.h"

#include <QVarLengthArray>

namespace korvex {

namespace {

Qt::PenStyle ToQt(TPenStyle s) {
    switch (s) {
        case psDash: return Qt::DashLine;
        case psDot: return Qt::DotLine;
        case psDashDot: return Qt::DashDotLine;
        case psDashDotDot: return Qt::DashDotDotLine;
        case psClear: return Qt::NoPen;
        default: return Qt::SolidLine;
    }
}

// The painters' outlines are a few points: they stay on the stack.
using Points = QVarLengthArray<QPoint, 32>;

Points ToQt(std::span<const TVec2> points) {
    Points q;
    for (const TVec2& p : points) q.append(QPoint(p.x, p.y));
    return q;
}

}  // namespace

QColor ToQColor(TColor c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

void QtCanvas2D::Apply(bool withBrush) {
    QPen pen(ToQColor(PenColor()));
    pen.setStyle(ToQt(PenStyle()));
    pen.setWidth(0);  // cosmetic: one pixel whatever the transformation
    FPainter.setPen(pen);
    if (withBrush)
        FPainter.setBrush(BrushStyle() == bsClear ? QBrush(Qt::NoBrush) : QBrush(ToQColor(BrushColor())));
}

void QtCanvas2D::Polyline(std::span<const TVec2> points) {
    if (points.empty()) return;
    Apply(false);
    const Points q = ToQt(points);
    FPainter.drawPolyline(q.constData(), int(q.size()));
}

void QtCanvas2D::Polygon(std::span<const TVec2> points) {
    if (points.empty()) return;
    Apply(true);
    const Points q = ToQt(points);
    FPainter.drawPolygon(q.constData(), int(q.size()));
}

}  // namespace korvex
