/*
 * Gives the editor's nodes their default behaviour and provides the helpers they share for
 * painting cells and writing STL lines. Nodes form an owning tree through entry and nextk with
 * pred as the way back, and most base methods just pass a request on to those two children. Layout
 * runs in two passes: Space measures from the leaves upward, then Scale hands positions down from
 * the root. Cursor, current screen, network, last written line and next auxiliary bit all live in
 * the one state behind Fup(), so the target screen or network has to be set before anything is
 * painted or written.
 */
#include "plc/editors/FupGlobU.h"

#include "core/MakroExceptionBase.h"
#include "core/MessageBoxes.h"
#include "core/TextUtils.h"
#include "plc/blocks/BlockNeighbours.h"
#include "plc/blocks/S7Bau.h"
#include "plc/operands/S7OperandReader.h"

#include <algorithm>

namespace {

TFupShared& SharedState() {
    static TFupShared state;
    return state;
}

// Null means the default lookup answers; the object is borrowed and must outlive its use here.
const IFupSymbolLookup* gLookup = nullptr;

// Without one of its own the editor asks the project's symbol table, when one is installed.
class TTableLookup : public IFupSymbolLookup {
public:
    std::string SymbolOf(const TAdrs& adr) const override {
        // The project table is fetched on each call, so one installed or removed later takes
        // effect without resetting the editor.
        korvex::ISymbolLookup* l = korvex::SymbolLookup();
        TSyms syms;
        if (!l || !l->GiveSyms(adr, syms, nullptr)) return {};
        return syms.FSym;
    }
    bool AddressOf(std::string_view symbol, TAdrs& adr) const override {
        korvex::ISymbolLookup* l = korvex::SymbolLookup();
        TParaTyp typ;
        return l && l->GiveAdr(symbol, nullptr, adr, typ);
    }
};

const IFupSymbolLookup& DefaultLookup() {
    static const TTableLookup table;
    return table;
}

constexpr uint8_t kLineBits = LineDown | LineRight | LineLeft | LineUp;

// Bit 32 must be set and nothing outside the four line bits. 112 (32 + 16 + 64) is a horizontal
// line, while 179 fails because bit 1 is set and 196 because bit 32 is missing; such codes go to
// the switch in CellGlyph.
bool IsLineSet(uint8_t b) { return (b & 32) && (b & ~(32 | kLineBits)) == 0; }

// Box-drawing glyph of a set of half lines.
const char* LineGlyph(bool up, bool down, bool left, bool right) {
    static const char* const glyphs[16] = {
        // index: up 8, down 4, left 2, right 1
        " ", "╶", "╴", "─", "╷", "┌", "┐", "┬", "╵", "└", "┘", "┴", "│", "├", "┤", "┼",
    };
    // Down and right give 4 + 1 = 5, the corner "┌"; left and right give 2 + 1 = 3, the plain "─".
    return glyphs[(up ? 8 : 0) | (down ? 4 : 0) | (left ? 2 : 0) | (right ? 1 : 0)];
}

std::string CellGlyph(uint16_t cell) {
    const auto ch = static_cast<uint8_t>(cell & 0xFF);
    // The same low byte means different things in text and line art: 112 is the letter p in a text
    // cell but a horizontal line here, so the high nibble has to decide first.
    const bool lineArt = (cell >> 12) != 0;
    if (lineArt) {
        if (IsLineSet(ch))
            return LineGlyph(ch & LineUp, ch & LineDown, ch & LineLeft, ch & LineRight);
        switch (ch) {
        case 179: return "│";
        case 180: return "┤";
        case 191: return "┐";
        case 192: return "└";
        case 193: return "┴";
        case 194: return "┬";
        case 195: return "├";
        case 196: return "─";
        case 197: return "┼";
        case 217: return "┘";
        case 218: return "┌";
        case ContactOpen: return "‖";
        case ContactClosed: return "∦";
        case ArrowHead: return "►";
        default: break;
        }
    }
    // Only printable ASCII is copied. Line-art codes without a glyph also end up here.
    if (ch >= 32 && ch < 127) return std::string(1, static_cast<char>(ch));
    return ch < 32 ? " " : "?";
}

// Only the character counts: a blank cell that is coloured or highlighted still leaves the row
// empty.
bool RowIsEmpty(const TScren& s, int32_t row) {
    for (int32_t c = 0; c < ScrenCols; ++c)
        if ((s.At(row, c) & 0xFF) != 32) return false;
    return true;
}

}  // namespace

TFupShared& Fup() { return SharedState(); }

void SetFupSymbolLookup(const IFupSymbolLookup* lookup) noexcept { gLookup = lookup; }
const IFupSymbolLookup& FupSymbolLookup() noexcept { return gLookup ? *gLookup : DefaultLookup(); }

// The named captions are padded to nine characters so that the dump columns line up. The fallback
// is not padded: RF, with value 8, gives " Typ8".
std::string CompTypName(TCompTyp t) {
    switch (t) {
    case TCompTyp::Blatt: return " Blatt   ";
    case TCompTyp::Und: return " Und     ";
    case TCompTyp::Oder: return " Oder    ";
    case TCompTyp::XOd: return " Xor     ";
    case TCompTyp::Gleich: return " Gleich  ";
    case TCompTyp::Verbind: return " Verbind ";
    case TCompTyp::Flip: return " Flip    ";
    case TCompTyp::Flop: return " Flop    ";
    case TCompTyp::Kreuz: return " Kreuz   ";
    case TCompTyp::R: return " R       ";
    case TCompTyp::S: return " S       ";
    case TCompTyp::Zeit: return " Zeit    ";
    case TCompTyp::ZeitTW: return " ZeitTW  ";
    case TCompTyp::ZeitR: return " ZeitR   ";
    case TCompTyp::ZeitDU: return " ZeitDU  ";
    case TCompTyp::ZeitDE: return " ZeitDE  ";
    case TCompTyp::ZeitQ: return " ZeitQ   ";
    case TCompTyp::Zaehl: return " Zaehl   ";
    case TCompTyp::ZaehlJ: return " ZaehlJ  ";
    case TCompTyp::ZaehlS: return " ZaehlS  ";
    case TCompTyp::ZaehlR: return " ZaehlR  ";
    case TCompTyp::ZaehlZW: return " ZaehlZW ";
    case TCompTyp::ZaehlDU: return " ZaehlDU ";
    case TCompTyp::ZaehlDE: return " ZaehlDE ";
    case TCompTyp::ZaehlQ: return " ZaehlQ  ";
    case TCompTyp::ctZwischen: return " Zwischen";
    case TCompTyp::Load: return " Load    ";
    case TCompTyp::Trans: return " Trans   ";
    case TCompTyp::Move: return " Move    ";
    case TCompTyp::Jump: return " Jump    ";
    case TCompTyp::CompA: return " Compare ";
    case TCompTyp::CompU: return " Compute ";
    case TCompTyp::FBCall: return " FBCall  ";
    case TCompTyp::List: return " List    ";
    case TCompTyp::Para: return " Para    ";
    case TCompTyp::verzw: return " Verzw   ";
    case TCompTyp::LVar: return " LVar    ";
    case TCompTyp::dummy: return " dummy   ";
    case TCompTyp::KommDummy: return " KDummy  ";
    case TCompTyp::Pfeil: return " Pfeil   ";
    case TCompTyp::PFlanke: return " PFlanke ";
    case TCompTyp::NFlanke: return " NFlanke ";
    case TCompTyp::ENO: return " ENO     ";
    case TCompTyp::KopNot: return " KopNot  ";
    default: return " Typ" + std::to_string(static_cast<int>(t));
    }
}

std::string CentreText(std::string_view text, int32_t n) {
    const auto len = static_cast<int32_t>(text.size());
    if (len >= n) return std::string(text);
    // For a text of 4 in a width of 9 the left side gets (5 + 1) / 2 = 3 blanks and the right side
    // 2.
    const int32_t left = (n - len + 1) / 2;
    return std::string(static_cast<std::size_t>(left), ' ') + std::string(text) +
           std::string(static_cast<std::size_t>(n - len - left), ' ');
}

std::string ScreenRowText(const TScren& screen, int32_t row, int32_t from, int32_t to) {
    std::string out;
    // Counts bytes, not columns, because the box-drawing glyphs take several bytes each; the
    // trailing blanks could not be cut by column number.
    std::size_t keep = 0;
    // The columns are clamped to the screen, the row is not: it has to lie in 0 to 150.
    for (int32_t c = std::max(from, 0); c <= std::min(to, ScrenCols - 1); ++c) {
        const uint16_t cell = screen.At(row, c);
        out += CellGlyph(cell);
        if ((cell & 0xFF) != 32) keep = out.size();
    }
    out.resize(keep);
    return out;
}

std::string ScreenText(const TScren& screen) {
    // Stays -1 on a blank screen, so the second loop does not run and the result is empty. Blank
    // rows between filled ones are kept as empty lines.
    int32_t last = -1;
    for (int32_t r = 0; r < ScrenRows; ++r)
        if (!RowIsEmpty(screen, r)) last = r;
    std::string out;
    for (int32_t r = 0; r <= last; ++r) out += ScreenRowText(screen, r) + "\n";
    return out;
}

// --- TComp -------------------------------------------------------------------------------

TComp::TComp(TDar aDar) : FDar(aDar) {
    // The label and line number come from the shared state at the moment of construction, so
    // whoever builds nodes from STL must set CurLbl and CurLineNr before creating each one.
    auto& f = Fup();
    ID = f.CompCount++;
    Lbl = f.CurLbl;
    Komm = f.CurLineNr;
}

TComp::~TComp() {
    // Clears the cursor so that it cannot point at a destroyed node.
    if (Fup().FupCursor == this) Fup().FupCursor = nullptr;
    delete entry;  // the child unlinks itself from this node
    delete nextk;
    // Clears the parent's link as well, so a node may be deleted directly from the middle of a
    // tree. Its whole entry and nextk subtrees go with it.
    LoosePred();
}

// Detaches the node in both directions without destroying it; from then on the caller owns it and
// must hang it in again or delete it.
void TComp::LoosePred() {
    if (!pred) return;
    if (pred->entry == this)
        pred->entry = nullptr;
    else if (pred->nextk == this)
        pred->nextk = nullptr;
    pred = nullptr;
}

namespace {
// Hangs p at `link` of `owner`; the subtree there before is destroyed.
void Exchange(TComp* owner, TComp* TComp::*link, TComp* p) {
    // p is detached before the old subtree is deleted. It may therefore come from inside that
    // subtree and survive, and if it already hangs at this very link, the link is empty by then
    // and p is not deleted.
    if (p) p->LoosePred();
    if (TComp* old = owner->*link) {
        old->LoosePred();
        delete old;
    }
    owner->*link = p;
    if (p) p->pred = owner;
}
}  // namespace

bool TComp::ExchEntry(TComp* p) {
    Exchange(this, &TComp::entry, p);
    return true;
}

bool TComp::ExchNext(TComp* p) {
    Exchange(this, &TComp::nextk, p);
    return true;
}

// Reaches the members along nextk only; nodes on the input sides keep their own First.
void TComp::SetFirst(TComp* p) {
    for (TComp* c = this; c; c = c->nextk) c->First = p;
}

namespace {
// Puts p between `owner` and what hangs at `link`, which p then holds at `pLink`.
void PutBetween(TComp* owner, TComp* TComp::*link, TComp* p, TComp* TComp::*pLink) {
    TComp* old = owner->*link;
    // The old subtree must be out before p goes in, because Exchange destroys whatever it finds at
    // the link. Whatever p held at pLink is destroyed, and p must not be null.
    if (old) old->LoosePred();
    Exchange(p, pLink, old);
    Exchange(owner, link, p);
}
}  // namespace

bool TComp::Inject(TComp* p) {
    PutBetween(this, &TComp::entry, p, &TComp::entry);
    return true;
}

bool TComp::InjectNext(TComp* p) {
    PutBetween(this, &TComp::nextk, p, &TComp::nextk);
    return true;
}

// The former input chain becomes the nextk of p, so p is the new head and the First of each member
// has to be renewed.
bool TComp::InjectEN(TComp* p) {
    PutBetween(this, &TComp::entry, p, &TComp::nextk);
    p->SetFirst(p);
    return true;
}

bool TComp::InjectXN(TComp* p) {
    TComp* parent = pred;
    if (!parent) return false;
    // Must be read before LoosePred, which clears the very link being compared.
    const bool asEntry = parent->entry == this;
    LoosePred();
    if (asEntry)
        parent->ExchEntry(p);
    else
        parent->ExchNext(p);
    // p may be a whole chain; this node goes behind its last member, whose nextk is empty, so
    // nothing is destroyed there.
    TComp* last = p;
    while (last->nextk) last = last->nextk;
    last->ExchNext(this);
    return true;
}

void TComp::Clear() { ExchEntry(nullptr); }

void TComp::ENSpace() {
    // Zeroed first so that a missing child counts as size 0 and no value from an earlier layout
    // remains.
    ex = ey = eu = nx = ny = nu = 0;
    if (entry) entry->Space(ex, ey, eu);
    if (nextk) nextk->Space(nx, ny, nu);
}

void TComp::Space(int32_t& sx, int32_t& sy, int32_t& su) {
    ENSpace();
    // The input lies left of this node, while the next member shares its right edge, so nx already
    // covers this node's width. With XSize 10, ex 10 and nx 20 the result is max(10, 10) + 10 =
    // 20, not 30.
    sx = std::max(nx - XSize, ex) + XSize;
    sy = std::max(ey + nu, YSize) + ny;
    su = std::max(eu, USize);
    KeepSize(sx, sy, su);
}

// t is the right edge of the node. With t = (40, 20), XSize 10 and YSize 3 the node and its input
// get (30, 20), and the next member gets (40, 17).
void TComp::Scale(TPoint t) {
    where = {t.X - XSize, t.Y};
    if (entry) entry->Scale(where);
    if (nextk) nextk->Scale({t.X, where.Y - YSize});
}

void TComp::SetColor() { farbe = Fup().FupCursor == this ? clCursor : clBlack; }

// Without an input the sizes stay untouched, so the caller must initialise them, as ENKopSpc does.
void TComp::KopSpc(int32_t& sx, int32_t& sy, int32_t& su) {
    if (entry) entry->KopSpc(sx, sy, su);
}

void TComp::ENKopSpc() {
    ex = ey = eu = nx = ny = nu = 0;
    if (entry) entry->KopSpc(ex, ey, eu);
    if (nextk) nextk->KopSpc(nx, ny, nu);
}

void TComp::KopScale(TRec t) {
    if (nextk) nextk->KopScale(t);
    if (entry) entry->KopScale(t);
}

void TComp::Klickt(TPoint t) {
    // At least one cell, so that a node with YSize 0 can still be hit. The area reaches upward
    // from where.Y: a height of 3 at row 20 covers rows 18 to 20.
    const int32_t w = std::max(XSize, 1), h = std::max(YSize, 1);
    if (t.X >= where.X && t.X <= where.X + w - 1 && t.Y >= where.Y - h + 1 && t.Y <= where.Y) {
        Fup().FupCursor = this;
        return;
    }
    // A hit inside the input does not stop the search, so if areas overlap, the later member wins.
    // Without a hit the cursor stays where it was.
    if (entry) entry->Klickt(t);
    if (nextk) nextk->Klickt(t);
}

void TComp::FupWatch(bool nachVke) {
    // The input starts with false; only the next member inherits the caller's nachVke.
    if (entry) entry->FupWatch(false);
    if (nextk) nextk->FupWatch(nachVke);
}

// The base node lets the power flow through unchanged and ignores what its children answer.
bool TComp::KopWatch(bool vorVke) {
    if (entry) entry->KopWatch(vorVke);
    if (nextk) nextk->KopWatch(vorVke);
    return vorVke;
}

namespace {
std::string Padded(int64_t v, int width) {
    std::string s = std::to_string(v);
    return s.size() >= static_cast<std::size_t>(width) ? s : std::string(width - s.size(), ' ') + s;
}
// A missing node fills 4 + 9 = 13 blanks, the width of an ID and a named caption.
std::string NodeColumn(const TComp* c) { return c ? Padded(c->ID, 4) + CompTypName(c->typ) : std::string(13, ' '); }
}  // namespace

void TComp::Dump(std::string& out) {
    out += NodeColumn(this) + NodeColumn(entry) + NodeColumn(nextk) + NodeColumn(pred) + Padded(Komm, 3) +
           Padded(KKomm, 5) + Padded(DumpWatchLine(), 5) + Padded(where.X, 5) + Padded(where.Y, 5) + "\n";
}

std::string DumpTree(TComp* root) {
    std::string out;
    std::vector<TComp*> todo{root};
    while (!todo.empty()) {
        TComp* c = todo.back();
        todo.pop_back();
        if (!c) continue;
        c->Dump(out);
        // Pushed before the input because the stack returns the last item first: the whole input
        // side is listed before the next member.
        todo.push_back(c->nextk);
        todo.push_back(c->entry);
    }
    return out;
}

void TComp::Schreibe() {
    // The visiting order is the order of the STL lines: the nextk side is written before the
    // input. Swapping the two calls would reorder the network.
    if (nextk) nextk->Schreibe();
    if (entry) entry->Schreibe();
}

void TComp::SchreibeMicro() {
    if (nextk) nextk->SchreibeMicro();
    if (entry) entry->SchreibeMicro();
}

void TComp::Simplify() {
    if (nextk) nextk->Simplify();
    if (entry) entry->Simplify();
}

bool TComp::Put(TComp*, int32_t) { return false; }

bool TComp::Check() {
    // Both sides are checked before the results are joined; a direct && would skip the input after
    // a failure in the chain.
    const bool n = nextk ? nextk->Check() : true;
    const bool e = entry ? entry->Check() : true;
    return n && e;
}

void TComp::DeleteVerbindungen() {
    if (entry) entry->DeleteVerbindungen();
    if (nextk) nextk->DeleteVerbindungen();
}

void TComp::Invert() {
    if (entry) entry->Invert();
    if (nextk) nextk->Invert();
}

// The search starts at the parent, so a Kreuz node finds the next one above it, not itself.
TComp* TComp::EigeneRoot() {
    for (TComp* p = pred; p; p = p->pred)
        if (p->typ == TCompTyp::Kreuz) return p;
    return nullptr;
}

bool TComp::BlattTypOkE(TOpt, int32_t& errNo) {
    errNo = 0;
    return true;
}

bool TComp::BlattTypOkN(TOpt, int32_t& errNo) {
    errNo = 0;
    return true;
}

// Tests this node alone and does not descend.
void TComp::MarkZeilNr(int32_t aZNr) {
    if (Komm == aZNr) Fup().FupCursor = this;
}

// Collects the node, its input side, then the next members; the list holds plain pointers and owns
// none of them.
void TComp::AddToList(std::vector<TComp*>& l) {
    l.push_back(this);
    if (entry) entry->AddToList(l);
    if (nextk) nextk->AddToList(l);
}

// Follows the input for at most depth steps. The base node only answers false or passes the
// question on, so a true has to come from an override.
bool TComp::Offen(int32_t depth) {
    if (depth <= 0 || !entry) return false;
    return entry->Offen(depth - 1);
}

bool TComp::BaumEnthaeltBlock() {
    // Tests the kind of the input, not of the node itself: a Zeit node asked directly does not
    // count itself, only one hanging as some node's entry is found.
    switch (EntryTyp()) {
    case TCompTyp::Zeit:
    case TCompTyp::Zaehl:
    case TCompTyp::Move:
    case TCompTyp::CompU:
    case TCompTyp::FBCall: return true;
    default: break;
    }
    return (entry && entry->BaumEnthaeltBlock()) || (nextk && nextk->BaumEnthaeltBlock());
}

bool TComp::BaumEnthaeltFlanke() {
    if (nextk && nextk->BaumEnthaeltFlanke()) return true;
    switch (EntryTyp()) {
    case TCompTyp::ctZwischen:
    case TCompTyp::PFlanke:
    case TCompTyp::NFlanke: return true;
    default: break;
    }
    return entry && entry->BaumEnthaeltFlanke();
}

TCompTyp TComp::PredTyp() {
    if (typ == TCompTyp::Kreuz && !pred) return TCompTyp::KeinTyp;
    TComp* p = pred;
    while (p && p->typ == TCompTyp::Verbind) p = p->pred;
    return p ? p->typ : TCompTyp::KeinTyp;
}

namespace {
const TWatch* WatchOf(int32_t komm) {
    const auto* arr = Fup().FupWatchArr;
    // Nodes without an STL line, and calls without a status array, get null here, which WatchVal
    // and WatchVke turn into false.
    if (!arr || komm == NoLine || komm < 0 || komm >= kWatchEntries) return nullptr;
    return &arr[komm];
}
}  // namespace

bool TComp::WatchVal() {
    const TWatch* w = WatchOf(Komm);
    return w && WatchGet(w->Val) == vTrue;
}

bool TComp::WatchVke() {
    const TWatch* w = WatchOf(Komm);
    return w && WatchGet(w->VKE);
}

std::string TComp::Caption(int32_t n) { return CentreText(CompTypName(typ), n); }

// The widths are fixed and do not follow XSize. In FBD the height reaches up from where.Y by YSize
// and down by USize, in LAD only down.
TRect TComp::SizeRec() {
    switch (FDar) {
    case ndFUP: return {where.X, where.Y - YSize, where.X + 10, where.Y + USize};
    case ndKOP: return {where.X, where.Y, where.X + 11, where.Y + YSize};
    default: return {0, 0, 1, 1};
    }
}

// --- placeholders and the park list ------------------------------------------------------

TDummyC::TDummyC(TDar aDar, TCom aComToken, std::string_view aArguToken)
    : TComp(aDar), ComToken(aComToken), ArguToken(aArguToken.substr(0, std::min<std::size_t>(aArguToken.size(), 100))) {
    typ = TCompTyp::dummy;
}

TKommDummyC::TKommDummyC(TDar aDar) : TComp(aDar) { typ = TCompTyp::KommDummy; }

void TParkList::Get(int32_t idx, TComp*& aComp, int32_t& aLev) {
    // An index outside the list, negative ones included, throws std::out_of_range.
    auto& item = FItems.at(static_cast<std::size_t>(idx));
    aComp = item.first;
    aLev = item.second;
    // The slot is emptied, not removed, so the other indices stay valid and Loesche does not
    // delete a node that was handed out.
    item.first = nullptr;
}

void TParkList::Loesche() {
    for (auto& [comp, lev] : FItems) delete comp;
    FItems.clear();
}

// --- screen writers ----------------------------------------------------------------------

void MoveStr(int32_t row, int32_t col, std::string_view text, uint8_t colour) {
    // A negative position is treated as a program error and throws; a text that does not fit only
    // shows a message.
    if (row < 0 || col < 0) throw EMakroException("#150105_0605 MoveStr Interner Fehler");
    text = text.substr(0, std::min<std::size_t>(text.size(), 255));
    // The text is refused as a whole, not clipped. Its end may reach 240 at most: from column 230
    // ten characters fit, eleven do not, so this writer leaves column 240 unused.
    if (row > ScrenRows - 1 || col + static_cast<int32_t>(text.size()) > ScrenCols - 1) {
        ErrorBox("#110717_0805\r\nNetzwerk zu groß");
        return;
    }
    TScren* s = Fup().CurScreen;
    if (!s) return;
    // Replaces the entire cell, including any highlight. The cast to an unsigned byte keeps codes
    // above 127 from spilling into the colour.
    for (std::size_t i = 0; i < text.size(); ++i)
        s->At(row, col + static_cast<int32_t>(i)) =
            static_cast<uint16_t>(colour * 256 + static_cast<uint8_t>(text[i]));
}

void MoveCodes(int32_t row, int32_t col, std::initializer_list<uint8_t> codes, uint8_t colour) {
    MoveStr(row, col, std::string(codes.begin(), codes.end()), colour);
}

void PutCell(int32_t row, int32_t col, uint8_t code, uint8_t colour) {
    if (row > ScrenRows - 1 || col > ScrenCols - 1) {
        ErrorBox("#110717_0807\r\nNetzwerk zu groß");
        return;
    }
    TScren* s = Fup().CurScreen;
    if (!s || row < 0 || col < 0) return;
    uint16_t& cell = s->At(row, col);
    // The code is joined with what is there, so crossing lines merge: horizontal 112 over vertical
    // 162 gives 242, shown as "┼". The colour is replaced by the new one, which also drops a
    // highlight not contained in it.
    cell = static_cast<uint16_t>(colour * 256 + (code | (cell & 0xFF)));
}

void MarkCells(int32_t row, int32_t col, int32_t n) {
    if (row > ScrenRows - 1 || col + n > ScrenCols - 1) {
        ErrorBox("#110717_0808\r\nNetzwerk zu groß");
        return;
    }
    TScren* s = Fup().CurScreen;
    if (!s || row < 0) return;
    // Both ends are included, so n = 9 marks ten cells. Only the highlight bit is added; painting
    // a cell afterwards replaces its colour byte, so mark after painting.
    for (int32_t c = std::max(col, 0); c <= col + n; ++c) s->At(row, c) |= static_cast<uint16_t>(Highlight << 8);
}

void ClearScreen() {
    if (Fup().CurScreen) Fup().CurScreen->Clear();
}

TRec MakeRec(int32_t x, int32_t y, int32_t x2, int32_t y2) { return {x, y, x2, y2}; }

// --- the STL writer ----------------------------------------------------------------------

void SetFupNetz(TS7Netz* netz) { Fup().FupNetz = netz; }

void SetFupNetzKomm(TS7Netz* netz, std::vector<std::string>* kommList) {
    Fup().FupNetz = netz;
    Fup().FupKommList = kommList;
    // Drops the line of the previous network, so that SetLineOperand reports an error instead of
    // changing it.
    Fup().FupLine = nullptr;
}

void SetFupBau(TS7Bau* bau) { Fup().FupBau = bau; }

std::string NewFupLabel() { return Fup().FupBau ? Fup().FupBau->NewAutoLabel() : std::string(); }

// Appends a line and makes it the current one that SetLineOperand and SetLineSprungziel fill in,
// so it has to be called before them. Without a network it does nothing.
void NewFupLine(TCom tok, int32_t lineIndex, std::string_view label) {
    auto& f = Fup();
    if (!f.FupNetz) return;
    auto line = std::make_unique<TS7Line>();
    line->C = tok;
    line->O = O__Opt;
    line->Lbl = std::string(label.substr(0, std::min<std::size_t>(label.size(), 4)));
    // Taken before Add, so it is the index the new line will get.
    const int32_t newIndex = f.FupNetz->Count();
    if (auto* kl = f.FupKommList; kl && lineIndex != NoLine && lineIndex >= 0 &&
                                  lineIndex < static_cast<int32_t>(kl->size())) {
        std::string& k = (*kl)[static_cast<std::size_t>(lineIndex)];
        // Each source comment is handed out once. If the network holds 7 lines, the new line takes
        // the text and the entry becomes "$$7"; a second line from the same source finds the mark
        // and gets no comment.
        if (!k.starts_with("$$")) {
            line->K = k;
            k = "$$" + std::to_string(newIndex);
        }
    }
    // The network owns the line; FupLine only points to it.
    f.FupLine = f.FupNetz->Add(std::move(line));
}

void SetLineOperand(const TSyms& syms) {
    auto& f = Fup();
    if (!f.FupLine) {
        ErrorBox("#150105_0606 NewLine ist nil");
        return;
    }
    // The symbol wins over the address when both are present.
    const std::string& text = syms.FSym.empty() ? syms.FAbs : syms.FSym;
    RCorrName corr;
    TParaTyp typ;
    ReadOperand(text, *f.FupLine, f.FupNetz ? f.FupNetz->FDeklaB : nullptr, nullptr, corr, typ, SymbolsFirst);
    // A text that is no operand (a placeholder still to be typed) stays as written.
    if (f.FupLine->Arga.FSym.empty() && f.FupLine->Arga.FAbs.empty()) f.FupLine->Arga.FSym = text;
}

void SetLineSprungziel(std::string_view label) {
    auto& f = Fup();
    if (!f.FupLine) {
        ErrorBox("#150105_0606 NewLine ist nil");
        return;
    }
    f.FupLine->Arga.FSym = std::string(label);
    // Removes an address left in the line, so that the label is its only operand text.
    f.FupLine->Arga.FAbs.clear();
    f.FupLine->Arga.FKom = "Sprungziel im Baustein";
    f.FupLine->O = LblOpt;
}

void SetNetzLabel(std::string_view label) {
    TS7Netz* n = Fup().FupNetz;
    if (!n || n->Count() == 0) return;
    // The label belongs to the first line and replaces the one there; the loop below then removes
    // it from later lines, so it occurs once in the network. An empty label only clears the first
    // line's.
    n->an(0)->Lbl = std::string(label);
    if (label.empty()) return;
    for (int32_t i = 1; i < n->Count(); ++i)
        if (n->an(i)->Lbl == label) n->an(i)->Lbl.clear();
}

namespace {
// Reads the operand's text against the declaration of FupNetz into a line of its own.
bool ReadScratch(const TSyms& syms, TS7Line& scratch) {
    const std::string& text = syms.FSym.empty() ? syms.FAbs : syms.FSym;
    if (text.empty()) return false;
    scratch.C = u__tok;
    RCorrName corr;
    TParaTyp typ;
    TS7Netz* n = Fup().FupNetz;
    return ReadOperand(text, scratch, n ? n->FDeklaB : nullptr, nullptr, corr, typ, SymbolsFirst) &&
           scratch.O != ErrOpt;
}
}  // namespace

TOpt SymsOpt(const TSyms& syms) {
    TS7Line scratch;
    return ReadScratch(syms, scratch) ? scratch.O : O__Opt;
}

bool SymsIsOperand(const TSyms& syms) { return SymsOpt(syms) != O__Opt; }

// Without a network or a declaration the answer is false, and operands are shown by symbol.
bool FupAbsolut() {
    TS7Netz* n = Fup().FupNetz;
    if (!n || !n->FDeklaB) return false;
    const TAdrDar d = n->FDeklaB->GetSymbDar();
    return d == adAbs || d == adAbsX;
}

std::string SymsDisplayText(const TSyms& syms) {
    if (FupAbsolut()) return syms.FAbs.empty() ? syms.FSym : syms.FAbs;
    // An operand typed as an address has no symbol of its own: the symbol table may know one.
    if (!syms.FSym.starts_with('#')) {
        TS7Line scratch;
        // Only operands of a global kind are looked up. If the text cannot be read or the table
        // knows no symbol, the last return shows the operand's own text.
        if (ReadScratch(syms, scratch) && korvex::blocks::IsGlobalOperandKind(scratch.O)) {
            std::string sym = FupSymbolLookup().SymbolOf(TAdrs{scratch.Bi(), scratch.By(), scratch.P3(), scratch.O, 0});
            if (!sym.empty()) return sym;
        }
    }
    return syms.FSym.empty() ? syms.FAbs : syms.FSym;
}

// --- auxiliary local bits ----------------------------------------------------------------

void SetHilfsVarStart(uint16_t byte) {
    Fup().NextHilfsByte = byte;
    Fup().NextHilfsBit = 0;
}

// Marks a bit as used by moving the next free one behind it. With 20.0 next, reserving 20.3 makes
// 20.4 next, and 20.7 carries over to 21.0. The bits skipped are not handed out.
void ReserveHilfsVar(uint16_t byte, uint16_t bit) {
    auto& f = Fup();
    const uint32_t next = f.NextHilfsByte * 8u + f.NextHilfsBit;
    const uint32_t asked = byte * 8u + bit;
    // A bit below the next free one is already passed, so the position never moves back here.
    if (asked < next) return;
    f.NextHilfsByte = static_cast<uint16_t>((asked + 1) / 8);
    f.NextHilfsBit = static_cast<uint16_t>((asked + 1) % 8);
}

// Returns the bit as one number and steps on: at 20.7 the result is 20 * 8 + 7 = 167 and the next
// bit is 21.0. LocalVarName turns 167 back into "L 20.7".
uint16_t NextHilfsVar() {
    auto& f = Fup();
    const auto kenn = static_cast<uint16_t>(f.NextHilfsByte * 8 + f.NextHilfsBit);
    if (++f.NextHilfsBit > 7) {
        f.NextHilfsBit = 0;
        ++f.NextHilfsByte;
    }
    return kenn;
}

std::string LocalVarName(uint16_t kenn) { return "L " + std::to_string(kenn / 8) + "." + std::to_string(kenn % 8); }
