/*
 * Implements the output node: entry holds the logic or an earlier output on the same result, nextk
 * the operand, and Sorte chooses between assign, set and reset. While STL is read, Put decides
 * whether the next line chains another output, makes this one a midline output, or turns it into a
 * flip-flop; the last two destroy the node. In a chain the later output is nearer the root and is
 * drawn below the earlier one, which shapes the layout, painting and writing code. Sizes must be
 * computed before positions, and positions before painting.
 */
#include "plc/editors/FupGleichU.h"

#include "plc/editors/FupFlipFlopU.h"
#include "plc/editors/FupVerbU.h"

#include <algorithm>

namespace {

constexpr std::array<uint8_t, 10> G1{32, 32, 218, 196, 196, 196, 196, 196, 196, 191};
constexpr std::array<uint8_t, 10> G5{32, 32, 192, 196, 196, 196, 196, 196, 196, 217};

bool IsOutputKind(TCompTyp t) { return t == TCompTyp::Gleich || t == TCompTyp::FupJmp; }

bool InSet(TOpt t, std::initializer_list<TOpt> set) { return std::find(set.begin(), set.end(), t) != set.end(); }

}  // namespace

// The node starts without an operand; CreateMitBlatt adds an empty one. Writing and painting
// therefore test nextk.
TGleich::TGleich(TDar aDar, char aSorte) : TComp(aDar), Sorte(aSorte) {
    typ = TCompTyp::Gleich;
    XSize = 10;
    YSize = 2;
    USize = 1;
}

TGleich* TGleich::CreateMitBlatt(TDar aDar, char aSorte) {
    auto* g = new TGleich(aDar, aSorte);
    g->ExchNext(new TBlatt(aDar, TSyms{}));
    return g;
}

TCom TGleich::SortTok() const { return Sorte == 'S' ? s__tok : Sorte == 'R' ? r__tok : gl_tok; }

void TGleich::SwitchSorte() { Sorte = Sorte == '=' ? 'S' : Sorte == 'S' ? 'R' : '='; }

bool TGleich::ChainsOutput() const { return entry && IsOutputKind(entry->typ); }

// "= x" followed by "U x": the output becomes a midline output that passes its result on.
bool TGleich::MakeMidline(TComp* p) {
    auto* z = new TZwischen(FDar);
    z->Komm = p->Komm;
    z->Lbl = p->Lbl;
    TComp* operand = nextk;
    // Operand and input are detached before ReplaceNode destroys this output, since they live on
    // in the new node.
    operand->LoosePred();
    z->ExchNext(operand);
    TComp* input = entry;
    // In FBD an Und with a single input adds nothing, so its inner node is taken over directly,
    // along with the negation stored on the Und.
    if (input && FDar == ndFUP && input->typ == TCompTyp::Und && !input->nextk) {
        TComp* inner = input->entry;
        if (inner) inner->LoosePred();
        z->neg = input->neg;
        z->NOTkom = input->NOTkom;
        z->NOTLbl = input->NOTLbl;
        z->ExchEntry(inner);
    } else {
        if (input) input->LoosePred();
        z->neg = neg;
        z->NOTkom = NOTkom;
        z->NOTLbl = NOTLbl;
        z->ExchEntry(input);
    }
    delete p;
    // This object no longer exists after the call; only locals may be used.
    ReplaceNode(this, z);
    return true;
}

// Handles the element following this output; false means it was not taken. The output must be its
// parent's entry, because each change is made through the parent.
bool TGleich::Put(TComp* p, int32_t level) {
    if (level != 0) return false;
    TComp* parent = pred;
    if (!parent || parent->entry != this) return false;
    if (IsOutputKind(p->typ)) {
        // The next output reads the same result, negated when this one is.
        p->neg = neg;
        parent->Inject(p);
        return true;
    }
    // Only an unnegated query of the very operand just assigned qualifies: "= M1" then "U M1"
    // becomes a midline output, "= M1" then "U M2" is refused. Outputs already in a chain are
    // excluded.
    if (Sorte == '=' && p->typ == TCompTyp::Und && !p->neg && p->entry && p->entry->IsLeaf() && nextk &&
        nextk->IsLeaf() && !ChainsOutput()) {
        const std::string out = OperandText(static_cast<TBlatt*>(nextk)->FName);
        const std::string in = OperandText(static_cast<TBlatt*>(p->entry)->FName);
        if (!out.empty() && out == in) return MakeMidline(p);
    }
    if ((Sorte == 'S' || Sorte == 'R') && (p->IsLogic() || p->typ == TCompTyp::dummy) && entry && nextk &&
        nextk->IsLeaf() && !ChainsOutput()) {
        // Further logic after a set or reset output: the output becomes the first input of a
        // flip-flop, whose head takes the new line.
        auto* part = new TFlip(FDar, Sorte == 'S' ? TFFArt::SFF : TFFArt::RFF);
        TFlop* head = part->Head();
        TComp* op = nextk;
        // Both subtrees are released first, so destroying this output later does not take them
        // along. ExchNext on the part also hands the operand to the head's PName.
        op->LoosePred();
        part->ExchNext(op);
        TComp* in = entry;
        in->LoosePred();
        part->ExchEntry(in);
        part->neg = neg;
        part->NOTkom = NOTkom;
        part->NOTLbl = NOTLbl;
        part->Komm = Komm;
        part->Lbl = Lbl;
        // Logic becomes the head's input at once. A dummy has to wait until the head is in the
        // tree and then goes through Put, which moves its status on; if it is refused, it is
        // deleted here.
        if (p->IsLogic()) head->ExchEntry(p);
        parent->ExchEntry(head);  // this output is destroyed here
        if (!p->IsLogic() && !head->Put(p, level)) delete p;
        Fup().FupCursor = head;
        return true;
    }
    return false;
}

// The permitted operands grow with the kind: '=' takes only the first list, 'S' three more types,
// and 'R' those three and another three. errNo is reset to 0 in every case.
bool TGleich::BlattTypOkN(TOpt t, int32_t& errNo) {
    errNo = 0;
    if (static_cast<int>(t) > 247) return false;
    const std::initializer_list<TOpt> assign{A__Opt, DX_Opt, E__Opt, FX_Opt, IXSOpt, LX_Opt, M__Opt,
                                             OmXOpt, Y__Opt, YX_Opt, ARXOpt, ViXOpt, ElXOpt, FiXOpt,
                                             CPXOpt, CiXOpt, CqXOpt, CmXOpt, PiXOpt, PqXOpt, PmXOpt};
    if (InSet(t, assign)) return true;
    if (Sorte == '=') return false;
    if (Sorte == 'S') return InSet(t, {Z__Opt, IZ_Opt, FZ_Opt});
    return InSet(t, {T__Opt, Z__Opt, IT_Opt, IZ_Opt, FT_Opt, FZ_Opt});
}

int32_t TGleich::Help() { return Sorte == '=' ? 14820 : Sorte == 'R' ? 15510 : 15590; }

void TGleich::Space(int32_t& sx, int32_t& sy, int32_t& su) {
    ENSpace();
    if (ChainsOutput()) {
        // Chained outputs share one column, so no width is added, but each takes three more rows:
        // an entry of height 2 gives 2 + 3 = 5.
        sx = ex;
        sy = std::max({2, ey + 3, ny});
    } else {
        sx = entry ? ex + XSize : 10;
        sy = std::max({2, ey, ny});
    }
    su = USize;
    KeepSize(sx, sy, su);
}

// t.X is the right edge of the space given. For t = (40, 8) the box starts at column 30; a chained
// output keeps the edge 40 and moves to row 5, while ordinary logic ends at column 30.
void TGleich::Scale(TPoint t) {
    where = {t.X - 10, t.Y};
    if (entry) {
        if (ChainsOutput())
            entry->Scale({t.X, t.Y - 3});
        else
            entry->Scale({where.X, t.Y});
    }
    if (nextk) nextk->Scale({where.X + 20, where.Y});
}

void TGleich::Male() {
    // An output chained above paints after this one: its connector runs through this box's top.
    if (where.Y <= 0 || where.X < 0) {
        if (entry) entry->Male();
        return;
    }
    const uint8_t c = LineColour();
    PaintBox(c, c);
    if (entry) entry->Male();
}

void TGleich::FupWatch(bool) {
    if (where.Y <= 0 || where.X < 0) {
        if (entry) entry->FupWatch(false);
        return;
    }
    PaintBox(FupSignalColour(WatchVke()), FupSignalColour(WatchVal()));
    if (entry) entry->FupWatch(false);
}

void TGleich::PaintBox(uint8_t lineColour, uint8_t boxColour) {
    const auto c = boxColour;
    PaintPart(where.Y - 1, where.X, G1, 2, 9, c);
    const std::array<uint8_t, 10> own{196, 196, static_cast<uint8_t>(neg ? 111 : 180), 32,
                                      static_cast<uint8_t>(Sorte), 32, 32, 32, 32, 179};
    PaintPart(where.Y, where.X, own, 0, 1, lineColour);
    PaintPart(where.Y, where.X, own, 2, 9, c);
    PaintPart(where.Y + 1, where.X, G5, 2, 9, c);
    const bool chainedAbove = pred && IsOutputKind(pred->typ);
    // The bottom box of a chain gets code 192 at its first cell, a middle one 195 and the top one
    // 194. The two cells below bridge the three-row step: from row 5, rows 6 and 7 lead to the box
    // on row 8.
    if (ChainsOutput() && !chainedAbove) PaintRow(where.Y, where.X, std::array<uint8_t, 1>{192}, c);
    if (chainedAbove) {
        PaintRow(where.Y, where.X, std::array<uint8_t, 1>{static_cast<uint8_t>(ChainsOutput() ? 195 : 194)}, c);
        PaintRow(where.Y + 1, where.X, std::array<uint8_t, 1>{179}, c);
        PaintRow(where.Y + 2, where.X, std::array<uint8_t, 1>{179}, c);
    }
    if (nextk && nextk->IsLeaf() && nextk->where.X >= 0 && nextk->where.Y >= 0) {
        nextk->SetColor();
        static_cast<TBlatt*>(nextk)->FupNam(nextk->farbe);
    }
}

void TGleich::KopSpc(int32_t& sx, int32_t& sy, int32_t& su) {
    ENKopSpc();
    // Ys is the row step from the coil above, leaving room for the operand name; KopScale uses it
    // later.
    Ys = ny + 1;
    sx = ex;
    sy = std::max(ny, ey);
    su = ChainsOutput() ? eu + Ys : eu;
    Xs = sx;
    Us = su;
}

void TGleich::KopScale(TRec t) {
    // The entry is placed first because a chained output takes its row from it: entry on row 4 and
    // Ys = 2 put this coil on row 6.
    if (entry) entry->KopScale(t);
    const int32_t col = t.x + ex + 1;
    const int32_t row = ChainsOutput() ? entry->where.Y + Ys : t.y;
    where = {col, row};
    if (nextk) nextk->KopScale({col - 1, row, t.x2, t.y2});
}

void TGleich::KopMal() {
    if (entry) entry->KopMal();
    // The connector is drawn one column to the left of the coil, so column 0 is already too far
    // left.
    if (where.X < 1 || where.Y < 0) return;
    SetColor();
    uint8_t colour = farbe;
    if (nextk && nextk->IsLeaf()) {
        nextk->SetColor();
        colour = nextk->farbe;
        static_cast<TBlatt*>(nextk)->KopNam(where.Y - 1, where.X, colour);
    }
    const auto c = static_cast<uint8_t>(colour | LineArt);
    PaintCoil(c, c);
}

bool TGleich::KopWatch(bool vorVke) {
    if (entry) entry->KopWatch(vorVke);
    if (where.X < 1 || where.Y < 0) return vorVke;
    if (nextk && nextk->IsLeaf()) static_cast<TBlatt*>(nextk)->KopNam(where.Y - 1, where.X, clBlack);
    PaintCoil(KopFlowColour(WatchVke()), KopFlowColour(WatchVal()));
    // An output does not change the flow, so the incoming value is passed on as it came.
    return vorVke;
}

void TGleich::PaintCoil(uint8_t lineColour, uint8_t coilColour) {
    if (ChainsOutput()) {
        const int32_t top = entry->where.Y, col = where.X - 1;
        PutCell(top, col, LineDown, lineColour);
        // Joins the chained coils in the connector column: for rows 4 and 6 the first cell points
        // down, row 5 runs through and row 6 points up.
        for (int32_t r = top + 1; r < where.Y; ++r) PutCell(r, col, LineUp | LineDown, lineColour);
        PutCell(where.Y, col, LineUp, lineColour);
    }
    const auto sort = static_cast<uint8_t>(Sorte == '=' ? ' ' : (Sorte == 'S' || Sorte == 'R') ? Sorte : 63);
    const std::array<uint8_t, 10> coil{196, 196, 196, 196, 40, sort, 41, 196, 196, 196};
    PaintRow(where.Y, where.X, coil, lineColour);
    PaintPart(where.Y, where.X, coil, 4, 6, coilColour);
    PutCell(where.Y, where.X - 1, LineRight, lineColour);
    PutCell(where.Y, where.X + 10, 194, lineColour);
}

void TGleich::SchreibeMicro() {
    // A midline output inside the entry is enclosed by an opening and a closing line; KKomm
    // supplies the index of the closing one.
    if (entry && entry->typ == TCompTyp::ctZwischen) {
        NewFupLine(uk_tok, Komm, Lbl);
        entry->SchreibeMicro();
        NewFupLine(k__tok, KKomm, "");
    } else if (entry) {
        entry->SchreibeMicro();
    }
    if (!nextk) return;
    NewFupLine(SortTok(), Komm, Lbl);
    nextk->SchreibeMicro();
}

void TGleich::Schreibe() {
    if (entry && ChainsOutput()) {
        // After the output above, the result is already negated when that output is.
        entry->Schreibe();
        // Only a difference is written: after a negated output an unnegated one needs a NOT to
        // turn the result back, while two negated ones need none. Put copies neg to a following
        // output for the same reason.
        if (neg != entry->neg) NewFupLine(NOTtok, NOTkom, NOTLbl);
    } else if (entry) {
        if (entry->typ == TCompTyp::Oder) {
            if (neg)
                SchreibeEntry(true);
            else
                entry->Schreibe();
        } else {
            SchreibeEntry(false);
        }
    }
    // Without an operand the logic above is still written, but no output line follows it.
    if (!nextk) return;
    NewFupLine(SortTok(), Komm, Lbl);
    nextk->Schreibe();
}
