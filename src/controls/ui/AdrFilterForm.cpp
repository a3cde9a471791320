/*
 * Edits a filter record that stays in the caller's hands. SetFilterData binds it and loads the
 * check boxes and the root text, and Apply writes the widgets back and calls the change callback.
 * The class combos are filled in showEvent, so the record has to be bound before the dialog is
 * shown for their selection to follow it. Check boxes and root buttons act at once, while a new
 * combo choice reaches the record with the next Apply, at the latest through OK.
 */
#include "controls/ui/AdrFilterForm.h"

#include <QGridLayout>
#include <QPointer>
#include <QShowEvent>
#include <stdexcept>

#include "controls/ui/ControlsKorvex.h"
#include "core/MakroExceptionBase.h"
#include "plant/AnlageGlob.h"
#include "plant/El.h"
#include "plant/ElUrsprung.h"
#include "signals/BitList.h"

using korvex::ui::Qs;
using korvex::ui::Ss;

TAdrFilterForm::TAdrFilterForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Adressentabelle Filter"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* g = new QGridLayout(this);
    cbFilterAktiv = new QCheckBox(QStringLiteral("Filter aktiv"), this);
    BNachOrigin = new QPushButton(QStringLiteral("> Ursprung"), this);
    BSetWurzelElement = new QPushButton(QString::fromUtf8("Markiertes Element als Wurzelelement übernehmen"), this);
    LWurzelelement = new QLabel(this);
    cbMitKindern = new QCheckBox(QStringLiteral("Mit Kindern"), this);
    LElementTyp = new QLabel(QStringLiteral("Nur vom Typ :"), this);
    ComboElemTyp = new QComboBox(this);
    LLAntriebTyp = new QLabel(QStringLiteral("Nur mit Antrieb :"), this);
    ComboAntrTyp = new QComboBox(this);
    BBOk = new QPushButton(QStringLiteral("  OK"), this);
    BHelp = new QPushButton(QStringLiteral("  &Hilfe"), this);
    g->addWidget(cbFilterAktiv, 0, 0);
    g->addWidget(BNachOrigin, 0, 1);
    g->addWidget(BSetWurzelElement, 1, 0, 1, 2);
    g->addWidget(LWurzelelement, 2, 0, 1, 2);
    g->addWidget(cbMitKindern, 3, 0);
    g->addWidget(LElementTyp, 4, 0);
    g->addWidget(ComboElemTyp, 4, 1);
    g->addWidget(LLAntriebTyp, 5, 0);
    g->addWidget(ComboAntrTyp, 5, 1);
    g->addWidget(BBOk, 6, 0);
    g->addWidget(BHelp, 6, 1);
    BBOk->setDefault(true);

    // The defaults ask the plant when they are called, not now, so a selection made after
    // construction counts. An owner may replace them, and SetWurzelElement and NachOrigin test
    // each one before calling it.
    SelectedElements = [] {
        std::vector<TModul*> out;
        const TElemList& sel = AnlageGlob().Selected;
        for (int32_t i = 0; i < sel.Count(); ++i) out.push_back(sel.GetElement(i));
        return out;
    };
    ClearSelection = [] { AnlageGlob().Selected.Clear(); };
    Origin = []() -> TModul* { return ActiveOrigin(); };

    // It has to be clicked and not toggled: setChecked emits toggled, so binding a record would
    // run Apply after its first box and overwrite MitKindern with the old box state before it was
    // read.
    connect(cbFilterAktiv, &QCheckBox::clicked, this, [this] { Apply(); });
    connect(cbMitKindern, &QCheckBox::clicked, this, [this] { Apply(); });
    connect(BSetWurzelElement, &QPushButton::clicked, this, [this] { SetWurzelElement(); });
    connect(BNachOrigin, &QPushButton::clicked, this, [this] { NachOrigin(); });
    connect(BBOk, &QPushButton::clicked, this, [this] {
        Apply();
        accept();
    });
}

// A single root is asked for its name, so that object must still exist; several roots are only
// counted.
QString TAdrFilterForm::WurzelText() const {
    if (FFilter == nullptr) return {};
    const auto& roots = FFilter->BitListWurzeln;
    if (roots.empty()) return {};
    if (roots.size() == 1) return Qs(roots.front()->GetElName() + " ist Wurzelelement");
    return QStringLiteral("Mehrere Elemente markierte");
}

// A null filter is refused before anything is stored, so an earlier binding survives the
// exception. The record is kept as a plain pointer and must outlive its use here. Loading does not
// call the change callback.
void TAdrFilterForm::SetFilterData(TBitListFilterRec* filter, std::function<void()> changed) {
    if (filter == nullptr) throw EMakroException("110713_2132\r\nInterner Fehler");
    FFilter = filter;
    FChanged = std::move(changed);
    cbFilterAktiv->setChecked(filter->FilterAktiv);
    cbMitKindern->setChecked(filter->MitKindern);
    LWurzelelement->setText(WurzelText());
}

// The box receives the entries in the model's order, so the model's ItemIndex is also the box's
// index. A negative index becomes 0, the first entry.
void TAdrFilterForm::FillCombo(QComboBox* box, korvex::controls::TypComboModel& model, bool drives) {
    drives ? model.FillAntrTypes() : model.FillElemTypes();
    box->clear();
    for (const auto& it : model.Items()) box->addItem(Qs(it.Text));
    if (FFilter != nullptr) model.SelectClass(drives ? FFilter->AntrTypFilter : FFilter->ElemTypFilter);
    box->setCurrentIndex(std::max(model.ItemIndex, 0));
}

// The combos are refilled at each show and take their selection from the record. The stored
// position is applied only at the first show.
void TAdrFilterForm::showEvent(QShowEvent* event) {
    FillCombo(ComboElemTyp, FElemTypes, false);
    FillCombo(ComboAntrTyp, FAntrTypes, true);
    QDialog::showEvent(event);
    if (!FPositionRestored) korvex::ui::RestoreFormPosition(this, "TAdrFilterForm", false);
    FPositionRestored = true;
}

// OK, Escape and the window's close button all arrive here, because QDialog hides itself through
// setVisible(false). Hiding a window that is not visible saves nothing.
void TAdrFilterForm::setVisible(bool visible) {
    // Read while the window is still mapped (see SaveFormPosition).
    if (!visible && isVisible()) korvex::ui::SaveFormPosition(this, "TAdrFilterForm");
    QDialog::setVisible(visible);
}

// The models receive the visible text of the combos and turn it into a class. The callback comes
// last, so it sees the complete record.
void TAdrFilterForm::Apply() {
    if (FFilter == nullptr) return;
    FFilter->FilterAktiv = cbFilterAktiv->isChecked();
    FFilter->MitKindern = cbMitKindern->isChecked();
    FElemTypes.Text = Ss(ComboElemTyp->currentText());
    FAntrTypes.Text = Ss(ComboAntrTyp->currentText());
    FFilter->ElemTypFilter = FElemTypes.SelectedClass();
    FFilter->AntrTypFilter = FAntrTypes.SelectedClass();
    if (FChanged) FChanged();
}

// The selection wins, and the origin counts only when nothing is selected. With neither, the root
// list becomes empty and the filter is still switched on. The box must be checked before Apply,
// which copies it into the record.
void TAdrFilterForm::SetWurzelElement() {
    if (FFilter == nullptr) return;
    std::vector<TModul*> roots = SelectedElements ? SelectedElements() : std::vector<TModul*>{};
    if (roots.empty() && Origin)
        if (TModul* o = Origin()) roots.push_back(o);
    FFilter->BitListWurzeln = roots;
    LWurzelelement->setText(WurzelText());
    cbFilterAktiv->setChecked(true);
    Apply();
}

// The plant's own selection is cleared first, since SetWurzelElement prefers it: with three
// elements still selected, those three would become the roots instead of the origin.
void TAdrFilterForm::NachOrigin() {
    if (ClearSelection) ClearSelection();
    cbMitKindern->setChecked(true);
    SetWurzelElement();
}

// The QPointer turns null when an owner destroys the dialog, so the next call makes a new one. The
// owner matters only in the call that creates it.
TAdrFilterForm& AdrFilterForm(QWidget* owner) {
    static QPointer<TAdrFilterForm> form;
    if (!form) form = new TAdrFilterForm(owner);
    return *form;
}
