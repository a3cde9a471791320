/*
 * Implements a set of small, mostly independent widgets. The in-place editor carries the most
 * state: Begin installs an application-wide event filter, and the ways an edit can finish lead to
 * End, which removes the filter before it hides the editor, stops a waiting loop and hands over
 * the text. The label rows and the lamp recompute their layout whenever a text, width or alignment
 * changes. The hex views and list boxes leave formatting, index stepping and XML storage to shared
 * helper functions and keep only the widget side here.
 */
#include "controls/ui/SimpleWidgets.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QStringList>

#include <atomic>
#include <map>

#include "controls/SimpleControls.h"
#include "core/RunModes.h"
#include "signals/MethInfo.h"

namespace korvex::controls::ui {

namespace {

// Goes up in Begin and down in Unhook, both tied to FHooked, so an editor counts at most once.
std::atomic<int> gInstalledFilters{0};

// A black double chevron on a transparent 9 × 10 field, pointing up or down.
QPixmap ArrowGlyph(bool up) {
    QPixmap pm(9, 10);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::black);
    for (int chevron = 0; chevron < 2; ++chevron)
        for (int row = 0; row < 4; ++row) {
            // Upwards, the first chevron fills y = 1 to 4, from the single pixel x = 4 to the line
            // x = 1 to 7, and the second y = 5 to 8. Downwards, 9 - y0 mirrors this, so the tips
            // lie at y = 8 and y = 4.
            const int y0 = 1 + chevron * 4 + row;
            const int y = up ? y0 : 9 - y0;
            p.drawLine(4 - row, y, 4 + row, y);
        }
    return pm;
}

// The unlit lamp takes this colour so that it blends into its parent; a widget without a parent
// falls back to the application's button colour.
QColor BackColor(const QWidget* w) {
    const QWidget* parent = w->parentWidget();
    return parent ? parent->palette().color(QPalette::Window) : QApplication::palette().color(QPalette::Button);
}

}  // namespace

// ---- in-place editor ---------------------------------------------------------------------

TElInplaceEditor::TElInplaceEditor(QWidget* parent) : QLineEdit(parent) {
    setObjectName(QStringLiteral("InplaceEditor"));
    hide();
    // With the editor as context object, Qt drops this connection when the editor is destroyed.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (FHooked) End(mrCancel);
    });
}

TElInplaceEditor::~TElInplaceEditor() {
    // ShowModal may still be waiting further up the stack. The exit lets its loop return, and its
    // QPointer then tells it that the editor is gone. The taker is not called.
    if (FLoop) FLoop->exit(mrCancel);
    FLoop = nullptr;
    Unhook();
}

int TElInplaceEditor::InstalledFilters() noexcept { return gInstalledFilters.load(); }

void TElInplaceEditor::Unhook() {
    // Makes a second call harmless: without it the counter would drop twice for one installation.
    if (!FHooked) return;
    qApp->removeEventFilter(this);
    FHooked = false;
    --gInstalledFilters;
}

void TElInplaceEditor::Begin(TakeText take) {
    // A new edit cancels the running one first, so the earlier taker is dropped without receiving
    // any text.
    if (FHooked) End(mrCancel);
    // A drag or a held mouse ends here: the edit owns the mouse from now on.
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    FTake = std::move(take);
    FModalResult = mrNone;
    qApp->installEventFilter(this);
    // The one mark of a running edit: without it End, eventFilter and focusOutEvent have no effect
    // on the edit.
    FHooked = true;
    ++gInstalledFilters;
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

void TElInplaceEditor::End(int result) {
    if (!FHooked) return;
    // Must come before hide() and clearFocus(): both can raise focusOutEvent, which would
    // otherwise end the same edit again with another result.
    Unhook();
    FModalResult = result;
    // Moved to a local because the taker may start a new edit, which assigns FTake, or destroy the
    // editor while it is still running.
    TakeText take = std::move(FTake);
    FTake = {};
    hide();
    // If the hidden editor is still the window's focus widget, the focus goes to the window
    // itself, so that keys do not stay with an invisible field.
    if (QWidget* w = window(); w && w->focusWidget() == this) {
        clearFocus();
        w->setFocus(Qt::OtherFocusReason);
    }
    // This only asks the loop to stop. ShowModal continues after End has returned, and so after
    // the taker has run.
    if (FLoop) FLoop->exit(result);
    // Last: the taker may close the window that holds the editor.
    if (result == mrOk && take) take(text().toStdString());
}

void TElInplaceEditor::EditLinkedObject(TakeText take) { Begin(std::move(take)); }

int TElInplaceEditor::ShowModal(TakeText take) {
    Begin(std::move(take));
    QEventLoop loop;
    FLoop = &loop;
    // Whatever runs inside the loop may destroy the editor; below, members are touched only while
    // this pointer is still set.
    const QPointer<TElInplaceEditor> self(this);
    int result = mrCancel;
    try {
        // The edit can already be over when Begin returns, for instance if the focus was lost at
        // once. A loop started then would wait for an end that has passed, so the stored result is
        // used instead.
        result = FHooked ? loop.exec() : FModalResult;
    } catch (...) {
        if (self) {
            // The loop is a local about to be unwound, so the pointer to it is cleared before End
            // could use it.
            FLoop = nullptr;
            End(mrCancel);
        }
        throw;
    }
    if (!self) return mrCancel;  // destroyed during the edit
    FLoop = nullptr;
    // After an ordinary ending FHooked is already false and this call does nothing.
    End(mrCancel);  // the loop ended by other means
    return result;
}

void TElInplaceEditor::SendCancelMode() { End(mrCancel); }

bool TElInplaceEditor::eventFilter(QObject* watched, QEvent* event) {
    if (!FHooked) return false;
    switch (event->type()) {
        case QEvent::KeyPress:
            if (watched == this) {
                const int key = static_cast<QKeyEvent*>(event)->key();
                // Alt accepts as Return does. Returning true keeps the key from going further, for
                // instance to a dialog's default button.
                if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Alt) {
                    End(mrOk);
                    return true;
                }
                if (key == Qt::Key_Escape) {
                    End(mrCancel);
                    return true;
                }
            }
            break;
        case QEvent::Close: {
            // A window closing ends the edit; tooltips and menus closing are no such window.
            auto* w = qobject_cast<QWidget*>(watched);
            if (w && w->isWindow() && w->windowType() != Qt::ToolTip && w->windowType() != Qt::Popup) End(mrCancel);
            break;
        }
        case QEvent::MouseButtonPress: {
            const auto button = static_cast<QMouseEvent*>(event)->button();
            // Qt delivers a press to the native QWindow first. That is no QWidget, so the cast
            // gives null and only the delivery to the widget itself counts.
            auto* w = qobject_cast<QWidget*>(watched);
            // A click elsewhere accepts the edit (the window's own delivery is no click).
            if (w && w != this && !isAncestorOf(w) && (button == Qt::LeftButton || button == Qt::RightButton))
                End(mrOk);
            break;
        }
        default: break;
    }
    // Everything but the keys handled above goes on to its receiver, so the click that accepts an
    // edit still works on the widget it hit.
    return false;
}

void TElInplaceEditor::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A popup of the editor itself (its context menu) keeps the edit. A click on another
    // widget takes the focus before the click itself arrives: it accepts, as any click
    // elsewhere does; the focus going by other ways cancels.
    if (!FHooked || event->reason() == Qt::PopupFocusReason) return;
    End(event->reason() == Qt::MouseFocusReason ? mrOk : mrCancel);
}

// ---- hex dump ------------------------------------------------------------------------------

namespace {

// A read-only, fixed-pitch text for hex dumps.
void MakeHexText(QPlainTextEdit& e) {
    e.setReadOnly(true);
    e.setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont f(QStringLiteral("Courier New"), 10);
    // If the named font is missing, the hint asks Qt for another typewriter face, which keeps the
    // columns of the dump aligned.
    f.setStyleHint(QFont::TypeWriter);
    e.setFont(f);
    e.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

}  // namespace

THexMemo::THexMemo(QWidget* parent) : QPlainTextEdit(parent) { MakeHexText(*this); }

// Only stores what HexLineLength makes of the length; the visible text changes with the next
// Zeige.
void THexMemo::SetZeilenLaenge(int32_t len) { FZeilLen = HexLineLength(len); }

THexView::THexView(QWidget* parent) : QPlainTextEdit(parent) {
    MakeHexText(*this);
    resize(430, 150);
}

void THexView::Show() {
    const QString text = QString::fromLatin1(Text().c_str());
    // Setting the text resets scroll position and selection, so an unchanged dump leaves the view
    // alone.
    if (text != toPlainText()) setPlainText(text);
    setEnabled(Enabled());
}

void THexMemo::Zeige(const uint8_t* start, int32_t byteLen) {
    FStartPoi = start;
    FByteLen = byteLen;
    Zeige();
}

void THexMemo::Zeige() {
    // Keeps the memo from repainting between the single changes. The catch block switches updates
    // on again before it rethrows, or the memo would stay frozen after a failure.
    setUpdatesEnabled(false);
    try {
        const std::vector<std::string> lines = HexDumpLines(FStartPoi, FByteLen, FZeilLen, FInvert);
        if (FZeilLen == 12) {
            // Updated in place: only the lines that changed are written.
            QStringList now = toPlainText().split(QLatin1Char('\n'));
            // Splitting an empty text yields one empty string, not an empty list; clearing makes
            // the list match the empty document.
            if (document()->isEmpty()) now.clear();
            bool changed = false;
            for (size_t i = 0; i < lines.size(); ++i) {
                const QString line = QString::fromLatin1(lines[i].data(), static_cast<qsizetype>(lines[i].size()));
                const auto at = static_cast<qsizetype>(i);
                if (at < now.size()) {
                    if (now[at] != line) {
                        now[at] = line;
                        changed = true;
                    }
                } else {
                    now.append(line);
                    changed = true;
                }
            }
            // The whole text is set once if at least one line differed. With three lines and a
            // change in the second, now[1] is replaced and the joined text written; with no
            // change, scroll position and selection survive.
            if (changed) setPlainText(now.join(QLatin1Char('\n')));
        } else {
            // For the other line lengths the dump is appended below the text already there.
            for (const std::string& l : lines)
                appendPlainText(QString::fromLatin1(l.data(), static_cast<qsizetype>(l.size())));
        }
    } catch (...) {
        setUpdatesEnabled(true);
        viewport()->update();
        throw;
    }
    setUpdatesEnabled(true);
    viewport()->update();
}

// ---- up/down arrows ------------------------------------------------------------------------

TSimUpDnControl::TSimUpDnControl(QWidget* parent) : QFrame(parent) {
    setFixedWidth(14);
    UpButton = new QToolButton(this);
    DnButton = new QToolButton(this);
    UpButton->setObjectName(QStringLiteral("UpButton"));
    DnButton->setObjectName(QStringLiteral("DnButton"));
    for (QToolButton* b : {UpButton, DnButton}) {
        b->setAutoRaise(false);
        b->setIconSize(QSize(9, 10));
        // A click on an arrow leaves the keyboard focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
    }
    UpButton->setIcon(QIcon(ArrowGlyph(true)));
    DnButton->setIcon(QIcon(ArrowGlyph(false)));
    // The callback is looked up at the click, so it can be set or cleared at any time after
    // construction.
    QObject::connect(UpButton, &QToolButton::clicked, this, [this] {
        if (OnUpClick) OnUpClick(this);
    });
    QObject::connect(DnButton, &QToolButton::clicked, this, [this] {
        if (OnDnClick) OnDnClick(this);
    });
}

void TSimUpDnControl::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // With an odd height the lower button takes the extra pixel: 21 gives 10 above and 11 below.
    const int upH = height() / 2;
    UpButton->setGeometry(0, 0, width(), upH);
    DnButton->setGeometry(0, upH, width(), height() - upH);
}

// ---- indicator lamp ------------------------------------------------------------------------

TChickPanel::TChickPanel(QWidget* parent) : QFrame(parent), FChickedColor(0x00, 0x00, 0xFF) {
    FPanel = new QFrame(this);
    FPanel->setGeometry(0, 0, 13, 13);
    FPanel->setFrameShape(QFrame::Panel);
    FPanel->setFrameShadow(QFrame::Raised);
    // Without this the frame would not paint its palette's Window colour, and that colour is the
    // lamp.
    FPanel->setAutoFillBackground(true);
    FLabel = new QLabel(this);
    FLabel->move(18, 0);
    FitToLabel();
    SetChicked(false);
}

QColor TChickPanel::LampColor() const { return FPanel->palette().color(QPalette::Window); }

void TChickPanel::SetChicked(bool on) {
    FChicked = on;
    QPalette pal = FPanel->palette();
    pal.setColor(QPalette::Window, on ? FChickedColor : BackColor(this));
    FPanel->setPalette(pal);
    FPanel->update();
}

void TChickPanel::SetChickedColor(const QColor& c) {
    FChickedColor = c;
    // Applying the current state again gives a lit lamp the new colour at once, while an unlit one
    // keeps the background.
    SetChicked(FChicked);
}

void TChickPanel::SetCaption(const QString& c) {
    FLabel->setText(c);
    FitToLabel();
}

// As wide as lamp, gap and label.
void TChickPanel::FitToLabel() {
    FLabel->adjustSize();
    // The lamp's 13 pixels and a gap of 5 make 18. A label of 40 × 16 gives a panel of 58 × 16,
    // and a label lower than the lamp leaves the height at 13.
    setFixedSize(FLabel->width() + 18, std::max(13, FLabel->height()));
}

void TChickPanel::SetName(const QString& name) {
    setObjectName(name);
    if (FLabel->text().isEmpty()) SetCaption(name);
}

// ---- label rows ----------------------------------------------------------------------------

int32_t RowTextInt(const QString& text) {
    bool ok = false;
    const int32_t v = text.trimmed().toInt(&ok);
    // " 42 " gives 42, while an empty text, "4x" or a number beyond 32 bits gives 0, so a caller
    // cannot tell these from a real zero.
    return ok ? v : 0;
}

TLabelDouble::TLabelDouble(QWidget* parent) : QFrame(parent) {
    resize(200, 13);
    FNameLabel = new QLabel(this);
    FDoppLabel = new QLabel(QStringLiteral(": "), this);
    FDoppLabel->adjustSize();
    FTextLabel = new QLabel(QStringLiteral("text"), this);
    for (QLabel* l : {FNameLabel, FDoppLabel, FTextLabel}) l->resize(l->width(), 13);
    SetNameWidt(100);
    SetAlignment(Qt::AlignLeft);
}

// Places the parts from left to right: with w = 100 the colon starts at 100 and the text right
// after it, or at 100 itself when the colon is off. The text's start moves, so its width has to be
// worked out again through SetAlignment.
void TLabelDouble::SetNameWidt(int w) {
    FNameLabel->resize(w, FNameLabel->height());
    if (FDoppelPunkt) {
        FDoppLabel->move(w, 0);
        FDoppLabel->show();
        FTextLabel->move(w + FDoppLabel->width(), 0);
    } else {
        FDoppLabel->hide();
        FTextLabel->move(w, 0);
    }
    SetAlignment(FAlignment);
}

void TLabelDouble::SetDoppelPunkt(bool on) {
    FDoppelPunkt = on;
    SetNameWidt(FNameLabel->width());
}

void TLabelDouble::SetAlignment(Qt::Alignment a) {
    FAlignment = a;
    if (a & Qt::AlignLeft)
        FTextLabel->adjustSize();  // left: as wide as the text
    else
        FTextLabel->resize(std::max(0, width() - FTextLabel->x()), FTextLabel->height());
    FTextLabel->setAlignment(a | Qt::AlignVCenter);
}

void TLabelDouble::SetText(const QString& t) {
    FTextLabel->setText(t);
    // A left-aligned label is as wide as its text, so a new text must be measured again or it
    // would be cut off.
    SetAlignment(FAlignment);
}

void TLabelDouble::SetName(const QString& name) {
    setObjectName(name);
    if (FNameLabel->text().isEmpty()) FNameLabel->setText(name);
}

// Qt holds back the resize event of a hidden widget until it is shown, so the resize in the
// constructor, made before the labels exist, does not reach this code too early.
void TLabelDouble::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    SetAlignment(FAlignment);
}

TLabelEdit::TLabelEdit(QWidget* parent) : QFrame(parent) {
    resize(200, 21);
    FNameLabel = new QLabel(this);
    FNameLabel->move(0, 3);
    FTextEdit = new QLineEdit(QStringLiteral("text"), this);
    FTextEdit->resize(FTextEdit->width(), 21);
    SetNameWidt(100);
}

// The edit takes what the name leaves: 200 wide with the edit at x = 100 gives 100, and never less
// than 0.
void TLabelEdit::Fill() { FTextEdit->resize(std::max(0, width() - FTextEdit->x()), FTextEdit->height()); }

void TLabelEdit::SetNameWidt(int w) {
    FNameLabel->resize(w, FNameLabel->height());
    FTextEdit->move(w, 0);
    Fill();
}

void TLabelEdit::SetEditEnabled(bool on) {
    FNameLabel->setEnabled(on);
    FTextEdit->setEnabled(on);
}

void TLabelEdit::SetName(const QString& name) {
    setObjectName(name);
    if (FNameLabel->text().isEmpty()) FNameLabel->setText(name);
}

void TLabelEdit::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    Fill();
}

// ---- resize handle -------------------------------------------------------------------------

TDragPoint::TDragPoint(QWidget* parent) : QWidget(parent) {}

void TDragPoint::SetBoundsTavu(int left, int top, int width, int height) {
    // Must precede setGeometry, since geometry() still names the old place here; afterwards the
    // parent would not know which area to repaint.
    if (QWidget* p = parentWidget()) p->update(geometry());
    setGeometry(left, top, width, height);
    update();
}

void TDragPoint::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().brush(QPalette::WindowText));
}

// ---- list boxes ----------------------------------------------------------------------------

TKorvexListBox::TKorvexListBox(QWidget* parent) : QListWidget(parent) {
    // The signal comes for a user's selection as well as for SetItemIndex, so OnIndexChange runs
    // for both, but not when the row stays the same.
    QObject::connect(this, &QListWidget::currentRowChanged, this, [this](int) {
        if (OnIndexChange) OnIndexChange(this);
    });
}

void TKorvexListBox::SetItemIndex(int32_t index) {
    // With five items, 9 becomes 4. In an empty list 0 becomes -1, which like any negative index
    // means no selection.
    if (index >= count()) index = count() - 1;
    setCurrentRow(index < 0 ? -1 : index);
}

void TKorvexListBox::IncItemIndex() { SetItemIndex(NextItemIndex(ItemIndex(), count(), Zyklisch)); }

void TKorvexListBox::DecItemIndex() { SetItemIndex(PrevItemIndex(ItemIndex(), count(), Zyklisch)); }

TListBoxElemFuncs::TListBoxElemFuncs(QWidget* parent) : TKorvexListBox(parent) {
    QFont f(QStringLiteral("Courier New"), 10);
    f.setStyleHint(QFont::TypeWriter);
    setFont(f);
}

void TListBoxElemFuncs::AddItem(const QString& text, const ::TMethInfo* info) {
    auto* item = new QListWidgetItem(text, this);
    // The list owns the item but not the description: the pointer is kept as a plain number and
    // must stay valid as long as AktMethInfo may return it.
    item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(info)));
}

const ::TMethInfo* TListBoxElemFuncs::AktMethInfo() const {
    const QListWidgetItem* item = currentItem();
    return item && currentRow() >= 0 ? reinterpret_cast<const ::TMethInfo*>(item->data(Qt::UserRole).value<quintptr>())
                                     : nullptr;
}

void TListBoxElemFuncs::Sort() {
    std::map<QString, std::pair<QString, quintptr>> sorted;  // by the text folded to lower case
    for (int i = 0; i < count(); ++i) {
        const QListWidgetItem* it = item(i);
        // emplace leaves an existing key alone, so "Run", "run", "Abs" becomes "Abs", "Run". Text
        // and pointer are copied because clear() below deletes the items.
        sorted.emplace(it->text().toLower(), std::pair{it->text(), it->data(Qt::UserRole).value<quintptr>()});
    }
    clear();
    for (const auto& [key, entry] : sorted) AddItem(entry.first, reinterpret_cast<const ::TMethInfo*>(entry.second));
}

void TListBoxElemFuncs::SelectItemAt(const QPoint& pos) {
    const QModelIndex at = indexAt(pos);
    // A point below the last item removes the selection, and AktMethInfo then gives nullptr.
    SetItemIndex(at.isValid() ? at.row() : -1);
}

void TListBoxElemFuncs::mousePressEvent(QMouseEvent* event) {
    // The context menu acts on the item under the right button.
    if (event->button() == Qt::RightButton) SelectItemAt(event->position().toPoint());
    TKorvexListBox::mousePressEvent(event);
}

TListBoxXml::TListBoxXml(QWidget* parent) : QListWidget(parent) {}

void TListBoxXml::AddNoDouble(const std::string& text) {
    std::vector<std::string> items = FillArray();
    const size_t before = items.size();
    ListAddNoDouble(items, text);
    // The helper works on a copy of the names; only if that copy has grown does its last entry
    // enter the widget, so the items already there are not rebuilt.
    if (items.size() != before) addItem(QString::fromStdString(items.back()));
}

void TListBoxXml::DeleteOneSelected() {
    // The current item need not be selected, so both are checked. takeItem hands the item over to
    // the caller, hence the delete.
    if (const int row = currentRow(); row >= 0 && currentItem() && currentItem()->isSelected()) delete takeItem(row);
}

std::vector<std::string> TListBoxXml::FillArray() const {
    std::vector<std::string> items;
    for (int i = 0; i < count(); ++i) items.push_back(item(i)->text().toStdString());
    return items;
}

// The object name identifies the list in the XML, so it must be set before saving and be the same
// when loading.
void TListBoxXml::SaveToXml(pugi::xml_node node) const { ListSaveToXml(node, objectName().toStdString(), FillArray()); }

void TListBoxXml::LoadFromXml(const pugi::xml_node& node) {
    // Loading replaces the earlier entries instead of adding to them.
    clear();
    for (const std::string& name : ListLoadFromXml(node, objectName().toStdString())) addItem(QString::fromStdString(name));
}

// ---- tooltips ------------------------------------------------------------------------------

bool TKorvexHintFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ToolTip) return false;
    CheckVclThread("#140113_0756");
    // A widget's own hint stays as long as the option says; widgets that set a time of their
    // own keep it. The widget then shows its hint as usual.
    if (auto* w = qobject_cast<QWidget*>(watched)) {
        static const char* const kOwnPause = "korvexHintPause";
        // A negative duration is Qt's default, meaning the widget has set none. The property marks
        // widgets given their time here: their duration is no longer negative, yet the next
        // tooltip still picks up a changed option.
        if (w->toolTipDuration() < 0 || w->property(kOwnPause).toBool()) {
            w->setToolTipDuration(korvex::controls::HintHidePause_ms());
            w->setProperty(kOwnPause, true);
        }
    }
    return false;
}

// Needs an existing application object, which becomes the filter's parent and deletes it at its
// own end.
void InstallKorvexHints() { qApp->installEventFilter(new TKorvexHintFilter(qApp)); }

}  // namespace korvex::controls::ui
