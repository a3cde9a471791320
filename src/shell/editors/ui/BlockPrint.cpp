#include "shell/editors/ui/BlockPrint.h"

#include <QCheckBox>
#include <QPrintDialog>
#include <QPrinter>
#include <filesystem>
#include <string>
#include <vector>

#include "core/AsciiText.h"
#include "core/MessageBoxes.h"
#include "core/PlainPrint.h"
#include "core/Projekt.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/editors/S7EditorCore.h"
#include "plc/editors/S7EditorPrint.h"
#include "shell/editors/ui/DataEditors.h"
#include "shell/editors/ui/ListSelectForm.h"
#include "shell/editors/ui/S7Editors.h"
#include "shell/ui/QtPlainPrinter.h"

namespace korvex::editors::ui {

namespace {

// Several printouts as one job: the first begins it, each further one begins on a new page,
// and the job ends when the last is done.
class TOneJobPrinter final : public IPlainPrinter {
public:
    explicit TOneJobPrinter(IPlainPrinter& inner) : FInner(inner) {}
    ~TOneJobPrinter() override {
        if (FBegun) FInner.EndJob();
    }
    TOneJobPrinter(const TOneJobPrinter&) = delete;
    TOneJobPrinter& operator=(const TOneJobPrinter&) = delete;

    void BeginJob(const std::string& title) override {
        if (!FBegun) FInner.BeginJob(title);
    }
    void EndJob() override {}
    void SetPageHeader(const std::string& text) override { FInner.SetPageHeader(text); }
    void DruckBeginn() override {
        if (!FBegun) {
            FBegun = true;
            FInner.DruckBeginn();
            return;
        }
        FInner.DruckNeueSeite();
        FInner.DruckSchriftGroesse(10);
    }
    void DruckZeile(const std::string& text) override { FInner.DruckZeile(text); }
    void DruckZeileFett(const std::string& text) override { FInner.DruckZeileFett(text); }
    void DruckNeueSeite() override { FInner.DruckNeueSeite(); }
    int32_t DruckSchriftGroesse(int32_t size) override { return FInner.DruckSchriftGroesse(size); }
    int32_t CharsPerLine() const override { return FInner.CharsPerLine(); }
    int32_t LinesLeft() const override { return FInner.LinesLeft(); }
    int32_t LinesPerPage() const override { return FInner.LinesPerPage(); }

private:
    IPlainPrinter& FInner;
    bool FBegun = false;
};

// Opens the block's editor (unless open), prints it and closes an editor it opened.
void PrintBlock(TSPSProg& prog, const std::string& name, IPlainPrinter& printer, TPrintDar dar, TPrintSym sym) {
    TS7EditorList& list = BlockEditorList();
    const int32_t before = list.Count() + list.DataCount();
    const bool udt = korvex::UpperAscii(std::filesystem::path(name).extension().string()) == ".UDT";
    const int32_t index = udt ? prog.ItemAddUdtName(std::filesystem::path(name).stem().string())
                              : prog.ItemAddFileName(name, XB_Opt, 0, 0, 0);
    if (index < 0) return;
    const bool opened = list.Count() + list.DataCount() > before;
    if (index < list.Count()) {
        list.Item(index)->PrintDocSilent(printer, dar, sym, korvex::blocks::BlockFolder());
    } else if (IDataEditor* d = list.DataItem(index - list.Count())) {
        if (auto* db = dynamic_cast<TDbEditor*>(d))
            db->PrintDocSilent(printer);
        else if (auto* type = dynamic_cast<TUDTEditor*>(d))
            type->PrintDocSilent(printer);
    }
    if (opened) list.CloseItem(index);
}

}  // namespace

TPrinterChooser& BlockPrinterChooser() {
    static TPrinterChooser chooser = [](QPrinter& printer, QWidget* parent) {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    return chooser;
}

void PrintChosenBlocks(QWidget* parent) {
    TSPSProg* prog = SPSProg();
    if (!prog) return;
    if (TProjekt* p = Projekt()) p->Save();
    TListSelectForm form(parent, korvex::blocks::BlockFolder());
    form.setWindowTitle(QStringLiteral("Bausteine drucken"));
    form.HelpContext = 1264;
    form.CBSymKoms->setChecked(PrintSymbolComments());
    if (form.exec() != QDialog::Accepted) return;
    const std::vector<std::string> names = form.Selected();
    PrintSymbolComments() = form.CBSymKoms->isChecked();
    static constexpr TPrintSym kSym[] = {psStored, psSym, psAbs};
    static constexpr TPrintDar kDar[] = {pdStored, pdAWL, pdFUP, pdKOP};
    const TPrintSym sym = kSym[std::max(0, form.Darstellung())];
    const TPrintDar dar = kDar[std::max(0, form.Sprache())];
    QPrinter printer;
    if (BlockPrinterChooser() && BlockPrinterChooser()(printer, parent)) {
        shell::ui::TQtPlainPrinter plain(printer);
        TOneJobPrinter job(plain);
        for (const std::string& name : names) PrintBlock(*prog, name, job, dar, sym);
    }
    MessageDlgNearCursor("Drucken fertig", korvex::mtInformation, korvex::mbOKOnly | korvex::Btn(korvex::mbHelp),
                         korvex::mrOk, 17252);
}

}  // namespace korvex::editors::ui
