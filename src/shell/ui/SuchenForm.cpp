#include "shell/ui/SuchenForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "core/Location.h"
#include "core/Projekt.h"
#include "core/MakroException.h"
#include "core/platform/WindowHooks.h"
#include "core/MessageBoxes.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "plant/AnlageGlob.h"
#include "plant/El.h"
#include "plant/ElUrsprung.h"
#include "shell/AnlageEdit.h"
#include "shell/ui/GuardedCommand.h"
#include "views/AnlageVisu.h"

namespace korvex::shell::ui {

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

TSuchenInBaumForm* GForm = nullptr;

struct TBox {
    const char* Name;
    const char* Caption;
    const char* Group;
};
// The check boxes in their groups.
const TBox kBoxes[] = {
    {"cbInElementen", "Elemente", "Suchbereich"},
    {"cbMitKindern", "mit Kindern", "Suchbereich"},
    {"cbImNamen", "im Namen", "Suchbereich"},
    {"cbImTyp", "im Typ", "Suchbereich"},
    {"cbInIntfPanel", "in InterfacePanels", "Suchbereich"},
    {"cbImScript", "im Script", "Suchbereich"},
    {"cbInCodeBausteinen", " CodeBausteine", "Suchbereich"},
    {"cbDeklaration", "in Deklaration", "Suchbereich"},
    {"cbCode", "im Code", "Suchbereich"},
    {"cbInDatenbausteinen", "Datenbausteine", "Suchbereich"},
    {"cbInUDTs", "UDT", "Suchbereich"},
    {"cbInSymbolTabelle", "Symbol-Tabelle", "Suchbereich"},
    {"cbGanzesWort", "nur ganzes Wort", "Optionen"},
    {"cbGrossKlein", "Groß-/Kleinschreibung", "Optionen"},
    {"cbAlleErsetzen", "ohne Rückfrage", "Optionen"},
    {"cbInErgebnissen", "in Ergebnissen", "Optionen"},
    {"cb_XYEntfernen", "\"_xy\" des Namens entfernen", "Spezial"},
    {"cbKommentare", "auch Kommentare", "Spezial"},
    {"cbReplaceOnErr", "trotz Fehler ersetzen", "Spezial"},
    {"cbNurAbsolut", "nur Absolutadresse", "Spezial"},
    {"cbNurSymbole", "nur innerhalb \"...\"", "Spezial"},
    {"cbInputsOnly", "Inputs only", "Inputs / Outputs"},
    {"cbOutputsOnly", "Outputs only", "Inputs / Outputs"},
    {"cbErrorsOnly", "Errors only", "Inputs / Outputs"},
};

// The check boxes that set an option.
const std::pair<const char*, TSuchOption> kOptionBoxes[] = {
    {"cbImNamen", soImNamen},         {"cbImTyp", soImTyp},           {"cbInIntfPanel", soImIntfPanel},
    {"cbImScript", soImScript},       {"cbGanzesWort", soWholeWord},  {"cbGrossKlein", soMatchCase},
    {"cbAlleErsetzen", soReplaceAll}, {"cb_XYEntfernen", soEntferne_XY}, {"cbKommentare", soKommentare},
    {"cbReplaceOnErr", soReplaceOnErr}, {"cbNurAbsolut", soNurAbsolut}, {"cbNurSymbole", soNurSymbole},
    {"cbInputsOnly", soInputsOnly},   {"cbOutputsOnly", soOutputsOnly}, {"cbErrorsOnly", soErrorsOnly},
};

void UseInCombo(QComboBox& combo, TSearchHistory& history, const QString& text) {
    history.Use(text.toStdString());
    combo.clear();
    for (const std::string& s : history.Items()) combo.addItem(Q(s));
    combo.setCurrentIndex(0);
}

}  // namespace

TSuchenInBaumForm::TSuchenInBaumForm(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName("TSuchenInBaumForm");
    setWindowTitle(U("Suchen"));
    FComboSuchen = new QComboBox(this);
    FComboSuchen->setObjectName("ComboSuchen");
    FComboSuchen->setEditable(true);
    FComboErsetzen = new QComboBox(this);
    FComboErsetzen->setObjectName("ComboErsetzen");
    FComboErsetzen->setEditable(true);
    auto* texts = new QGridLayout;
    texts->addWidget(new QLabel(U("Suchen"), this), 0, 0);
    texts->addWidget(FComboSuchen, 0, 1);
    texts->addWidget(new QLabel(U("Ersetzen"), this), 1, 0);
    texts->addWidget(FComboErsetzen, 1, 1);

    auto* aktion = new QGroupBox(U("Aktion"), this);
    aktion->setObjectName("rgAktion");
    auto* al = new QVBoxLayout(aktion);
    FSuchen = new QRadioButton(U("Suchen"), aktion);
    FErsetzen = new QRadioButton(U("Ersetzen"), aktion);
    FSuchen->setChecked(true);
    al->addWidget(FSuchen);
    al->addWidget(FErsetzen);
    connect(FErsetzen, &QRadioButton::toggled, this, [this] { ApplyEnabling(); });

    auto* groups = new QHBoxLayout;
    groups->addWidget(aktion);
    std::map<std::string, QVBoxLayout*> boxes;
    for (const char* g : {"Suchbereich", "Optionen", "Spezial", "Inputs / Outputs"}) {
        auto* box = new QGroupBox(U(g), this);
        boxes[g] = new QVBoxLayout(box);
        groups->addWidget(box);
    }
    for (const TBox& b : kBoxes) {
        auto* cb = new QCheckBox(U(b.Caption), this);
        cb->setObjectName(b.Name);
        boxes[b.Group]->addWidget(cb);
        connect(cb, &QCheckBox::toggled, this, [this, cb](bool on) {
            if (FSetting) return;
            if (on) Filter(cb);
            ApplyEnabling();
            if (cb->objectName() == QStringLiteral("cbInElementen")) ShowSearchRoot();
        });
    }

    FWurzel = new QLineEdit(this);
    FWurzel->setObjectName("EdWurzelelement");
    FWurzel->setReadOnly(true);
    FResults = new QListWidget(this);
    FResults->setObjectName("LocationListBox");
    FResults->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(FResults, &QListWidget::itemClicked, this, [this] { SelectMarked(); });
    connect(FResults, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        const int row = FResults->row(item);
        if (row >= 0 && row < static_cast<int>(FHits.size()) && FHits[static_cast<size_t>(row)].Location)
            RunGuarded([&] { FHits[static_cast<size_t>(row)].Location->ShowLocation(); });
    });
    auto button = [this](const char* name, const char* caption, std::function<void()> f) {
        auto* b = new QPushButton(U(caption), this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [f = std::move(f)] { RunGuarded(f); });
        return b;
    };
    FBSuchen = button("BSuchen", "Suchen", [this] { RunSearch(true); });
    FBErsetzen = button("BErsetzen", "Ersetzen", [this] { RunSearch(false); });
    QPushButton* maxSuche = button("BMaxSuche", "Maximal Suchen", [this] { MaxSuche(); });
    FBNachOrigin = button("BNachOrigin", "> Ursprung", [this] {
        if (TAnlageEdit* e = AnlageEdit()) e->ClearSelected();
        ShowSearchRoot();
    });
    FBQuick = button("BQuickSelected", "Quick", [] {
        platform::RunWindowHook("QuickSelected", platform::MainFormMessage{});
    });
    QPushButton* adr = button("BAdrFilter", "Adr &&  Filter", [] {
        platform::MainFormQueue().Post(
            {msg::CmHptAdrTabelFilter, 0, 0, std::make_shared<TElemList>(AnlageGlob().Selected.CopySelf())});
    });
    QPushButton* select = button("BSelectMarked", "Selektiere Auswahl", [this] { SelectMarked(); });
    QPushButton* goTo = button("BGoTo", "Go to ", [this] {
        const int row = FResults->currentRow();
        if (row >= 0 && row < static_cast<int>(FHits.size()) && FHits[static_cast<size_t>(row)].Location)
            FHits[static_cast<size_t>(row)].Location->ShowLocation();
    });
    QPushButton* bin = button("Image1", "Papierkorb", [this] { DeleteSelectedLines(); });
    QPushButton* close = button("BSchliessen", "Schließen", [this] { hide(); });
    auto* root = new QHBoxLayout;
    root->addWidget(new QLabel(U("Wurzelelement:"), this));
    root->addWidget(FWurzel, 1);
    root->addWidget(FBNachOrigin);
    root->addWidget(FBQuick);
    auto* actions = new QHBoxLayout;
    for (QPushButton* b : {FBSuchen, FBErsetzen, maxSuche, adr, select, goTo, bin, close}) actions->addWidget(b);
    FStatus = new QStatusBar(this);
    FStatus->setObjectName("StatusBarSuchen");
    FStatus->setSizeGripEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(texts);
    layout->addLayout(groups);
    layout->addLayout(root);
    layout->addWidget(FResults, 1);
    layout->addLayout(actions);
    layout->addWidget(FStatus);

    Check("cbInErgebnissen").setVisible(false);
    TSuchBereich area;
    TSuchOptions options = DefaultSearchOptions();
    ReadSearchOptions(area, options);
    SetControls(area, options);
    ApplyEnabling();
}

TSuchenInBaumForm::~TSuchenInBaumForm() {
    RunGuarded([this] { SaveSettings(); });
    if (GForm == this) GForm = nullptr;
}

QCheckBox& TSuchenInBaumForm::Check(const char* name) const { return *findChild<QCheckBox*>(QString::fromUtf8(name)); }

QString TSuchenInBaumForm::StatusText() const { return FStatus->currentMessage(); }

void TSuchenInBaumForm::SaveSettings() {
    TSuchBereich area;
    TakeSearchArea(area);
    WriteSearchOptions(area, TakeFindOptions(false));
    if (const auto f = SearchHistoryFile("Suchen.dat"); !f.empty()) FSuchHistory.Save(f);
    if (const auto f = SearchHistoryFile("Ersetzen.dat"); !f.empty()) FErsetzHistory.Save(f);
}

void TSuchenInBaumForm::showEvent(QShowEvent* e) {
    auto load = [](QComboBox& combo, TSearchHistory& history, const char* file) {
        if (combo.count() > 0) return;
        if (const auto f = SearchHistoryFile(file); !f.empty()) history.Load(f);
        for (const std::string& s : history.Items()) combo.addItem(Q(s));
    };
    load(*FComboSuchen, FSuchHistory, "Suchen.dat");
    load(*FComboErsetzen, FErsetzHistory, "Ersetzen.dat");
    FSetting = true;
    Check("cbInErgebnissen").setChecked(false);
    Check("cbInErgebnissen").setEnabled(false);
    FSetting = false;
    ApplyEnabling();
    ShowSearchRoot();
    QWidget::showEvent(e);
}

void TSuchenInBaumForm::SetControls(const TSuchBereich& area, TSuchOptions options) {
    FSetting = true;
    Check("cbInErgebnissen").setChecked(area.InErgebnissen);
    Check("cbInElementen").setChecked(area.InElementen);
    Check("cbMitKindern").setChecked(area.MitKindern);
    Check("cbInCodeBausteinen").setChecked(area.InCodeBausteinen);
    Check("cbDeklaration").setChecked(area.InDeklaration);
    Check("cbCode").setChecked(area.ImCode);
    Check("cbInDatenbausteinen").setChecked(area.InDatenBausteinen);
    Check("cbInUDTs").setChecked(area.InUDTs);
    Check("cbInSymbolTabelle").setChecked(area.InSymbolTabelle);
    for (const auto& [name, o] : kOptionBoxes) Check(name).setChecked(Has(options, o));
    FSuchen->setChecked(true);
    FSetting = false;
}

void TSuchenInBaumForm::TakeSearchArea(TSuchBereich& area) const {
    area.InErgebnissen = Check("cbInErgebnissen").isChecked();
    area.InElementen = Check("cbInElementen").isChecked();
    area.MitKindern = Check("cbMitKindern").isChecked();
    area.InCodeBausteinen = Check("cbInCodeBausteinen").isChecked();
    area.InDeklaration = Check("cbDeklaration").isChecked();
    area.ImCode = Check("cbCode").isChecked();
    area.InDatenBausteinen = Check("cbInDatenbausteinen").isChecked();
    area.InUDTs = Check("cbInUDTs").isChecked();
    area.InSymbolTabelle = Check("cbInSymbolTabelle").isChecked();
}

TSuchOptions TSuchenInBaumForm::TakeFindOptions(bool pure) const {
    TSuchOptions o = FErsetzen->isChecked() ? Opt(soReplace) : 0;
    for (const auto& [name, opt] : kOptionBoxes)
        if (Check(name).isChecked()) o |= Opt(opt);
    if (pure) o &= ~(Opt(soReplace) | Opt(soReplaceAll));
    return o;
}

void TSuchenInBaumForm::Filter(QCheckBox* ticked) {
    const QString n = ticked->objectName();
    FSetting = true;
    auto exclusive = [&](std::initializer_list<const char*> names) {
        bool mine = false;
        for (const char* name : names) mine = mine || n == QString::fromUtf8(name);
        if (!mine) return;
        for (const char* name : names)
            if (n != QString::fromUtf8(name)) Check(name).setChecked(false);
    };
    exclusive({"cbInputsOnly", "cbOutputsOnly", "cbErrorsOnly"});
    exclusive({"cbNurAbsolut", "cbNurSymbole"});
    FSetting = false;
}

void TSuchenInBaumForm::ApplyEnabling() {
    const bool elemente = Check("cbInElementen").isChecked();
    const bool code = Check("cbInCodeBausteinen").isChecked();
    const bool filter =
        Check("cbInputsOnly").isChecked() || Check("cbOutputsOnly").isChecked() || Check("cbErrorsOnly").isChecked();
    const bool replace = FErsetzen->isChecked();
    for (const char* name : {"cbMitKindern", "cbInIntfPanel", "cbImScript"}) Check(name).setEnabled(elemente);
    Check("cbImNamen").setEnabled(elemente && !filter);
    Check("cbImTyp").setEnabled(elemente && !filter);
    Check("cbCode").setEnabled(code);
    Check("cbDeklaration").setEnabled(code && !filter);
    for (const char* name : {"cbInDatenbausteinen", "cbInUDTs", "cbInSymbolTabelle"}) Check(name).setEnabled(!filter);
    Check("cb_XYEntfernen").setEnabled(!filter && replace && Check("cbImNamen").isChecked());
    if (filter && !Check("cbReplaceOnErr").isChecked()) {
        FSetting = true;
        Check("cbReplaceOnErr").setChecked(true);
        FSetting = false;
    }
    FBSuchen->setText(replace ? U("Nur suchen") : U("Suchen"));
    FBErsetzen->setVisible(replace);
    FComboErsetzen->setEnabled(replace);
    Check("cbAlleErsetzen").setEnabled(replace);
    if (replace) {
        FSetting = true;
        Check("cbInErgebnissen").setChecked(false);
        FSetting = false;
    }
}

void TSuchenInBaumForm::ShowSearchRoot() {
    const TElemList& sel = AnlageGlob().Selected;
    if (!Check("cbInElementen").isChecked()) {
        FWurzel->setText(U("Elementsuche nicht angewählt"));
        FBQuick->hide();
        FBNachOrigin->hide();
        return;
    }
    if (sel.Count() == 0)
        FWurzel->setText(U("Ursprung"));
    else if (sel.Count() == 1)
        FWurzel->setText(Q(sel.GetElement(0)->GetElName()));
    else
        FWurzel->setText(U("Alle %1 markierten Elemente werden durchsucht").arg(sel.Count()));
    FBQuick->setVisible(sel.Count() > 1);
    FBNachOrigin->setVisible(sel.Count() > 0);
}

void TSuchenInBaumForm::RunSearch(bool pure) {
    const QString typed = FComboSuchen->currentText();
    if (typed.isEmpty()) {
        InfoBox("#110718_0710\r\nDer Suchtext darf nicht leer sein.");
        return;
    }
    UseInCombo(*FComboSuchen, FSuchHistory, typed);
    const QString replace = FComboErsetzen->currentText();
    if (!replace.isEmpty()) UseInCombo(*FComboErsetzen, FErsetzHistory, replace);
    TSuchBereich area;
    TakeSearchArea(area);
    TSuchOptions options = TakeFindOptions(pure);
    ApplyIoFilter(area, options);
    const TSearchRequest request = MakeSearchRequest(typed.toStdString(), replace.toStdString(), options);
    if (!area.InErgebnissen) FHits.clear();
    const bool replacing = Has(options, soReplace);
    if (replacing) hide();
    FStatus->showMessage(U("Suche läuft"));
    const TElemList sel = AnlageGlob().Selected.CopySelf();
    TEl* saveWurzel = sel.Count() > 0 ? sel.GetElement(0) : Ursprung();
    try {
        if (area.InElementen) {
            if (sel.Count() == 0)
                SearchElements(Ursprung(), area.MitKindern, request, FHits);
            else
                for (TEl* el : sel) SearchElements(el, area.MitKindern, request, FHits);
        }
        SearchBlocks(ProjectFolder(), area, request, FHits);
        if (area.InSymbolTabelle) SearchSymbols(request, FHits);
    } catch (const EAbbruchDurchBenutzer&) {
        // The user ended the run: what was found so far stays.
    } catch (const std::exception& ex) {
        ErrorBox(ex.what());
    }
    show();
    ShowHits(options);
    if (replacing) RebuildElementTree();
    if (TAnlageEdit* e = AnlageEdit(); e && saveWurzel) {
        if (saveWurzel == Ursprung()) e->ClearSelected();
        else if (!AnlageGlob().Selected.Contains(saveWurzel)) e->AddSelected(saveWurzel);
    }
    if (TAnlageVisu* v = AnlageVisu()) v->RefreshGrafik();
}

void TSuchenInBaumForm::MaxSuche() {
    const QString typed = FComboSuchen->currentText();
    if (typed.isEmpty()) {
        InfoBox("#110718_0711\r\nDer Suchtext darf nicht leer sein.");
        return;
    }
    const TSuchOptions options = Opt(soImNamen) | Opt(soImTyp) | Opt(soImIntfPanel) | Opt(soImScript) | Opt(soKommentare);
    const TSearchRequest request = MakeSearchRequest(typed.toStdString(), {}, options);
    FHits.clear();
    try {
        SearchElements(Ursprung(), true, request, FHits);
        TSuchBereich all;
        all.InCodeBausteinen = all.InDatenBausteinen = all.InUDTs = true;
        SearchBlocks(ProjectFolder(), all, request, FHits);
    } catch (const EAbbruchDurchBenutzer&) {
        // The user ended the run: what was found so far stays.
    }
    ShowHits(options);
}

void TSuchenInBaumForm::ShowHits(TSuchOptions options) {
    FResults->clear();
    for (const TSearchHit& h : FHits) FResults->addItem(Q(h.Text));
    const bool none = FHits.empty();
    FStatusColour = none ? QStringLiteral("red") : QStringLiteral("black");
    FStatus->setStyleSheet(QStringLiteral("color: %1;").arg(FStatusColour));
    FStatus->showMessage(Q(SearchResultText(FHits.size(), options)));
    if (none) QApplication::beep();
}

void TSuchenInBaumForm::SelectMarked() {
    TAnlageEdit* e = AnlageEdit();
    if (!e) return;
    e->ClearSelected(false);
    for (int i = 0; i < FResults->count() && i < static_cast<int>(FHits.size()); ++i) {
        if (!FResults->item(i)->isSelected()) continue;
        const auto& loc = FHits[static_cast<size_t>(i)].Location;
        if (auto* el = loc ? korvex::ElOf(loc->GetModul()) : nullptr) e->AddSelected(el);
    }
    if (TAnlageVisu* v = AnlageVisu()) v->RefreshGrafik();
}

void TSuchenInBaumForm::ClearResults() {
    FHits.clear();
    FResults->clear();
    ShowSearchRoot();
}

void TSuchenInBaumForm::DeleteSelectedLines() {
    for (int i = FResults->count() - 1; i >= 0; --i)
        if (FResults->item(i)->isSelected() && i < static_cast<int>(FHits.size())) {
            FHits.erase(FHits.begin() + i);
            delete FResults->takeItem(i);
        }
}

TSuchenInBaumForm& GetSuchenInBaumForm(QWidget* owner) {
    if (!GForm) GForm = new TSuchenInBaumForm(owner);
    return *GForm;
}

TSuchenInBaumForm* SuchenInBaumFormIfAny() { return GForm; }

}  // namespace korvex::shell::ui
