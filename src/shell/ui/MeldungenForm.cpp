#include "shell/ui/MeldungenForm.h"

#include <QListWidget>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>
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
    layout->addWidget(FList);
    connect(FList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { OpenEntry(item); });
    resize(560, 220);
}

void TMeldungenForm::Refresh() {
    std::vector<TMeldung> now = MeldungenSnapshot();
    const bool same = now.size() == FShown.size() &&
                      std::equal(now.begin(), now.end(), FShown.begin(), [](const TMeldung& a, const TMeldung& b) {
                          return a.Text == b.Text && a.Location == b.Location;
                      });
    if (same) return;
    FShown = std::move(now);
    FList->clear();
    for (const TMeldung& m : FShown) {
        auto* item = new QListWidgetItem(QString::fromStdString(MeldungRowText(m.Text)), FList);
        // Entries that lead somewhere look like it.
        if (m.Location) {
            QFont f = item->font();
            f.setUnderline(true);
            item->setFont(f);
        }
    }
    if (FList->count() > 0) FList->scrollToItem(FList->item(FList->count() - 1));
}

void TMeldungenForm::OpenEntry(QListWidgetItem* item) {
    const int row = FList->row(item);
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

void TMeldungenView::CloseMeldungen() {
    InMainThread([this] {
        if (FForm) FForm->hide();
    });
}

}  // namespace korvex::shell::ui
