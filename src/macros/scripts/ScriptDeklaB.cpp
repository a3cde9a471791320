/*
 * Turns the VAR text of an element script into a sorted list of variables, writes that list back
 * as text, and resolves the names a script uses to reach beyond its own data. Construction parses
 * the text, fills in default variables, adds marker variables for old plants and sorts. Later,
 * SimDeklaNameToOper turns a prefixed name into an operand whose DB number or operand kind tells
 * which element it belongs to. Selected and ElemMethodCells read that DB number again to find the
 * accessor and bind it for compiled code. Results depend on the globals StreamFileVersion and
 * UiLanguage, so both must be set before a block is built or asked.
 */
#include "macros/scripts/ScriptDeklaB.h"

#include <algorithm>
#include <cctype>

#include "core/AsciiText.h"
#include "core/MakroExceptionBase.h"
#include "core/MessageBoxes.h"
#include "core/RunModes.h"
#include "core/TextUtils.h"
#include "core/ZStream.h"
#include "plant/ElStatik.h"
#include "plant/ElUrsprung.h"
#include "plc/blocks/S7DLQueries.h"
#include "plc/types/DataTypes.h"
#include "plc/types/OperandAdrsText.h"
#include "plc/types/OperandModel.h"
#include "signals/MethInfo.h"

namespace {

// The highest byte number a variable of this type may have (its bytes end at byte 19);
// -1 for types a script cannot declare.
int32_t MaxScriptByte(TParaTypI t) noexcept {
    switch (t) {
        case BoolTyp: case ByteTyp: return 19;
        // The limit is 20 minus the size of the type: a two-byte value at 18 fills bytes 18 and
        // 19, a four-byte one may start at 16 and an eight-byte one at 12.
        case IntTyp: case WordTyp: return 18;
        case DWordTyp: case DIntTyp: case RealTyp: return 16;
        case LREALtyp: case OktoTyp: return 12;
        default: return -1;
    }
}

bool IsNameChar(char c) { return korvex::IsIdentChar(c); }

// Passes over the given characters in whatever order and number they come, and may leave p at the
// end of the text. The parser built on it is therefore tolerant: missing blanks or separators do
// not make a line fail.
void Skip(std::string_view s, std::size_t& p, std::string_view chars) {
    while (p < s.size() && chars.find(s[p]) != std::string_view::npos) ++p;
}

// Takes the longest stretch of accepted characters and leaves p behind it. If the first character
// does not fit, the result is empty and p stays where it was, which is how the reader notices a
// missing name.
std::string Run(std::string_view s, std::size_t& p, bool (*ok)(char)) {
    const std::size_t b = p;
    while (p < s.size() && ok(s[p])) ++p;
    return std::string(s.substr(b, p - b));
}

// Without a digit the result is 0, so a declaration that gives no address lands at byte 0. Surplus
// digits are consumed but not counted: "1234567" yields 123456, still far above the highest byte a
// variable may have.
uint32_t Number(std::string_view s, std::size_t& p) {
    uint32_t v = 0;
    bool any = false;
    while (p < s.size() && korvex::IsDigit(s[p])) {
        // Anything past the script's bytes is refused below; keep the value from running over.
        if (v < 100000) v = v * 10 + static_cast<uint32_t>(s[p] - '0');
        ++p;
        any = true;
    }
    return any ? v : 0;
}

// Builds a line without checking anything; range and name checks are up to the caller. The caller
// owns the line until it hands it to the list.
std::unique_ptr<TS7DL> ScriptVar(std::string name, TParaTypI code, uint16_t byteNr, uint8_t bitNr, std::string kom) {
    auto l = std::make_unique<TS7DL>();
    l->FDeklaName = std::move(name);
    l->FDeklaTyp = StatDekla;
    l->FParaTyp.ParaTypI = code;
    l->ByteNr = byteNr;
    l->BitNr = bitNr;
    l->FKommentar = std::move(kom);
    return l;
}

// A variable at `byteNr` whose bits reach byte `target` (widths in bits).
bool Covers(const TS7List& list, int32_t target) {
    // Lines starting after the target or more than three bytes before it are passed over. For
    // target 4, a DINT at byte 2 counts (32 > 16) and so does an INT at 3 (16 > 8), but a BYTE at
    // 3 does not (8 > 8 fails).
    for (const auto& l : list) {
        const int32_t d = target - l->ByteNr;
        if (d < 0 || d > 3) continue;
        if (d == 0 || ParaTypBitSize(l->FParaTyp) > 8 * d) return true;
    }
    return false;
}

// Version 66 gets the newer default names although it is below 77; the constructor's marker scan,
// which tests the version by itself, still runs for it.
bool OldDefaults() { return StreamFileVersion <= 77 && StreamFileVersion != 66; }

// The father word of the current language.
std::string VaterWord() {
    switch (UiLanguage.load()) {
        case 2: return "FATHER";
        // The accented letter is spelled as its two UTF-8 bytes, which keeps the word independent
        // of the encoding of the source.
        case 3: return "P\xC3\x88RE";
        case 4: return "PADRE";
        default: return "VATER";
    }
}

// Upper case of letters a to z only (the French father word keeps its accent as it is).
std::string UpperAz(std::string_view s) { return korvex::UpperAscii(s); }

}  // namespace

TScriptDeklaB::TScriptDeklaB(int32_t sibNr, const std::vector<std::string>& vars, TElStatik* eigner)
    : TS7DeklaB(nullptr, eigner, SIBOpt, 0, nullptr, "scriptDeklaB"), SIBNr(sibNr), EignerElem(eigner) {
    // The text has to be read before the defaults are considered, because a default is added only
    // where the declared variables leave its place open.
    ReadDeklaDataFromStrings(vars);
    bool bit0 = false;
    // The type does not matter here: a BYTE or INT at byte 0 also has bit number 0 and keeps bool0
    // out. A BOOL at 0.1 does not, so bool0 is then added beside it.
    for (const auto& l : *this) bit0 = bit0 || (l->ByteNr == 0 && l->BitNr == 0);
    if (!bit0) ListInsertS7DL(0, ScriptVar("bool0", BoolTyp, 0, 0, {}));
    const bool old = OldDefaults();
    // Old and new plants differ only in the name of this default; type and address are the same,
    // so the data layout does not depend on the version.
    if (!Covers(*this, 4)) AddS7DL(ScriptVar(old ? "word0" : "int0", IntTyp, 4, 0, {}));
    if (!Covers(*this, 8)) AddS7DL(ScriptVar(old ? "dword0" : "dint0", DIntTyp, 8, 0, {}));
    if (StreamFileVersion <= 77) {
        // Old plants named their variables by markers in the text.
        struct Marker {
            const char* Text;
            TParaTypI Code;
            int32_t First, Last, Base, Step;
            bool Bit;
        };
        // The address is Base + Step * digit, or the digit itself as bit number in byte 0. So
        // "#bool3" gives bit 0.3, "#byte1" byte 3, "#word1" byte 6 and "#dword1" byte 12. Bit
        // markers start at 1 because place 0.0 is already taken by now. The leading "#" keeps
        // "#word" from matching inside "#dword".
        const Marker markers[] = {{"#bool", BoolTyp, 1, 7, 0, 0, true},
                                  {"#byte", ByteTyp, 0, 1, 2, 1, false},
                                  {"#word", IntTyp, 0, 1, 4, 2, false},
                                  {"#dword", DIntTyp, 0, 1, 8, 4, false}};
        for (const std::string& line : vars)
            for (const Marker& m : markers)
                for (std::size_t p = line.find(m.Text); p != std::string::npos; p = line.find(m.Text, p + 1)) {
                    const std::size_t d = p + std::string_view(m.Text).size();
                    // A marker counts only with a digit directly behind it; the test for the end
                    // of the line must come first, since the marker may be the last thing in it.
                    if (d >= line.size() || !korvex::IsDigit(line[d])) continue;
                    const int32_t k = line[d] - '0';
                    if (k < m.First || k > m.Last) continue;
                    // Leaves out the "#" and appends the digit, so that "#bool3" declares the
                    // variable bool3.
                    const std::string name = std::string(m.Text + 1) + line[d];
                    if (m.Bit)
                        AddS7DL(ScriptVar(name, m.Code, 0, static_cast<uint8_t>(k), {}));
                    else
                        AddS7DL(ScriptVar(name, m.Code, static_cast<uint16_t>(m.Base + m.Step * k), 0, {}));
                }
    }
    // By byte and bit; equal places keep their order.
    std::vector<std::unique_ptr<TS7DL>> lines;
    while (!Empty()) lines.push_back(Extract(0));
    // The lines are taken out of the list, sorted and put back, because the list owns them and
    // ownership has to move along with the order.
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
        return a->ByteNr != b->ByteNr ? a->ByteNr < b->ByteNr : a->BitNr < b->BitNr;
    });
    for (auto& l : lines) AddS7DL(std::move(l));
}

TScriptDeklaB::~TScriptDeklaB() = default;

void TScriptDeklaB::ReadDeklaDataFromStrings(const std::vector<std::string>& vars) {
    // Text whose first line lacks VAR declares nothing; the constructor then still supplies the
    // defaults.
    if (vars.empty() || vars.front().find("VAR") == std::string::npos) return;
    for (std::size_t i = 1; i < vars.size(); ++i) {
        // Example: "  Start : BOOL = %DIX0.1 ; //Taster" is read as name "Start", type word
        // "BOOL", byte 0, bit 1 and comment "Taster". The position p moves through the line once,
        // so the steps below must keep the order of the text.
        const std::string& s = vars[i];
        if (s.find("END_VAR") != std::string::npos) break;
        std::size_t p = 0;
        Skip(s, p, " \t");
        const std::string name = Run(s, p, IsNameChar);
        Skip(s, p, " \t:");
        const std::string typeWord = Run(s, p, [](char c) { return korvex::IsLetter(c) || c == '_'; });
        TParaTyp typ;
        try {
            StrToParaTyp(typeWord, typ);
        } catch (const EMakroException& e) {
            // A type word that raises an error is reported to the user, and reading goes on with a
            // blank type instead of giving up the remaining lines.
            typ = TParaTyp{};
            ErrorBox(e.what(), e.HelpContext());
        }
        // The address letters are passed over, not checked: the type word alone decides the width,
        // and "%DIW4" and "%DID4" both mean byte 4. A new letter in WriteDeklaDataToStrings has to
        // be added to this set, or the number behind it would read as 0.
        Skip(s, p, " \t%=BDILRWX");
        const uint32_t byteNr = Number(s, p);
        uint32_t bitNr = 0;
        // Other types have no bit part, so their bit number stays 0. OperToDeklaL compares bit
        // numbers too and relies on both sides agreeing.
        if (typ.ParaTypI == BoolTyp) {
            Skip(s, p, " \t.");
            bitNr = Number(s, p);
        }
        Skip(s, p, " \t;");
        Skip(s, p, "/");
        const std::string kom = s.substr(std::min(p, s.size()));
        const int32_t maxByte = MaxScriptByte(typ.ParaTypI);
        // The test for a negative maxByte must stand before the cast: -1 as an unsigned number
        // would let any byte number through.
        if (name.empty() || bitNr >= 8 || maxByte < 0 || byteNr > static_cast<uint32_t>(maxByte)) continue;
        // The first declaration of a name wins; a later line with the same name is dropped without
        // a message.
        if (NameToDeklaLFlat(*this, name) != nullptr) continue;
        AddS7DL(ScriptVar(name, typ.ParaTypI, static_cast<uint16_t>(byteNr), static_cast<uint8_t>(bitNr), kom));
    }
}

void TScriptDeklaB::WriteDeklaDataToStrings(std::vector<std::string>& vars) const {
    vars.clear();
    vars.emplace_back("VAR");
    for (const auto& l : *this) {
        const std::string b = std::to_string(l->ByteNr);
        std::string adr;
        // The letter shows the width for the human reader; on reading back, the type comes from
        // the type word in front of it.
        switch (l->Code()) {
            case BoolTyp: adr = "X" + b + "." + std::to_string(l->BitNr); break;
            case ByteTyp: adr = "B" + b; break;
            case IntTyp: case WordTyp: adr = "W" + b; break;
            case DWordTyp: case DIntTyp: case RealTyp: adr = "D" + b; break;
            case LREALtyp: adr = "LR" + b; break;
            // Eight bytes: a letter the reader skips, so that the text reads back.
            case OktoTyp: adr = "L" + b; break;
            default: adr = "?" + b; break;
        }
        // "  Start : BOOL = %DIX0.1 ; //Taster": the comment mark follows the blank after ";".
        std::string line = "  " + l->FDeklaName + " : " + l->ParaTypStr() + " = %DI" + adr + " ; ";
        if (!l->FKommentar.empty()) line += "//" + l->FKommentar;
        vars.push_back(std::move(line));
    }
    vars.emplace_back("END_VAR");
}

int32_t ScriptVarMaxByte(TParaTypI t) noexcept { return MaxScriptByte(t); }

// Neither address nor name is checked here, and the line goes to the end of the list. The order by
// address has to be restored with SortSimDekla.
void TScriptDeklaB::AddVar(std::string name, TParaTypI code, uint16_t byteNr, uint8_t bitNr, std::string kom) {
    AddS7DL(ScriptVar(std::move(name), code, byteNr, bitNr, std::move(kom)));
}

void TScriptDeklaB::SortSimDekla() {
    std::vector<std::unique_ptr<TS7DL>> lines;
    while (!Empty()) lines.push_back(Extract(0));
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
        if (a->ByteNr != b->ByteNr) return a->ByteNr < b->ByteNr;
        if (a->BitNr != b->BitNr) return a->BitNr < b->BitNr;
        // Reached when variables share a place. Type code and name then decide, so the result does
        // not depend on the order in which the rows were added, as it does after the constructor's
        // sort.
        if (a->Code() != b->Code()) return a->Code() > b->Code();
        return a->FDeklaName < b->FDeklaName;
    });
    for (auto& l : lines) AddS7DL(std::move(l));
}

// ---- neighbours ----------------------------------------------------------------------------

namespace {
// Gives nullptr for an absent element, one that is not IsStatik, or one whose block is of another
// class, so callers need a single null test.
TScriptDeklaB* BlockOf(const TElStatik* el) {
    if (el == nullptr || !el->IsStatik()) return nullptr;
    return dynamic_cast<TScriptDeklaB*>(el->GetSimDekla());
}
}  // namespace

TScriptDeklaB* TScriptDeklaB::VaterSimDekla() const {
    try {
        return EignerElem ? BlockOf(EignerElem->GetSimVater()) : nullptr;
    } catch (const std::exception&) {
        return nullptr;  // no such partner
    }
}

TScriptDeklaB* TScriptDeklaB::FriendSimDekla() const {
    try {
        return EignerElem ? BlockOf(EignerElem->GetSimFriend()) : nullptr;
    } catch (const std::exception&) {
        return nullptr;  // no such partner
    }
}

// Points at byte 0 of the data; further bytes lie below it, so byte 19 is at index 73. Users must
// subtract the byte number, not add it. The cast lets the process image write through a const
// interface, and the pointer is valid only as long as this block exists.
uint8_t* TScriptDeklaB::SimDiStart() const { return const_cast<uint8_t*>(&DIData[92]); }

uint8_t* TScriptDeklaB::VaterDiStart() const {
    const TScriptDeklaB* v = VaterSimDekla();
    return v ? v->SimDiStart() : nullptr;
}

uint8_t* TScriptDeklaB::FriendDiStart() const {
    const TScriptDeklaB* f = FriendSimDekla();
    return f ? f->SimDiStart() : nullptr;
}

std::string TScriptDeklaB::VaterName() const {
    try {
        return EignerElem ? EignerElem->EdiVaterElName() : std::string();
    } catch (const std::exception&) {
        return {};  // no such partner
    }
}

std::string TScriptDeklaB::FriendName() const {
    try {
        return EignerElem ? EignerElem->EdiFriendElName() : std::string();
    } catch (const std::exception&) {
        return {};  // no such partner
    }
}

// ---- element methods -------------------------------------------------------------------------

TModul* TScriptDeklaB::Selected(uint16_t ber) const {
    // `ber` is the value MethodResult stored as DB number of the operand. The result may be
    // nullptr for a missing neighbour, and, unlike in VaterSimDekla, an exception from the lookup
    // passes on to the caller.
    if (EignerElem == nullptr) return nullptr;
    switch (ber) {
        case pbOwner: return EignerElem;
        case pbVater: return EignerElem->GetSimVater();
        case pbFriend: return EignerElem->GetSimFriend();
        default: return nullptr;
    }
}

void TScriptDeklaB::ElemNumGetMethod(uint16_t ber, TPokeNum num, int32_t sub, TPokeProc& meth) const {
    if (TModul* m = Selected(ber)) meth = m->EdiElemNumGetMethod(num, sub);
}

void TScriptDeklaB::ElemNumSetMethod(uint16_t ber, TPokeNum num, int32_t sub, TPokeProc& meth) const {
    if (TModul* m = Selected(ber)) meth = m->EdiElemNumSetMethod(num, sub);
}

void TScriptDeklaB::ElemNumGetMethod(uint16_t ber, TPokeNum num, int32_t sub, TPokeOktoProc& meth) const {
    if (TModul* m = Selected(ber)) meth = m->EdiElemNumGetMethodOkto(num, sub);
}

void TScriptDeklaB::ElemNumSetMethod(uint16_t ber, TPokeNum num, int32_t sub, TPokeOktoProc& meth) const {
    if (TModul* m = Selected(ber)) meth = m->EdiElemNumSetMethodOkto(num, sub);
}

bool TScriptDeklaB::ElemNumMethods(uint16_t area, uint16_t num, uint16_t subNum, std::function<void(uint32_t&)>& get,
                                   std::function<void(uint32_t&)>& set, const void*& object) const {
    // True means that the element was found; whether it gave usable accessors is not tested, so
    // get and set need their own check. `object` receives the element itself, not its script
    // block.
    TModul* m = Selected(area);
    if (m == nullptr) return false;
    const auto n = static_cast<TPokeNum>(num);
    get = m->EdiElemNumGetMethod(n, subNum);
    set = m->EdiElemNumSetMethod(n, subNum);
    object = m;
    return true;
}

bool TScriptDeklaB::ElemNumMethodsOkto(uint16_t area, uint16_t num, uint16_t subNum,
                                       std::function<void(uint64_t&)>& get, std::function<void(uint64_t&)>& set,
                                       const void*& object) const {
    TModul* m = Selected(area);
    if (m == nullptr) return false;
    const auto n = static_cast<TPokeNum>(num);
    get = m->EdiElemNumGetMethodOkto(n, subNum);
    set = m->EdiElemNumSetMethodOkto(n, subNum);
    object = m;
    return true;
}

namespace {
// The accessor forms the CPU calls: obj is the bound method, value its 32 or 64 bits.
void CallPoke(void* obj, int32_t* value) {
    // One form serves reading and writing: the method gets a reference, so a getter fills v and a
    // setter reads it, and v is copied back either way. The casts keep the bit pattern: -1 goes in
    // as 0xFFFFFFFF and returns as -1.
    auto v = static_cast<uint32_t>(*value);
    (*static_cast<TPokeProc*>(obj))(v);
    *value = static_cast<int32_t>(v);
}
void CallPokeOkto(void* obj, int64_t* value) {
    auto v = static_cast<uint64_t>(*value);
    (*static_cast<TPokeOktoProc*>(obj))(v);
    *value = static_cast<int64_t>(v);
}
}  // namespace

namespace {
// Keeps the method where the compiled code can reach it and hands out its accessor cells.
template <class Proc, class Value>
bool BindMethod(std::deque<Proc>& store, Proc m, void (*call)(void*, Value*), void*& fn, void*& obj) {
    // An element without such a method gives an empty one. Refusing it here leaves fn and obj
    // untouched and keeps compiled code from calling nothing.
    if (!m) return false;
    // Appending to a deque does not move the elements already there, so the addresses given out
    // earlier stay valid. A vector could relocate them while growing.
    store.push_back(std::move(m));
    // The two cells belong together: `call` casts obj back to exactly the Proc type stored here,
    // so pairing it with a cell from the other store would be undefined behaviour.
    fn = reinterpret_cast<void*>(call);
    obj = &store.back();
    return true;
}
}  // namespace

bool TScriptDeklaB::ElemMethodCells(const TAdrs& adr, bool set, bool okto, void*& fn, void*& obj) {
    // An element-method operand uses the address fields in its own way: DB number for the element,
    // byte number for the property, bit number for its sub-number. A new cell is stored on every
    // successful call, even for an operand bound before.
    const auto num = static_cast<TPokeNum>(adr.ByteNr);
    if (okto) {
        TPokeOktoProc m;
        // The type of m selects the 64-bit overload. If the element is absent, m stays empty and
        // BindMethod reports false.
        set ? ElemNumSetMethod(adr.DBNr, num, adr.BitNr, m) : ElemNumGetMethod(adr.DBNr, num, adr.BitNr, m);
        return BindMethod(FBoundOkto, std::move(m), &CallPokeOkto, fn, obj);
    }
    TPokeProc m;
    set ? ElemNumSetMethod(adr.DBNr, num, adr.BitNr, m) : ElemNumGetMethod(adr.DBNr, num, adr.BitNr, m);
    return BindMethod(FBound, std::move(m), &CallPoke, fn, obj);
}

void TScriptDeklaB::ClearBoundMethods() {
    FBound.clear();
    FBoundOkto.clear();
}

TIntfPtr TScriptDeklaB::GiveCpuIntf(const TAdrs& adr, int32_t& errCode) const {
    errCode = 0;
    TModul* cpu = EignerElem ? EignerElem->GetCPU() : nullptr;
    if (cpu == nullptr) {
        // Without an owner or CPU the caller gets an error code and IntfNone; otherwise the CPU
        // decides on both, starting from an error code of 0.
        errCode = IntfErrUnknownOpt;
        return IntfNone;
    }
    TIntfPtr p;
    cpu->GiveCpuIntf(adr, errCode, p);
    return p;
}

// ---- names ---------------------------------------------------------------------------------

void TScriptDeklaB::DeklaOperToSym(const TAdrs& adr, TParaTypI typ, bool isTemp, TSyms& syms) {
    switch (OptToMemBereich(adr.Opt)) {
        case mbVater: case mbFriend: case mbElem: return;
        default: TS7DeklaB::DeklaOperToSym(adr, typ, isTemp, syms);
    }
}

TS7DL* TScriptDeklaB::OperToDeklaL(const TAdrs& adr, int32_t& /*errCode*/) {
    int32_t bits = 0;
    switch (adr.Opt) {
        case IXSOpt: bits = 1; break;
        case IBSOpt: bits = 8; break;
        case IWSOpt: bits = 16; break;
        case IDSOpt: bits = 32; break;
        case IOSOpt: bits = 64; break;
        default: return nullptr;
    }
    // Place and width must match exactly: a word operand at byte 10 does not find a DINT at byte
    // 8. INT and WORD have the same width, so if both are declared at one address, the first in
    // the list is returned.
    for (const auto& l : *this)
        if (l->ByteNr == adr.ByteNr && l->BitNr == adr.BitNr && l->SizeOfS7Type() == bits) return l.get();
    return nullptr;
}

namespace {

enum class THead { None, Vater, Friend, Element, IntfPanel, Cpu };

THead HeadKind(const std::string& upper) {
    // Only the father word depends on the language; the other prefixes are the same in all of
    // them. A father word of another language gives None and is looked at again in ResolveOnce.
    if (upper == UpperAz(VaterWord())) return THead::Vater;
    if (upper == "FRIEND") return THead::Friend;
    if (upper == "ELEMENT") return THead::Element;
    if (upper == "INTFPANEL") return THead::IntfPanel;
    if (upper == "CPU") return THead::Cpu;
    return THead::None;
}

// The method of `m` under `name` (upper case): element methods or signals; one repeat in the
// other of German and English records the correction to the current language.
bool FindMethod(TModul& m, bool intf, const std::string& written, TMethRec& rec, RCorrName& corr) {
    const std::string upper = korvex::UpperAscii(written);
    // The lookup is a lambda because it runs twice, each time under the language in force at the
    // moment of the call. If the first run succeeds, corr is left alone, so a correction of the
    // father word made earlier survives.
    auto look = [&] { return intf ? MatchIntfDeklaNames(m, upper, nullptr, rec) : m.EdiElemDeklaNameToOper(upper, rec, nullptr); };
    if (look()) return true;
    bool found = false;
    {
        // The inner block ends the scope before rec.Name() is asked, so the correction is given in
        // the current language and not in the toggled one.
        korvex::TToggleLanguageScope other;
        found = look();
    }
    if (!found) {
        ClearRCorrName(corr);
        return false;
    }
    corr.FWrong = written;
    corr.FCorr = rec.Name();
    return true;
}

void MethodResult(const TMethRec& rec, uint16_t ber, const std::string& symbol, TAdrs& adr, TParaTyp& typ,
                  TSyms& syms) {
    adr = rec.Adrs;
    // The DB number has to be set before the absolute text is formed below, so that the text names
    // the right element as well.
    adr.DBNr = ber;
    typ = TParaTyp{};
    SetSimpleParaTyp(typ, rec.ParaTypI);
    syms = TSyms{};
    syms.FSym = "#" + symbol;
    syms.FAbs = AdrsToOperandStr(adr);
    syms.FCanAbs = caCanAbs;
}

}  // namespace

bool TScriptDeklaB::ResolveOnce(std::string_view argu, TAdrs& adr, TParaTyp& typ, TDeklaTyp& dek, TSyms& syms,
                                RCorrName& corr, TNotifyTreaty* /*treaty*/) {
    if (EignerElem == nullptr || !EignerElem->IsStatik()) return false;
    std::string head, tail;
    HeadPunktTail(argu, head, tail);
    const std::string headUpper = UpperAz(head);
    THead kind = HeadKind(headUpper);
    if (kind == THead::None) {
        // With English set, "VATER.x" gets here: the toggled language supplies the word to
        // compare, and the correction proposes "FATHER". The second VaterWord call stands outside
        // the scope and so yields the current word.
        std::string other;
        {
            korvex::TToggleLanguageScope toggled;
            other = UpperAz(VaterWord());
        }
        if (headUpper != other) return false;
        kind = THead::Vater;
        corr.FWrong = other;
        corr.FCorr = VaterWord();
    }
    TMethRec rec;
    switch (kind) {
        case THead::Element:
        case THead::IntfPanel: {
            if (!FindMethod(*EignerElem, kind == THead::IntfPanel, tail, rec, corr)) return false;
            MethodResult(rec, pbOwner, head + "." + tail, adr, typ, syms);
            return true;
        }
        case THead::Cpu: {
            TModul* cpu = EignerElem->GetCPU();
            if (cpu == nullptr || !cpu->CpuDeklaNameToOper(korvex::UpperAscii(tail), rec)) return false;
            // The CPU's address is taken over whole. Its DB number is a real part of the operand
            // here and must not be replaced by an element selection as in MethodResult.
            adr = rec.Adrs;
            typ = TParaTyp{};
            SetSimpleParaTyp(typ, rec.ParaTypI);
            syms = TSyms{};
            syms.FSym = "#" + head + "." + tail;
            syms.FAbs = AdrsToOperandStr(adr);
            return true;
        }
        case THead::Vater:
        case THead::Friend: {
            TElStatik* el = kind == THead::Vater ? EignerElem->GetSimVater() : EignerElem->GetSimFriend();
            // A friend equal to Ursprung() counts as no friend; the father is not subject to this
            // test.
            if (kind == THead::Friend && el == Ursprung()) return false;
            if (el == nullptr || !el->IsStatik()) return false;
            auto* block = dynamic_cast<TScriptDeklaB*>(el->NeedSimDekla({}, {}));
            if (block == nullptr) return false;
            const uint16_t ber = kind == THead::Vater ? pbVater : pbFriend;
            std::string head2, tail2;
            // The rest of the name is tried in a fixed order: an explicit ELEMENT or INTFPANEL
            // part, then a variable of the neighbour's script, then a property of the element. A
            // script variable therefore hides a property of the same name, which stays reachable
            // with the ELEMENT part.
            HeadPunktTail(tail, head2, tail2);
            const std::string head2Upper = UpperAz(head2);
            if (head2Upper == "ELEMENT" || head2Upper == "INTFPANEL") {
                if (!FindMethod(*el, head2Upper == "INTFPANEL", tail2, rec, corr)) return false;
                MethodResult(rec, ber, head + "." + head2 + "." + tail2, adr, typ, syms);
                return true;
            }
            TDeklaHit hit;
            if (korvex::SymToDeklaHit(*block, tail, hit)) {
                // The operand kind made with mbVater or mbFriend marks whose data the byte and bit
                // position refer to; without it the address would look like one of this block.
                // This is also the only branch that sets dek.
                adr = TAdrs{static_cast<uint16_t>(hit.BitPos), static_cast<uint16_t>(hit.BytePos), 0,
                            ParaTypToOpt(hit.Typ, kind == THead::Vater ? mbVater : mbFriend), 0};
                typ = hit.Typ;
                dek = hit.DeklaT;
                syms = TSyms{};
                syms.FSym = "#" + head + "." + tail;
                syms.FKom = hit.Line->FKommentar;
                return true;
            }
            if (!FindMethod(*el, false, tail, rec, corr)) return false;
            MethodResult(rec, ber, head + "." + tail, adr, typ, syms);
            return true;
        }
        case THead::None: break;
    }
    return false;
}

bool TScriptDeklaB::SimDeklaNameToOper(std::string_view argu, TAdrs& adr, TParaTyp& typ, TDeklaTyp& dek,
                                       TSyms& syms, RCorrName& corr, TNotifyTreaty* treaty) {
    const std::string name = korvex::CutToChars(std::string(argu), 255);
    // The name is first tried as written, so the rewriting below cannot change the meaning of a
    // name that already resolves.
    if (ResolveOnce(name, adr, typ, dek, syms, corr, treaty)) return true;
    if (StreamFileVersion >= 83) return false;
    // Older plants wrote neighbours' signals and properties without their part name.
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos) return false;
    const std::string upper = korvex::UpperAscii(name);
    for (const char* part : {"INTFPANEL", "ELEMENT"}) {
        if (upper.find(part) != std::string::npos) continue;
        // "FRIEND.Auf" becomes "FRIEND.INTFPANEL.Auf" and, if that fails, "FRIEND.ELEMENT.Auf";
        // signals thus win over properties of the same name.
        const std::string renamed = name.substr(0, dot + 1) + part + "." + name.substr(dot + 1);
        // Corrections found inside the attempt are dropped, because the caller is to replace the
        // whole name and gets the complete renamed text instead.
        RCorrName inner;
        if (ResolveOnce(renamed, adr, typ, dek, syms, inner, treaty)) {
            corr.FWrong = name;
            corr.FCorr = renamed;
            return true;
        }
    }
    // The failed attempt under the written name may have left a correction behind; it must not be
    // offered for a name that was not resolved.
    ClearRCorrName(corr);
    return false;
}
