#pragma once
// Choosing and previewing the two bitmaps of an LED or push-button element: the "on"
// picture and an optional "off" picture (without one a veiled copy of the "on" picture
// serves). The element's picture holder keeps the names and the bitmaps.

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "controls/PicturePanels.h"

class TImagePanel : public QFrame {
public:
    explicit TImagePanel(QWidget* parent = nullptr);
    // A copy of the bitmap, or none; the size label shows "w x h" or "(empty)".
    void SetBitMap(const QImage* image);
    void SetBitMap(const korvex::TBitmap* bmp);
    const QImage& BitMap() const noexcept { return FImage; }
    void SetPanelCaption(const QString& c) { FCaptionLbl->setText(c); }
    QLabel* SizeLabel() const noexcept { return FSizeLbl; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Arrange();
    QLabel* FCaptionLbl;
    QLabel* FImageLbl;
    QLabel* FSizeLbl;
    QImage FImage;
};

class TPictureSelectPanel : public QFrame {
public:
    explicit TPictureSelectPanel(QWidget* parent = nullptr);
    void SetPanelCaption(const QString& c) { FCaptionLbl->setText(c); }
    void SetText(const std::string& t);
    std::string Text() const;
    TImagePanel* Preview = nullptr;
    QToolButton* BChange;
    QPushButton* BClear;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* FCaptionLbl;
    QLineEdit* FEdit;
};

// The two choosers of the element's "on" and "off" pictures with their previews.
class TPictureZweiPanel : public QFrame, public korvex::controls::PictureZweiModel {
public:
    explicit TPictureZweiPanel(QWidget* parent = nullptr);
    void Show() override;
    TPictureSelectPanel* Panel(int index) const { return index == 0 ? FPanel0 : FPanel1; }

private:
    TPictureSelectPanel* FPanel0;
    TPictureSelectPanel* FPanel1;
};
