/*
 * Asks for the kind, the number and, for a type, the name of a new block, then makes the block and
 * opens it. The dialog keeps the chosen kind in FItem and checks the input in done, which stays
 * open while something is wrong; the result is read after exec. Symbol and type lookups reach the
 * dialog as functions that ProgramUdtSymbols builds. BausteinNeuClick then branches: a type is
 * saved and opened by name, a plain block is opened by kind and number, and a data block with a
 * template is first built and written to its file.
 */
#include "shell/editors/ui/NeuerBausteinDialog.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <filesystem>

#include "core/ErrorNumbers.h"
#include "core/MessageBoxes.h"
#include "core/TextUtils.h"
#include "plc/blocks/BlockNeighbours.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/S7DeklaB.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/blocks/UdtList.h"
#include "plc/types/BlockNames.h"
#include "plc/types/OperandText.h"
#include "shell/editors/ui/OpenBauDialog.h"
#include "symbols/SymList.h"
#include "shell/editors/ui/DialogButtons.h"

namespace korvex::editors::ui {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// The button ids equal the item numbers, so idClicked can go straight to SetItem. The closing
// SetItem(nbOB) writes to the labels and edits and therefore has to come after they are made.
TBauTypeSel::TBauTypeSel(const std::array<uint16_t, NeuBauItemCount>& proposals, const TNeuUdtSymbols& symbols,
                         QWidget* parent)
    : QDialog(parent), FProposals(proposals), FSymbols(symbols) {
    setObjectName(QStringLiteral("BauTypeSel"));
    setWindowTitle(QStringLiteral("Neuer Baustein"));
    auto* top = new QHBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("Bausteintyp"));
    auto* radios = new QVBoxLayout(box);
    FGroup = new QButtonGroup(this);
    for (int32_t i = 0; i < NeuBauItemCount; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(NeuBauItemText(i)));
        FGroup->addButton(r, i);
        radios->addWidget(r);
    }
    top->addWidget(box);
    auto* right = new QVBoxLayout;
    auto* nrRow = new QHBoxLayout;
    FLBauType = new QLabel;
    FEdBauNr = new QLineEdit;
    FEdBauNr->setObjectName(QStringLiteral("EdBauNr"));
    FLUdtNr = new QLabel(QStringLiteral("UDT-Nr (optional)"));
    nrRow->addWidget(FLBauType);
    nrRow->addWidget(FEdBauNr);
    nrRow->addWidget(FLUdtNr);
    right->addLayout(nrRow);
    FLUdtName = new QLabel(QStringLiteral("UDT-Name (notwendig)"));
    FEdUdtName = new QLineEdit;
    FEdUdtName->setObjectName(QStringLiteral("EdUdtName"));
    right->addWidget(FLUdtName);
    right->addWidget(FEdUdtName);
    right->addStretch();
    auto* buttons = OkCancelHelpButtons(this, QStringLiteral("&OK"), QStringLiteral("&Hilfe"), Qt::Vertical, 1263);
    right->addWidget(buttons);
    top->addLayout(right);
    connect(FGroup, &QButtonGroup::idClicked, this, &TBauTypeSel::SetItem);
    SetItem(nbOB);
}

// Serves a click as well as a call from code. setChecked raises no idClicked, so the method does
// not call itself; an item out of range changes nothing.
void TBauTypeSel::SetItem(int32_t item) {
    if (item < 0 || item >= NeuBauItemCount) return;
    FItem = item;
    if (QAbstractButton* b = FGroup->button(item)) b->setChecked(true);
    FLBauType->setText(Q(NeuBauPrefix(item)));
    const bool udt = item == nbUDT;
    FLUdtName->setVisible(udt);
    FEdUdtName->setVisible(udt);
    FLUdtNr->setVisible(udt);
    if (udt) FEdUdtName->clear();
    // A change of kind replaces whatever number was typed with the proposal for the new kind;
    // FProposals is indexed by item.
    FEdBauNr->setText(QString::number(FProposals[static_cast<std::size_t>(item)]));
}

// accept and reject both end here. Returning without QDialog::done keeps the dialog open with its
// input, so BauNr and UdtName count only once exec has returned Accepted.
void TBauTypeSel::done(int r) {
    if (r != QDialog::Accepted) {
        QDialog::done(r);
        return;
    }
    const int32_t nr = NeuBauNr(FEdBauNr->text().toStdString());
    if (FItem != nbUDT) {
        if (!NeuBauNrValid(nr)) {
            MessageDlgNearCursor("#140129_1305\r\n" + ErrorNumberText(200), mtError, mbOKOnly, mrOk);
            FEdBauNr->setFocus();
            return;
        }
        FBauNr = nr;
        QDialog::done(r);
        return;
    }
    // For a type the number is optional: one that NeuBauNrValid refuses gives way to the proposal
    // without a message. With 7 proposed and a refused entry, FBauNr becomes 7.
    FBauNr = NeuBauNrValid(nr) ? nr : FProposals[nbUDT];
    const TNeuUdtResult u = AcceptNeuUdt(FBauNr, FEdUdtName->text().toStdString(), FSymbols);
    if (!u.Error.empty()) {
        MessageDlgNearCursor(u.Error, mtError, mbOKOnly, mrOk);
        return;
    }
    // An answer other than Yes leaves the dialog open, so that another name can be entered.
    if (u.AskOverwrite &&
        MessageDlgNearCursor("UDT " + u.Name + " already exists.\r\nOverwrite?", mtConfirmation, mbYesNo, mrYes) != mrYes)
        return;
    FUdtName = u.Name;
    QDialog::done(r);
}

// The functions look things up when they are called, not when the struct is built, so they answer
// from the symbol table and type list as they stand at that moment.
TNeuUdtSymbols ProgramUdtSymbols() {
    TNeuUdtSymbols s;
    s.SymbolOfUdt = [](int32_t nr) -> std::optional<std::string> {
        TAdrs adr{};
        adr.Opt = UDTOpt;
        adr.ByteNr = static_cast<uint16_t>(nr);
        TSyms syms;
        // An entry whose symbol is empty counts as no symbol.
        if (korvex::BlockNeighbours().GiveSyms(adr, syms, nullptr) && !syms.FSym.empty()) return syms.FSym;
        return std::nullopt;
    };
    s.OperandOf = [](const std::string& name) -> std::optional<std::string> {
        TAdrs adr{};
        TParaTyp typ;
        if (korvex::BlockNeighbours().GiveAdr(name, nullptr, adr, typ)) return AdrsToStr(adr);
        return std::nullopt;
    };
    s.AddUdtSymbol = [](const std::string& name, int32_t nr) {
        GlobalSymList().AddSymbol(name, "UDT" + std::to_string(nr), "SymList entry inserted by Korvex", true);
    };
    s.UdtExists = [](const std::string& name) { return UdtList().GetUserDefinedType(name) != nullptr; };
    return s;
}

void BausteinNeuClick() {
    TSPSProg* prog = SPSProg();
    if (!prog) return;
    const std::string folder = korvex::blocks::BlockFolder();
    TBauTypeSel dialog(ProposedNumbers(folder, FindFreeUdtNumber()), ProgramUdtSymbols());
    if (dialog.exec() != QDialog::Accepted) return;
    const int32_t item = dialog.Item();
    if (item == nbUDT) {
        // The emptied or new type is written before its editor opens.
        TUdt* udt = UdtList().CreateUserDefinedTypeBySym(dialog.UdtName());
        // A failed write ends the command after the message, before an editor is opened for the
        // type.
        try {
            udt->UdtSaveToFile();
        } catch (const std::exception& e) {
            ErrorBox(e.what());
            return;
        }
        prog->ItemAddUdtName(udt->UdtName());
        return;
    }
    const TOpt kind = NeuBauKind(item);
    const auto nr = static_cast<uint16_t>(dialog.BauNr());
    // Takes the new kind out of the hidden ones in the open-block dialog, if that dialog exists,
    // so that the block shows there.
    ShowBauTypInOpenDialog(kind);
    // Prefix DB and number 12 give DB12.S7; the question below cuts off the last three characters
    // and shows DB12.
    const std::string fileName = NeuBauPrefix(item) + std::to_string(nr) + ".S7";
    if (std::filesystem::exists(std::filesystem::path(folder) / fileName)) {
        const int32_t answer = MessageDlgNearCursor("Baustein '" + fileName.substr(0, fileName.size() - 3) +
                                                        "' ist bereits vorhanden. Überschreiben?",
                                                    mtWarning, mbYesNo, mrYes);
        if (answer == mrYes) {
            if (kind == DB_Opt)
                DbList().Loesche_Mit_File(DB_Opt, nr);
            else
                CodeBausteinList().Loesche_Mit_File(kind, nr);
        }
    }
    // A plain data block or a code block opens by kind and number, the existing block or an
    // empty new one; a number the CPU's tables cannot hold is refused there with its box.
    if (item != nbInstanzDB && item != nbDbVonUdt) {
        prog->ItemAddFileName({}, kind, nr, 0, 0);
        return;
    }
    TS7DeklaB* vorlage = nullptr;
    if (item == nbInstanzDB) {
        // A set bit hides its kind, so clearing two bits of the full mask lists just FB and SFB.
        const std::string fb = SelectBau(AllSearchFilters & ~(SearchFilterBit(sfFB) | SearchFilterBit(sfSFB)), "FB auswählen");
        // Unless the chosen name yields an FB, SFB or UDT, vorlage stays null and no instance
        // block is made.
        TOpt fbKind = O__Opt;
        int16_t fbNr = 0;
        FileNameToBauTypNr(fb, fbKind, fbNr);
        if (fbKind == FB_Opt || fbKind == SFBOpt)
            vorlage = DeklaList().GiveDekla(fbKind, static_cast<uint16_t>(fbNr));
        else if (fbKind == UDTOpt)
            if (TUdt* u = UdtList().GetUserDefinedType(std::filesystem::path(fb).stem().string())) vorlage = u->DekloB();
        if (!vorlage) return;
    } else {
        const std::string udt = SelectBau(AllSearchFilters & ~SearchFilterBit(sfUDT), "UDT auswählen");
        if (!udt.empty())
            if (TUdt* u = UdtList().GetUserDefinedType(std::filesystem::path(udt).stem().string())) vorlage = u->DekloB();
    }
    // The list takes over the block through the unique_ptr; db is a borrowed pointer and must not
    // be deleted here.
    TS7DB* db = DbList().SetBlock(std::make_unique<TS7DB>(DB_Opt, NrSym(nr), vorlage));
    // The file is written first because the editor is then opened by file name; if writing fails,
    // no editor opens.
    try {
        db->SaveToFile();
    } catch (const std::exception& e) {
        ErrorBox(e.what());
        return;
    }
    prog->ItemAddFileName(fileName, DB_Opt, nr, 0, 0);
}

}  // namespace korvex::editors::ui
