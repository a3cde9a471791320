/*
 * Implements the tree nodes that sit in or split a signal line: plain connections, named boxes
 * (intermediate result, edge, NOT) and the branch that keeps a result in a local bit for several
 * uses. A node takes its input from entry and its operand or follower from nextk. Space and KopSpc
 * measure the tree bottom up, Scale and KopScale then set where from the stored sizes, and
 * painting and status display rely on both having run. A branch holds its further use in a
 * separate tree, NebenRoot; LokalVar points to the reader in that tree, and the reader's Verzweig
 * points back. Branches with the same Kenn share one bit.
 */
#include "plc/editors/FupVerbU.h"

#include "core/MessageBoxes.h"
#include "plc/editors/FupGleichU.h"

#include <algorithm>

namespace {

// One field of the function chart is ten cells wide; this is a field with nothing but the line.
constexpr std::array<uint8_t, 10> V1{196, 196, 196, 196, 196, 196, 196, 196, 196, 196};

// Builds one ten-cell field. Negation changes only index 2 and the mark sits at index 5, so a box
// keeps its width and shape whether negated or not.
std::array<uint8_t, 10> NamedRow(bool negated, uint8_t open, uint8_t mark, uint8_t close) {
    return {196, 196, static_cast<uint8_t>(negated ? 111 : 196), open, 32, mark, 32, close, 196, 196};
}

TSyms SymbolOnly(const std::string& text) {
    TSyms s;
    s.FSym = text;
    s.FCanAbs = caNurSym;
    return s;
}

}  // namespace

// Looks through connections, because the layout puts them between a node and its reader. Gives
// null when the input is missing or is something else.
TComp* TComp::HatTempVar() {
    TComp* e = entry;
    while (e && e->typ == TCompTyp::Verbind) e = e->entry;
    return dynamic_cast<TLVar*>(e);
}

// Climbs towards the root. Inside a run of nodes of one type it first goes up to the topmost, then
// tests that node and all its followers, so each input of the run is looked at once. The search
// ends without a hit at a Kreuz or at a node without parent.
bool TComp::PredHatTempVar() {
    if (!pred) return false;
    if (pred->typ == typ) return pred->PredHatTempVar();
    for (TComp* c = this; c; c = c->nextk)
        if (c->HatTempVar()) return true;
    if (pred->typ == TCompTyp::Kreuz) return false;
    return pred->PredHatTempVar();
}

namespace {
// A new output "=" with the placeholder operand "??.?", reading the bit of `branch`.
TGleich* NewUseOf(TVerzweig* branch) {
    auto* g = new TGleich(branch->FDar, '=');
    TSyms placeholder;
    placeholder.FAbs = "??.?";
    g->ExchNext(new TBlatt(branch->FDar, placeholder));
    auto* reader = new TLVar(branch->FDar, branch->Kenn);
    reader->Verzweig = branch;
    // Reader and branch must point to each other: the layout goes from the branch to the reader,
    // the reader's own measuring goes back.
    branch->LokalVar = reader;
    g->ExchEntry(reader);
    branch->NebenRoot->ExchEntry(g);
    // The cursor goes to the placeholder, the operand that still has to be filled in.
    Fup().FupCursor = g->nextk;
    return g;
}

TVerzweig* NewBranch(TDar dar, uint16_t kenn) {
    // The number packs byte and bit: 19 gives byte 2, bit 3, and the constructor joins them again
    // as 2 * 8 + 3.
    return new TVerzweig(dar, static_cast<uint16_t>(kenn / 8), static_cast<uint16_t>(kenn % 8),
                         SymbolOnly(LocalVarName(kenn)));
}
}  // namespace

// Makes the input of this node available to a further output. If the input already reads a branch,
// another branch with the same bit is added; otherwise a new bit is taken and the tree is rebuilt
// around it. The result is true only when a new bit was taken, so false does not mean that the
// tree is unchanged.
bool TComp::NeueVerzweigung() {
    if (!entry || (entry->IsLeaf() && !dynamic_cast<TLVar*>(entry))) return false;
    if (auto* reader = dynamic_cast<TLVar*>(HatTempVar())) {
        TVerzweig* shared = reader->Verzweig;
        if (!shared || !shared->pred) return false;
        TVerzweig* use = NewBranch(FDar, shared->Kenn);
        // The new branch goes between the shared one and its parent, on whichever of the parent's
        // two links the shared one hangs.
        if (shared->IsEntryOfPred())
            shared->pred->InjectEN(use);
        else
            shared->pred->InjectNext(use);
        NewUseOf(use);
        return false;
    }
    if (PredHatTempVar()) return false;
    TComp* root = EigeneRoot();
    if (!root) return false;
    const uint16_t kenn = NextHilfsVar();
    TVerzweig* holder = NewBranch(FDar, kenn);
    TVerzweig* use = NewBranch(FDar, kenn);
    TComp* expression = entry;
    // The expression is detached before it gets a new parent, as a node may hang in one place
    // only.
    expression->LoosePred();
    holder->ExchEntry(expression);
    auto* reader = new TLVar(FDar, kenn);
    reader->Verzweig = holder;
    holder->LokalVar = reader;
    // The reader now stands where the expression was. Only after this can the old tree move below
    // the holder, where it reads the saved bit.
    ExchEntry(reader);
    TComp* tree = root->entry;
    tree->LoosePred();
    holder->NebenRoot->ExchEntry(tree);
    root->ExchEntry(use);
    // The root now leads to use and from there to holder. holder has the expression as entry and
    // the old tree at its side; use gets the new output at its side.
    use->ExchNext(holder);
    NewUseOf(use);
    return true;
}

// --- connections -------------------------------------------------------------------------

TBaseVerb::TBaseVerb(TDar aDar) : TComp(aDar) {
    XSize = 10;
    YSize = 1;
    USize = 0;
}

// The width is the input plus this field; the height leaves one row for the field below its
// operand. An input 20 wide and 3 high with an operand 1 high gives 30 by 3.
void TBaseVerb::Space(int32_t& sx, int32_t& sy, int32_t& su) {
    ENSpace();
    sx = ex + 10;
    sy = std::max(ny + 1, ey);
    su = eu;
    KeepSize(sx, sy, su);
}

// t is the right end of the field. With t at column 40, row 5 the field starts at 30, the input
// must end at 30, and the operand goes to row 4.
void TBaseVerb::Scale(TPoint t) {
    where = {t.X - 10, t.Y};
    if (entry) entry->Scale(where);
    if (nextk) nextk->Scale({t.X, t.Y - 1});
}

TVerbindung::TVerbindung(TDar aDar) : TBaseVerb(aDar) { typ = TCompTyp::Verbind; }

void TVerbindung::Male() {
    if (where.X >= 0 && where.Y >= 0) {
        SetColor();
        PaintRow(where.Y, where.X, V1, static_cast<uint8_t>(farbe | LineArt));
    }
    if (entry) entry->Male();
}

void TVerbindung::KopSpc(int32_t& sx, int32_t& sy, int32_t& su) {
    int32_t w = 0, h = 0, u = 0;
    if (entry) entry->KopSpc(w, h, u);
    // KopScale needs the input's width again to place this line behind it.
    Xs = w;
    sx = w + 11;
    sy = h;
    su = u;
}

// The ladder is laid out from the left, unlike Scale. With t.x 11 and an input 22 wide the line
// starts at 34, leaving column 33 for the joint.
void TVerbindung::KopScale(TRec t) {
    if (entry) entry->KopScale(t);
    where = {t.x + Xs + 1, t.y};
}

void TVerbindung::KopMal() {
    if (entry) entry->KopMal();
    if (!visible || where.X < 0 || where.Y < 0) return;
    const uint8_t c = LineColour();
    PaintRow(where.Y, where.X, V1, c);
    PutCell(where.Y, where.X - 1, LineRight, c);
    PutCell(where.Y, where.X + 10, LineLeft, c);
}

void TVerbindung::FupWatch(bool nachVke) {
    if (where.X >= 0 && where.Y >= 0) PaintRow(where.Y, where.X, V1, KopFlowColour(nachVke));
    if (entry) entry->FupWatch(nachVke);
}

bool TVerbindung::KopWatch(bool vorVke) {
    // Without an input the incoming power is passed on. The flow is returned even for a hidden
    // line, since the nodes further right depend on it.
    const bool flow = entry ? entry->KopWatch(vorVke) : vorVke;
    if (!visible || where.X < 0 || where.Y < 0) return flow;
    const uint8_t c = KopFlowColour(flow);
    PaintRow(where.Y, where.X, V1, c);
    PutCell(where.Y, where.X - 1, LineRight, c);
    PutCell(where.Y, where.X + 10, LineLeft, c);
    return flow;
}

void TVerbindung::Dissolve() {
    // The input takes the place of the connection. Callers do this last, because the node is out
    // of the tree afterwards.
    if (pred) ReplaceNode(this, entry);
}

void TVerbindung::Simplify() {
    TComp::Simplify();
    Dissolve();
}

void TVerbindung::DeleteVerbindungen() {
    TComp::DeleteVerbindungen();
    Dissolve();
}

TNamedVerb::TNamedVerb(TDar aDar) : TBaseVerb(aDar) {}

// Offers p a place at this box. Outputs, jumps, edges and NOT go between the box and its parent,
// which works only while the box is the parent's entry. Edges and NOT ignore the level, a branch
// with a deeper level is handed to the input, and false leaves p with the caller.
bool TNamedVerb::Put(TComp* p, int32_t level) {
    TComp* parent = pred;
    const bool top = IsEntryOfPred();
    if (p->IsLogic()) {
        if (level != 0 || !top || !DoubleAndPredInject(p)) return false;
        Fup().FupCursor = p;
        return true;
    }
    switch (p->typ) {
    case TCompTyp::Gleich:
    case TCompTyp::Jump:
    case TCompTyp::FupJmp:
        if (level != 0 || !top) return false;
        parent->Inject(p);
        return true;
    case TCompTyp::verzw:
        if (level == 0) {
            if (!top) return false;
            parent->Inject(p);
            return true;
        }
        return entry && entry->Put(p, level);
    case TCompTyp::PFlanke:
    case TCompTyp::NFlanke:
    case TCompTyp::NotC:
    case TCompTyp::KopNot:
        if (!top) return false;
        parent->Inject(p);
        return true;
    default: return false;
    }
}

void TNamedVerb::Male() {
    if (where.X >= 0 && where.Y >= 0) {
        SetColor();
        PaintRow(where.Y, where.X, FupRow(), static_cast<uint8_t>(farbe | LineArt));
    }
    if (entry) entry->Male();
    if (nextk && nextk->IsLeaf() && nextk->where.X >= 0 && nextk->where.Y >= 0) {
        nextk->SetColor();
        static_cast<TBlatt*>(nextk)->FupNam(nextk->farbe);
    }
}

void TNamedVerb::FupWatch(bool) {
    if (where.X >= 0 && where.Y >= 0) PaintRow(where.Y, where.X, FupRow(), static_cast<uint8_t>(clBlack | LineArt));
    if (entry) entry->FupWatch(false);
    if (nextk && nextk->IsLeaf() && nextk->where.X >= 0 && nextk->where.Y >= 0)
        static_cast<TBlatt*>(nextk)->FupNam(WatchVal() ? clGreen : clBlack);
}

bool TNamedVerb::KopWatch(bool vorVke) {
    if (!entry) return false;
    // The input is called for its painting; its return value is dropped because this box reports
    // its own recorded result.
    entry->KopWatch(vorVke);
    const bool result = WatchVke();
    if (where.X < 1 || where.Y < 0) return result;
    const auto row = KopRow();
    PaintRow(where.Y, where.X, row, static_cast<uint8_t>(clBlack | LineArt));
    // The two line ends are coloured apart: the left one shows the power arriving, the right one
    // the power leaving, and these can differ.
    PaintPart(where.Y, where.X, row, 0, 3, KopFlowColour(LeftEndOn()));
    PaintPart(where.Y, where.X, row, 7, 9, KopFlowColour(result));
    if (nextk && nextk->IsLeaf()) static_cast<TBlatt*>(nextk)->KopNam(where.Y - 1, where.X, clBlack);
    return result;
}

void TNamedVerb::KopSpc(int32_t& sx, int32_t& sy, int32_t& su) {
    ENKopSpc();
    sx = ex + 11;
    sy = std::max(ny + 1, ey);
    su = eu;
    KeepSize(sx, sy, su);
}

void TNamedVerb::KopScale(TRec t) {
    if (entry) entry->KopScale(t);
    where = {t.x + ex + 1, t.y};
    if (nextk) {
        nextk->KopScale({where.X - 1, t.y - 1, t.x2, t.y2});
        if (nextk->IsLeaf()) static_cast<TBlatt*>(nextk)->versatz = 1;
    }
}

void TNamedVerb::KopMal() {
    if (entry) entry->KopMal();
    // Column 0 is excluded because the joint is drawn one cell to the left of the box.
    if (where.X < 1 || where.Y < 0) return;
    const uint8_t c = LineColour();
    PaintRow(where.Y, where.X, KopRow(), c);
    if (nextk && nextk->IsLeaf()) static_cast<TBlatt*>(nextk)->KopNam(where.Y - 1, where.X, farbe);
    PutCell(where.Y, where.X - 1, LineRight, c);
    PutCell(where.Y, where.X + 10, LineLeft, c);
}

// Writes the statements that produce the input. A leaf becomes a single line, and its negation can
// be folded into that line when leafNegated is set. Logic, intermediate results, edges and NOT
// write their own lines; other nodes are put in brackets.
void TNamedVerb::WriteInput(bool leafNegated) {
    TComp* e = entry;
    if (!e) return;
    if (e->IsLeaf()) {
        // NewFupLine opens the line and the leaf then fills in its operand, so the two calls
        // cannot be swapped.
        NewFupLine(leafNegated && neg ? un_tok : u__tok, e->Komm, e->Lbl);
        e->Schreibe();
        return;
    }
    switch (e->typ) {
    case TCompTyp::Und:
    case TCompTyp::ctZwischen:
    case TCompTyp::PFlanke:
    case TCompTyp::NFlanke:
    case TCompTyp::KopNot: e->Schreibe(); return;
    default:
        NewFupLine(uk_tok, NoLine, Lbl);
        e->Schreibe();
        NewFupLine(k__tok, KKomm, "");
        return;
    }
}

void TNamedVerb::WriteMicroInput(bool leafNegated) {
    TComp* e = entry;
    if (!e) return;
    if (e->IsLeaf()) NewFupLine(leafNegated && neg ? LDNTok : LD_Tok, e->Komm, e->Lbl);
    e->SchreibeMicro();
}

TZwischen::TZwischen(TDar aDar) : TNamedVerb(aDar) {
    typ = TCompTyp::ctZwischen;
    // The operand exists from the start, empty, so there is a leaf to put the cursor on and edit.
    ExchNext(new TBlatt(aDar, TSyms{}));
}

std::array<uint8_t, 10> TZwischen::FupRow() const { return NamedRow(neg, 91, 35, 93); }
std::array<uint8_t, 10> TZwischen::KopRow() const { return NamedRow(neg, 40, 35, 41); }

// The result stays on the stack after the assignment: the consumer goes on with it.
void TZwischen::SchreibeMicro() {
    WriteMicroInput(true);
    NewFupLine(gl_tok, Komm, Lbl);
    if (nextk) nextk->SchreibeMicro();
}

void TZwischen::Schreibe() {
    WriteInput(true);
    // For a leaf WriteInput has already written the negation; a second one here would cancel it.
    if (neg && entry && !entry->IsLeaf()) NewFupLine(NOTtok, NOTkom, NOTLbl);
    NewFupLine(gl_tok, Komm == NoLine ? NoLine : Komm - 1, "");
    if (nextk) nextk->Schreibe();
    // The assignment ends the logic string, so the bit is read back for the consumer. A negated
    // E0.0 stored in M1.0 gives UN E0.0, = M1.0, U M1.0.
    NewFupLine(u__tok, Komm, Lbl);
    if (nextk) nextk->Schreibe();
}

TFlanke::TFlanke(TDar aDar, TCom aTok) : TNamedVerb(aDar) {
    if (aTok == FP_tok)
        typ = TCompTyp::PFlanke;
    else if (aTok == FN_tok)
        typ = TCompTyp::NFlanke;
    else {
        // After the message the node still gets a valid type, which the drawing and writing code
        // chooses by.
        typ = TCompTyp::PFlanke;
        ErrorBox("#150105_0515 Flanke mit ungültigem Tok");
    }
}

std::array<uint8_t, 10> TFlanke::FupRow() const {
    return NamedRow(neg, 91, typ == TCompTyp::PFlanke ? 80 : 78, 93);
}
std::array<uint8_t, 10> TFlanke::KopRow() const {
    return NamedRow(neg, 40, typ == TCompTyp::PFlanke ? 80 : 78, 41);
}

void TFlanke::Schreibe() {
    // Negation is not folded into the input here but written as its own line before the edge, for
    // leaves and expressions alike.
    WriteInput(false);
    if (neg) NewFupLine(NOTtok, NOTkom, NOTLbl);
    NewFupLine(typ == TCompTyp::PFlanke ? FP_tok : FN_tok, Komm, Lbl);
    if (nextk) nextk->Schreibe();
}

// The edge of the load dialect needs no memory bit: EU or ED acts on the result.
void TFlanke::SchreibeMicro() {
    WriteMicroInput(false);
    NewFupLine(typ == TCompTyp::PFlanke ? EU_Tok : ED_Tok, Komm, Lbl);
}

TKopNot::TKopNot(TDar aDar) : TNamedVerb(aDar) { typ = TCompTyp::KopNot; }

std::array<uint8_t, 10> TKopNot::FupRow() const { return {196, 196, 196, 124, 78, 79, 84, 124, 196, 196}; }
std::array<uint8_t, 10> TKopNot::KopRow() const { return FupRow(); }

void TKopNot::Schreibe() {
    if (!entry) return;
    SchreibeEntry(true);
    NewFupLine(NOTtok, Komm, Lbl);
}

// --- the branch reader -------------------------------------------------------------------

TLVar::TLVar(TDar aDar, uint16_t aKenn) : TBlatt(aDar, SymbolOnly(LocalVarName(aKenn))), Kenn(aKenn) {}

// Number and name change together, as the name is derived from the number.
void TLVar::SetKenn(uint16_t aKenn) {
    Kenn = aKenn;
    FName = SymbolOnly(LocalVarName(aKenn));
}

// The reader has no width of its own. It normally claims the size of the expression it stands for,
// which keeps that space free in the tree around it; NoEntrySpace turns this off while its own
// branch measures the side tree.
void TLVar::Space(int32_t& sx, int32_t& sy, int32_t& su) {
    BLD102 = pred && pred->typ == TCompTyp::Gleich;
    XSize = 0;
    YSize = TextRows();
    sx = 0;
    sy = YSize;
    su = 0;
    if (!NoEntrySpace && Verzweig && Verzweig->entry) {
        sx = Verzweig->ex;
        sy = std::max(YSize, Verzweig->ey);
    }
    KeepSize(sx, sy, su);
}

void TLVar::Schreibe() {
    SetLineOperand(FName);
    // A reader that feeds a plain assignment directly gets a BLD 102 line after it. TVerzweig::Put
    // drops that marker again when such a list is read.
    if (pred && pred->typ == TCompTyp::Gleich && !pred->neg) {
        NewFupLine(BLD_tok, NoLine, Lbl);
        TSyms n;
        n.FSym = "102";
        SetLineOperand(n);
    }
}

// --- the branch --------------------------------------------------------------------------

TVerzweig::TVerzweig(TDar aDar, uint16_t aBy, uint16_t aBi, const TSyms& aSyms)
    : TComp(aDar), Kenn(static_cast<uint16_t>(aBy * 8 + aBi)), FSyms(aSyms) {
    typ = TCompTyp::verzw;
    NebenRoot = new TKreuz(aDar);
    // The link back lets searches that climb out of the side tree reach the branch.
    NebenRoot->pred = this;
}

// The list of open branches holds bare pointers, so the branch must take itself out. The side tree
// hangs on neither entry nor nextk and is deleted here; the reader goes with it, being part of
// that tree.
TVerzweig::~TVerzweig() {
    auto& open = Fup().OffeneVerzweigList;
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
    delete NebenRoot;
}

// Runs from this branch down the nextk chain, so it must be called on the first branch for all of
// them to get the number.
void TVerzweig::NewKenn(uint16_t aKenn) {
    for (TComp* b = this; b && b->typ == TCompTyp::verzw; b = b->nextk) {
        auto* v = static_cast<TVerzweig*>(b);
        v->Kenn = aKenn;
        v->FSyms = SymbolOnly(LocalVarName(aKenn));
        if (v->LokalVar) v->LokalVar->SetKenn(aKenn);
    }
}

bool TVerzweig::PutIntoSide(TComp* p, int32_t level) { return NebenRoot->Put(p, level); }

// Takes in the nodes that follow the saved result. Markers steer the nesting, an output reading
// this bit becomes the side tree, and whatever does not fit yet is parked.
bool TVerzweig::Put(TComp* p, int32_t level) {
    auto& f = Fup();
    if (p->typ == TCompTyp::dummy && static_cast<TDummyC*>(p)->ComToken == BLD_tok) {
        const std::string& nr = static_cast<TDummyC*>(p)->ArguToken;
        if (nr == "101") return PutIntoSide(p, level);
        if (nr == "102") {
            // nr refers into p, so it must not be read after this.
            delete p;
            return true;
        }
        if (nr == "103") {
            // If another number was handed out last, the marker is passed into the side tree.
            // Otherwise this branch leaves the tree and waits in the list of open branches.
            if (f.LastHilfsKenn != Kenn) return PutIntoSide(p, level);
            delete p;
            f.OffeneVerzweigList.push_back(this);
            LoosePred();
            return true;
        }
        return false;
    }
    if (auto* reader = dynamic_cast<TLVar*>(p->entry)) {
        if (reader->Kenn != Kenn) return PutIntoSide(p, level);
        // The side tree already has its reader, so a further use gets its own branch with the same
        // bit above this one. That branch has no LokalVar yet and accepts p in the call below.
        if (LokalVar) {
            auto* again = new TVerzweig(FDar, static_cast<uint16_t>(Kenn / 8), static_cast<uint16_t>(Kenn % 8), FSyms);
            again->Komm = Komm;
            if (!pred) {
                delete again;
                return false;
            }
            pred->InjectEN(again);
            return again->Put(p, level);
        }
        // Nodes parked before the first reader arrived go into the side tree first, in their old
        // order, and p follows them.
        for (int32_t i = 0; i < f.ParkList.Count(); ++i) {
            TComp* parked = nullptr;
            int32_t lev = 0;
            f.ParkList.Get(i, parked, lev);
            if (parked && !PutIntoSide(parked, lev)) {
                delete parked;
                return false;
            }
        }
        f.ParkList.Forget();
        if (!PutIntoSide(p, level)) return false;
        // The two links are set only once p has found its place.
        LokalVar = reader;
        reader->Verzweig = this;
        return true;
    }
    // Counts as accepted even if there is no place yet; the node waits for the first reader.
    if (!PutIntoSide(p, level)) f.ParkList.Parke(p, level);
    return true;
}

// Scale adds these connections anew on each layout, so without this step they would pile up.
void TVerzweig::PadReader() {
    // Connections put above the reader by the last layout go first.
    while (LokalVar && LokalVar->pred && LokalVar->pred->typ == TCompTyp::Verbind) {
        TComp* conn = LokalVar->pred;
        ReplaceNode(conn, LokalVar);
    }
}

void TVerzweig::Space(int32_t& sx, int32_t& sy, int32_t& su) {
    ENSpace();
    PadReader();
    if (LokalVar) LokalVar->NoEntrySpace = true;
    NebenRoot->Space(nrx, nry, nru);
    if (LokalVar) LokalVar->NoEntrySpace = false;
    // A trial placement, just to learn in which row and column the reader ends up inside the side
    // tree.
    NebenRoot->Scale({nrx, nry});
    rx2 = LokalVar ? LokalVar->where.X - 10 : 0;
    ry2 = LokalVar ? LokalVar->where.Y : 0;
    sx = std::max(nx, ex);
    // With ey 2, ny 3, nry 4 and the reader in row 1 this gives 2 + 3 + 4 - 1 + 1 = 9 rows, and su
    // is 4.
    sy = std::max(ry2, ey) + ny + nry - ry2 + 1;
    su = nry - ry2 + 1;
    KeepSize(sx, sy, su);
}

void TVerzweig::Scale(TPoint t) {
    where = {t.X, t.Y + ry2 - nry - 1};
    if (nextk) nextk->Scale({t.X, where.Y - ry2});
    if (entry) entry->Scale(where);
    // Puts the reader in the row of the branch point. Continuing the example, t.Y 9 gives where.Y
    // 5; the side tree is placed at row 8 instead of 4, which moves its reader from row 1 to 5.
    NebenRoot->Scale({where.X + nrx, nry + where.Y - ry2});
    // The reader is brought to the branch point by connections filling the gap.
    while (LokalVar && LokalVar->where.X > where.X && LokalVar->pred && LokalVar->IsEntryOfPred()) {
        auto* conn = new TVerbindung(FDar);
        LokalVar->pred->Inject(conn);
        // Each connection covers ten columns. A reader at 60 and a branch point at 30 give three,
        // at 50, 40 and 30.
        LokalVar->where.X -= 10;
        conn->where = LokalVar->where;
    }
}

void TVerzweig::Male() {
    if (nextk) nextk->Male();
    if (entry) entry->Male();
    NebenRoot->Male();
    SetColor();
    // Painted last, so the branch point overwrites the line cells drawn by the parts around it.
    PaintBranchPoint(static_cast<uint8_t>(farbe | LineArt));
}

void TVerzweig::FupWatch(bool nachVke) {
    TComp::FupWatch(nachVke);
    NebenRoot->FupWatch(false);
    PaintBranchPoint(static_cast<uint8_t>(clBlack | LineArt));
}

void TVerzweig::PaintBranchPoint(uint8_t c) {
    if (where.X < 1 || where.Y < 0) return;
    const bool topBranch = !nextk || nextk->typ != TCompTyp::verzw;
    // The branch without another one after it is the top of the chain and gets the first shape,
    // even when it stands alone. The one hanging on the parent's entry closes the chain, and those
    // between get the third shape.
    const uint8_t code = topBranch ? 194 : IsEntryOfPred() ? 192 : 195;
    PaintRow(where.Y, where.X - 1, std::array<uint8_t, 2>{code, 196}, c);
    // Fills the gap down to the previous branch: from row 3 to row 7 it paints rows 4 to 6.
    if (pred && pred->typ == TCompTyp::verzw)
        for (int32_t r = where.Y + 1; r < pred->where.Y; ++r) PaintRow(r, where.X - 1, std::array<uint8_t, 1>{179}, c);
}

// The side tree is a separate tree that the base class does not visit. An operation meant for all
// nodes has to be forwarded to it, as here and in Dump, Check and AddToList.
void TVerzweig::Klickt(TPoint t) {
    TComp::Klickt(t);
    NebenRoot->Klickt(t);
}

void TVerzweig::Schreibe() {
    // Only the first branch of a chain takes a fresh bit and gives it to the rest; the others must
    // keep it, or their readers would use different bits.
    if (IsEntryOfPred()) NewKenn(NextHilfsVar());
    if (entry) SchreibeEntry(false);
    if (nextk) {
        nextk->Schreibe();
    } else {
        // The last branch of the chain writes the one assignment. The side trees follow it,
        // because they read the bit.
        NewFupLine(gl_tok, Komm, Lbl);
        SetLineOperand(SymbolOnly(LocalName()));
    }
    NebenRoot->Schreibe();
}

void TVerzweig::Simplify() {
    TComp::Simplify();
    NebenRoot->Simplify();
    TComp* parent = pred;
    // Only a branch standing alone directly below the outermost root is removed; one with
    // followers still shares its bit with them.
    if (!parent || parent->typ != TCompTyp::Kreuz || parent->pred || !IsEntryOfPred() || nextk) return;
    if (LokalVar && entry) {
        // A single use: the reader takes the expression, the root the side tree.
        TComp* expr = entry;
        expr->LoosePred();
        ReplaceNode(LokalVar, expr);
        // The reader has been replaced, so the pointer must not be used any more.
        LokalVar = nullptr;
        TComp* side = NebenRoot->entry;
        if (side) side->LoosePred();
        ReplaceNode(this, side);
        return;
    }
    // Nothing reads the bit and the side tree is empty, so the branch becomes a plain assignment
    // to its variable and keeps its comment and label.
    if (!LokalVar && !NebenRoot->entry && !parent->nextk) {
        auto* g = new TGleich(FDar, '=');
        g->Komm = Komm;
        g->Lbl = Lbl;
        g->ExchNext(new TBlatt(FDar, FSyms));
        TComp* expr = entry;
        if (expr) expr->LoosePred();
        g->ExchEntry(expr);
        ReplaceNode(this, g);
    }
}

void TVerzweig::Dump(std::string& out) {
    out += "NEBENROOT\n" + DumpTree(NebenRoot) + "END NEBENROOT\n";
    TComp::Dump(out);
}

void TVerzweig::CheckGleichs() {
    if (NebenRoot->entry && NebenRoot->entry->typ == TCompTyp::Gleich) NebenRoot->entry->CheckGleichs();
    if (nextk) nextk->CheckGleichs();
}

bool TVerzweig::Check() {
    const bool own = TComp::Check();
    // The side tree is called first, so it is checked even when this part has already failed.
    return NebenRoot->Check() && own;
}

void TVerzweig::AddToList(std::vector<TComp*>& l) {
    TComp::AddToList(l);
    NebenRoot->AddToList(l);
}
