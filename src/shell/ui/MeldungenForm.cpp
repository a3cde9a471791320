#include "shell/ui/MeldungenForm.h"

#include <QListWidget>
#include <QThread>
#include <QVBoxLayout>
#include <exception>

#include "core/Location.h"
#include "core/MessageBoxes.h"

namespace korvex::shell::ui {

TMeldungenForm::TMeldungenForm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("MemoInfo"));
    setWindowTitle(QStringLiteral("Meldungen / Fehler"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    FList = new QListWidget(this);
    FList->setObjectName(QStringLiteral("MeldungLocationList"));
    // One line per entry: the list lays out a long list without measuring every row.
    FList->setUniformItemSizes(true);
    layout->addWidget(FList);
    connect(FList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { OpenEntry(item); });
    resize(560, 220);
}

namespace {

QListWidgetItem* MakeItem(const TMeldung& m) {
    auto* item = new QListWidgetItem(QString::fromStdString(MeldungRowText(m.Text)));
    // Entries that lead somewhere look like it.
    if (m.Location) {
        QFont f = item->font();
        f.setUnderline(true);
        item->setFont(f);
    }
    return item;
}

}  // namespace

// The rows follow the list by its serials: entries the list dropped leave at the top, new
// ones come at the bottom, so that a list that grows by one entry costs one row. Entries
// taken out of the middle (a block's messages once it compiles) show the list anew.
void TMeldungenForm::Refresh() {
    const uint64_t generation = MeldungenGeneration();
    if (generation == FGeneration) return;
    FGeneration = generation;
    TMeldungenTail tail = MeldungenAfter(FShown.empty() ? 0 : FShown.back().Serial);
    if (tail.Removals != FRemovals) {
        FRemovals = tail.Removals;
        FList->clear();
        FShown.clear();
        FDroppedNote = false;
        tail = MeldungenAfter(0);
    }
    const int note = FDroppedNote ? 1 : 0;
    int gone = 0;
    while (static_cast<size_t>(gone) < FShown.size() && FShown[static_cast<size_t>(gone)].Serial < tail.FirstSerial)
        ++gone;
    for (int i = 0; i < gone; ++i) delete FList->takeItem(note);
    FShown.erase(FShown.begin(), FShown.begin() + gone);
    if (tail.Dropped > 0) {
        const QString text = QString::fromStdString(DroppedMeldungenText(tail.Dropped));
        if (FDroppedNote)
            FList->item(0)->setText(text);
        else
            FList->insertItem(0, text);
        FDroppedNote = true;
    } else if (FDroppedNote) {
        delete FList->takeItem(0);
        FDroppedNote = false;
    }
    for (TMeldung& m : tail.Entries) {
        FList->addItem(MakeItem(m));
        FShown.push_back(std::move(m));
    }
    if (FList->count() > 0) FList->scrollToItem(FList->item(FList->count() - 1));
}

void TMeldungenForm::OpenEntry(QListWidgetItem* item) {
    const int row = FList->row(item) - (FDroppedNote ? 1 : 0);
    if (row < 0 || static_cast<size_t>(row) >= FShown.size()) return;
    const std::shared_ptr<TLocation> location = FShown[static_cast<size_t>(row)].Location;
    if (!location) return;
    try {
        location->ShowLocation();
    } catch (const std::exception& e) {
        // A place whose element or block is gone.
        ErrorBox(e.what());
    }
}

TMeldungenView::TMeldungenView(QWidget* owner) : FOwner(owner) { SetMeldungView(this); }

TMeldungenView::~TMeldungenView() {
    SetMeldungView(nullptr);
    delete FForm.data();
}

void TMeldungenView::InMainThread(std::function<void()> f) {
    if (!FOwner) return;
    if (QThread::currentThread() == FOwner->thread())
        f();
    else
        QMetaObject::invokeMethod(FOwner.data(), std::move(f), Qt::QueuedConnection);
}

void TMeldungenView::ShowNow() {
    if (!FForm) FForm = new TMeldungenForm(FOwner);
    FForm->Refresh();
    FForm->show();
}

void TMeldungenView::ShowMeldungen() {
    if (!FOwner) return;
    if (QThread::currentThread() == FOwner->thread()) {
        ShowNow();
        return;
    }
    if (FRefreshQueued.exchange(true)) return;
    QMetaObject::invokeMethod(FOwner.data(), [this] {
        FRefreshQueued = false;
        ShowNow();
    }, Qt::QueuedConnection);
}

void TMeldungenView::MeldungenChanged() {
    InMainThread([this] {
        if (FForm) FForm->Refresh();
    });
}

void TMeldungenView::CloseMeldungen() {
    InMainThread([this] {
        if (FForm) FForm->hide();
    });
}

}  // namespace korvex::shell::ui
