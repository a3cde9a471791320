#pragma once
// The two status bars of the main window. The main one: field 0 the plant's state as a
// picture (running, stopped, halted at a breakpoint), 1 the virtual time, 2 the pace, 3 the
// active coupling channels as a picture (one of 16, bit n for channel n), 4 the element,
// 5 the coordinates, 6 a free text. The second one, above it: the reference point and a free
// text.

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>

class QLabel;
class QMainWindow;
class QWidget;

namespace korvex::shell::ui {

class TMainStatusBars : public QObject {
    Q_OBJECT
public:
    explicit TMainStatusBars(QMainWindow* window);

    QWidget* SecondBar() const { return FSecond; }
    // Bar 1 fields 0..6, bar 2 fields 0..1; others are ignored.
    void SetText(int32_t bar, int32_t field, const QString& text);
    QString Text(int32_t bar, int32_t field) const;
    // Field 0: 0 running, 1 stopped, 2 stopped at a breakpoint.
    void SetStatusImage(int32_t image);
    int32_t StatusImage() const { return FStatusImage; }
    // Field 3 from the channels that are active now.
    void RefreshCouplingImage();
    int32_t CouplingImage() const { return FCouplingImage; }

private:
    std::array<QLabel*, 7> FFields{};
    std::array<QLabel*, 2> FFields2{};
    QWidget* FSecond = nullptr;
    int32_t FStatusImage = -1;
    int32_t FCouplingImage = -1;
};

}  // namespace korvex::shell::ui
