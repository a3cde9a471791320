#pragma once
// Message boxes of model code. One service interface shows them (Qt dialogs in the GUI);
// without a service (headless) and in trace or test mode their texts are logged instead,
// each text once. Callable from any thread: outside the main thread a box is posted to
// the main form (message 3179) and the call returns at once. Questions (the dialogs that
// return an answer) call the service from the calling thread; the GUI's service hands
// them to its own thread and waits.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/FormatText.h"
#include "core/MsgDlgTypes.h"

class TLocation;

namespace korvex::platform {
struct MainFormMessage;
}

namespace korvex {

struct TScreenPoint {
    int32_t X = 0;
    int32_t Y = 0;
    bool operator==(const TScreenPoint&) const = default;
};

struct TScreenRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};

}  // namespace korvex

// One dialog request; posted to the main form with message 3179 when made outside the
// main thread. Text is final (trimmed, full stop); Buttons include mbHelp when RHelpCtx
// is not 0.
struct RMessageDialogPack {
    std::string RMessage;
    korvex::TMsgDlgType RType = korvex::mtInformation;
    korvex::TMsgDlgButtons RButtons = korvex::mbOKOnly;
    int32_t RHelpCtx = 0;
    // Where the dialog's top left goes (screen coordinates); none: the platform's place.
    std::optional<korvex::TScreenPoint> Position;
    bool FixedPitchFont = false;  // tabular text
    // Location dialogs: the button that goes to the location, its note and the key.
    std::shared_ptr<TLocation> Location;
    std::string LocationNote;
    std::string MessageKey;
    int32_t Width = 0;  // 0: the platform's width
};

namespace korvex {

// What the GUI implements. ShowDialog runs modally in the main thread and returns the
// modal result (mrGotoLocation for the location button). While a dialog is open the
// main-form queue must keep being drained: ErrorBox posts the quick halt just before it
// shows the error, so that the plant stands while the user reads.
class IMessageService {
public:
    virtual ~IMessageService() = default;
    virtual int32_t ShowDialog(const RMessageDialogPack& pack) = 0;
    virtual std::optional<TScreenRect> MainFormRect() = 0;  // none without a main form
    virtual TScreenPoint CursorPos() = 0;
    // A modal list of choices; the number of the chosen entry counted from 1.
    virtual int32_t ShowChoiceDialog(const std::string& /*caption*/, const std::string& /*text*/,
                                     const std::vector<std::string>& /*choices*/, int32_t /*helpContext*/,
                                     int32_t defaultChoice) {
        return defaultChoice;
    }
};

// Installs the service (nullptr: headless). The caller keeps it alive while installed.
void SetMessageService(IMessageService* service);

// While one lives in the main thread, the boxes of that thread that only inform (OK, and
// Help with a help context) are posted to the main form as those of other threads are, and
// the call returns at once: the main thread answers another program (an automation call)
// without waiting until the user closes a box that the answer does not depend on.
// Questions are still asked at once. Scopes nest.
class TPostedBoxesScope {
public:
    TPostedBoxesScope();
    ~TPostedBoxesScope();
    TPostedBoxesScope(const TPostedBoxesScope&) = delete;
    TPostedBoxesScope& operator=(const TPostedBoxesScope&) = delete;
};

// Text rule of every box: trimmed, and a full stop appended unless the text ends in
// punctuation.
std::string MessageBoxText(const std::string& text);

}  // namespace korvex

// The common routine: buttons OK (plus Help with a help context) unless given.
// Returns the modal result; mrOk when logged, mrNone when posted to the main form.
int32_t ShowMessageBox(const std::string& text, korvex::TMsgDlgType dlgType = korvex::mtInformation,
                       korvex::TMsgDlgButtons buttons = korvex::mbOKOnly, int32_t helpContext = 0);

namespace korvex {
// The main form's handler of message 3179.
void ShowPostedMessageDialog(const RMessageDialogPack& pack);
}  // namespace korvex

// Quick-halts the simulation (3309), shows the error, then stops the simulation (3045).
void ErrorBox(const std::string& text, int32_t helpContext = 0);
void ErrorBoxFmt(const std::string& format, std::initializer_list<korvex::TFormatArg> args,
                 int32_t helpContext = 0);
// text ": " line break and the catalogue text of the number (the text alone when the
// text is empty); the number is the help context.
void ErrorBoxNr(const std::string& text, int32_t errorNr);
void WarningBox(const std::string& text, int32_t helpContext = 0);
void WarningBoxFmt(const std::string& format, std::initializer_list<korvex::TFormatArg> args,
                   int32_t helpContext = 0);
// text ": " and the catalogue text (the catalogue text alone for an empty text).
void WarningBoxNr(const std::string& text, int32_t errorNr);
void InfoBox(const std::string& text, int32_t helpContext = 0);
void InfoBoxFmt(const std::string& format, std::initializer_list<korvex::TFormatArg> args,
                int32_t helpContext = 0);
void InfoBoxFmtCourier(const std::string& format, std::initializer_list<korvex::TFormatArg> args,
                       int32_t helpContext = 0);
void InfoBoxNr(const std::string& text, int32_t errorNr);
// A plain box; from other threads posted as message 3279.
void ShowMessageThreadSafe(const std::string& text);
// Fatal errors of windows: an error dialog without the halt and stop of ErrorBox.
void ShowErrorText(const std::string& text);

// A modal dialog near the mouse pointer; unattended: logged, unattendedResult returned.
int32_t MessageDlgNearCursor(const std::string& text, korvex::TMsgDlgType dlgType, korvex::TMsgDlgButtons buttons,
                             int32_t unattendedResult, int32_t helpContext = 0);
// A modal dialog near a screen position (of a control); in test mode logged and mrOk.
int32_t MessageDlgAtControl(const std::string& text, korvex::TMsgDlgType dlgType, korvex::TMsgDlgButtons buttons,
                            korvex::TScreenPoint screenPos, int32_t helpContext = 0);

// The message dialog with a button that goes to the location. Nothing (0) while messages
// are suppressed; unattended: logged, 0. When the user chose the location (mrGotoLocation)
// it has been shown.
int32_t LocationMessageDlg(const std::string& text, const std::string& messageKey, korvex::TMsgDlgType dlgType,
                           std::shared_ptr<TLocation> location, const std::string& locationNote,
                           korvex::TMsgDlgButtons buttons, int32_t helpContext = 0);
int32_t LocationMessageDlgKey(const std::string& text, korvex::TMsgDlgType dlgType, korvex::TMsgDlgButtons buttons,
                              std::shared_ptr<TLocation> location, int32_t helpContext = 0);

// A modal dialog offering choices; returns the chosen entry counted from 1. Unattended
// (or headless): the text is logged and the default returned.
int32_t ChoiceDialog(const std::string& caption, const std::string& text, const std::vector<std::string>& choices,
                     int32_t helpContext, int32_t defaultChoice);

namespace korvex {

// Placement rules, as data for the GUI and the tests.
// Near the cursor: 20 px right of and below it, kept inside the main form (at least 50 px
// below its top, at most its width - 550 and height - 300 from its top left); when both
// coordinates lie within 250 px of the last position used, the last one is taken again.
// lastPos is updated. Without a main form: none (a plain dialog).
std::optional<TScreenPoint> NearCursorPosition(TScreenPoint cursor, std::optional<TScreenRect> mainForm,
                                               std::optional<TScreenPoint>& lastPos);
// At a control: 20 px right of and below the position, at most the main form's width - 300
// and height - 300 from its top left.
std::optional<TScreenPoint> AtControlPosition(TScreenPoint pos, std::optional<TScreenRect> mainForm);

// The main form's (or the headless loop's) handling of the messages core posts: 3179
// (a box from another thread), 3279 (a plain box) and 3277 (the note of a raise: its class,
// a blank and its text, to the exception note sink, or without one to the test log with
// " El unbekannt"). False for other messages.
bool HandleCoreMessage(const platform::MainFormMessage& message);
// Where the notes of raises go while a macro module exists (its report); empty: none.
void SetExceptionNoteSink(std::function<void(const std::string&)> sink);

// Forgets which texts were logged (each text is logged once per run) and the last
// dialog position.
void ResetMessageBoxState();

}  // namespace korvex
