#pragma once
// The ruler above Mirtane's text: a line with the default tab stops and three marks, the
// first line's indent (at the top), the other lines' indent and the right indent (at the
// bottom). A mark dragged and dropped sets its indent of the current paragraphs.

#include <QWidget>
#include <array>
#include <functional>

#include "companions/comment-editor/RulerScale.h"

namespace korvex::mirtane::ui {

class TRulerMarkWidget;

class TRuler : public QWidget {
public:
    explicit TRuler(QWidget* parent = nullptr);
    // The paragraph's indents to show (the marks move unless one is being dragged).
    void SetIndents(const TParaIndents& p);
    TParaIndents Indents() const { return FIndents; }
    // The distance of the default tab stops in pixels.
    void SetTabStop(double px);
    // A mark was dropped: the new indents.
    std::function<void(const TParaIndents&)> OnIndents;
    QWidget* Mark(TRulerMark m) const;

    // From the marks.
    void Dragged(TRulerMark m, int centre);
    void Dropped(TRulerMark m, int centre);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void Place();

    TParaIndents FIndents;
    double FTabStop = 80;
    bool FDragging = false;
    std::array<TRulerMarkWidget*, 3> FMarks{};
};

}  // namespace korvex::mirtane::ui
