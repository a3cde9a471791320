#pragma once
// The message list window "Meldungen / Fehler": the texts of the message list with the
// places they point to. Made on first use, owned by the main window; it shows whenever a
// message is added (from any thread: the window refreshes in the main thread). A double
// click on an entry with a place opens that place.

#include <QDialog>
#include <QPointer>
#include <atomic>
#include <deque>
#include <functional>

#include "core/Meldungen.h"

class QListWidget;
class QListWidgetItem;

namespace korvex::shell::ui {

class TMeldungenForm : public QDialog {
    Q_OBJECT
public:
    explicit TMeldungenForm(QWidget* owner);

    // Shows the list as it is now, the newest entry in view.
    void Refresh();
    QListWidget* List() const { return FList; }

private:
    void OpenEntry(QListWidgetItem* item);

    QListWidget* FList;
    std::deque<TMeldung> FShown;  // the entries' rows, after the note of dropped ones
    bool FDroppedNote = false;
    uint64_t FGeneration = 0;
    uint64_t FRemovals = 0;  // the list's removal count the rows show
};

// The view of the message list in the running program: installed by the main window for
// its lifetime.
class TMeldungenView final : public IMeldungView {
public:
    explicit TMeldungenView(QWidget* owner);
    ~TMeldungenView() override;

    void ShowMeldungen() override;
    void CloseMeldungen() override;
    void MeldungenChanged() override;
    // The window, none before the first message.
    TMeldungenForm* Form() const { return FForm; }

private:
    void InMainThread(std::function<void()> f);
    void ShowNow();

    QPointer<QWidget> FOwner;
    // A refresh asked for by another thread waits in the main thread's queue: a thread
    // that reports every scan queues no more than one.
    std::atomic<bool> FRefreshQueued{false};
    QPointer<TMeldungenForm> FForm;
};

}  // namespace korvex::shell::ui
