#pragma once
// The simple controls as widgets over controls/SimpleControls.h: the in-place text editor of
// the 2D views, the hex dump, the up/down arrow pair, the indicator lamp, the label rows, the
// resize handle, the stepping list boxes and the main-thread check of the tooltips.

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "controls/HexView.h"
#include "controls/SmallControls.h"

class QEventLoop;

class TMethInfo;

namespace korvex::controls::ui {

enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2 };

// The in-place editor of a window's pictures. While an edit runs an application event filter
// watches every event: Return or Alt in the editor and a mouse press on any other widget
// accept the text, Escape, a close anywhere, the editor losing its focus and the application
// quitting cancel it. Every ending removes the filter again, as does the destruction.
class TElInplaceEditor : public QLineEdit {
public:
    using TakeText = std::function<void(const std::string&)>;
    explicit TElInplaceEditor(QWidget* parent);
    ~TElInplaceEditor() override;

    // Starts an edit and returns at once; an accepted edit hands its text to `take`.
    void EditLinkedObject(TakeText take);
    // Starts an edit and waits in a local event loop for its end; the result.
    int ShowModal(TakeText take = {});
    // Ends a running edit with Cancel.
    void SendCancelMode();
    bool Editing() const noexcept { return FHooked; }
    int ModalResult() const noexcept { return FModalResult; }
    // How many editors have their filter installed now, over all editors.
    static int InstalledFilters() noexcept;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Begin(TakeText take);
    void End(int result);
    void Unhook();

    TakeText FTake;
    QEventLoop* FLoop = nullptr;
    bool FHooked = false;
    int FModalResult = mrNone;
};

// A read-only memo that shows a range of bytes as a hex dump.
class THexMemo : public QPlainTextEdit {
public:
    explicit THexMemo(QWidget* parent = nullptr);
    int32_t ZeilenLaenge() const noexcept { return FZeilLen; }
    void SetZeilenLaenge(int32_t len);
    bool Invert() const noexcept { return FInvert; }
    void SetInvert(bool on) noexcept { FInvert = on; }
    // Stores the range and shows it; the range must stay readable while it is shown.
    void Zeige(const uint8_t* start, int32_t byteLen);
    // Shows the stored range again.
    void Zeige();

private:
    const uint8_t* FStartPoi = nullptr;
    int32_t FByteLen = 0;
    int32_t FZeilLen = 8;
    bool FInvert = false;
};

// The live hex dump of a form: read-only, fixed pitch, the lines its model holds.
class THexView : public QPlainTextEdit, public korvex::controls::HexViewModel {
public:
    explicit THexView(QWidget* parent = nullptr);
    void Show() override;
};

// A pair of arrow buttons at the right edge of its parent, 14 pixels wide.
class TSimUpDnControl : public QFrame {
public:
    explicit TSimUpDnControl(QWidget* parent = nullptr);
    std::function<void(TSimUpDnControl*)> OnUpClick;
    std::function<void(TSimUpDnControl*)> OnDnClick;
    QToolButton* UpButton;
    QToolButton* DnButton;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

// An indicator lamp with a label; lit it takes ChickedColor, else the colour behind it.
class TChickPanel : public QFrame {
public:
    explicit TChickPanel(QWidget* parent = nullptr);
    bool Chicked() const noexcept { return FChicked; }
    void SetChicked(bool on);
    QColor ChickedColor() const { return FChickedColor; }
    void SetChickedColor(const QColor& c);
    QString Caption() const { return FLabel->text(); }
    void SetCaption(const QString& c);
    QColor LampColor() const;
    // Renaming gives an empty caption the new name.
    void SetName(const QString& name);

private:
    void FitToLabel();
    QColor FChickedColor;
    bool FChicked = false;
    QFrame* FPanel;
    QLabel* FLabel;
};

// A Boolean of a form shown as a lamp (lit when checked), as the processors that exist.
class TChickLamp : public korvex::controls::ChickBoxModel, public TChickPanel {
public:
    explicit TChickLamp(QWidget* parent = nullptr) : TChickPanel(parent) {}
    using korvex::controls::ChickBoxModel::SetChicked;
    void Show() override { TChickPanel::SetChicked(Checked()); }
};

// The value of a row's text as an integer, 0 when it is none.
int32_t RowTextInt(const QString& text);

// "name: value": a name label, the colon and the text label.
class TLabelDouble : public QFrame {
public:
    explicit TLabelDouble(QWidget* parent = nullptr);
    int NameWidt() const { return FNameLabel->width(); }
    void SetNameWidt(int w);
    bool DoppelPunkt() const noexcept { return FDoppelPunkt; }
    void SetDoppelPunkt(bool on);
    Qt::Alignment Alignment() const noexcept { return FAlignment; }
    void SetAlignment(Qt::Alignment a);
    QString Caption() const { return FNameLabel->text(); }
    void SetCaption(const QString& c) { FNameLabel->setText(c); }
    QString Text() const { return FTextLabel->text(); }
    void SetText(const QString& t);
    int32_t Int() const { return RowTextInt(Text()); }
    void SetInt(int32_t v) { SetText(QString::number(v)); }
    void SetName(const QString& name);
    QLabel* TextLabel() const { return FTextLabel; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* FNameLabel;
    QLabel* FDoppLabel;
    QLabel* FTextLabel;
    bool FDoppelPunkt = true;
    Qt::Alignment FAlignment = Qt::AlignLeft;
};

// A name label and an edit that fills the row to the right.
class TLabelEdit : public QFrame {
public:
    explicit TLabelEdit(QWidget* parent = nullptr);
    int NameWidt() const { return FNameLabel->width(); }
    void SetNameWidt(int w);
    void SetAlignment(Qt::Alignment a) { FTextEdit->setAlignment(a); }
    QString Caption() const { return FNameLabel->text(); }
    void SetCaption(const QString& c) { FNameLabel->setText(c); }
    QString Text() const { return FTextEdit->text(); }
    void SetText(const QString& t) { FTextEdit->setText(t); }
    int32_t Int() const { return RowTextInt(Text()); }
    void SetInt(int32_t v) { SetText(QString::number(v)); }
    // Label and edit follow; the row itself keeps its state.
    bool EditEnabled() const { return FTextEdit->isEnabled(); }
    void SetEditEnabled(bool on);
    void SetName(const QString& name);
    QLineEdit* Edit() const { return FTextEdit; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Fill();
    QLabel* FNameLabel;
    QLineEdit* FTextEdit;
};

// The direction in which dragging a handle resizes its element.
enum class TDragZone { dzM, dzR, dzRD, dzD, dzLD, dzL, dzLU, dzU, dzRU };

// A small filled handle of the drag frame around a selected picture.
class TDragPoint : public QWidget {
public:
    explicit TDragPoint(QWidget* parent = nullptr);
    TDragZone ResizeDir = TDragZone::dzM;
    // Takes the new bounds at once; the old place on the parent is repainted.
    void SetBoundsTavu(int left, int top, int width, int height);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A list box whose index stays within its items and that steps round at its ends when cyclic.
class TKorvexListBox : public QListWidget {
public:
    explicit TKorvexListBox(QWidget* parent = nullptr);
    bool Zyklisch = false;
    std::function<void(TKorvexListBox*)> OnIndexChange;
    int32_t ItemIndex() const { return currentRow(); }
    // An index at or beyond the count selects the last item.
    void SetItemIndex(int32_t index);
    void IncItemIndex();
    void DecItemIndex();
};

// The element functions of a script, each item with its method description.
class TListBoxElemFuncs : public TKorvexListBox {
public:
    explicit TListBoxElemFuncs(QWidget* parent = nullptr);
    void AddItem(const QString& text, const ::TMethInfo* info);
    // The description of the selected item, nullptr without selection.
    const ::TMethInfo* AktMethInfo() const;
    // By text ignoring case; of texts equal but for case only the first stays.
    void Sort();
    virtual void SelectItemAt(const QPoint& pos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// A list of names kept in XML under the list's object name.
class TListBoxXml : public QListWidget {
public:
    explicit TListBoxXml(QWidget* parent = nullptr);
    void AddNoDouble(const std::string& text);
    void DeleteOneSelected();
    std::vector<std::string> FillArray() const;
    void SaveToXml(pugi::xml_node node) const;
    void LoadFromXml(const pugi::xml_node& node);
};

// Every tooltip the application shows is first checked to come from the main thread.
class TKorvexHintFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
// Installs the check on the running application (owned by it).
void InstallKorvexHints();

}  // namespace korvex::controls::ui
