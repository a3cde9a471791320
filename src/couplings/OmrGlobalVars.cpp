/*
 * Holds a coupling channel's Omron variables in memory as one block per memory area, and moves
 * them between the imported table, the project folder and the operand reader. ImportGlobalVars and
 * LoadGlobalVarList both rebuild FBlocks from nothing; StoreGlobalVarList writes it out. A symbol
 * is resolved in two steps that share FHash: LookForOmrGlobalVar picks the block, then GiveAdr
 * reads the variable from that block. TOmrLookup runs both steps with the same text and connects
 * them to the operand reader once InstallOmrResolver has been called.
 */
#include "couplings/OmrGlobalVars.h"

#include <array>
#include <cstdio>
#include <span>

#include "couplings/GlobalVarWatch.h"
#include "core/AsciiText.h"
#include "core/BoundedReader.h"
#include "core/FormatText.h"
#include "core/MakroExceptionBase.h"
#include "core/Meldungen.h"
#include "core/platform/AtomicFile.h"
#include "plc/blocks/DataStore.h"
#include "plc/blocks/S7DL.h"
#include "plc/blocks/OmrAddress.h"
#include "plc/blocks/S7DLQueries.h"
#include "plc/blocks/S7DeklaB.h"
#include "plc/operands/ChannelVars.h"
#include "plc/types/ParaTyp.h"

namespace korvex::couplings {

namespace {

// Indexed by TOmrBlock, so the order must follow the enumerators. The texts also become block
// names in the list file and parts of file names; a renamed entry would make OmrBlockFromName miss
// the blocks already stored under the old text.
constexpr std::array<const char*, 9> BlockNames = {"CIO", "Work", "Holding", "DM", "E_E",
                                                   "IOBus", "EtherCAT", "Axis Variables", "Axes Group"};

// One memory area's variables: the data store whose file is the block file.
class TOmrGlobalVarBlock : public TCustomDataStore {
public:
    TOmrGlobalVarBlock(const TOmrGlobalVarList& owner, TOmrBlock type, std::string name)
        : FType(type), FName(std::move(name)) {
        // The interface number serves as block number, both here and in the declaration, and Load
        // takes it from GetBauNr again.
        SetBauTyp(OgvOpt);
        SetBauNr(static_cast<uint16_t>(owner.MyInterFaceNr()));
        // An empty declaration is set at once so that ImportGlobalVars can add lines through
        // DekloB() without a Load before it.
        SetDekla(std::make_unique<TS7DeklaB>(nullptr, this, OgvOpt, static_cast<uint16_t>(owner.MyInterFaceNr()), nullptr,
                                             "New VAR_GLOBAL Block"));
    }
    std::string MyName() const override { return FName; }
    TOmrBlock Type() const { return FType; }

    void Save(const std::filesystem::path& file) { korvex::platform::SaveFileIfChanged(file, FileBytes()); }
    void Load(const std::filesystem::path& file) {
        const std::string bytes =
            korvex::platform::ReadWholeFile(file, {TOmrGlobalVarList::MaxBlockBytes, "an Omron variable block"});
        // The declaration and the header are read into locals and put in place only after all
        // three sections were read. If a read throws, the block keeps its former declaration and
        // BauKopf.
        auto dekla = std::make_unique<TS7DeklaB>(nullptr, this, OgvOpt, GetBauNr(), nullptr, "VAR_GLOBAL");
        TS7BauKopf kopf;
        TLoadMessages messages;
        korvex::BoundedReader in(
            std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), file.string());
        // The order is that of the file, and the declaration must come first because its Version
        // tells the two later reads which layout to expect.
        dekla->DeklaLoadFromFile(in, messages);
        kopf.LoadFromFile(in, FName, dekla->Version);
        LoadWindProps(in, dekla->Version);
        BauKopf = kopf;
        SetDekla(std::move(dekla));
        DekloB()->UpdateMainDekla();
    }

private:
    TOmrBlock FType;
    std::string FName;
};

// Splits at line feeds and drops every carriage return: "CIO\r\nWork" gives "CIO" and "Work". A
// last line without a line end counts too. Empty lines inside the text stay as empty strings,
// which LoadGlobalVarList skips.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

// Rows may be shorter than the title row; a cell that is not there reads as empty. The row itself
// must exist.
std::string Cell(const std::vector<std::vector<std::string>>& grid, size_t row, size_t col) {
    return col < grid[row].size() ? grid[row][col] : std::string();
}

}  // namespace

// Name is the key for searches, the line in the list file and the stem of the block's file name.
// The type is complete only in this source file, which is why the destructor of the list is
// defaulted here and not in the header.
struct TOmrGlobalVarList::TEntry {
    std::string Name;
    std::unique_ptr<TOmrGlobalVarBlock> Block;
};

std::string OmrBlockName(TOmrBlock b) { return static_cast<size_t>(b) < BlockNames.size() ? BlockNames[b] : ""; }

TOmrBlock OmrBlockFromName(const std::string& name) {
    TOmrBlock found = omrCIO;
    const std::string n = korvex::UpperAscii(name);
    for (size_t i = 0; i < BlockNames.size(); ++i)
        if (korvex::UpperAscii(BlockNames[i]) == n) found = static_cast<TOmrBlock>(i);
    return found;
}

std::string OmrAtPrefix(TOmrBlock b) {
    std::string s;
    OmrAreaToStr(b, s);
    return s;
}

TOmrGlobalVarList::TOmrGlobalVarList(int32_t interfaceNr) : FInterfaceNr(interfaceNr) {}
TOmrGlobalVarList::~TOmrGlobalVarList() = default;

// Two digits with a leading zero: channel 2 gives "I02". File names, AT strings and symbol names
// all build on this text.
std::string TOmrGlobalVarList::IntfName() const {
    char b[16];
    std::snprintf(b, sizeof b, "I%02d", FInterfaceNr);
    return b;
}
std::string TOmrGlobalVarList::FilePrefix() const { return IntfName() + "_"; }
std::string TOmrGlobalVarList::ListFileName() const { return FilePrefix() + "OmrGlobalVarList.ini"; }
std::string TOmrGlobalVarList::BlockFileName(const std::string& name) const { return FilePrefix() + name + ".ogv"; }

std::string TOmrGlobalVarList::Name(size_t i) const { return i < FBlocks.size() ? FBlocks[i]->Name : "unbekannt"; }

TCustomDataStore* TOmrGlobalVarList::Block(size_t i) const { return i < FBlocks.size() ? FBlocks[i]->Block.get() : nullptr; }

TCustomDataStore* TOmrGlobalVarList::Block(const std::string& name) const {
    for (const auto& e : FBlocks)
        if (korvex::UpperAscii(e->Name) == korvex::UpperAscii(name)) return e->Block.get();
    return nullptr;
}

std::vector<std::string> TOmrGlobalVarList::Names() const {
    std::vector<std::string> out;
    for (const auto& e : FBlocks) out.push_back(e->Name);
    return out;
}

// Each method that changes the set of blocks holds a TGlobalVarChange from its first line to its
// return. Import and load call this method while holding their own, so these objects are nested.
void TOmrGlobalVarList::ClearGlobalVarList(const std::filesystem::path* withFilesIn) {
    const korvex::couplings::TGlobalVarChange change;
    if (withFilesIn) {
        // The files go first because their names come from the entries. The error code keeps a
        // file that cannot be removed from ending the clearing with an exception.
        std::error_code ec;
        for (const auto& e : FBlocks) std::filesystem::remove(*withFilesIn / BlockFileName(e->Name), ec);
    }
    FBlocks.clear();
}

// Scans the whole grid once per area, so the blocks come out in BlockNames order whatever the
// order of the rows. The old files are deleted here, but the new blocks exist only in memory until
// StoreGlobalVarList is called.
void TOmrGlobalVarList::ImportGlobalVars(const std::vector<std::vector<std::string>>& grid,
                                         const std::filesystem::path& dir, std::vector<std::string>& errors) {
    const korvex::couplings::TGlobalVarChange change;
    ClearGlobalVarList(&dir);
    for (size_t area = 0; area < BlockNames.size(); ++area) {
        const auto type = static_cast<TOmrBlock>(area);
        auto block = std::make_unique<TOmrGlobalVarBlock>(*this, type, OmrBlockName(type));
        const std::string prefix = OmrAtPrefix(type);
        bool found = false;
        for (size_t row = 1; row < grid.size(); ++row) {
            const std::string at = Cell(grid, row, 4);
            // A starts-with test: position 0 is the only place rfind may match. The AT text is
            // compared untrimmed and with regard to case.
            if (at.empty() || at.rfind(prefix, 0) != 0) continue;
            const std::string name = korvex::TrimBlanks(Cell(grid, row, 1));
            if (name.empty()) continue;
            found = true;
            const std::string typeText = korvex::TrimBlanks(Cell(grid, row, 2));
            TS7DL* line = nullptr;
            // A type text that AddNewLine refuses must not lose the variable: it is added as BYTE,
            // and BYTE's type is then replaced by a default TParaTyp.
            try {
                line = block->DekloB()->AddNewLine(name, StatDekla, typeText);
            } catch (const std::exception&) {
                line = block->DekloB()->AddNewLine(name, StatDekla, "BYTE");
                line->FParaTyp = TParaTyp{};
            }
            // The interface name after the AT's first character: %W100 -> %I00.W100.
            line->FCdsOmrAtStr = at.substr(0, 1) + IntfName() + "." + at.substr(1);
            line->FKommentar = "No Comment";
            // Only reports; the line stays in the block. This also catches a type that was
            // accepted without an exception but came out as NullTyp.
            if (line->FParaTyp.ParaTypI == NullTyp)
                errors.push_back("#150106_1406 " + korvex::FormatText("Typ %s von %s in %s nicht gefunden.",
                                                                     {typeText, name, std::string("Omron Global Vars")}));
        }
        // An area without a named variable gets no entry, and so neither a line in the list file
        // nor a block file.
        if (!found) continue;
        block->DekloB()->UpdateMainDekla();
        FBlocks.push_back(std::make_unique<TEntry>(TEntry{OmrBlockName(type), std::move(block)}));
    }
}

// For the blocks CIO and Work the list file holds "CIO\r\nWork\r\n"; with no blocks it is empty.
// Files of blocks that have left the list are not removed here; deleting and clearing with a
// folder do that.
void TOmrGlobalVarList::StoreGlobalVarList(const std::filesystem::path& dir) const {
    std::string text;
    for (const auto& e : FBlocks) text += e->Name + "\r\n";
    korvex::platform::SaveFileIfChanged(dir / ListFileName(), text);
    for (const auto& e : FBlocks) e->Block->Save(dir / BlockFileName(e->Name));
}

void TOmrGlobalVarList::LoadGlobalVarList(const std::filesystem::path& dir) {
    const korvex::couplings::TGlobalVarChange change;
    // Called without a folder, so that only the memory is emptied and the files about to be read
    // stay.
    ClearGlobalVarList();
    const auto list = dir / ListFileName();
    std::vector<std::string> names;
    try {
        names = Lines(korvex::platform::ReadWholeFile(list, {MaxListBytes, "an Omron variable list"}));
    } catch (const std::exception&) {
        StoreGlobalVarList(dir);  // written empty
        return;
    }
    bool dropped = false;
    for (const std::string& raw : names) {
        const std::string name = korvex::TrimBlanks(raw);
        if (name.empty()) continue;
        // A name that matches no area still loads, under its own name and file, with omrCIO as its
        // type.
        auto block = std::make_unique<TOmrGlobalVarBlock>(*this, OmrBlockFromName(name), name);
        try {
            block->Load(dir / BlockFileName(name));
        } catch (const std::exception&) {
            dropped = true;  // its file is missing or unreadable
            continue;
        }
        FBlocks.push_back(std::make_unique<TEntry>(TEntry{name, std::move(block)}));
    }
    // Rewrites the list without the dropped names, so the next load does not try them again. The
    // blocks that did load are saved along with it.
    if (dropped) StoreGlobalVarList(dir);
}

void TOmrGlobalVarList::DeleteOmrGlobalVarBlock(const std::string& name, const std::filesystem::path& dir) {
    const korvex::couplings::TGlobalVarChange change;
    for (size_t i = 0; i < FBlocks.size(); ++i) {
        // Only the first match is deleted. The file name is built from the stored spelling, not
        // from the caller's, and the return right after the erase keeps the loop from going on
        // with shifted indexes.
        if (korvex::UpperAscii(FBlocks[i]->Name) != korvex::UpperAscii(name)) continue;
        std::error_code ec;
        std::filesystem::remove(dir / BlockFileName(FBlocks[i]->Name), ec);
        FBlocks.erase(FBlocks.begin() + static_cast<std::ptrdiff_t>(i));
        StoreGlobalVarList(dir);
        return;
    }
}

namespace {

// The variable name after the symbol's first dot (I00.Motor1 -> Motor1).
std::string TailOf(std::string_view symbol) {
    // Only the first dot separates, so "I00.Motor1.Speed" gives "Motor1.Speed"; a symbol without a
    // dot is taken whole. The part before the dot is not compared with IntfName, since the caller
    // has already chosen the channel's list.
    const size_t dot = symbol.find('.');
    return korvex::TrimBlanks(dot == std::string_view::npos ? symbol : symbol.substr(dot + 1));
}

// Turns a missing declaration, an empty name and an exception of the search into the same "not
// found", so that a look-up can go on with the next block.
TS7DL* LineOf(TS7DeklaB* dekla, const std::string& tail) {
    if (!dekla || tail.empty()) return nullptr;
    try {
        return SymToS7DL(*dekla, tail, nullptr);
    } catch (const std::exception&) {
        return nullptr;  // a name that begins with a digit names no variable
    }
}

}  // namespace

bool TOmrGlobalVarList::LookForOmrGlobalVar(const std::string& token, std::string* blockName) {
    const std::string tail = TailOf(token);
    // Cleared before the search: after a failed look-up GiveAdr raises its internal error and does
    // not answer from the block found earlier. On a miss blockName is left as it was.
    FHash = nullptr;
    for (const auto& e : FBlocks) {
        if (!LineOf(e->Block->DekloB(), tail)) continue;
        FHash = e.get();
        if (blockName) *blockName = e->Name;
        return true;
    }
    return false;
}

TAdrs TOmrGlobalVarList::GiveAdr(const std::string& symbol, TSyms& syms, TParaTyp& typ) const {
    if (!FHash) throw EMakroException("#150115_1123 Entwicklungsfehler (internal error)");
    // Searches the chosen block again, so the symbol must be the one given to the look-up.
    const TS7DL* line = LineOf(FHash->Block->DekloB(), TailOf(symbol));
    if (!line) throw EMakroException("#110304_0950\r\nEntwicklungsfehler (internal error)");
    // Worked out before syms and typ are touched; when it throws, the caller's values are
    // unchanged.
    const TAdrs a = OmrFullAdr(*line);
    syms = TSyms{};
    syms.FSym = IntfName() + "." + line->FDeklaName;
    // Omron addresses have no operand text of their own: the variable's AT address stands
    // for it (%I00.CIO10.02).
    syms.FAbs = line->FCdsOmrAtStr;
    syms.FKom = line->FKommentar;
    typ = line->FParaTyp;
    return a;
}

// The four lists are built on the first call and live until the program ends. A channel outside
// 0..3 gets the list of channel 0, which is why TOmrLookup checks the range itself first.
TOmrGlobalVarList& OmrGlobalVarList(int32_t channel) {
    static TOmrGlobalVarList lists[4] = {TOmrGlobalVarList(0), TOmrGlobalVarList(1), TOmrGlobalVarList(2),
                                         TOmrGlobalVarList(3)};
    return lists[channel >= 0 && channel < 4 ? channel : 0];
}

namespace {

class TOmrLookup : public IChannelVarLookup {
public:
    bool GiveAdr(int32_t channel, std::string_view symbol, TAdrs& adr, TSyms& syms, TParaTyp& typ) override {
        if (channel < 0 || channel >= 4) return false;
        TOmrGlobalVarList& l = OmrGlobalVarList(channel);
        const std::string text = korvex::TrimBlanks(symbol);
        // The look-up sets the block that the GiveAdr below relies on; no other look-up on this
        // list may come between the two.
        if (l.Count() == 0 || !l.LookForOmrGlobalVar(text)) return false;
        try {
            adr = l.GiveAdr(text, syms, typ);
        } catch (const std::exception& e) {
            // A variable of an area without word addresses, or of a type without one.
            AddMeldung(text + ": " + e.what());
            return false;
        }
        return true;
    }
};

}  // namespace

void InstallOmrResolver() {
    // Static because only its address is handed over, and it has to stay valid after this function
    // returns.
    static TOmrLookup lookup;
    AddChannelVarLookup(&lookup);
}

}  // namespace korvex::couplings
