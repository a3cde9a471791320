/*
 * Implements the flip-flop box as two linked nodes: the head hangs in the logic tree and holds the
 * part in nextk, the part holds the bit operand in its own nextk, and each keeps its input logic
 * in entry. While STL is read, TFlop::Put takes one element after another and moves status from
 * keinerDa over RDa to QDa. Space and KopSpc compute sizes that the LAD placement in KopScale
 * relies on; painting, watching and clicking then use the stored where. Schreibe turns the box
 * back into STL, part first, then head, then the query of the bit.
 */
#include "plc/editors/FupFlipFlopU.h"

#include "core/MessageBoxes.h"
#include "plc/editors/FupGleichU.h"

#include <algorithm>

namespace {

constexpr uint8_t H = 196, V = 179, TL = 218, TR = 191, BL = 192, BR = 217, TeeL = 180, TeeR = 195;

// A ten-cell row of the box: two cells of input line, the frame, a letter, Q.
std::array<uint8_t, 10> InputRow(bool input, bool neg, char letter, bool q) {
    // A negation circle takes precedence over the tee, even without an input line. InputRow(true,
    // false, 'S', false) gives H, H, TeeL, 'S', three blanks, a blank for Q, V and a blank.
    return {static_cast<uint8_t>(input ? H : 32), static_cast<uint8_t>(input ? H : 32),
            static_cast<uint8_t>(neg ? 'o' : input ? TeeL : V), static_cast<uint8_t>(letter), 32, 32, 32,
            static_cast<uint8_t>(q ? 'Q' : 32), static_cast<uint8_t>(q ? TeeR : V), static_cast<uint8_t>(q ? H : 32)};
}
constexpr std::array<uint8_t, 10> TopRow{32, 32, TL, H, H, H, H, H, TR, 32};
constexpr std::array<uint8_t, 10> BottomRow{32, 32, BL, H, H, H, H, H, BR, 32};
constexpr std::array<uint8_t, 10> SideRow{32, 32, V, 32, 32, 32, 32, 32, V, 32};

// Paints a row: its first two cells (the input line) may take their own colour.
void BoxRow(int32_t row, int32_t col, const std::array<uint8_t, 10>& codes, uint8_t frame, uint8_t input) {
    if (row < 0 || col < 0) return;
    PaintPart(row, col, codes, 0, 1, input);
    PaintPart(row, col, codes, 2, 9, frame);
}

bool IsOutputNode(const TComp* c) { return c && (c->typ == TCompTyp::Gleich || c->typ == TCompTyp::FupJmp); }

// A connection, midline output, edge or LAD NOT goes into the input line of `at`, the
// cursor to its operand (to the connection itself); false for other kinds.
bool InjectIntoInput(TComp* at, TComp* p) {
    const bool connection = p->typ == TCompTyp::Verbind;
    if (!connection && p->typ != TCompTyp::ctZwischen && p->typ != TCompTyp::PFlanke &&
        p->typ != TCompTyp::NFlanke && p->typ != TCompTyp::KopNot)
        return false;
    at->Inject(p);
    Fup().FupCursor = connection ? p : p->nextk;
    return true;
}

// Null and non-leaf nodes both give an empty string, so a caller comparing two names has to rule
// out the empty one itself if a missing operand must not match.
std::string LeafText(const TComp* c) {
    return c && c->IsLeaf() ? OperandText(static_cast<const TBlatt*>(c)->FName) : std::string();
}

}  // namespace

void WriteNopLine(int32_t lineIndex, std::string_view label) {
    NewFupLine(NOP_tok, lineIndex, label);
    TSyms zero;
    zero.FAbs = "0";
    SetLineOperand(zero);
    // Only a line without an index gets this text; for a given index the comment is left alone
    // here.
    if (lineIndex == NoLine && Fup().FupLine) Fup().FupLine->K = "No operation";
}

// ---- the part ------------------------------------------------------------------------------------

TFlip::TFlip(TDar aDar, TFFArt aArt) : TComp(aDar), art(aArt) {
    typ = TCompTyp::Flip;
    YSize = 2;
    // The head must be linked before the operand is attached: ExchNext finds the head through pred
    // to set its PName, which would otherwise stay null.
    auto* head = new TFlop(aDar, aArt == TFFArt::RFF ? TFFArt::SFF : TFFArt::RFF);
    head->ExchNext(this);
    ExchNext(new TBlatt(aDar, TSyms{}));
    ExchEntry(new TBlatt(aDar, TSyms{}));
    First = head;
}

TFlop* TFlip::Head() const { return pred && pred->typ == TCompTyp::Flop ? static_cast<TFlop*>(pred) : nullptr; }

// Both letters flip together, so part and head keep opposite kinds. Inputs and operand stay where
// they are: part R with head S becomes part S with head R, and since the head is still written
// last, the dominance changes.
void TFlip::Swap() {
    art = art == TFFArt::RFF ? TFFArt::SFF : TFFArt::RFF;
    if (TFlop* h = Head()) h->art = h->art == TFFArt::RFF ? TFFArt::SFF : TFFArt::RFF;
}

// PName in the head is a second pointer to this operand, not a second owner. Replacing the operand
// by another route would leave the head reading the old node.
bool TFlip::ExchNext(TComp* p) {
    TComp::ExchNext(p);
    if (TFlop* h = Head()) h->PName = p;
    return true;
}

void TFlip::Space(int32_t& sx, int32_t& sy, int32_t& su) {
    YSize = 2;
    ENSpace();
    sx = ex + 10;
    // Two rows are added to the operand's height, which counts as at least one, unless the input
    // logic is taller: ny = 1 and ey = 1 give 3, ey = 5 gives 5.
    sy = std::max(ey, std::max(ny, 1) + 2);
    su = eu;
    KeepSize(sx, sy, su);
}

void TFlip::Paint(uint8_t frame, uint8_t input, bool lad) {
    if (where.X < 0 || where.Y < 1) return;
    BoxRow(where.Y - 1, where.X, TopRow, frame, frame);
    // The lad flag doubles as the Q flag: in LAD the output leaves on the part's row, in FBD on
    // the head's row, where TFlop::Paint passes !lad.
    BoxRow(where.Y, where.X, InputRow(true, neg, FFLetter(art), lad), frame, input);
    if (TBlatt* op = Operand(); op && op->where.X >= 0) {
        op->SetColor();
        if (lad)
            op->KopNam(where.Y - 2, where.X, op->farbe);
        else
            op->FupNam(op->farbe);
    }
}

void TFlip::Male() {
    const uint8_t c = LineColour();
    Paint(c, c, false);
    if (entry) entry->Male();
}

void TFlip::FupWatch(bool) {
    TFlop* h = Head();
    // The frame takes its colour from the head's value, so both halves of the box show the same
    // state, while the input line shows this line's own result.
    Paint(FupSignalColour(h && h->ShownValue()), FupSignalColour(WatchVke()), false);
    if (entry) entry->FupWatch(false);
}

void TFlip::KopSpc(int32_t& sx, int32_t& sy, int32_t& su) {
    ENKopSpc();
    // Ten columns for the box and one for the connector cell that KopMal puts to its left.
    sx = ex + 11;
    sy = std::max(ny + 1, ey);
    su = eu;
    Xs = ex;
}

// The head passes the column it has chosen in x2. Taking the larger value keeps the two halves
// aligned when the head's input is the wider one.
void TFlip::KopScale(TRec t) {
    where = {std::max(t.x2, t.x + Xs + 1), t.y};
    if (entry) entry->KopScale({t.x, t.y, 0, 0});
    if (nextk) nextk->KopScale({where.X - 1, where.Y - 1, 0, 0});
}

void TFlip::KopMal() {
    if (entry) entry->KopMal();
    const uint8_t c = LineColour();
    Paint(c, c, true);
    PutCell(where.Y, where.X - 1, LineRight, c);
    PutCell(where.Y, where.X + 10, LineLeft, c);
}

bool TFlip::KopWatch(bool vorVke) {
    const bool in = entry ? entry->KopWatch(vorVke) : false;
    TFlop* h = Head();
    const bool on = h && h->ShownValue();
    Paint(KopFlowColour(on), KopFlowColour(in), true);
    PutCell(where.Y, where.X - 1, LineRight, KopFlowColour(in));
    PutCell(where.Y, where.X + 10, LineLeft, KopFlowColour(on));
    return WatchVke();
}

void TFlip::KopKlickt(TPoint t) {
    // The part answers for its top frame row and its input row; the rows below belong to the
    // head's own test.
    if (t.X >= where.X && t.X <= where.X + 9 && t.Y >= where.Y - 1 && t.Y <= where.Y) {
        Fup().FupCursor = this;
        return;
    }
    TComp::KopKlickt(t);
}

void TFlip::Schreibe() {
    if (!entry) {
        WriteNopLine(Komm, Lbl);
        ErrorBox("#110717_0922\r\nFlip schreibt einen NOP");
        return;
    }
    SchreibeEntry(true);
    NewFupLine(art == TFFArt::SFF ? s__tok : r__tok, Komm, Lbl);
    if (TBlatt* op = Operand()) SetLineOperand(op->FName);
}

// An output or jump cannot serve as the input of a set or reset line, nor can a missing input.
bool TFlip::Check() { return entry && !IsOutputNode(entry) && TComp::Check(); }

// The result tells whether p was accepted. In LAD new logic goes to the node above the head
// instead of into this input, and a second flip-flop is consumed as a request to swap.
// InjectIntoInput leaves p untouched when it returns false.
bool TFlip::Insert(TComp* p) {
    if (p->IsLeaf()) return Inject(p);
    if (p->IsLogic()) {
        if (FDar == ndKOP) {
            TFlop* h = Head();
            return h && h->pred && h->pred->Insert(p);
        }
        return DoubleAndExchEntry(p);
    }
    if (p->typ == TCompTyp::Flop) {
        // A flip-flop on a flip-flop turns it round.
        Swap();
        delete p;
        return true;
    }
    return InjectIntoInput(this, p);
}

bool TFlip::InsertKop(TComp* p) {
    if (p->IsLogic() && p->typ == TCompTyp::Und) return DoubleAndExchEntry(p);
    if (p->typ == TCompTyp::Flop) return Insert(p);
    return false;
}

bool TFlip::Delete() {
    TFlop* h = Head();
    if (!h || !h->pred) return false;
    TComp* parent = h->pred;
    // The negation is toggled into the parent rather than set, so two negations cancel out.
    if (neg) {
        parent->neg = !parent->neg;
        parent->NOTkom = NOTkom;
        parent->NOTLbl = NOTLbl;
    }
    // The box's place goes to the first input's logic, which destroys the box.
    TComp* in = entry;
    // The input has to be detached first, or it would be destroyed along with the box. After
    // ReplaceNode this object is gone too, so no member may be used any more.
    if (in) in->LoosePred();
    ReplaceNode(h, in);
    return true;
}

void TFlip::PosProc(bool nega) {
    if (entry && entry->IsLeaf()) entry->PosProc(nega);
}

// ---- the head ------------------------------------------------------------------------------------

TFlop::TFlop(TDar aDar, TFFArt aArt) : TComp(aDar), art(aArt) {
    typ = TCompTyp::Flop;
    YSize = 2;
    USize = 1;
    auto* leaf = new TBlatt(aDar, TSyms{});
    // Hiding the empty leaf in LAD makes Paint and KopMal leave out the input line of an
    // unconnected second input.
    if (aDar == ndKOP) leaf->visible = false;
    ExchEntry(leaf);
}

std::string TFlop::OperandName() const { return LeafText(PName); }

bool TFlop::ShownValue() {
    // With an empty second input Schreibe writes only a NOP for the head, so there is no set or
    // reset line of its own to take a value from.
    if (IsTempBlatt(entry))
        if (TFlip* part = Part()) return part->WatchVal();
    return WatchVal();
}

void TFlop::Space(int32_t& sx, int32_t& sy, int32_t& su) {
    ENSpace();
    YSize = std::max(ey + nu, 2);
    // The part's width nx already contains its ten box columns, so they come off before the two
    // inputs are compared. With nx = 15 and ex = 8 the inputs are 5 and 8 wide, giving 8 + 10 =
    // 18.
    sx = std::max(nx - 10, ex) + 10;
    sy = YSize + ny;
    su = USize;
    KeepSize(sx, sy, su);
}

void TFlop::Paint(uint8_t frame, uint8_t input, bool lad) {
    if (where.X < 0 || where.Y < 0) return;
    const bool hasInput = entry && !(entry->IsLeaf() && !static_cast<TBlatt*>(entry)->visible);
    BoxRow(where.Y, where.X, InputRow(hasInput, neg, FFLetter(art), !lad), frame, input);
    BoxRow(where.Y + 1, where.X, BottomRow, frame, frame);
    const TFlip* part = Part();
    // Fills the frame between the halves when a tall first input pushes them apart: part on row 4
    // and head on row 8 give side rows 5, 6 and 7.
    if (part)
        for (int32_t r = part->where.Y + 1; r < where.Y; ++r) BoxRow(r, where.X, SideRow, frame, frame);
}

void TFlop::Male() {
    const uint8_t c = LineColour();
    Paint(c, c, false);
    if (entry) entry->Male();
    if (nextk) nextk->Male();
}

void TFlop::FupWatch(bool nachVke) {
    Paint(FupSignalColour(ShownValue()), FupSignalColour(WatchVke()), false);
    if (entry) entry->FupWatch(nachVke);
    if (nextk) nextk->FupWatch(nachVke);
}

void TFlop::KopSpc(int32_t& sx, int32_t& sy, int32_t& su) {
    ENKopSpc();
    sx = std::max(nx, ex + 11);
    sy = ny;
    su = std::max(eu, 1) + std::max(ey, 1) + nu + 1;
    // Ys is the distance from the part's row down to the head's row and is read again in KopScale,
    // so KopSpc has to run first. With ey = 0 and nu = 1 it is 1 + 1 + 1 = 3.
    Ys = std::max(ey, 1) + nu + 1;
    Xs = ex;
}

void TFlop::KopScale(TRec t) {
    TFlip* part = Part();
    const int32_t partXs = part ? part->Xs : 0;
    // One column serves both halves, taken from the wider input: t.x = 2, Xs = 12 and partXs = 5
    // give 15, which the part receives as x2.
    const int32_t col = t.x + std::max(Xs, partXs) + 1;
    if (entry) entry->KopScale({t.x, t.y + Ys, 0, 0});
    where = {col, t.y + Ys};
    if (part) part->KopScale({t.x, t.y, col, 0});
}

void TFlop::KopMal() {
    if (entry) entry->KopMal();
    if (nextk) nextk->KopMal();
    const uint8_t c = LineColour();
    Paint(c, c, true);
    if (entry && !(entry->IsLeaf() && !static_cast<TBlatt*>(entry)->visible)) PutCell(where.Y, where.X - 1, LineRight, c);
}

bool TFlop::KopWatch(bool vorVke) {
    const bool in = entry ? entry->KopWatch(vorVke) : false;
    // The part's input is evaluated from a true flow of its own, independent of vorVke, which
    // feeds only the head's input.
    if (nextk) nextk->KopWatch(true);
    Paint(KopFlowColour(ShownValue()), KopFlowColour(in), true);
    return ShownValue();
}

void TFlop::KopKlickt(TPoint t) {
    if (t.X >= where.X && t.X <= where.X + 9 && t.Y >= where.Y && t.Y <= where.Y + std::max(YSize, 1) - 1) {
        Fup().FupCursor = this;
        return;
    }
    TComp::KopKlickt(t);
}

// The order decides the function: the head's set or reset line comes after the part's, so it wins
// when both inputs are true. Unused places are filled with NOP lines, keeping the sequence at its
// full length.
void TFlop::Schreibe() {
    if (TFlip* part = Part()) part->Schreibe();
    if (IsTempBlatt(entry)) {
        WriteNopLine(Komm, Lbl);
    } else {
        SchreibeEntry(true);
        NewFupLine(art == TFFArt::SFF ? s__tok : r__tok, Komm, Lbl);
        if (PName && PName->IsLeaf()) SetLineOperand(static_cast<TBlatt*>(PName)->FName);
    }
    // Q is queried only if something other than the Kreuz node uses the box; otherwise a NOP takes
    // the place of the query.
    if (pred && pred->typ != TCompTyp::Kreuz) {
        NewFupLine(u__tok, QKomm, Lbl);
        if (PName && PName->IsLeaf()) SetLineOperand(static_cast<TBlatt*>(PName)->FName);
    } else {
        WriteNopLine(QKomm, Lbl);
    }
}

void TFlop::Simplify() {
    TComp::Simplify();
    // The base class may leave the head without an input. A hidden empty leaf restores one, so
    // that later code finds an entry.
    if (!entry) {
        auto* leaf = new TBlatt(FDar, TSyms{});
        leaf->visible = false;
        ExchEntry(leaf);
    }
}

// Takes the next element of the STL sequence; true means p was accepted or deleted. For S M1, U
// E2, R M1, U M1 the head exists after U E2, R M1 moves status to RDa and U M1 moves it to QDa.
// Logic after that is combined with the finished box.
bool TFlop::Put(TComp* p, int32_t level) {
    if (level < 0) return false;
    auto& f = Fup();
    auto intoInput = [&](bool takeWhenEmpty) {
        // An empty placeholder leaf is replaced by p, while existing logic gets the chance to take
        // p itself.
        if (entry && !(entry->IsLeaf() && IsTempBlatt(entry) && takeWhenEmpty)) return entry->Put(p, level);
        if (!takeWhenEmpty) return false;
        ExchEntry(p);
        return true;
    };
    const bool q = status == TFlopStatus::QDa;
    switch (p->typ) {
    case TCompTyp::Und:
    case TCompTyp::XOd:
    case TCompTyp::Oder:
        if (status == TFlopStatus::keinerDa) return intoInput(true);
        if (status == TFlopStatus::RDa) {
            // Only a plain, unnegated query of the box's own operand counts as Q. Its node is
            // deleted and just its line index survives in QKomm, for Schreibe to use.
            if (p->typ == TCompTyp::Oder || p->neg || level != 0) return false;
            if (LeafText(p->entry).empty() || LeafText(p->entry) != OperandName()) return false;
            QKomm = p->Komm;
            delete p;
            status = TFlopStatus::QDa;
            return true;
        }
        if (level != 0) return false;
        if (!DoubleAndPredInject(p)) return false;
        f.FupCursor = p;
        return true;
    case TCompTyp::Gleich: {
        auto* g = static_cast<TGleich*>(p);
        if (status == TFlopStatus::keinerDa) {
            // The output closes the second input only if it has the head's letter and the same
            // operand. Other outputs are offered to the input logic.
            if (g->Sorte == FFLetter(art) && level == 0 && LeafText(g->nextk) == OperandName()) {
                Komm = p->Komm;
                if (!p->Lbl.empty()) Lbl = p->Lbl;
                delete p;
                status = TFlopStatus::RDa;
                RistAbgefragt = true;
                return true;
            }
            return entry && entry->Put(p, level);
        }
        if (status == TFlopStatus::RDa || level != 0 || !pred) return false;
        pred->Inject(p);
        return true;
    }
    case TCompTyp::dummy:
        if (status == TFlopStatus::keinerDa) {
            // The input may hold an unfinished flip-flop that is still waiting for its own
            // placeholder, so it is asked first. Only if it refuses does the dummy stand for this
            // head's missing line.
            if (entry && !IsTempBlatt(entry) && entry->Put(p, level)) return true;
            Komm = p->Komm;
            delete p;
            status = TFlopStatus::RDa;
            return true;
        }
        if (status == TFlopStatus::RDa) {
            QKomm = p->Komm;
            delete p;
            status = TFlopStatus::QDa;
            return true;
        }
        return false;
    case TCompTyp::KommDummy:
    case TCompTyp::ctZwischen:
    case TCompTyp::PFlanke:
    case TCompTyp::NFlanke:
    case TCompTyp::KopNot: return entry && entry->Put(p, level);
    case TCompTyp::NotC:
        // The input logic has first claim on a NOT. If it declines, the NOT becomes this head's
        // negation, and its line indices are kept for writing.
        if (entry && entry->Put(p, level)) return true;
        if (level != 0) return false;
        neg = !neg;
        NOTkom = p->Komm;
        NOTLbl = p->Lbl;
        delete p;
        return true;
    default: return q && level == 0 && pred && (pred->Inject(p), true);
    }
}

bool TFlop::Check() {
    if (IsOutputNode(entry)) return false;
    // A lone operand as second input must be of one of these types, unless RistAbgefragt records
    // that the input came from a matched output line or from inserted logic.
    if (!RistAbgefragt && entry && !IsLeeresBlatt(entry)) {
        const TOpt o = BlattTyp(entry);
        if (entry->IsLeaf() && !(o == YO_Opt || o == Y__Opt || o == YX_Opt || o == YB_Opt || o == YW_Opt || o == YD_Opt))
            return false;
    }
    return TComp::Check();
}

bool TFlop::Insert(TComp* p) {
    if (p->IsLeaf()) {
        // A leaf is accepted only while the input is missing or still a placeholder; otherwise p
        // stays with the caller.
        if (entry && !IsTempBlatt(entry)) return false;
        ExchEntry(p);
        return true;
    }
    if (p->IsLogic()) {
        RistAbgefragt = true;
        return DoubleAndExchEntry(p);
    }
    return InjectIntoInput(this, p);
}

bool TFlop::Delete() {
    if (!entry) return false;
    if (entry->typ == TCompTyp::Flop) {
        auto* inner = static_cast<TFlop*>(entry);
        TComp* first = inner->Part() ? inner->Part()->entry : nullptr;
        // The inner box's first input survives its box: it is detached before ExchEntry discards
        // the inner flip-flop. Without one, an empty leaf takes the place.
        if (first) first->LoosePred();
        ExchEntry(first ? first : new TBlatt(FDar, TSyms{}));
        return true;
    }
    ExchEntry(new TBlatt(FDar, TSyms{}));
    if (FDar == ndKOP) static_cast<TBlatt*>(entry)->visible = false;
    return true;
}

bool TFlop::KopDel() {
    if (entry && entry->IsLeaf()) {
        // A single operand is blanked and hidden in place, so the node and pointers to it remain
        // valid.
        auto* b = static_cast<TBlatt*>(entry);
        b->visible = false;
        b->FName = TSyms{};
        return true;
    }
    return Delete();
}

void TFlop::PosProc(bool nega) {
    // Negation is recorded on the head itself and the input stays as it is; only the other case
    // makes sure an entry exists.
    if (nega) {
        neg = !neg;
        return;
    }
    if (!entry) ExchEntry(new TBlatt(FDar, TSyms{}));
}
