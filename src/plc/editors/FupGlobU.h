#pragma once
// The node layer of the FBD/LAD editor: the node base class TComp with its kinds, the cell
// screen the painters write, the STL line writer, the auxiliary-bit allocator, the parked
// node list and the two placeholder nodes. The layer works on the main thread for the one
// editor that converts, paints or writes at a time; its shared state lives in Fup().

#include "plc/blocks/S7Netz.h"
#include "plc/cpu/S7Watch.h"
#include "plc/types/OperandRecords.h"
#include "plc/types/S7Line.h"
#include "plc/types/StlCommand.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TS7Bau;
class TVerzweig;

using TLbl = std::string;  // a jump label, at most 4 characters

struct TRec {
    int32_t x = 0, y = 0, x2 = 0, y2 = 0;
};

struct TPoint {
    int32_t X = 0, Y = 0;
    bool operator==(const TPoint&) const = default;
};

struct TRect {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// The node kinds; the value is stored in `typ`.
enum class TCompTyp : uint8_t {
    Blatt, Und, Oder, XOd, Gleich, Verbind, Flip, Flop, RF, SF, Kreuz, R, S, Zeit, ZeitTW, ZeitR,
    ZeitDU, ZeitDE, ZeitQ, Zaehl, ZaehlJ, ZaehlS, ZaehlR, ZaehlZW, ZaehlDU, ZaehlDE, ZaehlQ,
    ctZwischen, Load, Trans, Move, Jump, Bin, CompA, CompU, FBCall, FCCall, OBCall, List, Para,
    verzw, LVar, dummy, KommDummy, Pfeil, PFlanke, NFlanke, ENO, AufDB, FupLbl, KeinTyp, NotC,
    KopNot, FupJmp,
};
inline constexpr int TCompTypCount = 54;

// The line index of nodes that stand for no STL line.
inline constexpr int32_t NoLine = 9999;

// The nine-character caption of a kind; " Typ" and the number for kinds without one.
std::string CompTypName(TCompTyp t);

// --- the cell screen ---------------------------------------------------------------------
// Low byte: a code page 437 character, or in line-art cells a blank plus line bits. High
// byte: colour in bits 0..2, highlight in bit 3, line art in bits 4..7.
inline constexpr int32_t ScrenRows = 151;  // rows 0..150
inline constexpr int32_t ScrenCols = 241;  // columns 0..240
inline constexpr uint16_t EmptyCell = 4 * 256 + 32;

// Line bits of line-art cells (added to a blank).
inline constexpr uint8_t LineDown = 2, LineRight = 16, LineLeft = 64, LineUp = 128;
// Contacts and the arrow head.
inline constexpr uint8_t ContactOpen = 156, ContactClosed = 157, ArrowHead = 158;

// Colours; add LineArt for line-art cells.
inline constexpr uint8_t clBlack = 1, clCursor = 2, clGreen = 3, clInvisible = 4, clGrey = 5, clBlue = 6;
// The text of an operand that its place refuses (a text colour: its cells stay text).
inline constexpr uint8_t clFault = 7;
inline constexpr uint8_t LineArt = 16;
inline constexpr uint8_t Highlight = 8;

struct TScren {
    std::array<uint16_t, ScrenRows * ScrenCols> Cells;
    TScren() { Clear(); }
    void Clear() { Cells.fill(EmptyCell); }
    uint16_t& At(int32_t row, int32_t col) { return Cells[static_cast<std::size_t>(row * ScrenCols + col)]; }
    uint16_t At(int32_t row, int32_t col) const { return Cells[static_cast<std::size_t>(row * ScrenCols + col)]; }
};

// The screen as text, one line per row up to the last row holding anything, trailing blanks
// cut: line-art cells as box-drawing characters (line bits joined into one glyph, contacts
// as "‖" and "∦", the arrow head as "►"), text cells as their characters.
std::string ScreenText(const TScren& screen);
// One row of the screen the same way, columns from..to.
std::string ScreenRowText(const TScren& screen, int32_t row, int32_t from = 0, int32_t to = ScrenCols - 1);

class TComp;
// The debug listing of a tree: every node's dump, the input side before the next members.
std::string DumpTree(TComp* root);

// The block a call box calls, for its pins; Nr -1 for a node that calls none.
struct TCalledBlock {
    TOpt Typ = FC_Opt;
    int32_t Nr = -1;
};

// --- the node ----------------------------------------------------------------------------
class TComp {
public:
    explicit TComp(TDar aDar);
    virtual ~TComp();
    TComp(const TComp&) = delete;
    TComp& operator=(const TComp&) = delete;

    int32_t ID = 0;
    TCompTyp typ = TCompTyp::Blatt;
    TComp* entry = nullptr;  // owned: the input side
    TComp* nextk = nullptr;  // owned: the next member of the chain
    TComp* pred = nullptr;   // the node whose entry or nextk this node is
    TComp* First = this;
    TPoint where;
    uint8_t farbe = clBlack;
    bool neg = false;
    int32_t ex = 0, ey = 0, eu = 0;
    int32_t nx = 0, ny = 0, nu = 0;
    int32_t XSize = 10, YSize = 0, USize = 0;
    int32_t Xs = 0, Ys = 0, Us = 0;
    int32_t Komm = NoLine;
    int32_t KKomm = NoLine;
    int32_t NOTkom = NoLine;
    TLbl NOTLbl;
    TLbl Lbl;
    bool VV = false;
    bool NV = false;
    TDar FDar = ndFUP;

    // Tree surgery.
    virtual bool ExchEntry(TComp* p);
    virtual bool ExchNext(TComp* p);
    virtual void LoosePred();
    virtual void SetFirst(TComp* p);
    virtual bool Inject(TComp* p);
    virtual bool InjectNext(TComp* p);
    virtual bool InjectEN(TComp* p);
    virtual bool InjectXN(TComp* p);
    virtual bool DoubleAndPredInject(TComp* p);
    // Editing: the input becomes one input of a new two-input logic box p (which the tree
    // then owns; refused, p stays the caller's).
    virtual bool DoubleAndExchEntry(TComp* p);
    virtual void Clear();

    // Editing at the cursor node (FupCursor): insert the new node p here (FBD and LAD; true
    // when the tree took it, else p stays the caller's), delete this node, hit-test a LAD
    // click, open the operand editor, add an input or negate, close an open LAD branch.
    virtual bool Insert(TComp* p);
    virtual bool InsertKop(TComp* p) { return Insert(p); }
    virtual bool Delete();
    virtual bool KopDel() { return Delete(); }
    virtual void KopKlickt(TPoint t);
    virtual void Edit(char /*firstChar*/) {}
    virtual void PosProc(bool /*nega*/) {}
    virtual void NegProc() { neg = !neg; }
    virtual bool DeletePfeil();
    virtual bool KopVerzZu() { return pred && pred->KopVerzZu(); }
    // LAD: the OR member whose branch is still open (its arrow within two steps), found on
    // the way to the root; none at a root.
    virtual TComp* SucheOffenesOder() { return pred ? pred->SucheOffenesOder() : nullptr; }

    // FBD layout and painting.
    virtual void ENSpace();
    virtual void Space(int32_t& sx, int32_t& sy, int32_t& su);
    virtual void Scale(TPoint t);
    virtual void Male() {}
    virtual void SetColor();
    // SetColor, then the colour the node's frame and lines are painted in.
    uint8_t LineColour() {
        SetColor();
        return static_cast<uint8_t>(farbe | LineArt);
    }
    // Keeps the size last computed.
    void KeepSize(int32_t sx, int32_t sy, int32_t su) {
        Xs = sx;
        Ys = sy;
        Us = su;
    }
    // LAD layout and painting.
    virtual void KopSpc(int32_t& sx, int32_t& sy, int32_t& su);
    virtual void ENKopSpc();
    virtual void KopScale(TRec t);
    virtual void KopMal() {}
    virtual void Klickt(TPoint t);
    // Status painting in place of Male and KopMal; KopWatch answers the power flow out.
    virtual void FupWatch(bool nachVke);
    virtual bool KopWatch(bool vorVke);

    // STL.
    virtual void Schreibe();
    virtual void SchreibeEntry(bool immerMitKlammer);
    // The subtree in the load dialect (LD, LDN, ULD, OLD, EU, ED and the timer boxes): the
    // earlier members first, then the input.
    virtual void SchreibeMicro();
    virtual void Simplify();

    // Conversion and checks.
    virtual bool Put(TComp* p, int32_t level);
    virtual bool Check();
    virtual void CheckGleichs() {}
    // The node's lines of the debug listing.
    virtual void Dump(std::string& out);
    virtual void DeleteVerbindungen();
    virtual void Invert();
    virtual TComp* HatTempVar();
    virtual bool PredHatTempVar();
    // Editing: opens a branch (an extra output) at this node; true when a new shared result
    // was made, false when there was none to make or a use was added to an existing one.
    virtual bool NeueVerzweigung();
    virtual TComp* EigeneRoot();
    virtual TCalledBlock CalledBlock() const { return {}; }
    virtual bool IsLeeresBlatt(TComp* p);
    virtual bool IsTempBlatt(TComp* p);
    virtual TOpt BlattTyp(TComp* p);
    virtual bool BlattTypOkE(TOpt t, int32_t& errNo);
    virtual bool BlattTypOkN(TOpt t, int32_t& errNo);
    virtual void MarkZeilNr(int32_t aZNr);
    virtual void AddToList(std::vector<TComp*>& l);
    virtual bool Offen(int32_t depth);
    virtual bool BaumEnthaeltBlock();
    virtual bool BaumEnthaeltFlanke();
    virtual TCompTyp PredTyp();

    // Status of the node's STL line.
    virtual bool WatchVal();
    virtual bool WatchVke();

    virtual TPoint CursorPlace() { return where; }
    virtual std::string Caption(int32_t n);
    virtual TRect SizeRec();
    virtual int32_t Help() { return 0; }
    // The line whose status shows a logic box's result in the debug listing; 0 for others.
    virtual int32_t DumpWatchLine() const { return 0; }

    TCompTyp EntryTyp() const { return entry ? entry->typ : TCompTyp::KeinTyp; }
    std::string EntryName() const;
    std::string NextkName() const;
    virtual std::string XName() const { return {}; }
    bool IsLogic() const { return typ == TCompTyp::Und || typ == TCompTyp::Oder || typ == TCompTyp::XOd; }
    bool IsLeaf() const { return typ == TCompTyp::Blatt || typ == TCompTyp::Para; }
    // The node as its parent's entry (false also for a root).
    bool IsEntryOfPred() const { return pred && pred->entry == this; }
};

// A line that has no node of its own: its command and operand text (cut to 100 characters),
// read by the nodes that accept such lines.
class TDummyC : public TComp {
public:
    TDummyC(TDar aDar, TCom aComToken, std::string_view aArguToken);
    TCom ComToken;
    std::string ArguToken;
};

// The closing bracket of an expression while it is read.
class TKommDummyC : public TComp {
public:
    explicit TKommDummyC(TDar aDar);
};

// Nodes put aside while a side tree is read; owns what it holds until it is taken out.
class TParkList {
public:
    TParkList() = default;
    ~TParkList() { Loesche(); }
    TParkList(const TParkList&) = delete;
    TParkList& operator=(const TParkList&) = delete;

    void Parke(TComp* aComp, int32_t aLev) { FItems.emplace_back(aComp, aLev); }
    // The pair at idx; the node leaves the list's ownership (its slot stays, empty).
    void Get(int32_t idx, TComp*& aComp, int32_t& aLev);
    void Loesche();
    // Empties the list without destroying the nodes (they were handed on).
    void Forget() { FItems.clear(); }
    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }

private:
    std::vector<std::pair<TComp*, int32_t>> FItems;
};

// Looks symbols up for the display of absolute operands (the symbol table answers here).
// The default knows none: every operand then shows as it was written.
class IFupSymbolLookup {
public:
    virtual ~IFupSymbolLookup() = default;
    // The symbol of an address; empty when it has none.
    virtual std::string SymbolOf(const TAdrs& /*adr*/) const { return {}; }
    // The address of a symbol; false when the symbol is unknown.
    virtual bool AddressOf(std::string_view /*symbol*/, TAdrs& /*adr*/) const { return false; }
};
// nullptr restores the default; the caller keeps ownership.
void SetFupSymbolLookup(const IFupSymbolLookup* lookup) noexcept;
const IFupSymbolLookup& FupSymbolLookup() noexcept;

// What the control asks of the window that paints it.
class IFupView {
public:
    virtual ~IFupView() = default;
    // Pixels of the client area.
    virtual TPoint ClientSize() const = 0;
    // A scroll bar: shown or hidden, its maximum and position.
    virtual void SetScrollBar(bool vertical, bool visible, int32_t maximum, int32_t position) = 0;
    // Window row r changed: it is painted from row r of LastScreeen.
    virtual void RowChanged(int32_t r) = 0;
    // The operand edit window at that pixel of the client area: false when cancelled.
    virtual bool EditOperand(TPoint pixel, std::string& text, bool caretAtEnd) = 0;
};

// The shared state of the node layer, owned by the editor that is working.
struct TFupShared {
    TComp* FupCursor = nullptr;
    int32_t CompCount = 0;
    int32_t CurLineNr = NoLine;
    TLbl CurLbl;
    TScren* CurScreen = nullptr;
    TS7Netz* FupNetz = nullptr;
    std::vector<std::string>* FupKommList = nullptr;
    TS7Line* FupLine = nullptr;
    // Writing found a block call whose callee's parameters no longer match its pins.
    bool CallChanged = false;
    TS7Bau* FupBau = nullptr;
    const TWatch* FupWatchArr = nullptr;
    uint16_t NextHilfsByte = 0;
    uint16_t NextHilfsBit = 0;
    uint16_t LastHilfsKenn = 0;
    TParkList ParkList;
    std::vector<TVerzweig*> OffeneVerzweigList;
    // Editor state the nodes read.
    TPoint FupCur;
    int32_t ScrollX = 0, ScrollY = 0;
    bool FupWatchMode = false;
    int32_t FupError = 0;
    // The pixel size of a cell and the window that opens the operand editor of a leaf.
    int32_t CellWidth = 8, CellHeight = 16;
    IFupView* View = nullptr;
};
TFupShared& Fup();

// --- screen writers ----------------------------------------------------------------------
void MoveStr(int32_t row, int32_t col, std::string_view text, uint8_t colour);
// Writes codes given as numbers (painted rows).
void MoveCodes(int32_t row, int32_t col, std::initializer_list<uint8_t> codes, uint8_t colour);
void PutCell(int32_t row, int32_t col, uint8_t code, uint8_t colour);
void MarkCells(int32_t row, int32_t col, int32_t n);
// A painted row of codes; nothing at a negative position.
template <std::size_t N>
void PaintRow(int32_t row, int32_t col, const std::array<uint8_t, N>& codes, uint8_t colour) {
    if (row < 0 || col < 0) return;
    MoveStr(row, col, std::string(codes.begin(), codes.end()), colour);
}
// The codes from..to of a painted row, at their own columns.
template <std::size_t N>
void PaintPart(int32_t row, int32_t col, const std::array<uint8_t, N>& codes, std::size_t from, std::size_t to,
               uint8_t colour) {
    if (row < 0 || col < 0 || from > to || to >= N) return;
    MoveStr(row, col + static_cast<int32_t>(from), std::string(codes.begin() + from, codes.begin() + to + 1), colour);
}
// Status colours: a signal of 1 green, else black (FBD) or grey (LAD power flow).
inline uint8_t FupSignalColour(bool on) { return static_cast<uint8_t>((on ? clGreen : clBlack) | LineArt); }
inline uint8_t KopFlowColour(bool on) { return static_cast<uint8_t>((on ? clGreen : clGrey) | LineArt); }
void ClearScreen();
TRec MakeRec(int32_t x, int32_t y, int32_t x2, int32_t y2);

// --- the STL writer ----------------------------------------------------------------------
void SetFupNetz(TS7Netz* netz);
void SetFupNetzKomm(TS7Netz* netz, std::vector<std::string>* kommList);
void SetFupBau(TS7Bau* bau);
std::string NewFupLabel();
void NewFupLine(TCom tok, int32_t lineIndex, std::string_view label);
void SetLineOperand(const TSyms& syms);
void SetLineSprungziel(std::string_view label);
void SetNetzLabel(std::string_view label);
// The operand kind of an operand text read against the declaration of FupNetz; O__Opt when
// it is no operand.
TOpt SymsOpt(const TSyms& syms);
bool SymsIsOperand(const TSyms& syms);
// The text an operand shows: absolute when the network shows addresses, else its symbol
// (the symbol table's when it has none of its own), else its absolute text.
std::string SymsDisplayText(const TSyms& syms);
bool FupAbsolut();

// --- auxiliary local bits ----------------------------------------------------------------
void SetHilfsVarStart(uint16_t byte);
void ReserveHilfsVar(uint16_t byte, uint16_t bit);
// byte * 8 + bit of the next free bit, which is then taken.
uint16_t NextHilfsVar();
std::string LocalVarName(uint16_t kenn);  // "L %d.%d"

// Centres a text in n characters (the extra blank of an odd difference goes left).
std::string CentreText(std::string_view text, int32_t n);
