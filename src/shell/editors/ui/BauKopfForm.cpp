#include "shell/editors/ui/BauKopfForm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/AsciiText.h"
#include "core/MessageBoxes.h"
#include "core/TextUtils.h"
#include "plc/blocks/BlockNeighbours.h"
#include "plc/blocks/DataStore.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/S7DLServices.h"
#include "plc/blocks/UdtList.h"
#include "plc/types/BlockNames.h"
#include "plc/types/OperandText.h"
#include "shell/editors/ui/DataEditors.h"
#include "shell/editors/ui/DialogButtons.h"

namespace korvex::editors::ui {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// The symbol and comment the symbol table gives an address; the absolute text without one.
void SymbolOf(const TAdrs& adr, TBauKopfInfo& info) {
    TSyms syms;
    if (korvex::BlockNeighbours().GiveSyms(adr, syms, nullptr) && !syms.FSym.empty()) {
        info.Symbol = syms.FSym;
        info.SymbolComment = syms.FKom;
    } else {
        info.Symbol = BauTypNrToStr(adr.Opt, adr.Opt == DB_Opt ? adr.DBNr : adr.ByteNr);
    }
}

std::string HeaderSymbol(const TS7BauKopf& kopf) {
    return kopf.BauSyms.FSym.empty() ? kopf.BauSyms.FAbs : kopf.BauSyms.FSym;
}

// Every user of a type: data blocks and the other types.
int32_t UdtUsers(const std::string& name, const TUdt* self) {
    int32_t n = DbList().UdtUseCount(name);
    TUdtList& list = UdtList();
    for (int32_t i = 0; i < list.Count(); ++i)
        if (TUdt* u = list.Item(i); u != self && u->DekloB()) n += ::UdtUseCount(*u->DekloB(), name);
    return n;
}

}  // namespace

TBauKopfInfo BauKopfInfoOf(TCustomDataStore& store) {
    TBauKopfInfo info;
    info.Kind = store.RawBauTyp();
    const int32_t size = store.ByteSize();
    info.SizeText = std::to_string(size);
    if (auto* udt = dynamic_cast<TUdt*>(&store)) {
        info.Kind = UDTOpt;
        info.NameHeader = HeaderSymbol(store.BauKopf);
        TAdrs adr{};
        TParaTyp typ;
        if (korvex::BlockNeighbours().GiveAdr(Unquote(udt->UdtName()), nullptr, adr, typ)) {
            info.Symbol = AdrsToStr(adr);
            TSyms syms;
            if (korvex::BlockNeighbours().GiveSyms(adr, syms, nullptr)) info.SymbolComment = syms.FKom;
        }
        const std::string name = udt->UdtName();
        info.Udt = TBauKopfUdtCheck{name, [udt](const std::string& n) {
                                        const int32_t i = UdtList().IndexVon(n);
                                        return i >= 0 && UdtList().Item(i) != udt;
                                    },
                                    [name, udt] { return UdtUsers(name, udt); }};
        info.TypeText = BauKopfTypeText(UDTOpt, {});
        info.HwInfiziert = udt->DekloB() && HW_infiziert(*udt->DekloB());
        return info;
    }
    TAdrs adr{};
    adr.Opt = DB_Opt;
    adr.DBNr = store.GetBauNr();
    info.NameHeader = BauTypNrToStr(DB_Opt, adr.DBNr);
    info.NameHeaderEnabled = false;
    info.ShowTitel = false;
    SymbolOf(adr, info);
    std::string instanz;
    if (auto* db = dynamic_cast<TS7DB*>(&store); db && db->DekloB()) {
        const TOpt inst = db->DekloB()->FInstAdr.Opt;
        if (inst == FB_Opt || inst == SFBOpt || inst == UDTOpt) instanz = db->InstanzToStr();
        if (inst == UDTOpt) info.CurrentUdt = db->UdtInstName();
    }
    info.TypeText = BauKopfTypeText(DB_Opt, instanz);
    return info;
}

TBauKopfInfo BauKopfInfoOf(TS7Bau& bau) {
    TBauKopfInfo info;
    info.Kind = bau.GetBauTyp();
    info.NameHeader = HeaderSymbol(bau.BauKopf);
    TAdrs adr{};
    adr.Opt = info.Kind;
    adr.ByteNr = bau.GetBauNr();
    SymbolOf(adr, info);
    info.TypeText = BauKopfTypeText(info.Kind, {});
    info.SizeText = "-";
    return info;
}

TBauKopfForm::TBauKopfForm(TS7BauKopf& kopf, TBauKopfInfo info, QWidget* parent)
    : QDialog(parent), FKopf(kopf), FInfo(std::move(info)) {
    setObjectName(QStringLiteral("BauKopfForm"));
    setWindowTitle(QStringLiteral("Bausteineigenschaften"));
    setFixedSize(633, 414);
    auto* top = new QVBoxLayout(this);
    FPages = new QTabWidget(this);
    top->addWidget(FPages);

    auto* general = new QWidget;
    auto* form = new QFormLayout(general);
    auto edit = [&](const char* name) {
        auto* e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    const bool udt = FInfo.Kind == UDTOpt;
    FTitel = edit("EdTitel_o_UdtName");
    auto* titelLabel = new QLabel(udt ? QStringLiteral("Name") : QStringLiteral("Titel"));
    form->addRow(titelLabel, FTitel);
    titelLabel->setVisible(FInfo.ShowTitel);
    FTitel->setVisible(FInfo.ShowTitel);
    FNameHeader = edit("EdNameHeader");
    FNameHeader->setMaxLength(8);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(FNameHeader);
    nameRow->addWidget(new QLabel(QStringLiteral("max 8 chars")));
    form->addRow(QStringLiteral("Name (Header)"), nameRow);
    FFamily = edit("EdFamily");
    form->addRow(QStringLiteral("Familie"), FFamily);
    FAuthor = edit("EdAuthor");
    form->addRow(QStringLiteral("Autor"), FAuthor);
    FVersion = edit("EdVersion");
    form->addRow(QStringLiteral("Version"), FVersion);
    FCodeVersion = edit("EdCodeVersion");
    form->addRow(QStringLiteral("Codeversion"), FCodeVersion);
    form->addRow(udt ? QStringLiteral("Symboltable:") : QStringLiteral("Symbol :"), new QLabel(Q(FInfo.Symbol)));
    form->addRow(QStringLiteral("Symbol Comment :"), new QLabel(Q(FInfo.SymbolComment)));
    FType = new QLabel(Q(FInfo.TypeText));
    FType->setObjectName(QStringLiteral("LType1"));
    form->addRow(QStringLiteral("Type :"), FType);
    form->addRow(QStringLiteral("Size : "), new QLabel(Q(FInfo.SizeText)));
    FKommentar = new QPlainTextEdit;
    FKommentar->setObjectName(QStringLiteral("MemoKommentar"));
    form->addRow(udt ? QStringLiteral("Kommentar (1.Zeile ist Titel)") : QStringLiteral("Kommentar"), FKommentar);
    // The type a DB changes to: kept, not shown.
    FNeuerUdt = edit("SpNeuenUdtNamen");
    FNeuerUdt->setVisible(false);
    FNeuerUdt->setText(Q(FInfo.CurrentUdt));
    FPages->addTab(general, QStringLiteral("Allgemein"));

    auto* attrPage = new QWidget;
    auto* grid = new QGridLayout(attrPage);
    FTable = new QTableWidget(0, 2);
    FTable->setObjectName(QStringLiteral("VleAttribute"));
    FTable->setHorizontalHeaderLabels({QStringLiteral("Attribut"), QStringLiteral("Wert")});
    FTable->horizontalHeader()->setStretchLastSection(true);
    FTable->verticalHeader()->hide();
    grid->addWidget(FTable, 0, 0, 10, 1);
    auto button = [&](const QString& caption, int row, std::function<void()> click) {
        auto* b = new QPushButton(caption);
        grid->addWidget(b, row, 1);
        connect(b, &QPushButton::clicked, this, [this, click] {
            TakeRows();
            click();
            ShowRows();
        });
        return b;
    };
    button(QStringLiteral("-> Standard für S7"), 0, [this] { FAttr.SetStandard(0); });
    button(QStringLiteral("-> Standard für RS-Logix"), 1, [this] { FAttr.SetStandard(1); });
    button(QStringLiteral("-> Standard für CoDeSys 3"), 2, [this] { FAttr.SetStandard(2); });
    int row = 3;
    for (const std::string& key : TBauKopfAttribute::Keys())
        FToggles.emplace_back(key, button({}, row++, [this, key] { FAttr.Toggle(key); }));
    FAll = button({}, row, [this] { FAttr.ToggleAll(); });
    FPages->addTab(attrPage, QStringLiteral("Attribute"));

    // Two pages that stay hidden: whether a type holds members at fixed addresses, and a
    // memo for the developer.
    auto* cds = new QWidget;
    auto* cdsLayout = new QVBoxLayout(cds);
    auto* infiziert = new QLabel;
    infiziert->setObjectName(QStringLiteral("PHW_infiziert"));
    infiziert->setAutoFillBackground(true);
    if (FInfo.Kind == UDTOpt) {
        QPalette p = infiziert->palette();
        if (FInfo.HwInfiziert) {
            infiziert->setText(QStringLiteral("Datentyp enthält \"AT %...\" - Elemente"));
            p.setColor(QPalette::Window, Qt::red);
        } else {
            infiziert->setText(QStringLiteral("Normaler Datentyp"));
            p.setColor(QPalette::Window, p.color(QPalette::Button));
        }
        infiziert->setPalette(p);
    }
    cdsLayout->addWidget(infiziert);
    cdsLayout->addStretch();
    FPages->setTabVisible(FPages->addTab(cds, QStringLiteral("CoDeSys")), false);
    auto* developer = new QPlainTextEdit;
    developer->setObjectName(QStringLiteral("MemoEntwickler"));
    FPages->setTabVisible(FPages->addTab(developer, QStringLiteral("Entwickler")), false);

    auto* buttons = OkCancelHelpButtons(this);
    top->addWidget(buttons);

    // Filling from the header.
    FFamily->setText(Q(FKopf.family));
    FAuthor->setText(Q(FKopf.author));
    FVersion->setText(Q(FKopf.KopfVersion));
    FCodeVersion->setText(QString::number(FKopf.CodeVersion));
    FNameHeader->setText(Q(FInfo.NameHeader));
    FNameHeader->setEnabled(FInfo.NameHeaderEnabled);
    FTitel->setText(Q(FKopf.Titel_o_UdtName));
    QStringList lines;
    for (const std::string& l : FKopf.BauKom) lines << Q(l);
    FKommentar->setPlainText(lines.join(QLatin1Char('\n')));
    if (!FKopf.BaukopfAttribute.empty()) {
        FKopf.BaukopfAttribute = CollapseDoubleBreaks(FKopf.BaukopfAttribute);
        FAttr.SetText(FKopf.BaukopfAttribute);
    } else {
        // The editor's first rows.
        FAttr.SetText("Alignment=\r\nByteOrder=\r\nBitBase=\r\n");
    }
    FAttr.Complete();
    ShowRows();
}

QPushButton* TBauKopfForm::Button(const QString& caption) const {
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->text() == caption) return b;
    return nullptr;
}

void TBauKopfForm::ShowRows() {
    const auto& rows = FAttr.Rows();
    FTable->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const TBauKopfAttrRow& row = rows[static_cast<std::size_t>(r)];
        auto* key = new QTableWidgetItem(Q(row.Key));
        key->setFlags(key->flags() & ~Qt::ItemIsEditable);
        FTable->setItem(r, 0, key);
        const auto& pick = TBauKopfAttribute::PickList(row.Key);
        if (pick.empty()) {
            FTable->removeCellWidget(r, 1);
            FTable->setItem(r, 1, new QTableWidgetItem(Q(row.Value)));
            continue;
        }
        // A key with a pick list only takes one of its values.
        auto* combo = new QComboBox;
        for (const std::string& v : pick) combo->addItem(Q(v));
        combo->setCurrentIndex(combo->findText(Q(row.Value)));
        FTable->setItem(r, 1, new QTableWidgetItem);
        FTable->setCellWidget(r, 1, combo);
    }
    Relabel();
}

void TBauKopfForm::TakeRows() {
    auto& rows = FAttr.Rows();
    for (int r = 0; r < FTable->rowCount() && r < static_cast<int>(rows.size()); ++r) {
        std::string& value = rows[static_cast<std::size_t>(r)].Value;
        if (auto* combo = qobject_cast<QComboBox*>(FTable->cellWidget(r, 1)))
            value = combo->currentIndex() < 0 ? std::string() : S(combo->currentText());
        else if (QTableWidgetItem* item = FTable->item(r, 1))
            value = S(item->text());
    }
}

void TBauKopfForm::Relabel() {
    for (auto& [key, b] : FToggles) b->setText(Q(FAttr.ButtonCaption(key)));
    FAll->setText(Q(FAttr.AllCaption()));
}

void TBauKopfForm::done(int r) {
    if (r != QDialog::Accepted) {
        QDialog::done(r);
        return;
    }
    TakeRows();
    const TBauKopfError e = CheckBauKopf(FInfo.Udt ? &*FInfo.Udt : nullptr, S(FTitel->text()), S(FNameHeader->text()));
    if (!e.Text.empty()) {
        ErrorBox(e.Text);
        QLineEdit* field = e.Field == bkfTitel ? FTitel : FNameHeader;
        FPages->setCurrentIndex(0);
        field->setFocus();
        return;
    }
    WriteBack();
    QDialog::done(r);
}

void TBauKopfForm::WriteBack() {
    FKopf.Titel_o_UdtName = S(FTitel->text());
    FKopf.family = S(FFamily->text());
    FKopf.author = S(FAuthor->text());
    FKopf.KopfVersion = S(FVersion->text());
    bool ok = false;
    const int v = FCodeVersion->text().trimmed().toInt(&ok);
    FKopf.CodeVersion = ok ? v : 0;
    FKopf.BaukopfAttribute = FAttr.Text();
    FKopf.BauKom.clear();
    const QString memo = FKommentar->toPlainText();
    if (!memo.isEmpty())
        for (const QString& l : memo.split(QLatin1Char('\n'))) FKopf.BauKom.push_back(S(l));
    if (FInfo.NameHeaderEnabled) FKopf.BauSyms.FSym = TrimBlanks(S(FNameHeader->text()));
    if (FInfo.Kind == DB_Opt) {
        const std::string neu = TrimBlanks(S(FNeuerUdt->text()));
        if (!neu.empty() && !SameTextAscii(neu, FInfo.CurrentUdt)) FNewUdtName = neu;
    }
}

bool EditBauKopf(TS7BauKopf& kopf, const TBauKopfInfo& info, std::string& newUdtName) {
    newUdtName.clear();
    TBauKopfForm form(kopf, info);
    if (form.exec() != QDialog::Accepted) return false;
    newUdtName = form.NewUdtName();
    return true;
}

void InstallBauKopfDialog() {
    DataEditorDialogs().EditBauKopf = [](TCustomDataStore& store, std::string& newUdtName) {
        return EditBauKopf(store.BauKopf, BauKopfInfoOf(store), newUdtName);
    };
}

}  // namespace korvex::editors::ui
