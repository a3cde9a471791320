/*
 * Turns the user's mouse moves on three child widgets into paragraph indents, and indents back
 * into mark positions. A mark handles its own press, move and release and reports to its ruler,
 * where Dragged only freezes the marks and Dropped computes the new indents through DropMark.
 * Place goes the other way, asking MarksFor for the pixel centres at the current width. FIndents
 * is the state both directions share, and OnIndents tells the owner once a drag has ended.
 */
#include "companions/comment-editor/ui/MirtaneRuler.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <algorithm>

namespace korvex::mirtane::ui {

namespace {

constexpr int RulerHeight = 24;
constexpr int MarkWidth = 11;
constexpr int MarkHeight = 7;

}  // namespace

// One mark: a small triangle, pointing down at the top (first line) or up at the bottom.
class TRulerMarkWidget : public QWidget {
public:
    TRulerMarkWidget(TRuler* ruler, TRulerMark kind) : QWidget(ruler), FRuler(ruler), FKind(kind) {
        static const char* const names[] = {"FirstInd", "LeftInd", "RightInd"};
        setObjectName(QString::fromLatin1(names[static_cast<int>(kind)]));
        setFixedSize(MarkWidth, MarkHeight);
        setCursor(Qt::SizeHorCursor);
    }
    int Centre() const { return x() + MarkWidth / 2; }
    // Inverse of Centre: a centre of 30 gives x = 25, and 25 + 11 / 2 is 30 again. The lower marks
    // sit at y = 24 - 7 - 1 = 16.
    void MoveCentre(int c) { move(c - MarkWidth / 2, FKind == TRulerMark::First ? 1 : RulerHeight - MarkHeight - 1); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPolygon shape;
        if (FKind == TRulerMark::First)
            shape << QPoint(0, 0) << QPoint(MarkWidth - 1, 0) << QPoint(MarkWidth / 2, MarkHeight - 1);
        else
            shape << QPoint(MarkWidth / 2, 0) << QPoint(MarkWidth - 1, MarkHeight - 1) << QPoint(0, MarkHeight - 1);
        p.setPen(palette().color(QPalette::WindowText));
        p.setBrush(palette().color(QPalette::Button));
        p.drawPolygon(shape);
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return;
        // Keeps how far from its centre the mark was gripped, so it doesn't jump on the first
        // move: a press at x = 8 gives 8 - 5 = 3, which each move subtracts again.
        FGrip = e->position().toPoint().x() - MarkWidth / 2;
        FDrag = true;
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!FDrag) return;
        const int c = std::clamp(mapToParent(e->position().toPoint()).x() - FGrip, RulerInset, FRuler->width() - RulerInset);
        MoveCentre(c);
        FRuler->Dragged(FKind, c);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (!FDrag || e->button() != Qt::LeftButton) return;
        FDrag = false;
        // A click without a move also ends here, with the centre unchanged.
        FRuler->Dropped(FKind, Centre());
    }

private:
    TRuler* FRuler;
    TRulerMark FKind;
    int FGrip = 0;
    bool FDrag = false;
};

TRuler::TRuler(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Ruler"));
    setFixedHeight(RulerHeight);
    setAutoFillBackground(true);
    for (TRulerMark m : {TRulerMark::First, TRulerMark::Left, TRulerMark::Right})
        FMarks[static_cast<size_t>(m)] = new TRulerMarkWidget(this, m);
    Place();
}

// Relies on First, Left and Right having the values 0, 1 and 2, as Place indexes the same array
// with plain numbers.
QWidget* TRuler::Mark(TRulerMark m) const { return FMarks[static_cast<size_t>(m)]; }

// During a drag the indents are stored but the marks stay under the mouse; the drop then starts
// from these newer values.
void TRuler::SetIndents(const TParaIndents& p) {
    FIndents = p;
    if (!FDragging) Place();
}

void TRuler::SetTabStop(double px) {
    // The paint loop advances by this value, so a zero or negative step would never end; such
    // input falls back to 80.
    FTabStop = px > 1 ? px : 80;
    update();
}

void TRuler::Place() {
    const TRulerMarks at = MarksFor(FIndents, width());
    FMarks[0]->MoveCentre(at.First);
    FMarks[1]->MoveCentre(at.Left);
    FMarks[2]->MoveCentre(at.Right);
}

void TRuler::Dragged(TRulerMark, int) { FDragging = true; }

void TRuler::Dropped(TRulerMark m, int centre) {
    // Cleared before OnIndents runs, so that a handler calling SetIndents can move the marks
    // again.
    FDragging = false;
    FIndents = DropMark(FIndents, m, centre, width());
    // Puts the marks where the resulting indents belong, which need not be the exact pixel of the
    // drop.
    Place();
    if (OnIndents) OnIndents(FIndents);
}

void TRuler::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Place();
}

void TRuler::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(QPalette::Mid));
    const int y = RulerHeight / 2;
    p.drawLine(RulerInset, y, width() - RulerInset, y);
    // The default tab stops.
    for (double x = RulerInset + FTabStop; x < width() - RulerInset; x += FTabStop) {
        const int at = static_cast<int>(x + 0.5);
        p.drawLine(at, y - 3, at, y + 3);
    }
}

}  // namespace korvex::mirtane::ui
