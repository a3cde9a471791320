/*
 * Brings message texts to the user, to the main form's queue or to the log. The plain boxes build
 * a pack and hand it to Deliver, which logs it in unattended runs or without a service, posts it
 * from other threads and for mere information inside a posted-boxes scope, and otherwise shows it
 * modally. Dialogs that need a position, a location or a choice call the service directly.
 * HandleCoreMessage is the receiving end of the queue for posted packs, texts and exception notes.
 * The mutex of the shared state is released before a dialog or the log is called.
 */
#include "core/MessageBoxes.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <set>

#include "core/AsciiText.h"
#include "core/ErrorNumbers.h"
#include "core/Location.h"
#include "core/MakroExceptionBase.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "core/RunModes.h"

using korvex::IMessageService;
using korvex::TMsgDlgButtons;
using korvex::TMsgDlgType;
using korvex::mbOKOnly;

namespace {

struct BoxState {
    std::mutex Lock;
    // Not owned; while it is null, texts are logged instead of shown.
    IMessageService* Service = nullptr;
    // Grows with each new text until ResetMessageBoxState, after which a known text is logged once
    // more.
    std::set<std::string> Logged;
    std::optional<korvex::TScreenPoint> LastNearCursor;
};

BoxState& State() {
    static BoxState state;
    return state;
}

IMessageService* Service() {
    auto& s = State();
    std::lock_guard<std::mutex> guard(s.Lock);
    return s.Service;
}

// Unattended runs and headless runs log each text once: a loop that reports the same
// problem every scan must not flood the log.
void LogOnce(const std::string& text) {
    auto& s = State();
    {
        std::lock_guard<std::mutex> guard(s.Lock);
        // The insert tests and records in one step under the lock, so two threads with the same
        // text write one line.
        if (!s.Logged.insert(text).second) return;
    }
    korvex::WriteLogLine(text);
}

bool LogInsteadOfShow() { return UnattendedMode() || Service() == nullptr; }

// The depth of TPostedBoxesScope in this thread.
thread_local int tPostedBoxesDepth = 0;

// Help is masked out because it ends no question: OK with or without Help passes, while a box with
// a further button needs its answer at once and may not be put off by the scope.
bool OnlyInforms(const RMessageDialogPack& pack) {
    return (pack.RButtons & ~korvex::Btn(korvex::mbHelp)) == mbOKOnly;
}

TMsgDlgButtons WithHelp(TMsgDlgButtons buttons, int32_t helpContext) {
    return helpContext != 0 ? static_cast<TMsgDlgButtons>(buttons | korvex::Btn(korvex::mbHelp)) : buttons;
}

RMessageDialogPack MakePack(const std::string& text, TMsgDlgType dlgType, TMsgDlgButtons buttons,
                            int32_t helpContext) {
    RMessageDialogPack pack;
    // Normalised here, so that the dialog, the queue and the log carry the same text, and LogOnce
    // recognises repeats by it.
    pack.RMessage = korvex::MessageBoxText(text);
    pack.RType = dlgType;
    pack.RButtons = WithHelp(buttons, helpContext);
    pack.RHelpCtx = helpContext;
    return pack;
}

// Shows a pack now (main thread) or posts it (other threads); returns the modal result.
int32_t Deliver(RMessageDialogPack pack) {
    // A logged box answers mrOk as if it had been confirmed, also when the text was logged before
    // and no new line is written.
    if (LogInsteadOfShow()) {
        LogOnce(pack.RMessage);
        return korvex::mrOk;
    }
    if (!korvex::IsVclThread() || (tPostedBoxesDepth > 0 && OnlyInforms(pack))) {
        // Copied first, because the pack is moved into the message and would be empty when a
        // refused post has to be logged.
        std::string text = pack.RMessage;
        if (!korvex::platform::MainFormQueue().Post(
                {korvex::msg::CmHptMsgDialog, 0, 0, std::make_shared<const RMessageDialogPack>(std::move(pack))}))
            LogOnce(text);  // no main loop to show it: at least keep the text
        // Nobody waits for the posted box, so there is no answer yet: a question from another
        // thread also gets mrNone.
        return korvex::mrNone;
    }
    IMessageService* service = Service();
    // Read again, since another thread may have taken the service away after the first check.
    return service ? service->ShowDialog(pack) : korvex::mrOk;
}

std::string NrText(const std::string& text, int32_t errorNr, const char* separator) {
    std::string catalogue = ErrorNumberText(errorNr);
    // The separator appears only between two parts: an empty text gives the catalogue text alone.
    return text.empty() ? catalogue : text + separator + catalogue;
}

}  // namespace

// A depth and not a flag, so that leaving an inner scope does not end the outer one. It is
// thread-local: the scope must end in the thread that began it.
korvex::TPostedBoxesScope::TPostedBoxesScope() { ++tPostedBoxesDepth; }

korvex::TPostedBoxesScope::~TPostedBoxesScope() { --tPostedBoxesDepth; }

void korvex::SetMessageService(IMessageService* service) {
    auto& s = State();
    std::lock_guard<std::mutex> guard(s.Lock);
    s.Service = service;
}

std::string korvex::MessageBoxText(const std::string& text) {
    std::string t = korvex::TrimBlanksAndControls(text);
    // "Fertig" becomes "Fertig.", "Weiter?" stays as it is, and an empty text gets no full stop.
    if (!t.empty() && std::string(".!?:;").find(t.back()) == std::string::npos) t += '.';
    return t;
}

int32_t ShowMessageBox(const std::string& text, TMsgDlgType dlgType, TMsgDlgButtons buttons,
                       int32_t helpContext) {
    return Deliver(MakePack(text, dlgType, buttons, helpContext));
}

void korvex::ShowPostedMessageDialog(const RMessageDialogPack& pack) {
    // Asked anew, because the mode or the service may have changed while the pack lay in the
    // queue.
    if (LogInsteadOfShow()) {
        LogOnce(pack.RMessage);
        return;
    }
    // Taken from the queue inside a posted-boxes scope (a call that waits for the scan
    // handles the queue meanwhile): it waits for the main loop once more.
    if (tPostedBoxesDepth > 0 && OnlyInforms(pack) &&
        korvex::platform::MainFormQueue().Post(
            {korvex::msg::CmHptMsgDialog, 0, 0, std::make_shared<const RMessageDialogPack>(pack)}))
        return;
    // Also reached when the queue refuses the pack a second time: the box then appears inside the
    // scope instead of being lost.
    if (IMessageService* service = Service()) service->ShowDialog(pack);
}

// The halt is posted before the box: the modal dialog's loop handles it at once, so the
// plant stands while the user reads; the stop follows when the box is closed.
void ErrorBox(const std::string& text, int32_t helpContext) {
    auto& queue = korvex::platform::MainFormQueue();
    queue.Post({korvex::msg::CmSchnellHalt, 0, 0, nullptr});
    ShowMessageBox(text, korvex::mtError, mbOKOnly, helpContext);
    queue.Post({korvex::msg::CmStopSimuUnbedingt, 0, 0, nullptr});
}

void ErrorBoxFmt(const std::string& format, std::initializer_list<korvex::TFormatArg> args, int32_t helpContext) {
    ErrorBox(korvex::FormatText(format, args), helpContext);
}

// The number picks the catalogue text and is also the help context, so any number but 0 adds the
// Help button.
void ErrorBoxNr(const std::string& text, int32_t errorNr) { ErrorBox(NrText(text, errorNr, ": \r\n"), errorNr); }

void WarningBox(const std::string& text, int32_t helpContext) {
    ShowMessageBox(text, korvex::mtWarning, mbOKOnly, helpContext);
}

void WarningBoxFmt(const std::string& format, std::initializer_list<korvex::TFormatArg> args,
                   int32_t helpContext) {
    WarningBox(korvex::FormatText(format, args), helpContext);
}

void WarningBoxNr(const std::string& text, int32_t errorNr) { WarningBox(NrText(text, errorNr, ": "), errorNr); }

void InfoBox(const std::string& text, int32_t helpContext) {
    ShowMessageBox(text, korvex::mtInformation, mbOKOnly, helpContext);
}

void InfoBoxFmt(const std::string& format, std::initializer_list<korvex::TFormatArg> args, int32_t helpContext) {
    InfoBox(korvex::FormatText(format, args), helpContext);
}

void InfoBoxFmtCourier(const std::string& format, std::initializer_list<korvex::TFormatArg> args,
                       int32_t helpContext) {
    // Built here and not through InfoBox, since the font has to be set in the pack before it is
    // delivered.
    RMessageDialogPack pack = MakePack(korvex::FormatText(format, args), korvex::mtInformation, mbOKOnly, helpContext);
    pack.FixedPitchFont = true;
    Deliver(std::move(pack));
}

void InfoBoxNr(const std::string& text, int32_t errorNr) { InfoBox(NrText(text, errorNr, ": "), errorNr); }

void ShowMessageThreadSafe(const std::string& text) {
    if (!LogInsteadOfShow() && !korvex::IsVclThread() &&
        korvex::platform::MainFormQueue().Post(
            {korvex::msg::CmShowMessage, 0, 0, std::make_shared<const std::string>(text)}))
        return;
    // Taken in the main thread, in logging runs and after a refused post. In the last case Deliver
    // tries the queue once more with a pack and logs the text if that fails too.
    Deliver(MakePack(text, korvex::mtCustom, mbOKOnly, 0));
}

void ShowErrorText(const std::string& text) { ShowMessageBox(text, korvex::mtError, mbOKOnly, 0); }

int32_t MessageDlgNearCursor(const std::string& text, TMsgDlgType dlgType, TMsgDlgButtons buttons,
                             int32_t unattendedResult, int32_t helpContext) {
    RMessageDialogPack pack = MakePack(text, dlgType, buttons, helpContext);
    IMessageService* service = Service();
    if (UnattendedMode() || service == nullptr) {
        LogOnce(pack.RMessage);
        // The caller names the answer for a run without a user, as a fixed mrOk could agree to a
        // question nobody saw.
        return unattendedResult;
    }
    {
        auto& s = State();
        std::optional<korvex::TScreenPoint> last;
        {
            std::lock_guard<std::mutex> guard(s.Lock);
            // Works on a copy, because the service is asked for the cursor and the form without
            // the lock held; the new position is stored afterwards.
            last = s.LastNearCursor;
        }
        pack.Position = korvex::NearCursorPosition(service->CursorPos(), service->MainFormRect(), last);
        std::lock_guard<std::mutex> guard(s.Lock);
        s.LastNearCursor = last;
    }
    return service->ShowDialog(pack);
}

int32_t MessageDlgAtControl(const std::string& text, TMsgDlgType dlgType, TMsgDlgButtons buttons,
                            korvex::TScreenPoint screenPos, int32_t helpContext) {
    RMessageDialogPack pack = MakePack(text, dlgType, buttons, helpContext);
    IMessageService* service = Service();
    if (TestMode.load() || service == nullptr) {
        LogOnce(pack.RMessage);
        return korvex::mrOk;
    }
    // Unlike the dialog near the cursor, this one neither reads nor changes the remembered
    // position.
    pack.Position = korvex::AtControlPosition(screenPos, service->MainFormRect());
    return service->ShowDialog(pack);
}

int32_t LocationMessageDlg(const std::string& text, const std::string& messageKey, TMsgDlgType dlgType,
                           std::shared_ptr<TLocation> location, const std::string& locationNote,
                           TMsgDlgButtons buttons, int32_t helpContext) {
    // Comes before everything else: a suppressed message is not even logged.
    if (MessageSuppressCount.load() > 0) return korvex::mrNone;
    RMessageDialogPack pack = MakePack(text, dlgType, buttons, helpContext);
    IMessageService* service = Service();
    if (UnattendedMode() || service == nullptr) {
        LogOnce(pack.RMessage);
        return korvex::mrNone;
    }
    // Copied and not moved, as the location is needed again after the dialog.
    pack.Location = location;
    pack.LocationNote = locationNote;
    pack.MessageKey = messageKey;
    pack.Width = 200;
    int32_t result = service->ShowDialog(pack);
    // The jump follows once ShowDialog has returned; the caller still receives mrGotoLocation and
    // need not jump itself.
    if (result == korvex::mrGotoLocation && location) location->ShowLocation();
    return result;
}

int32_t LocationMessageDlgKey(const std::string& text, TMsgDlgType dlgType, TMsgDlgButtons buttons,
                              std::shared_ptr<TLocation> location, int32_t helpContext) {
    return LocationMessageDlg(text, "#141120_0644", dlgType, std::move(location), {}, buttons, helpContext);
}

int32_t ChoiceDialog(const std::string& caption, const std::string& text, const std::vector<std::string>& choices,
                     int32_t helpContext, int32_t defaultChoice) {
    IMessageService* service = Service();
    if (UnattendedMode() || service == nullptr) {
        // Only the text is logged, without the caption or the choices, and the default counts as
        // chosen.
        LogOnce(korvex::MessageBoxText(text));
        return defaultChoice;
    }
    return service->ShowChoiceDialog(caption, text, choices, helpContext, defaultChoice);
}

namespace korvex {

namespace {
// A lock of its own, independent of the one for the box state.
std::mutex& NoteSinkLock() {
    static std::mutex lock;
    return lock;
}
std::function<void(const std::string&)>& NoteSink() {
    static std::function<void(const std::string&)> sink;
    return sink;
}
}  // namespace

void SetExceptionNoteSink(std::function<void(const std::string&)> sink) {
    std::lock_guard<std::mutex> g(NoteSinkLock());
    NoteSink() = std::move(sink);
}

// True means that the number belongs here, even if its payload is missing and nothing is done;
// false leaves the message to the caller. The casts do not check the type, so a sender must post
// exactly the type read here: RMessageDialogPack, std::string or TExceptionNote.
bool HandleCoreMessage(const platform::MainFormMessage& message) {
    switch (message.Msg) {
        case msg::CmHptMsgDialog:
            if (message.Payload) ShowPostedMessageDialog(*std::static_pointer_cast<const RMessageDialogPack>(message.Payload));
            return true;
        case msg::CmShowMessage:
            // Goes through Deliver and so decides anew: the text may be logged by now, or be
            // posted again as a pack inside a posted-boxes scope.
            if (message.Payload)
                Deliver(MakePack(*std::static_pointer_cast<const std::string>(message.Payload), mtCustom, mbOKOnly, 0));
            return true;
        case msg::CmException: {
            // The class, a blank and the text: in the macro module's report beside its current
            // element, without a macro module in the test log with the element unknown.
            if (!message.Payload) return true;
            // The cast's temporary pointer ends with this line, but message.Payload keeps the note
            // alive for the reference.
            const auto& note = *std::static_pointer_cast<const TExceptionNote>(message.Payload);
            const std::string text = note.ClassName + " " + note.Text;
            std::function<void(const std::string&)> sink;
            {
                std::lock_guard<std::mutex> g(NoteSinkLock());
                // Copied so that the sink runs without the lock and may itself set another sink.
                sink = NoteSink();
            }
            if (sink)
                sink(text);
            else
                LogTestText(text + " El unbekannt");
            return true;
        }
        default:
            return false;
    }
}

std::optional<TScreenPoint> NearCursorPosition(TScreenPoint cursor, std::optional<TScreenRect> mainForm,
                                               std::optional<TScreenPoint>& lastPos) {
    // Without a main form no position is given, and the remembered one stays as it was.
    if (!mainForm) return std::nullopt;
    TScreenPoint p{cursor.X + 20, cursor.Y + 20};
    // Leaves room for the dialog to the right and below: with a form at 0,0 of 1000 x 800 and the
    // cursor at 600,400, the wish 620,420 becomes 450,420.
    p.X = std::min(p.X, mainForm->Left + mainForm->Width - 550);
    p.Y = std::min(p.Y, mainForm->Top + mainForm->Height - 300);
    // The lower bounds win on a small main form: the dialog's corner stays inside it.
    p.X = std::max(p.X, mainForm->Left);
    p.Y = std::max(p.Y, mainForm->Top + 50);
    // Dialogs in quick succession stay at one spot: after 450,420 a new 300,500 is less than 250
    // away on both axes, so 450,420 is used again. A greater distance on one axis is enough to
    // move.
    if (lastPos && std::abs(p.X - lastPos->X) < 250 && std::abs(p.Y - lastPos->Y) < 250) p = *lastPos;
    lastPos = p;
    return p;
}

std::optional<TScreenPoint> AtControlPosition(TScreenPoint pos, std::optional<TScreenRect> mainForm) {
    if (!mainForm) return std::nullopt;
    TScreenPoint p{pos.X + 20, pos.Y + 20};
    // The left and top edges win on a small form: at 0,0 with 400 x 250, a control at 200,100
    // gives 220,120, then 100,-50, and finally 100,0.
    p.X = std::max(std::min(p.X, mainForm->Left + mainForm->Width - 300), mainForm->Left);
    p.Y = std::max(std::min(p.Y, mainForm->Top + mainForm->Height - 300), mainForm->Top);
    return p;
}

void ResetMessageBoxState() {
    auto& s = State();
    std::lock_guard<std::mutex> guard(s.Lock);
    // Forgets the logged texts and the position but leaves the service registered.
    s.Logged.clear();
    s.LastNearCursor.reset();
}

}  // namespace korvex
