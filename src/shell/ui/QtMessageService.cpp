/*
 * Turns the model code's requests for message boxes, choice lists, the main form's rectangle and
 * the cursor position into Qt calls. The public queries share one pattern: in the main thread the
 * work runs at once, in another thread it goes through the main form's queue and the caller blocks
 * until the result is back. A message box is built from its pack in RunDialog, which maps the
 * clicked button back to the model's result code. Constructing the service installs it for the
 * model code, and destroying it leaves none installed.
 */
#include "shell/ui/QtMessageService.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QFontDatabase>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "core/Help.h"
#include "core/RunModes.h"
#include "core/platform/MessageQueue.h"

namespace korvex::shell::ui {

// The pair is replaced before the single '\r', so "a\r\nb\rc" becomes "a\nb\nc". In the other
// order the pair would give two line breaks.
QString DialogText(const std::string& text) {
    QString t = QString::fromStdString(text);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QChar('\r'), QChar('\n'));
    return t;
}

namespace {

QMessageBox::Icon IconOf(TMsgDlgType t) {
    switch (t) {
        case mtWarning: return QMessageBox::Warning;
        case mtError: return QMessageBox::Critical;
        case mtInformation: return QMessageBox::Information;
        case mtConfirmation: return QMessageBox::Question;
        case mtCustom: return QMessageBox::NoIcon;
    }
    // Reached only by a value outside the listed types; such a box is shown without an icon.
    return QMessageBox::NoIcon;
}

struct TButtonMap {
    TMsgDlgBtn Btn;
    QMessageBox::StandardButton Qt;
    int32_t Result;
};

// Table order is the order in which RunDialog adds the buttons. mbAll and mbYesToAll map to the
// same Qt button, so the Qt value alone does not tell the result.
constexpr TButtonMap Buttons[] = {
    {mbYes, QMessageBox::Yes, mrYes},           {mbNo, QMessageBox::No, mrNo},
    {mbOK, QMessageBox::Ok, mrOk},              {mbCancel, QMessageBox::Cancel, mrCancel},
    {mbAbort, QMessageBox::Abort, mrAbort},     {mbRetry, QMessageBox::Retry, mrRetry},
    {mbIgnore, QMessageBox::Ignore, mrIgnore},  {mbAll, QMessageBox::YesToAll, mrAll},
    {mbNoToAll, QMessageBox::NoToAll, mrNoToAll}, {mbYesToAll, QMessageBox::YesToAll, mrYesToAll},
    {mbHelp, QMessageBox::Help, mrHelp},        {mbClose, QMessageBox::Close, mrClose},
};

QString CaptionOf(TMsgDlgType t) {
    switch (t) {
        case mtWarning: return QStringLiteral("Warnung");
        case mtError: return QStringLiteral("Fehler");
        case mtInformation: return QStringLiteral("Information");
        case mtConfirmation: return QStringLiteral("Bestätigen");
        case mtCustom: return QStringLiteral("Korvex");
    }
    return QStringLiteral("Korvex");
}

}  // namespace

TQtMessageService::TQtMessageService(QWidget* mainWindow) : FMainWindow(mainWindow) { SetMessageService(this); }

TQtMessageService::~TQtMessageService() { SetMessageService(nullptr); }

// The pack is captured by value, so the queued call holds its own copy.
int32_t TQtMessageService::ShowDialog(const RMessageDialogPack& pack) {
    if (IsVclThread()) return RunDialog(pack);
    // Asked by another thread: shown by the main thread, the caller waits for the answer.
    return static_cast<int32_t>(platform::MainFormQueue().SendCall([this, pack] { return RunDialog(pack); }));
}

int32_t TQtMessageService::RunDialog(const RMessageDialogPack& pack) {
    // Starts with no buttons, so that only those added below appear. FMainWindow is a QPointer:
    // once the main window is gone the box simply has no parent.
    QMessageBox box(IconOf(pack.RType), CaptionOf(pack.RType), DialogText(pack.RMessage), QMessageBox::NoButton,
                    FMainWindow.data());
    QPushButton* gotoButton = nullptr;
    // The jump button is kept out of `added`, because it has no entry in the table; its click is
    // tested separately after the loop.
    if (pack.Location) {
        const QString note = pack.LocationNote.empty() ? QStringLiteral("Gehe zu") : DialogText(pack.LocationNote);
        gotoButton = box.addButton(note, QMessageBox::ActionRole);
    }
    // "All" and "Yes to all" share Qt's button; a set with both keeps the latter.
    std::vector<std::pair<QAbstractButton*, int32_t>> added;
    for (const auto& b : Buttons)
        if (HasBtn(pack.RButtons, b.Btn) && !(b.Btn == mbAll && HasBtn(pack.RButtons, mbYesToAll)))
            added.emplace_back(box.addButton(b.Qt), b.Result);
    // An empty button set still gets OK, with mrOk as its result.
    if (added.empty()) added.emplace_back(box.addButton(QMessageBox::Ok), mrOk);
    if (pack.FixedPitchFont) box.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    if (pack.Position) box.move(pack.Position->X, pack.Position->Y);
    // The progress window of a running job (a save, a compile) stays on top; a box that the
    // job shows must not be hidden beneath it.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // The help button shows the help of the message's context; the question stays open.
    QAbstractButton* helpButton = nullptr;
    // Without a help context helpButton stays null, and Help then closes the box like any other
    // button, with mrHelp as the answer.
    for (const auto& [button, result] : added)
        if (result == mrHelp && pack.RHelpCtx > 0) helpButton = button;
    // A click on any button ends exec(), so after the help was shown the same box has to be
    // executed again to keep the question open.
    for (;;) {
        box.exec();
        if (!helpButton || box.clickedButton() != helpButton) break;
        ShowHelpContext(pack.RHelpCtx);
    }
    if (gotoButton && box.clickedButton() == gotoButton) return mrGotoLocation;
    for (const auto& [button, result] : added)
        if (button == box.clickedButton()) return result;
    // No added button counts as clicked: the answer is mrCancel if Cancel was offered, otherwise
    // mrNone.
    return HasBtn(pack.RButtons, mbCancel) ? mrCancel : mrNone;
}

// Empty when no main window is set or it has been destroyed. The pointer is tested inside `read`,
// in the thread that owns the widget. Capturing `rect` by reference works because this call does
// not return before `read` has run.
std::optional<TScreenRect> TQtMessageService::MainFormRect() {
    std::optional<TScreenRect> rect;
    auto read = [this, &rect]() -> int64_t {
        if (FMainWindow) {
            const QRect r = FMainWindow->frameGeometry();
            rect = TScreenRect{r.left(), r.top(), r.width(), r.height()};
        }
        return 0;
    };
    // Widgets are read in the main thread only; the asking thread waits.
    if (IsVclThread())
        read();
    else
        platform::MainFormQueue().SendCall(read);
    return rect;
}

TScreenPoint TQtMessageService::CursorPos() {
    TScreenPoint pos;
    auto read = [&pos]() -> int64_t {
        const QPoint p = QCursor::pos();
        pos = {p.x(), p.y()};
        return 0;
    };
    if (IsVclThread())
        read();
    else
        platform::MainFormQueue().SendCall(read);
    return pos;
}

int32_t TQtMessageService::ShowChoiceDialog(const std::string& caption, const std::string& text,
                                            const std::vector<std::string>& choices, int32_t /*helpContext*/,
                                            int32_t defaultChoice) {
    // Choices count from 1 for the caller and from 0 in Qt. Cancelling gives back defaultChoice
    // unchanged, even one outside the list.
    auto run = [this, caption, text, choices, defaultChoice]() -> int64_t {
        QStringList items;
        for (const auto& c : choices) items << QString::fromStdString(c);
        bool ok = false;
        // With 4 choices a default of 2 preselects index 1, 0 gives index 0 and 9 gives index 3.
        // The inner max keeps the upper bound at 0 for an empty list.
        const int current = std::clamp(defaultChoice - 1, 0, std::max(0, static_cast<int>(items.size()) - 1));
        const QString chosen = QInputDialog::getItem(FMainWindow.data(), QString::fromStdString(caption),
                                                     DialogText(text), items, current, false, &ok);
        if (!ok) return defaultChoice;
        // The answer is found by its text, so the choices need distinct texts: of two equal ones
        // the number of the first is returned.
        return items.indexOf(chosen) + 1;
    };
    if (IsVclThread()) return static_cast<int32_t>(run());
    return static_cast<int32_t>(platform::MainFormQueue().SendCall(run));
}

}  // namespace korvex::shell::ui
