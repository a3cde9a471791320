/*
 * Builds a dialog from a plant object's signals, one panel each, and writes the edits back as one
 * undo step. FSignals and FPanels run in parallel: the same index means the same signal. The
 * constructor builds both lists, Fill loads the panels, a timer locks them while the plant runs,
 * and Confirm checks the panels before any signal takes its data. For a group dummy, Fill merges
 * the selected elements and TakeGroup writes to each. TSignalFormMask is the plant object's handle
 * on the form.
 */
#include "controls/ui/SignalForm.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "controls/ui/SignalWidgets.h"
#include "core/MessageBoxes.h"
#include "core/Units.h"
#include "plant/El.h"
#include "plant/ElemList.h"
#include "plant/Modul.h"
#include "plant/SimGlobals.h"
#include "plant/UnDoEdit.h"
#include "signals/IntfInfo.h"

using korvex::ui::Qs;

namespace {

TIntfInfo* SignalOf(const TModul& m, int32_t i) { return dynamic_cast<TIntfInfo*>(m.GetIntfInfo(i)); }

// Formats that a value panel shows with scale and value; bits, blocks and texts stand alone.
bool HasValueFormat(const TIntfInfo& s) {
    switch (s.AmorphType()) {
        case atNone: case atBit: case atANY: case atASCII: case atString: case atS7String: return false;
        default: return true;
    }
}

// What the plant object sees of its open form.
class TSignalFormMask : public TModulEditMask {
public:
    explicit TSignalFormMask(TSignalForm* form) : FForm(form) {}
    ~TSignalFormMask() override { CloseForm(); }
    void ShowStayOnTop() override {
        if (!FForm) return;
        FForm->show();
        FForm->raise();
        FForm->activateWindow();
    }
    void CloseForm() override {
        if (!FForm) return;
        // The form lives on until the event loop runs the deferred deletion, so it must lose its
        // object first; Confirm and Abbrechen test for that.
        FForm->ForgetModul();
        FForm->hide();
        FForm->deleteLater();
        FForm = nullptr;
    }

private:
    // Turns null by itself if Qt deletes the form first, for instance with its parent widget.
    QPointer<TSignalForm> FForm;
};

}  // namespace

TSignalForm::TSignalForm(TModul& modul, QWidget* parent) : QDialog(parent), FModul(&modul) {
    setWindowTitle(Qs(modul.GetElName().empty() ? modul.EdiElemName() : modul.GetElName() + " - " + modul.EdiElemName()));
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(this);
    auto* inner = new QWidget;
    auto* innerLayout = new QVBoxLayout(inner);
    innerLayout->setSpacing(4);
    int width = 397;
    for (int32_t i = 0; i < modul.FIntfInfos.Count(); ++i) {
        TIntfInfo* s = SignalOf(modul, i);
        if (s == nullptr) continue;
        TIntfPanel* p = nullptr;
        if (HasValueFormat(*s)) {
            // A value: its format, scale and live or fixed value beside the operand.
            auto* vp = new TValuePanel(inner);
            vp->SetUnitsSetType(usZahlDigitSet);
            vp->SetIntfCount(1);
            vp->setFixedSize(vp->Width(), vp->Height());
            innerLayout->addWidget(vp);
            // ValuePanelWidget creates its signal panels as TIntfPanel, so this downcast from the
            // model type holds.
            p = static_cast<TIntfPanel*>(vp->GetIntfPanel(0));
            width = std::max(width, vp->Width());
        } else {
            p = new TIntfPanel(inner);
            p->setFixedSize(397, 70);
            innerLayout->addWidget(p);
        }
        p->setObjectName(QStringLiteral("IntfPanel%1").arg(i));
        FSignals.push_back(s);
        FPanels.push_back(p);
    }
    if (FPanels.empty()) innerLayout->addWidget(new QLabel(QStringLiteral("Keine Signale"), inner));
    innerLayout->addStretch();
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(inner);
    scroll->setWidgetResizable(true);
    scroll->setMinimumWidth(width + 30);
    // Content 900 high gives 524 and scrolls; content 200 high gives 204.
    scroll->setMinimumHeight(std::min(inner->sizeHint().height(), 520) + 4);
    layout->addWidget(scroll);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("  OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    // Confirm decides itself whether the form closes; wiring the box to accept() would hide it
    // even after a refusal.
    connect(ok, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(cancel, &QPushButton::clicked, this, [this] { Abbrechen(); });
    layout->addWidget(buttons);
    Fill();
    auto* runWatch = new QTimer(this);
    connect(runWatch, &QTimer::timeout, this, [this] { FollowRun(SimGlobals().Status() == Run); });
    runWatch->start(250);
    // Locks the panels at once if the plant already runs, instead of at the first tick 250 ms
    // later.
    FollowRun(SimGlobals().Status() == Run);
}

void TSignalForm::FollowRun(bool running) {
    // The timer calls this four times a second; only a change of state touches the panels.
    if (running == FRunning) return;
    FRunning = running;
    for (TIntfPanel* p : FPanels) {
        if (running) {
            p->DisableForRun_MitAusnahmen();
        } else {
            p->BUseEnabled = true;
            p->SetEnabled(p->GetPanelUsed());
        }
    }
}

// Each panel leaves its signal when it is destroyed with the form.
TSignalForm::~TSignalForm() = default;

void TSignalForm::Fill() {
    if (FModul != nullptr && FModul->GroupDummy && korvex::GroupEditList().Count() > 0) {
        // The group dummy's signals start as the first selected element's.
        auto* first = static_cast<TModul*>(korvex::GroupEditList().GetElement(0));
        for (size_t i = 0; i < FSignals.size(); ++i)
            if (TIntfInfo* s = SignalOf(*first, static_cast<int32_t>(i))) FSignals[i]->AssignIntf(*s);
    }
    for (size_t i = 0; i < FSignals.size(); ++i) {
        // The signal must know its panel before SetPanelData, which is given none.
        FSignals[i]->RogisterPanel(FPanels[i]);
        FSignals[i]->SetPanelData();
    }
    if (FModul == nullptr || !FModul->GroupDummy) return;
    // The group dummy shows the first element; a signal whose address or format differs
    // in a further element is left empty, scale and fixed value turn mixed where they differ.
    for (TEl* el : korvex::GroupEditList()) {
        auto* m = static_cast<TModul*>(el);
        for (size_t i = 0; i < FSignals.size(); ++i) {
            TIntfInfo* other = SignalOf(*m, static_cast<int32_t>(i));
            if (other == nullptr) continue;
            if (FSignals[i]->AdrDiffers(*other) || FSignals[i]->TypDiffers(*other))
                FSignals[i]->SetPanelToDummy();
            else
                other->SetPanelDummyData(FPanels[i]);
        }
    }
}

// Runs inside the undo collection that Confirm opened on the dummy. Where there is one, each
// element gets a collection of its own, made from it, for the time of its writes.
void TSignalForm::TakeGroup() {
    TUnDoEditColl* coll = FModul->UnDoEditColl();
    for (TEl* el : korvex::GroupEditList()) {
        auto* m = static_cast<TModul*>(el);
        m->SetUnDoEditColl(coll ? TUnDoBase::Create<TUnDoEditColl>(coll, coll, m) : nullptr);
        for (size_t i = 0; i < FSignals.size(); ++i) {
            TIntfInfo* other = SignalOf(*m, static_cast<int32_t>(i));
            if (other == nullptr) continue;
            // Only a panel with a definite operand is copied to the element; otherwise the element
            // keeps its own operand and just GetPanelDummyData runs.
            if (FSignals[i]->PanelNoDummy()) {
                FPanels[i]->DoBeforeGetData();
                other->GetIntfData(FPanels[i]->SpielInfo());
            }
            other->GetPanelDummyData(FPanels[i]);
        }
        m->SetUnDoEditColl(nullptr);
    }
}

bool TSignalForm::Confirm() {
    if (FModul == nullptr) return false;
    for (TIntfPanel* p : FPanels) {
        // A panel left empty by a multi-selection changes nobody's operand.
        if (FModul->GroupDummy && p->GetEmpty()) continue;
        // The panels are asked before the signals are written, so when the third refuses, the
        // first two signals have not taken their data either.
        if (!p->CloseQuery()) {
            ShowMessageBox("#100325_1840 \r\nOperand nicht OK\r\n" + p->Argu(), korvex::mtError);
            p->EdSymW->setFocus();
            return false;
        }
    }
    // A reference of its own, since closing the form clears FModul through ForgetModul.
    TModul& m = *FModul;
    m.MakeSammelndeUnDoEditColl();
    bool ok = true;
    try {
        if (m.GroupDummy)
            TakeGroup();
        else
            for (TIntfInfo* s : FSignals) s->GetPanelData();
        m.EdiModulGetData();
    } catch (const std::exception& e) {
        ok = false;
        ShowMessageBox(e.what(), korvex::mtError);
    }
    // Reached after a caught exception too, so the collection opened above is closed on both
    // paths.
    m.SchliesseUnDoEditCollAb();
    if (!ok) return false;
    m.EdiDoAfterGetData();
    m.EdiModulCancel();
    return true;
}

void TSignalForm::Abbrechen() {
    // A form that has lost its object cannot ask it to close, so it deletes itself.
    if (FModul != nullptr)
        FModul->EdiModulCancel();
    else
        deleteLater();
}

namespace korvex::ui {

void InstallSignalPropertyForms(QWidget* parent) {
    // The maker outlives this call; once the parent is destroyed, data() gives null and new forms
    // have no parent.
    QPointer<QWidget> owner(parent);
    SetModulFormMaker([owner](TModul& m) -> std::unique_ptr<TModulEditMask> {
        auto* form = new TSignalForm(m, owner.data());
        form->setWindowFlag(Qt::Window);
        // Whoever receives the mask owns it, and destroying it closes the form.
        return std::make_unique<TSignalFormMask>(form);
    });
}

}  // namespace korvex::ui
