// Printing a code block: the declaration table in small print, then every network that is
// not empty with its header, its STL text and the symbols it uses.

#include "plc/editors/S7EditorPrint.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "core/MessageBoxes.h"
#include "core/PlainPrint.h"
#include "core/ScopeGuard.h"
#include "core/TextUtils.h"
#include "plc/blocks/BlockNeighbours.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/S7DLValues.h"
#include "plc/blocks/S7Netz.h"
#include "plc/editors/AwlMemoKeys.h"
#include "plc/editors/S7EditorCore.h"
#include "plc/types/OperandAdrsText.h"
#include "plc/types/S7Line.h"

namespace korvex::editors {

namespace {

// The widths add up to 147, and with five separators a full row takes 152 characters.
constexpr int32_t kColWidth[] = {7, 6, 24, 14, 17, 79};

// A text of w bytes or more comes back uncut, which also keeps w - n from going negative.
std::string Right(const std::string& s, int32_t w) {
    const int32_t n = static_cast<int32_t>(s.size());
    return n >= w ? s : std::string(static_cast<std::size_t>(w - n), ' ') + s;
}

std::string Row(const std::array<std::string, 6>& f) {
    std::string r = Right(f[0], kColWidth[0]);
    for (std::size_t i = 1; i < 6; ++i) r += "|" + PadRight(f[i], static_cast<std::size_t>(kColWidth[i]));
    return r;
}

// Splits the text at the column width: what fits, and the rest for the row below.
std::string CutAt(std::string& text, int32_t width) {
    const std::size_t at = ByteOfCol(text, width);
    std::string head = text.substr(0, at);
    text.erase(0, at);
    return head;
}

}  // namespace

std::vector<std::string> DeclarationRows(TS7List& dekla) {
    std::vector<std::string> rows;
    const int32_t n = dekla.ShowCount();
    for (int32_t i = 0; i < n; ++i) {
        TS7DL* l = dekla.GetShowItems(i);
        if (!l) continue;
        // Only a named line whose type is not NullTyp shows an address: ByteNr 4 and BitNr 0 give
        // "4.0", other lines leave the column empty.
        const bool named = !l->FDeklaName.empty() && l->Code() != NullTyp;
        std::string addr = named ? std::to_string(l->ByteNr) + "." + std::to_string(l->BitNr) : std::string();
        // A negative indent is raised to 0, because the cast to size_t would make it a huge
        // length.
        std::string name = std::string(static_cast<std::size_t>(std::max(l->Einzug(), 0)), ' ') + l->FDeklaName;
        std::string type = l->ParaTypStr();
        std::string init = DefaultToStr(*l);
        std::string kom = l->Kommentar();
        // CutAt shortens the four strings in place, so after this call they hold just what did not
        // fit. A name of 30 columns, indent included, puts 24 in this row and leaves 6 for the
        // next.
        rows.push_back(Row({addr, DeklaTypToStr(l->FDeklaTyp), CutAt(name, kColWidth[2]), CutAt(type, kColWidth[3]),
                            CutAt(init, kColWidth[4]), CutAt(kom, kColWidth[5])}));
        if (!name.empty() || !type.empty() || !init.empty() || !kom.empty())
            rows.push_back(Row({"", "", name, type, init, kom}));
    }
    return rows;
}

bool& PrintSymbolComments() {
    static bool on = true;
    return on;
}

void PrintNetzSymbols(IPlainPrinter& printer, const TS7Netz& netz) {
    const std::vector<TOper> used = netz.SymbolList();
    if (used.empty()) return;
    printer.DruckZeileFett("Symbole:");
    // DruckSchriftGroesse hands back the size used before, and the guard sets it again when the
    // function is left, exceptions included.
    const int32_t size = printer.DruckSchriftGroesse(6);
    ScopeExit restore([&] { printer.DruckSchriftGroesse(size); });
    bool printed = false;
    for (TOper o : used) {
        // The network names its operands by address; their texts come from the symbol table.
        if (o.S.FAbs.empty()) o.S.FAbs = AdrsToOperandStr(o.A);
        if (o.S.FSym.empty()) korvex::BlockNeighbours().GiveSyms(o.A, o.S, nullptr);
        // Cleared before the test below, so with the option off an operand that has a comment but
        // no symbol of its own is left out too.
        if (!PrintSymbolComments()) o.S.FKom.clear();
        const std::string& sym = o.S.FSym;
        const std::string& abs = o.S.FAbs;
        // An operand without a symbol of its own and without a comment says nothing new.
        if ((sym.empty() || sym == abs) && o.S.FKom.empty()) continue;
        const std::string first = sym.empty() ? abs : sym;
        if (first.empty()) continue;
        // FSym "Pump", FAbs "M 1.0" and the comment "on" give "Pump" padded to 25, then " = " and
        // "M 1.0// on" padded to 20.
        const std::string second = abs + (o.S.FKom.empty() ? std::string() : "// " + o.S.FKom);
        printer.DruckZeile(PadRight(first, 25) + " = " + PadRight(second, 20));
        printed = true;
    }
    // Reached when each operand was skipped above; a network that uses none has returned before
    // the heading.
    if (!printed) printer.DruckZeile("keine");
}

void TS7EditorCore::PrintDocSilent(IPlainPrinter& printer, TPrintDar dar, TPrintSym sym,
                                   const std::string& projectFolder) {
    if (!FBau) return;
    // The block is printed, not the window, so the editor's data must be taken over first.
    GetDaten();
    const int32_t netzBefore = FBau->NetzNr_0();
    TAdrDar& symbDar = FBau->FDeklaB->FSymbDar;
    const TAdrDar darBefore = symbDar;
    // The guard undoes the changes to the shared block even when printing throws. SetDaten comes
    // last, when the symbol mode and the network number are the old ones again.
    ScopeExit restore([&] {
        symbDar = darBefore;
        FBau->SetNetzNr_0(netzBefore);
        printer.EndJob();
        SetDaten();
    });
    const std::string name = FBau->ShortName();
    printer.BeginJob("Korvex - \"" + name + "\"");
    const std::string folder = std::filesystem::path(projectFolder).filename().string();
    printer.SetPageHeader(name + "     " + folder + "\\" + FBau->GetFileNameStr());
    printer.DruckBeginn();

    {
        const int32_t size = printer.DruckSchriftGroesse(6);
        ScopeExit restoreSize([&] { printer.DruckSchriftGroesse(size); });
        printer.DruckZeileFett(Row({"Adresse", "Dekla.", "Name", "Typ", "Anfangswert", "Kommentar"}));
        printer.DruckZeile(Row({}));
        for (const std::string& r : DeclarationRows(*FBau->FDeklaB)) printer.DruckZeile(r);
    }
    printer.DruckZeilenVorschub();

    // Set only after the declaration table, which thus prints in the block's own mode; any other
    // value of sym keeps that mode for the networks too.
    if (sym == psSym) symbDar = adSym;
    if (sym == psAbs) symbDar = adAbs;
    const std::string rule(static_cast<std::size_t>(std::max(printer.CharsPerLine(), 1)), '-');
    for (int32_t i = 0; i < FBau->Count(); ++i) {
        TS7Netz& n = *FBau->an(i);
        // Skipped networks keep their number: with the second of three empty, the headers read 1
        // and 3.
        if (n.IsGanzLeer()) continue;
        FBau->SetNetzNr_0(i);
        printer.DruckZeile(rule);
        std::string head = "Netzwerk: " + std::to_string(i + 1);
        if (!n.NetzKommentar.empty()) head += "   " + n.NetzKommentar.front();
        printer.DruckZeileFett(head);
        for (std::size_t k = 1; k < n.NetzKommentar.size(); ++k) printer.DruckZeile(n.NetzKommentar[k]);
        printer.DruckZeile(rule);
        printer.DruckZeilenVorschub();
        const TDar shown = dar == pdFUP ? ndFUP : dar == pdKOP ? ndKOP : dar == pdAWL ? ndAWL : n.Darstellung;
        bool printed = false;
        if (shown == ndFUP || shown == ndKOP) {
            // The diagram prints itself as characters; what it cannot show prints as STL.
            const TDar stored = n.Darstellung;
            n.Darstellung = shown;
            TFupControl diagram(nullptr);
            diagram.SetBau(FBau);
            printed = diagram.Print(printer);
            n.Darstellung = stored;
        } else if (shown != ndAWL) {
            // The unknown form is reported and the network still prints as STL, because printed
            // stays false.
            ErrorBox("(S7Editor.Print) Unbekannte Netzwerkdarstellung");
        }
        if (!printed) {
            TAwlCodec codec(n, FBau, {EditorEnvironment().KommPos, false});
            const auto lines = codec.Render();
            // The last rendered line is left out. Writing k + 1 < size avoids the wrap to a huge
            // number that size() - 1 would give for an empty result.
            for (std::size_t k = 0; k + 1 < lines.size(); ++k) printer.DruckZeile(lines[k].Text);
        }
        printer.DruckZeilenVorschub();
        PrintNetzSymbols(printer, n);
        printer.DruckZeilenVorschub();
    }
}

}  // namespace korvex::editors
