/*
 * Shows the two picture choosers of an element, each with a caption, a name field, two buttons and
 * a preview. Button clicks go with their index, 0 or 1, to ChangeClick or ClearClick of the
 * inherited model, and Show() copies the model's captions, texts and bitmaps back into the
 * widgets. The preview keeps its own copy of the pixels, so it does not depend on the bitmap's
 * buffer.
 */
#include "controls/ui/PictureWidgets.h"

#include <QPixmap>
#include <filesystem>

#include "controls/ui/ControlsKorvex.h"

using korvex::ui::Qs;
using korvex::ui::Ss;

// ---- preview ----

TImagePanel::TImagePanel(QWidget* parent) : QFrame(parent) {
    resize(75, 70);
    FCaptionLbl = new QLabel(this);
    FCaptionLbl->move(4, 1);
    FImageLbl = new QLabel(this);
    FImageLbl->setAlignment(Qt::AlignCenter);
    FSizeLbl = new QLabel(QStringLiteral("(empty)"), this);
    Arrange();
}

// The image area starts below the caption and is 40 pixels lower than the panel: a 140 x 75
// preview leaves 136 x 35 for the picture.
void TImagePanel::Arrange() {
    FImageLbl->setGeometry(2, FCaptionLbl->y() + FCaptionLbl->height() + 4, width() - 4, height() - 40);
    FSizeLbl->move(4, height() - FSizeLbl->height() - 2);
}

void TImagePanel::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    Arrange();
}

void TImagePanel::SetBitMap(const QImage* image) {
    FImage = image ? *image : QImage();
    FImageLbl->setPixmap(FImage.isNull() ? QPixmap() : QPixmap::fromImage(FImage));
    FSizeLbl->setText(FImage.isNull() ? QStringLiteral("(empty)")
                                      : QStringLiteral("%1 x %2").arg(FImage.width()).arg(FImage.height()));
    // The label has no layout to fit it to its text, so it is resized after each change, for
    // example from "(empty)" to "640 x 480".
    FSizeLbl->adjustSize();
}

TPictureSelectPanel::TPictureSelectPanel(QWidget* parent) : QFrame(parent) {
    resize(200, 75);
    FCaptionLbl = new QLabel(this);
    FCaptionLbl->setObjectName(QStringLiteral("CaptionLbl"));
    FCaptionLbl->move(4, 2);
    FEdit = new QLineEdit(this);
    BChange = new QToolButton(this);
    BChange->setText(QStringLiteral("..."));
    BClear = new QPushButton(QStringLiteral("Clear Bitmap"), this);
    BClear->move(4, 48);
    // Qt holds back the resize event of a widget that is not yet visible, so the children are
    // placed by a direct call; the null event skips the base class.
    resizeEvent(nullptr);
}

void TPictureSelectPanel::resizeEvent(QResizeEvent* event) {
    if (event != nullptr) QFrame::resizeEvent(event);
    FEdit->setGeometry(4, 20, width() - 4 - 34, 21);
    BChange->setGeometry(width() - 30, 20, 25, 21);
}

void TPictureSelectPanel::SetText(const std::string& t) { FEdit->setText(Qs(t)); }
std::string TPictureSelectPanel::Text() const { return Ss(FEdit->text()); }

// ---- the two pictures ----

void TImagePanel::SetBitMap(const korvex::TBitmap* bmp) {
    if (!bmp || bmp->Empty() || !bmp->HasPixels()) {
        // The cast picks the QImage overload; a bare nullptr would fit both overloads equally.
        SetBitMap(static_cast<const QImage*>(nullptr));
        return;
    }
    // This QImage only wraps the bitmap's memory, read as 32-bit pixels with Width * 4 bytes per
    // line. The deep copy is needed because assigning a QImage shares its buffer, and the stored
    // image would otherwise still point into the bitmap.
    const QImage image(reinterpret_cast<const uchar*>(bmp->Data()), bmp->Width(), bmp->Height(), bmp->Width() * 4,
                       QImage::Format_ARGB32);
    const QImage copy = image.copy();
    SetBitMap(&copy);
}

TPictureZweiPanel::TPictureZweiPanel(QWidget* parent) : QFrame(parent) {
    resize(420, 170);
    FPanel0 = new TPictureSelectPanel(this);
    FPanel1 = new TPictureSelectPanel(this);
    FPanel0->setObjectName(QStringLiteral("PictureSelect0"));
    FPanel1->setObjectName(QStringLiteral("PictureSelect1"));
    FPanel0->setGeometry(4, 4, 260, 75);
    FPanel1->setGeometry(4, 88, 260, 75);
    for (int i = 0; i < 2; ++i) {
        TPictureSelectPanel* p = Panel(i);
        // The preview is a child of this panel, not of the chooser, which just keeps a pointer to
        // it. It must exist before Show() runs, because Show() uses it unchecked.
        p->Preview = new TImagePanel(this);
        p->Preview->setGeometry(272, 4 + 84 * i, 140, 75);
        QObject::connect(p->BChange, &QToolButton::clicked, this, [this, i] { ChangeClick(i); });
        QObject::connect(p->BClear, &QPushButton::clicked, this, [this, i] { ClearClick(i); });
    }
    Show();
}

void TPictureZweiPanel::Show() {
    for (int i = 0; i < 2; ++i) {
        TPictureSelectPanel* p = Panel(i);
        p->SetPanelCaption(Qs(Caption(i)));
        p->SetText(Text(i));
        p->Preview->SetBitMap(Preview(i));
        p->setEnabled(Enabled());
    }
}
