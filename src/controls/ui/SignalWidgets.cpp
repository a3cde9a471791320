#include "controls/ui/SignalWidgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QRadioButton>

#include "controls/OperandKeypad.h"
#include "core/Location.h"
#include "plant/SimGlobals.h"

using namespace korvex::controls;

namespace korvex::ui {

void StartElementDrag(const TElClassDragObject& drag, std::shared_ptr<TLocation> source, QWidget* from) {
    SetPendingElClassDrag(drag, std::move(source));
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kElClassDragMime), QByteArray::fromStdString(drag.ElClass));
    auto* d = new QDrag(from);
    d->setMimeData(mime);
    d->exec(Qt::CopyAction);
    ClearPendingElClassDrag();
}

QColor ModelColour(uint32_t c, const QWidget* w) {
    if (c == clWindow) return w->palette().color(QPalette::Base);
    if (c == clBtnFace) return w->palette().color(QPalette::Button);
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

void SetModelBackground(QWidget* w, uint32_t c) {
    if (c == clWindow || c == clBtnFace) {
        QPalette p = QApplication::palette(w);
        const QColor q = c == clWindow ? p.color(QPalette::Base) : p.color(QPalette::Button);
        p.setColor(QPalette::Base, q);
        p.setColor(QPalette::Window, q);
        w->setPalette(p);
        w->setAutoFillBackground(true);
        return;
    }
    SetBackground(w, c);
}

namespace {

void SetFontColour(QWidget* w, uint32_t c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Text, ModelColour(c, w));
    p.setColor(QPalette::WindowText, ModelColour(c, w));
    w->setPalette(p);
}

// A field the user is editing keeps what it shows: it holds typed text that the panel has
// not taken yet. The live refresh shows the panel every monitor tick and must not
// overwrite it. A field that only has the focus shows what the panel holds: an address
// typed into the address field reaches the symbol field the user tabs into, so that
// leaving it again keeps the address.
bool UserEdits(const QLineEdit* e) { return e->isModified(); }

void ShowEdit(QLineEdit* e, const PanelEditState& s, const std::string& lockedWhy) {
    if (!UserEdits(e) && e->text() != Qs(s.Text)) e->setText(Qs(s.Text));
    // A greyed field says why (a disabled field shows its tool tip too).
    e->setToolTip(s.Enabled ? QString() : Qs(lockedWhy));
    e->setEnabled(s.Enabled);
    e->setReadOnly(s.ReadOnly);
    e->setFocusPolicy(s.TabStop ? Qt::StrongFocus : Qt::ClickFocus);
    SetModelBackground(e, s.Color);
    SetFontColour(e, s.FontColor);
    // A locked field (while the plant runs) looks locked: grey text on the form's colour.
    QPalette p = e->palette();
    const QPalette app = QApplication::palette(e);
    p.setColor(QPalette::Disabled, QPalette::Text, app.color(QPalette::Disabled, QPalette::Text));
    p.setColor(QPalette::Disabled, QPalette::Base, app.color(QPalette::Disabled, QPalette::Window));
    e->setPalette(p);
}

// After the panel took a field's text, the field shows the result (and is no longer
// being edited).
void ShowTaken(QLineEdit* e, const PanelEditState& s) { e->setText(Qs(s.Text)); }

bool IsEnter(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The first dialog up the parent chain: the form that holds the control.
QDialog* OwningForm(QWidget* w) {
    for (QWidget* p = w; p != nullptr; p = p->parentWidget())
        if (auto* d = qobject_cast<QDialog*>(p)) return d;
    return nullptr;
}

}  // namespace
}  // namespace korvex::ui

using namespace korvex::ui;

// ---- value edit ----

TEdComVal::TEdComVal(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setFocusPolicy(Qt::ClickFocus);
    setReadOnly(true);
    resize(96, 17);
    Show();
}

void TEdComVal::Show() {
    if (FShowing) return;
    FShowing = true;
    setReadOnly(ReadOnly());
    SetModelBackground(this, Color());
    if (ReadOnly() && text() != Qs(Text())) setText(Qs(Text()));
    QFont f = font();
    f.setPointSize(FontSize());
    setFont(f);
    FShowing = false;
}

void TEdComVal::Click() {
    // Enter and Escape go to the field, not to the form's default button.
    if (QDialog* d = OwningForm(this)) {
        for (QPushButton* b : d->findChildren<QPushButton*>()) {
            if (b->isDefault()) {
                FSavedDefault = b;
                b->setDefault(false);
            }
            b->setAutoDefault(false);
        }
    }
    EdComValModel::Click();
}

void TEdComVal::EndEdith() {
    EdComValModel::EndEdith();
    if (FSavedDefault != nullptr) FSavedDefault->setDefault(true);
    FSavedDefault = nullptr;
}

void TEdComVal::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    if (ReadOnly()) Click();
}

void TEdComVal::Exit() {
    SetText(Ss(text()));
    try {
        DoExit();
    } catch (const std::exception& e) {
        // The field stays editable with the typed text; the reader's text says why.
        setToolTip(Qs(e.what()));
        QLineEdit::setStyleSheet(QString());
    }
}

void TEdComVal::keyPressEvent(QKeyEvent* event) {
    if (!ReadOnly() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        Exit();
        event->accept();
        return;
    }
    if (!ReadOnly() && event->key() == Qt::Key_Escape) {
        DoCancel();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TEdComVal::focusOutEvent(QFocusEvent* event) {
    if (!ReadOnly()) Exit();
    QLineEdit::focusOutEvent(event);
}

TLedPanel::TLedPanel(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setAutoFillBackground(true);
}

// A click is a press and a release on the lamp; a press that became a drag is none.
void TLedPanel::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick) OnClick();
}

// ---- signal panel ----

TIntfPanel::TIntfPanel(QWidget* parent) : IntfPanelModel(new TEdPanelVal()), TCustomPanelKorvex(parent) {
    resize(397, 70);
    setFrameShape(QFrame::NoFrame);
    UseFormFont(this);
    LIntfNameW = new QLabel(this);
    LIntfNameW->setGeometry(2, 3, 140, 13);
    LTypeW = new QLabel(this);
    LTypeW->setGeometry(148, 3, 48, 13);
    LTypeW->installEventFilter(this);
    LAnyCountW = new QLabel(this);
    LAnyCountW->setGeometry(184, 3, 40, 13);
    LedPanelW = new TLedPanel(this);
    LedPanelW->setGeometry(172, 3, 12, 12);
    LedPanelW->OnClick = [this] { LedClick(); };
    LedPanelW->installEventFilter(this);
    CbInwertW = new QCheckBox(QStringLiteral("Invertieren"), this);
    CbInwertW->setGeometry(190, 1, 90, 17);
    QObject::connect(CbInwertW, &QCheckBox::clicked, this, [this](bool on) { InvertClick(on); });
    EdSymW = new QLineEdit(this);
    EdSymW->setObjectName(QStringLiteral("EdSym"));
    EdSymW->setGeometry(0, 23, 267, 21);
    EdSymW->installEventFilter(this);
    QObject::connect(EdSymW, &QLineEdit::textEdited, this, [this] { SymEditChange(); });
    EdAbsW = new QLineEdit(this);
    EdAbsW->setObjectName(QStringLiteral("EdAbs"));
    EdAbsW->setGeometry(267, 23, 125, 21);
    EdAbsW->installEventFilter(this);
    EdKomW = new QLineEdit(this);
    EdKomW->setObjectName(QStringLiteral("EdKom"));
    EdKomW->setGeometry(0, 45, 392, 21);
    EdKomW->installEventFilter(this);
    BUseW = new QToolButton(this);
    BUseW->setText(QStringLiteral("Use"));
    BUseW->setCheckable(true);
    BUseW->setGeometry(286, 2, 33, 15);
    BUseW->setToolTip(QStringLiteral("Soll dieses InterfacePanel benutzt werden?"));
    QObject::connect(BUseW, &QToolButton::clicked, this, [this] { UseButtonClick(); });
    BQlW = new QPushButton(QStringLiteral("&QL"), this);
    BQlW->setGeometry(322, 2, 33, 15);
    BQlW->setToolTip(QStringLiteral("Wo wird diese Adresse im Programm verwendet?"));
    QObject::connect(BQlW, &QPushButton::clicked, this, [this] { QlClick(); });
    BAdrW = new QPushButton(QStringLiteral("A&dr"), this);
    BAdrW->setGeometry(358, 2, 33, 15);
    BAdrW->setToolTip(QStringLiteral("Welche Elemente verwenden auch diese Adresse?"));
    QObject::connect(BAdrW, &QPushButton::clicked, this, [this] { AdrClick(); });
    for (QPushButton* b : {BQlW, BAdrW}) b->setAutoDefault(false);
    EdValW = static_cast<TEdPanelVal*>(&EdVal());
    EdValW->setParent(this);
    EdValW->setObjectName(QStringLiteral("EdVal"));
    EdValW->setGeometry(186, 0, 96, 19);
    EdValW->installEventFilter(this);
    Show();
}

TIntfPanel::~TIntfPanel() { FDying = true; }

void TIntfPanel::SymExit() {
    // Leaving through a Cancel button does not evaluate the text.
    if (QWidget* f = QApplication::focusWidget()) {
        if (auto* b = qobject_cast<QPushButton*>(f); b && b->text().contains(QStringLiteral("Abbrechen"))) return;
        // A click into a format group: the format changes first, the text stays as typed.
        if (qobject_cast<QRadioButton*>(f) != nullptr) return;
    }
    SymEditExit(Ss(EdSymW->text()));
    ShowTaken(EdSymW, EdSym);
}

void TIntfPanel::AbsExit() {
    AbsEditExit(Ss(EdAbsW->text()));
    ShowTaken(EdAbsW, EdAbs);
}

void TIntfPanel::KomExit() {
    KomEditExit(Ss(EdKomW->text()));
    ShowTaken(EdKomW, EdKom);
}

// The lamp and the value display start a new element's drag once the mouse moved 10 pixels
// with the button down, while the plant is stopped.
bool TIntfPanel::DragFrom(QObject* watched, QEvent* event) {
    if (watched != LedPanelW && watched != EdValW) return false;
    const QEvent::Type t = event->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease && t != QEvent::MouseMove) return false;
    auto* m = static_cast<QMouseEvent*>(event);
    if (event->type() == QEvent::MouseButtonPress && m->button() == Qt::LeftButton) {
        FPressOn = watched;
        FPressAt = m->globalPosition().toPoint();
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease) FPressOn = nullptr;
    if (event->type() != QEvent::MouseMove || FPressOn != watched || !(m->buttons() & Qt::LeftButton)) return false;
    if ((m->globalPosition().toPoint() - FPressAt).manhattanLength() < 10 || SimGlobals().Status() != Stop) return false;
    if (watched == EdValW && !EdValW->ReadOnly()) return false;
    FPressOn = nullptr;
    const TElClassDragObject drag = DragObject(watched == LedPanelW);
    if (!TModulTypeRegistry::Instance().Find(drag.ElClass)) return false;  // no such element in this program
    TModul* owner = SpielInfo().Modul();
    StartElementDrag(drag, owner ? owner->MyLocation() : nullptr, this);
    return true;
}

bool TIntfPanel::eventFilter(QObject* watched, QEvent* event) {
    if (DragFrom(watched, event)) return true;
    if (watched == EdSymW && event->type() == QEvent::KeyRelease) {
        // An operand typed on the numeric keypad: "*", "/", "-" become operand letters.
        auto* k = static_cast<QKeyEvent*>(event);
        int vk = 0;
        if (k->modifiers() & Qt::KeypadModifier) switch (k->key()) {
                case Qt::Key_Asterisk: vk = korvex::controls::VkMultiply; break;
                case Qt::Key_Minus: vk = korvex::controls::VkSubtract; break;
                case Qt::Key_Period:
                case Qt::Key_Comma: vk = korvex::controls::VkDecimal; break;
                case Qt::Key_Slash: vk = korvex::controls::VkDivide; break;
                default: break;
            }
        if (vk != 0) {
            std::string text = Ss(EdSymW->text());
            const int cursor = EdSymW->cursorPosition();
            const int32_t bytes = static_cast<int32_t>(Ss(EdSymW->text().left(cursor)).size());
            if (korvex::controls::OperandEditKeypadKey(text, bytes, vk)) {
                EdSymW->setText(Qs(text));
                EdSymW->setCursorPosition(cursor);
                SymEditChange();
            }
        }
    }
    // Leaving a field or Enter in it takes its text; Enter then goes on to the form.
    const bool taken = event->type() == QEvent::FocusOut || IsEnter(event);
    if (watched == EdSymW && taken) SymExit();
    if (watched == EdAbsW && taken) AbsExit();
    if (watched == EdKomW && taken) KomExit();
    if (watched == EdSymW && event->type() == QEvent::MouseButtonDblClick) SymDoubleClick();
    if (watched == LTypeW && event->type() == QEvent::MouseButtonPress) LedClick();
    return TCustomPanelKorvex::eventFilter(watched, event);
}

void TIntfPanel::Show() {
    if (FDying || FShowing) return;
    FShowing = true;
    SetModelBackground(this, PanelColor);
    setEnabled(true);  // the lamp, value and use button stay usable when the panel is disabled
    LIntfNameW->setText(Qs(LIntfName));
    LTypeW->setText(Qs(LType));
    LTypeW->setVisible(LTypeVisible && !LedVisible);  // a bit signal shows its lamp there
    LAnyCountW->setText(Qs(LAnyCount));
    LAnyCountW->setVisible(LAnyCountVisible);
    LedPanelW->setVisible(LedVisible);
    SetModelBackground(LedPanelW, LedColor);
    CbInwertW->setVisible(CbInwertVisible && LedVisible);
    CbInwertW->setChecked(CbInwertChecked);
    CbInwertW->setEnabled(CbInwertEnabled);
    const std::string why = LockedWhy();
    ShowEdit(EdSymW, EdSym, why);
    ShowEdit(EdAbsW, EdAbs, why);
    ShowEdit(EdKomW, EdKom, why);
    BUseW->setVisible(BUseVisible);
    BUseW->setChecked(BUseDown);
    BUseW->setEnabled(BUseEnabled);
    BQlW->setVisible(BQlVisible);
    BAdrW->setVisible(BAdrVisible);
    BQlW->setEnabled(BQlAdrEnabled);
    BAdrW->setEnabled(BQlAdrEnabled);
    EdValW->setVisible(EdValVisible && EdValW->FieldVisible());
    setVisible(Visible() || isVisible());
    FShowing = false;
}

namespace korvex::ui {
// ---- value panel ----

template <class Model>
ValuePanelWidget<Model>::ValuePanelWidget(QWidget* parent) : TCustomPanelKorvex(parent) {
    UseFormFont(this);
    FormatGroupW = new TValueFormatGroup(this);
    FormatGroupW->setGeometry(4, 1, 189, 33);
    ScaleW = new TComPanel(this);
    ScaleW->setGeometry(196, 6, 204, 27);
    BUsePanelW = new QToolButton(this);
    BUsePanelW->setText(QStringLiteral("Use Panel"));
    BUsePanelW->setCheckable(true);
    BUsePanelW->setGeometry(196 + 204 + 4, 6, 65, 27);
    BUsePanelW->setToolTip(QStringLiteral("Soll dieses InterfacePanel benutzt werden?"));
    BUsePanelW->hide();
    QObject::connect(BUsePanelW, &QToolButton::clicked, this, [this](bool down) { this->UsePanelClick(down); });
    this->AttachParts(ScaleW, FormatGroupW);
    resize(this->Width(), this->Height());
}

template <class Model>
ValuePanelWidget<Model>::~ValuePanelWidget() {
    FDying = true;
    // The signal panels are child widgets owned by the model's list; they go first.
    this->FPanels.clear();
    FormatGroupW->FAbhaengigList = nullptr;
}

template <class Model>
std::unique_ptr<IntfPanelModel> ValuePanelWidget<Model>::MakeIntfPanel(int32_t) {
    return std::make_unique<TIntfPanel>(this);
}

template <class Model>
std::unique_ptr<ComPanelModel> ValuePanelWidget<Model>::MakeValueField(int32_t) {
    return std::make_unique<TComPanelHoch>(this);
}

template <class Model>
void ValuePanelWidget<Model>::PanelsRebuilt() {
    for (int32_t i = 0; i < this->IntfCount(); ++i) {
        auto* p = static_cast<TIntfPanel*>(this->GetIntfPanel(i));
        p->setObjectName(Qs(p->ObjectName));
        p->move(4, this->PanelTop(i));
        p->show();
        auto* v = dynamic_cast<QWidget*>(this->GetValueField(i));
        if (v != nullptr) {
            v->move(400, this->PanelTop(i));
            v->setVisible(this->GetValueField(i)->Visible());
        }
    }
    resize(this->Width(), this->Height());
}

template <class Model>
void ValuePanelWidget<Model>::Show() {
    if (FDying) return;
    BUsePanelW->setVisible(this->UsePanelVis());
    BUsePanelW->setChecked(this->UsePanelDown());
    ScaleW->setVisible(this->ScalingVisible());
    resize(this->Width(), this->Height());
}

}  // namespace korvex::ui

namespace korvex::ui {
template class ValuePanelWidget<ValuePanelModel>;
template class ValuePanelWidget<ValuePanelSpsOffsetModel>;
}  // namespace korvex::ui

TValuePanelSpsOffset::TValuePanelSpsOffset(QWidget* parent) : ValuePanelWidget(parent) {
    OffsetW = new TNumPanel(this);
    OffsetW->setGeometry(4, OffsetTop(), 210, 27);
    AttachOffset(OffsetW);
}

void TValuePanelSpsOffset::Show() {
    ValuePanelWidget::Show();
    if (OffsetW != nullptr) OffsetW->move(4, OffsetTop());
}
