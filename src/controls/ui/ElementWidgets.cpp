/*
 * Puts Qt widgets on top of the control models. A Show or Refresh copies captions, checks, colours
 * and places from a model into child widgets, and clicks and keys travel back as calls such as
 * UserClick, UserChoose or MouseDown. Constructors make the children first and call Show
 * afterwards, because it reaches through the stored pointers. The filter and image-type panels put
 * a refresh off while they are hidden and catch up in showEvent. Signals that fire on user action
 * alone keep a refresh from being taken for input.
 */
#include "controls/ui/ElementWidgets.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QColorDialog>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyleOptionGroupBox>

#include "core/MessageBoxes.h"

using namespace korvex::controls;

namespace korvex::ui {

void ShowControlError(const std::exception& e) { ShowMessageBox(e.what(), korvex::mtError); }

namespace {

// Runs what the user's click asks for; a keyed refusal is shown and ends the click.
template <class F>
void Guarded(F&& f) {
    // Qt does not support exceptions that leave a slot, so a std::exception from the model has to
    // end here as a message box. The caller carries on after it, which lets code behind a Guarded
    // call restore the display.
    try {
        f();
    } catch (const std::exception& e) {
        ShowControlError(e);
    }
}

// How far the style draws a group box's title below the frame line the positions count
// from (about 6 pixels down).
int TitleDrop(QGroupBox* box) {
    // Without a title nothing is drawn above the frame, so the buttons stay at the model's
    // positions.
    if (box->title().isEmpty()) return 0;
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    // bottom() is the last pixel row inside the label, hence the + 1. A label whose last row is 17
    // gives 17 + 1 - 6 = 12 pixels of extra offset; a label that ends within the first 6 rows
    // gives 0, never a negative shift.
    return std::max(0, label.bottom() + 1 - 6);
}

QColor Bgr(uint32_t c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

// Inverse of Bgr, with red in the lowest byte: red 255, green 128, blue 0 becomes 0x000080FF. The
// alpha part of the colour is dropped.
uint32_t ToBgr(const QColor& c) {
    return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) | (static_cast<uint32_t>(c.blue()) << 16);
}

}  // namespace

// ---- group boxes ---------------------------------------------------------------------------------

template <class Model>
GroupBoxWidget<Model>::GroupBoxWidget(QWidget* parent) : QGroupBox(parent) {
    UseFormFont(this);
    Show();
}

template <class Model>
void GroupBoxWidget<Model>::Show() {
    // The title has to be set before TitleDrop measures it below, since the offset of the buttons
    // depends on it.
    setTitle(Qs(this->Caption));
    const auto& buttons = this->Buttons();
    // FButtons[i] stands for model button i. Missing widgets are made here, so the first call
    // builds the group and later calls only restate captions, places and checks.
    while (FButtons.size() < buttons.size()) {
        const size_t i = FButtons.size();
        auto* b = new QRadioButton(this);
        // The index is captured by value because the loop variable is gone when the click comes.
        // clicked is used rather than toggled: setChecked emits toggled but not clicked, so
        // SetRadioChecked below does not come back as a user's choice.
        QObject::connect(b, &QRadioButton::clicked, this, [this, i] { Guarded([&] { this->UserClick(static_cast<int32_t>(i)); }); });
        // Qt leaves a child hidden when it is added to a parent that is already visible, so a
        // button made by a later Show needs this call.
        b->show();
        FButtons.push_back(b);
    }
    const int dy = TitleDrop(this);
    for (size_t i = 0; i < buttons.size(); ++i) {
        const auto& m = buttons[i];
        QRadioButton* b = FButtons[i];
        b->setText(Qs(m.Caption));
        b->setGeometry(m.Left, m.Top + dy, std::max(m.Width, 20), m.Height + 3);
        b->setEnabled(m.Enabled);
        // Each button gets its own state from the model, because SetRadioChecked does not uncheck
        // the siblings.
        SetRadioChecked(b, m.Checked);
    }
    setEnabled(this->Enabled());
}

// The member definitions live in this source file, so other files can link only the instantiations
// listed here; a further model needs its own line.
template class GroupBoxWidget<TavuGroupBoxModel>;
template class GroupBoxWidget<GroupBoxBogenRichtungModel>;
template class GroupBoxWidget<GroupBoxRecAlignmentModel>;

// ---- matrix panels --------------------------------------------------------------------------------

template <class Model, int N>
MatrixWidget<Model, N>::MatrixWidget(QWidget* parent) : QFrame(parent) {
    UseFormFont(this);
    setFrameShape(QFrame::StyledPanel);
    // The size follows the grid of 40 by 20 pixel cells: 3 * 40 + 17 = 137 by 3 * 20 + 13 = 73,
    // and for four rows 177 by 93.
    resize(N == 3 ? 137 : 177, N == 3 ? 73 : 93);
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            auto* l = new QLabel(this);
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            l->setGeometry(40 * j + 4, 20 * i + 10, 34, 13);
            // Labels are stored row by row, and Show uses the same formula. In the 3 by 3 panel,
            // row 1, column 2 is index 5 and sits at x 84, y 30.
            FLabels[static_cast<size_t>(i * N + j)] = l;
        }
    Show();
}

template <class Model, int N>
void MatrixWidget<Model, N>::Show() {
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) FLabels[static_cast<size_t>(i * N + j)]->setText(Qs(this->Komp(i, j)));
}

template class MatrixWidget<MatrixPanelModel, 3>;
template class MatrixWidget<GlMatrixPanelModel, 4>;

// ---- direction groups of the image type ----------------------------------------------------------

TDirectionGroupView::TDirectionGroupView(DirectionRadioGroupModel& model, QWidget* parent, std::function<void()> afterClick)
    : QGroupBox(parent), FModel(model) {
    UseFormFont(this);
    // Buttons are made here and nowhere else, while Refresh indexes FButtons by the model's list.
    // The list must therefore not grow after construction.
    for (size_t i = 0; i < model.Buttons().size(); ++i) {
        auto* b = new QRadioButton(this);
        QObject::connect(b, &QRadioButton::clicked, this, [this, i, afterClick] {
            Guarded([&] { FModel.UserClick(static_cast<int32_t>(i)); });
            // Runs after a refused click too, since Guarded has swallowed the exception. The
            // refresh then puts the button Qt has already checked back to the model's state.
            if (afterClick) afterClick();
        });
        FButtons.push_back(b);
    }
    Refresh();
}

int TDirectionGroupView::TitleOffset() { return TitleDrop(this); }

void TDirectionGroupView::Refresh() {
    setTitle(Qs(FModel.Caption));
    // The group grows by the title offset, so buttons that are moved down by the same amount still
    // fit. The place is the model's own; TImageTypePanel may shift the group vertically
    // afterwards.
    setGeometry(FModel.Left, FModel.Top, FModel.Width(), FModel.Height() + TitleOffset());
    const int dy = TitleOffset();
    const bool compass = dynamic_cast<const Slice045Kompass2RadioGroupModel*>(&FModel) != nullptr;
    const auto& buttons = FModel.Buttons();
    for (size_t i = 0; i < buttons.size(); ++i) {
        const auto& m = buttons[i];
        QRadioButton* b = FButtons[i];
        // The rose's buttons show no caption: their place says which sector they stand for.
        b->setText(compass ? QString() : Qs(m.Caption));
        b->setGeometry(m.Left, m.Top + dy, compass ? 18 : std::max(m.Width, 20), 18);
        b->setEnabled(m.Enabled);
        SetRadioChecked(b, m.Checked);
    }
    setEnabled(FModel.Enabled());
    setVisible(FModel.Shown());
}

void TDirectionGroupView::paintEvent(QPaintEvent* event) {
    // The base class paints frame and title first, so that the rose lies on top of them. Other
    // direction groups stop after this.
    QGroupBox::paintEvent(event);
    if (!dynamic_cast<const Slice045Kompass2RadioGroupModel*>(&FModel)) return;
    QPainter p(this);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    const int dy = TitleOffset();
    for (const auto& l : Slice045Kompass2RadioGroupModel::RoseLines()) p.drawLine(l.X1, l.Y1 + dy, l.X2, l.Y2 + dy);
    using S = Slice045Kompass2RadioGroupModel;
    // A QRect made from two points counts both corners as inside, so the ellipse takes the model's
    // edges directly. It moves down by the same offset as the lines and buttons.
    p.drawEllipse(QRect(QPoint(S::RoseLeft, S::RoseTop + dy), QPoint(S::RoseRight, S::RoseBottom + dy)));
}

}  // namespace korvex::ui

using namespace korvex::ui;

// ---- conveyor direction ---------------------------------------------------------------------------

TFBandRichtung::TFBandRichtung(QWidget* parent) : QWidget(parent) {
    setFixedSize(kSize, kSize);
    // Strong focus accepts both Tab and click; without it the Space key would not reach
    // keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
}

void TFBandRichtung::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, palette().color(QPalette::Button));
    const QPixmap pic(QStringLiteral(":/directions/%1.png").arg(QString::fromLatin1(FBDirectionBitmapName(Direction()))));
    // When no picture loads for the direction, the field shows just its background and frame.
    if (!pic.isNull()) p.drawPixmap(r.adjusted(1, 1, -1, -1), pic);
    p.setPen(palette().color(isEnabled() ? QPalette::Dark : QPalette::Mid));
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size, so
    // the rectangle is made smaller by one to keep them inside the widget.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = r.adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
    }
}

void TFBandRichtung::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    const QPoint pos = event->position().toPoint();
    // The model receives the click together with the current size, so it can relate the point to
    // the area of the field.
    MouseDown(pos.x(), pos.y(), width(), height());
    update();
    QWidget::mousePressEvent(event);
}

void TFBandRichtung::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space) {
        KeyPress(' ');
        update();
        event->accept();
        return;
    }
    // Other keys go to the base class, which ignores them so that they reach the parent, for
    // example a dialog.
    QWidget::keyPressEvent(event);
}

void TFBandRichtung::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // The focus frame is part of paintEvent, so gaining or losing focus needs a repaint.
    update();
}

void TFBandRichtung::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

// ---- image type ------------------------------------------------------------------------------------

TImageTypePanel::TImageTypePanel(QWidget* parent) : TCustomPanelKorvex(parent) {
    setFixedSize(kWidth, kHeight);
    setFrameShape(QFrame::NoFrame);
    UseFormFont(this);
    // A click in one group can change which other groups and frames are to be shown, so the whole
    // panel is brought up to date, not just the clicked view.
    auto after = [this] { Show(); };
    for (SubTypePanelModel* p : SubPanels()) {
        auto* frame = new QFrame(this);
        frame->setFrameShape(QFrame::Panel);
        frame->setFrameShadow(QFrame::Sunken);
        for (DirectionRadioGroupModel* g : p->Groups()) FViews.emplace_back(g, new TDirectionGroupView(*g, frame, after));
        FFrames.emplace_back(p, frame);
    }
    // This group sits directly on the panel and not in a sub-panel frame, so the stacking in
    // Refresh leaves it where its own model puts it.
    FViews.emplace_back(&RgImageType0, new TDirectionGroupView(RgImageType0, this, after));
    Show();
}

// Finds a view by the address of its model, not by content. Refresh uses the result without a null
// test, because the constructor registered a view for each group of the sub-panels.
TDirectionGroupView* TImageTypePanel::View(const DirectionRadioGroupModel& g) const {
    for (const auto& [m, v] : FViews)
        if (m == &g) return v;
    return nullptr;
}

QFrame* TImageTypePanel::PanelFrame(const SubTypePanelModel& p) const {
    for (const auto& [m, f] : FFrames)
        if (m == &p) return f;
    return nullptr;
}

void TImageTypePanel::Show() {
    if (FDying) return;
    // A hidden panel that is due to be shown only notes that it is out of date, and showEvent
    // catches up. A panel whose model says not shown goes on to Refresh, which hides it.
    if (!isVisible() && Shown()) {
        FStale = true;
        return;
    }
    Refresh();
}

void TImageTypePanel::showEvent(QShowEvent* event) {
    TCustomPanelKorvex::showEvent(event);
    if (FStale) Refresh();
}

void TImageTypePanel::Refresh() {
    // Cleared first, so that a show event during the refresh does not start a second one.
    FStale = false;
    for (const auto& [g, view] : FViews) view->Refresh();
    // The style draws group titles above the frame line the positions count from: the groups
    // of a sub-panel move down as far as that takes, in their order; two groups at one place
    // take turns there.
    int right = width();
    for (const auto& [p, frame] : FFrames) {
        int bottom = 0, lastTop = -1, lastY = 0, w = p->Width;
        for (DirectionRadioGroupModel* g : p->Groups()) {
            TDirectionGroupView* v = View(*g);
            // Example: a group with Top 0 lands at 2, and with a height of 50 it ends at 52. The
            // next one with Top 40 would overlap, so it moves to 54. A group with the same Top as
            // its predecessor takes the predecessor's place instead of going below it.
            const int y = g->Top == lastTop ? lastY : std::max(g->Top, bottom + 2);
            lastTop = g->Top;
            lastY = y;
            v->move(v->x(), y);
            // Hidden groups do not push the following ones down, though their width still counts
            // for the frame below.
            if (g->Shown()) bottom = std::max(bottom, y + v->height());
            w = std::max(w, v->x() + v->width() + 6);
        }
        frame->setGeometry(p->Left, p->Top, w, std::max(p->Height, bottom + 6));
        frame->setVisible(p->Shown());
        if (p->Shown()) right = std::max(right, p->Left + w + 4);
    }
    // The panel only ever widens here; when a wide sub-panel disappears, the width stays.
    if (right > width()) setFixedWidth(right);
    setEnabled(Enabled());
    setVisible(Shown() || isVisible());
    if (!Shown()) hide();
}

// ---- axes and graph --------------------------------------------------------------------------------

template <class Model>
AxisPanelWidget<Model>::AxisPanelWidget(QWidget* parent, bool vertical) : QFrame(parent), FVertical(vertical) {
    UseFormFont(this);
    FLow = new TPanelUnitEdit(this->Edit(), this);
    FLow->setObjectName(vertical ? QStringLiteral("PeY_Low") : QStringLiteral("PeX_Low"));
    FHigh = new TPanelUnitEdit(this->EditHigh(), this);
    FHigh->setObjectName(vertical ? QStringLiteral("PeY_High") : QStringLiteral("PeX_High"));
    for (TPanelUnitEdit* e : {FLow, FHigh}) e->resize(50, 20);
    FBUnits = new QPushButton(this);
    FBUnits->resize(50, 20);
    QObject::connect(FBUnits, &QPushButton::clicked, this, [this] { Guarded([&] { this->UnitButtonClick(); }); });
    // The branch is discarded at compile time for models not based on YAxisPanelModel, so those
    // need no HighButtonClick or LowButtonClick. Arrange tests both button pointers before using
    // them.
    if constexpr (std::is_base_of_v<YAxisPanelModel, Model>) {
        FBHigh = new QPushButton(QStringLiteral("Einstellen"), this);
        FBHigh->setObjectName(QStringLiteral("BHeigh"));
        FBLow = new QPushButton(QStringLiteral("Einstellen"), this);
        FBLow->setObjectName(QStringLiteral("BLow"));
        for (QPushButton* b : {FBHigh, FBLow}) b->resize(50, 20);
        QObject::connect(FBHigh, &QPushButton::clicked, this, [this] { Guarded([&] { this->HighButtonClick(); }); });
        QObject::connect(FBLow, &QPushButton::clicked, this, [this] { Guarded([&] { this->LowButtonClick(); }); });
        resize(58, 300);
    } else {
        resize(410, 24);
    }
    // Qt holds back the resize event of a widget that is not yet visible, so the first layout is
    // made directly.
    Arrange();
}

template <class Model>
void AxisPanelWidget<Model>::Arrange() {
    const int w = width(), h = height();
    // With a height of 300 and parts 20 high, the upper field is at 1 and its button at 23, the
    // lower field at 278 with its button above it at 256, and the unit button in the middle at
    // 140. Lying flat at width 410, the fields are at 1 and 358 and the unit button at 180.
    if (FVertical) {
        FHigh->move(1, 1);
        if (FBHigh) FBHigh->move(1, FHigh->y() + FHigh->height() + 2);
        FLow->move(1, h - FHigh->height() - 2);
        if (FBLow) FBLow->move(1, FLow->y() - FBLow->height() - 2);
        FBUnits->move(1, h / 2 - FBUnits->height() / 2);
    } else {
        FLow->move(1, 1);
        FHigh->move(w - FHigh->width() - 2, 1);
        FBUnits->move(w / 2 - FBUnits->width() / 2, 1);
    }
}

template <class Model>
void AxisPanelWidget<Model>::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    Arrange();
}

template <class Model>
void AxisPanelWidget<Model>::Show() {
    FLow->TakeOver();
    FHigh->TakeOver();
    FBUnits->setText(Qs(this->UnitCaption()));
}

template class AxisPanelWidget<ComAxisPanelModel>;
template class AxisPanelWidget<YAxisPanelModel>;

namespace {

// The graph's drawing surface: only what the last PaintGraph made.
class TPaintBox : public QWidget {
public:
    TPaintBox(const ComFuncPanelModel& model, QWidget* parent) : QWidget(parent), FModel(model) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        const auto& pic = FModel.Picture();
        p.setPen(Qt::black);
        // Starting at 1 joins each point to the one before it, so an empty line or a single point
        // draws nothing.
        for (size_t i = 1; i < pic.Line.size(); ++i)
            p.drawLine(pic.Line[i - 1].first, pic.Line[i - 1].second, pic.Line[i].first, pic.Line[i].second);
        p.setPen(Qt::red);
        // The stars are single pixels, painted last so that the line does not cover them.
        for (const auto& s : pic.Stars) p.drawPoint(s.first, s.second);
    }

private:
    const ComFuncPanelModel& FModel;
};

}  // namespace

TComFuncPanel::TComFuncPanel(QWidget* parent) : QFrame(parent) {
    resize(310, 280);
    setFrameShape(QFrame::NoFrame);
    FPaintBox = new TPaintBox(*this, this);
    FPaintBox->setGeometry(59, 0, kPaintWidth, kPaintHeight);
    XAxisW = new TXAxisPanel(this);
    XAxisW->setGeometry(59, kPaintHeight + 2, kPaintWidth, 24);
    YAxisW = new TYAxisPanel(this);
    YAxisW->setGeometry(0, 1, 58, kPaintHeight);
    // The axes are handed to the model only once both widgets exist.
    AttachAxes(XAxisW, YAxisW);
}

void TComFuncPanel::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    FPaintBox->resize(width() - 60, height() - 30);
    // The model has to know the new pixel size, because Picture holds points in pixels and the
    // paint box draws them unscaled. A panel of 310 by 280 gives a surface of 250 by 250.
    SetPaintSize(FPaintBox->width(), FPaintBox->height());
    XAxisW->setGeometry(59, FPaintBox->height() + 2, FPaintBox->width(), 24);
    YAxisW->resize(58, FPaintBox->height());
}

// Only requests a repaint; the picture is read from the model when Qt delivers the paint event.
void TComFuncPanel::Show() { FPaintBox->update(); }

TSternMemo::TSternMemo(QWidget* parent) : QPlainTextEdit(parent) {
    resize(130, 300);
    QFont f(QStringLiteral("courier new"));
    // The hint makes Qt fall back to another fixed-width font where the named one is not
    // installed, so columns stay aligned.
    f.setStyleHint(QFont::Monospace);
    f.setPointSize(8);
    setFont(f);
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

void TSternMemo::SetSternList(const TSternList& list) {
    clear();
    for (const std::string& l : SternMemoLines(list)) appendPlainText(Qs(l));
}

// ---- filter and anchor ------------------------------------------------------------------------------

TFilterPanel::TFilterPanel(QWidget* parent) : TCustomGroupBoxKorvex(parent) {
    UseFormFont(this);
    resize(400, 180);
    setTitle(Qs(Caption));
    const int dy = TitleDrop(this);
    for (int i = 0; i < kBoxes; ++i) {
        auto* b = new QCheckBox(this);
        // Eight boxes per column: box 10 is in column 1, row 2, at x 195 and y 48 plus the title
        // offset.
        b->setGeometry((i / 8) * 190 + 5, (i % 8) * 16 + 16 + dy, 185, 16);
        QObject::connect(b, &QCheckBox::clicked, this, [this, i](bool on) {
            FilterPanelModel::Box(i).UserSetState(on ? TCheckState::Checked : TCheckState::Unchecked);
            Show();
        });
        FBoxes[static_cast<size_t>(i)] = b;
    }
    // Box 7 is the lowest of the first column, so the buttons go below it. Without a title offset
    // it is at 128, the buttons are at 148 and the panel becomes 176 high.
    const int top = FBoxes[7]->y() + 20;
    FBAlleAn = new QPushButton(QStringLiteral("Alle an"), this);
    FBAlleAus = new QPushButton(QStringLiteral("Alle aus"), this);
    FBOffeneAn = new QPushButton(QStringLiteral("Offene an"), this);
    FBAlleAn->setGeometry(3, top, 75, 22);
    FBAlleAus->setGeometry(83, top, 75, 22);
    FBOffeneAn->setGeometry(163, top, 75, 22);
    // In a dialog, an auto-default button could be pressed by the Enter key; these are meant for
    // clicks only.
    for (QPushButton* b : {FBAlleAn, FBAlleAus, FBOffeneAn}) b->setAutoDefault(false);
    QObject::connect(FBAlleAn, &QPushButton::clicked, this, [this] { AlleAnClick(); });
    QObject::connect(FBAlleAus, &QPushButton::clicked, this, [this] { AlleAusClick(); });
    QObject::connect(FBOffeneAn, &QPushButton::clicked, this, [this] { Guarded([&] { OffeneAnClick(); }); });
    resize(400, top + 28);
    Show();
}

void TFilterPanel::Show() {
    // The call from the constructor also ends here, so the boxes get their captions and states
    // when the panel first becomes visible.
    if (!isVisible()) {
        FStale = true;
        return;
    }
    Refresh();
}

void TFilterPanel::showEvent(QShowEvent* event) {
    TCustomGroupBoxKorvex::showEvent(event);
    if (FStale) Refresh();
}

void TFilterPanel::Refresh() {
    FStale = false;
    for (int i = 0; i < kBoxes; ++i) {
        QCheckBox* b = FBoxes[static_cast<size_t>(i)];
        const auto& m = FilterPanelModel::Box(i);
        b->setText(Qs(BoxCaption(i)));
        // Three states are allowed only while the model is grayed. A click on a grayed box makes
        // it checked, and after the refresh the user can switch just between on and off.
        b->setTristate(m.State() == TCheckState::Grayed);
        b->setCheckState(m.State() == TCheckState::Grayed   ? Qt::PartiallyChecked
                         : m.State() == TCheckState::Checked ? Qt::Checked
                                                             : Qt::Unchecked);
    }
    setEnabled(Enabled());
}

TAnkerPunktPanel::TAnkerPunktPanel(QWidget* parent) : QFrame(parent) {
    resize(335, 192);
    setFrameShape(QFrame::NoFrame);
    UseFormFont(this);
    auto* llVater = new QLabel(QStringLiteral("Vater : "), this);
    llVater->setGeometry(16, 4, 60, 16);
    LVater = new QLabel(QStringLiteral("Vater ist unbekannt!!"), this);
    LVater->setGeometry(84, 4, 245, 16);
    QFont bold = llVater->font();
    bold.setBold(true);
    llVater->setFont(bold);
    LVater->setFont(bold);
    struct Box {
        const char* caption;
        int x, y, w, h;
        const char* texts[3];
        QPoint pos[3];
        int widths[3];
    };
    // x, y, z in that order of the model's axes.
    const Box boxes[3] = {
        {"X-Richtung", 0, 151, 327, 37, {"links (Standard)", "mitte", "rechts"}, {{6, 14}, {118, 14}, {230, 14}}, {110, 95, 95}},
        {"Y-Richtung", 141, 28, 185, 116, {"vorne (Standard)", "mitte", "hinten"}, {{8, 92}, {64, 56}, {120, 20}}, {125, 113, 60}},
        {"Z-Richtung", 0, 28, 135, 116, {"unten (Standard)", "mitte", "oben"}, {{6, 92}, {6, 56}, {6, 20}}, {125, 113, 60}},
    };
    for (int axis = 0; axis < 3; ++axis) {
        const Box& b = boxes[axis];
        auto* g = new QGroupBox(QString::fromUtf8(b.caption), this);
        g->setGeometry(b.x, b.y, b.w, b.h);
        const int dy = TitleDrop(g);
        for (int k = 0; k < 3; ++k) {
            auto* r = new QRadioButton(QString::fromUtf8(b.texts[k]), g);
            r->setGeometry(b.pos[k].x(), b.pos[k].y() + dy / 2, b.widths[k], 17);
            // Axis and position are passed as numbers from 0 to 2, in the order of the table
            // above, and Show reads the model with the same pair.
            QObject::connect(r, &QRadioButton::clicked, this, [this, axis, k] { Check(axis, k); });
            FButtons[static_cast<size_t>(axis)][static_cast<size_t>(k)] = r;
        }
    }
    Show();
}

void TAnkerPunktPanel::Show() {
    LVater->setText(Qs(VaterText()));
    for (int axis = 0; axis < 3; ++axis)
        for (int k = 0; k < 3; ++k) SetRadioChecked(Button(axis, k), Checked(axis, k));
    setEnabled(Enabled());
}

// ---- small fields ------------------------------------------------------------------------------------

TColorField::TColorField(QWidget* parent) : QFrame(parent) {
    UseFormFont(this);
    resize(200, 24);
    FCaption = new QLabel(this);
    FCaption->setGeometry(0, 4, 60, 16);
    FShape = new QLabel(this);
    FShape->setObjectName(QStringLiteral("ShapeColor"));
    FShape->setFrameShape(QFrame::Box);
    FShape->setGeometry(62, 2, 60, 20);
    FShape->setAlignment(Qt::AlignCenter);
    FChoose = new QPushButton(QStringLiteral("..."), this);
    FChoose->setAutoDefault(false);
    FChoose->setGeometry(126, 1, 30, 22);
    QObject::connect(FChoose, &QPushButton::clicked, this, [this] {
        const QColor c = QColorDialog::getColor(Bgr(Color()), this);
        // Cancelling the dialog returns an invalid colour, and the model then keeps its value.
        if (c.isValid()) UserChoose(ToBgr(c));
    });
    Show();
}

void TColorField::Show() {
    if (Mixed()) {
        // With mixed colours there is no single one to show, so a colour set earlier is removed
        // and a question mark stands in its place.
        ClearBackground(FShape);
        FShape->setText(QStringLiteral("?"));
    } else {
        SetBackground(FShape, Color());
        FShape->setText(QString());
    }
    setEnabled(Enabled());
}

TElemChoice::TElemChoice(QWidget* parent) : QFrame(parent) {
    UseFormFont(this);
    resize(300, 24);
    FCaption = new QLabel(this);
    FCaption->setGeometry(0, 4, 60, 16);
    FCombo = new QComboBox(this);
    FCombo->setGeometry(62, 1, 230, 22);
    // activated comes only from the user, not from setCurrentIndex, so Show can set the index
    // without reporting a selection.
    QObject::connect(FCombo, &QComboBox::activated, this, [this](int i) { UserSelect(i); });
    FCombo->installEventFilter(this);
    // Mouse events over the open list go to the viewport of its view and not to the combo box, so
    // both need the filter.
    FCombo->view()->viewport()->installEventFilter(this);
    Show();
}

bool TElemChoice::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonDblClick) return QFrame::eventFilter(watched, event);
    if (watched == FCombo->view()->viewport()) {
        // The item under the pointer is chosen first, as a single click would.
        const QModelIndex at = FCombo->view()->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        FCombo->hidePopup();
        if (at.isValid() && at.row() != ItemIndex()) {
            FCombo->setCurrentIndex(at.row());
            // setCurrentIndex does not emit activated, so the model has to be told here. This
            // comes before UserDoubleClick, which then works with the item just chosen.
            UserSelect(at.row());
        }
    }
    UserDoubleClick();
    // Returning true consumes the event, so the combo box does not also handle the double click.
    return true;
}

void TElemChoice::Show() {
    if (FCombo->count() != static_cast<int>(Items().size())) {
        FCombo->clear();
        for (const auto& it : Items()) FCombo->addItem(Qs(it.Text));
    }
    // This has to follow the refill, because Qt selects the first item added to an empty combo box
    // on its own. An index of -1 leaves nothing selected.
    if (FCombo->currentIndex() != ItemIndex()) FCombo->setCurrentIndex(ItemIndex());
    setEnabled(Enabled());
}

TTextLabel::TTextLabel(QWidget* parent) : QFrame(parent) {
    UseFormFont(this);
    resize(300, 20);
    FCaption = new QLabel(this);
    FCaption->setGeometry(0, 2, 60, 16);
    FText = new QLabel(this);
    FText->setGeometry(62, 2, 236, 16);
    QFont bold = FText->font();
    bold.setBold(true);
    FText->setFont(bold);
    Show();
}

void TTextLabel::Show() {
    FCaption->setText(Qs(Caption));
    FText->setText(Qs(Text()));
    // A caption longer than its column moves the text to the right instead of being cut;
    // a text of several lines makes the field as high as its lines.
    const int captionW = std::max(60, FCaption->fontMetrics().horizontalAdvance(FCaption->text()) + 4);
    const int lines = static_cast<int>(std::count(Text().begin(), Text().end(), '\n')) + 1;
    const int textH = lines == 1 ? 16 : lines * FText->fontMetrics().lineSpacing();
    if (captionW != FCaption->width() || textH != FText->height()) {
        FCaption->setGeometry(0, 2, captionW, 16);
        FText->setGeometry(captionW + 2, 2, 236, textH);
        // The form's layout fixed the field's size when it placed it.
        if (minimumHeight() == maximumHeight())
            setFixedSize(captionW + 238, textH + 4);
        else
            resize(captionW + 238, textH + 4);
    }
}

// ---- script lines -----------------------------------------------------------------------------------

TEdScriptVal::TEdScriptVal(QWidget* owner, int top) : TEdComVal(owner) {
    setFrame(false);
    setGeometry(0, top, 63, 15);
    // Stays hidden until Show asks FieldVisible.
    hide();
    EditedIntfsList().Add(this);
}

void TEdScriptVal::Show() {
    // The base class updates the field first; visibility is decided last, by the script line
    // alone.
    TEdComVal::Show();
    setVisible(FieldVisible());
}

TScriptLed::TScriptLed(QWidget* owner, int top) {
    FPanel = new TLedPanel(owner);
    FPanel->setGeometry(53, top, 10, 10);
    // Clicking the LED leaves the keyboard focus in the field being edited.
    FPanel->setFocusPolicy(Qt::NoFocus);
    FPanel->OnClick = [this] { Toggle(); };
    FPanel->hide();
    EditedIntfsList().Add(this);
}

// The list holds a plain pointer to this object, which would dangle if it were not taken out here.
TScriptLed::~TScriptLed() { EditedIntfsList().Remove(this); }

void TScriptLed::Show() {
    FPanel->setVisible(LedVisible());
    SetModelBackground(FPanel, LedColor());
}
