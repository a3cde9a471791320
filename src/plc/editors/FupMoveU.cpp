/*
 * Implements the box elements of an FBD/LAD network: EN and ENO, moves and conversions,
 * comparisons, arithmetic, block calls, network labels, jump outputs and the opening of a data
 * block. While a network is read, its STL lines arrive through Put; TLoad::Put turns a chain of
 * loads into a box, whose own Put then takes the lines that close it and records the progress in
 * Status for Check. Drawing needs a strict order, because the size pass (Space or KopSpc) stores
 * extents that the placing pass (Scale or KopScale) and then painting rely on. Schreibe turns the
 * tree back into STL lines.
 */
#include "plc/editors/FupMoveU.h"

#include "core/ErrorNumbers.h"
#include "core/MessageBoxes.h"
#include "core/TextUtils.h"
#include "plc/editors/FupFlipFlopU.h"
#include "plc/editors/FupGleichU.h"
#include "plc/editors/FupVerbU.h"
#include "plc/blocks/S7DLQueries.h"
#include "plc/blocks/S7DeklaB.h"
#include "plc/types/LetterSet.h"
#include "plc/types/OperandText.h"

#include <algorithm>

namespace {

// Character codes of single-line frame pieces. TeeL has its arm on the left and TeeR on the right,
// so a box edge shows TeeL where a line arrives and TeeR where one leaves, while a separator
// inside a frame runs from TeeR to TeeL.
constexpr uint8_t H = 196, V = 179, TL = 218, TR = 191, BL = 192, BR = 217, TeeL = 180, TeeR = 195;

// A null node or a node that is not a leaf gives an empty text, so comparing the result with an
// operand name such as OV fails without a separate null test.
std::string LeafText(const TComp* c) {
    return c && c->IsLeaf() ? OperandText(static_cast<const TBlatt*>(c)->FName) : std::string();
}

// A row of n cells: `first`, n - 2 times `fill`, `last`.
std::string FrameRow(uint8_t first, uint8_t fill, uint8_t last, int32_t n) {
    // The width is raised to at least 2, so that front and back are different cells and a negative
    // n cannot become a huge size. FrameRow(TL, H, TR, 10) gives a corner, eight line cells and a
    // corner.
    std::string s(static_cast<std::size_t>(std::max(n, 2)), static_cast<char>(fill));
    s.front() = static_cast<char>(first);
    s.back() = static_cast<char>(last);
    return s;
}

// A row that starts above or left of the grid is dropped whole; it is not clipped to its visible
// part.
void Row(int32_t row, int32_t col, const std::string& codes, uint8_t colour) {
    if (row < 0 || col < 0) return;
    MoveStr(row, col, codes, colour);
}

// Keeps the low three colour bits, so a caption inside a frame takes the frame's colour without
// the flags above them.
uint8_t Plain(uint8_t frame) { return static_cast<uint8_t>(frame & 7); }

// The line that is the AND or BR line of a pattern: a not negated member at depth 0 whose
// input is the leaf `text`.
bool IsQueryOf(const TComp* p, int32_t level, const std::string& text, bool negated) {
    // `negated` selects the polarity: true for the overflow query, false for the BR query. The
    // nextk test rejects a member that has further logic joined to it, because the boxes delete a
    // matched line and that logic would be lost with it.
    return p->IsLogic() && level == 0 && p->neg == negated && !p->nextk && LeafText(p->entry) == text;
}

// A line with a label does not match: the boxes keep just the Komm of a SET, SAVE or CLR line they
// take in, so its label would disappear.
bool IsBinOf(const TComp* p, TCom tok) {
    return p->typ == TCompTyp::Bin && static_cast<const TBin*>(p)->Tok == tok && p->Lbl.empty();
}

// Matches NOP 0 but not NOP with another argument. This line closes a box that stands directly
// under the root, where nothing uses its ENO.
bool IsNopLine(const TComp* p) {
    return p->typ == TCompTyp::dummy && static_cast<const TDummyC*>(p)->ComToken == NOP_tok &&
           static_cast<const TDummyC*>(p)->ArguToken == "0";
}

// The root, or an open-DB box standing in front of the rest of its network.
bool IsRootLike(const TComp* c) { return !c || c->typ == TCompTyp::Kreuz || c->typ == TCompTyp::AufDB; }

// The kinds that may take the output of a finished box as their input. A verzw node is not among
// them; the boxes that accept one test for it separately.
bool IsConsumerKind(TCompTyp t) {
    return t == TCompTyp::Gleich || t == TCompTyp::Flip || t == TCompTyp::Zeit || t == TCompTyp::Zaehl ||
           t == TCompTyp::Jump || t == TCompTyp::FupJmp;
}

// Follows entry links alone and gives null when the chain ends before a leaf, so the result may be
// null.
TComp* FirstLeaf(TComp* c) {
    while (c && !c->IsLeaf()) c = c->entry;
    return c;
}

}  // namespace

// Commands with one operand and one result, which is why a TMove with its single In and Out
// represents them. MoveTok is not in the list, and callers that also want plain moves test for it
// themselves.
bool IsUnaryCommand(TCom c) {
    switch (c) {
    case ABS_tok: case NEGRtok: case BTI__tok: case BTD__tok: case DTR__tok: case ITD__tok: case ITB__tok:
    case DTB__tok: case RND__tok: case RNDm_tok: case RNDp_tok: case TRUNCtok: case INVItok: case INVDtok:
    case NEGItok: case NEGDtok: case iTR__tok: return true;
    default: return false;
    }
}

// Arithmetic commands whose box may be closed by lines starting with a negated query of the OV
// status bit; TCompute::Put accepts that query for these commands alone.
bool IsOverflowCommand(TCom c) {
    switch (c) {
    case pI_tok: case mI_tok: case xI_tok: case dI_tok: case pD_tok: case mD_tok: case xD_tok: case dD_tok:
    case pR_tok: case mR_tok: case xR_tok: case dR_tok: case pLR_tok: case mLR_tok: case xLR_tok: case dLR_tok:
        return true;
    default: return false;
    }
}

// For these commands the second input pin is a shift count called N, and the two loads stand in
// reverse order compared with arithmetic.
bool IsShiftCommand(TCom c) {
    switch (c) {
    case SLW_tok: case SLD_tok: case SRW_tok: case SRD_tok: case SSI_tok: case SSD_tok: case RLD_tok: case RRD_tok:
        return true;
    default: return false;
    }
}

// Six relations for each of three number types, which CompareTyp maps to IntTyp, DIntTyp and
// RealTyp.
bool IsCompareCommand(TCom c) {
    switch (c) {
    case gI_tok: case ggItok: case kI_tok: case kgItok: case glItok: case ugItok:
    case gD_tok: case ggDtok: case kD_tok: case kgDtok: case glDtok: case ugDtok:
    case gR_tok: case ggRtok: case kR_tok: case kgRtok: case glRtok: case ugRtok: return true;
    default: return false;
    }
}

bool IsComputeCommand(TCom c) {
    switch (c) {
    case UW_tok: case OW_tok: case XOWtok: case UD_tok: case OD_tok: case XODtok: return true;
    // This case must stay explicit, because the default branch would accept the command through
    // IsShiftCommand.
    case SSD_tok: return false;  // it has no box
    default: return IsOverflowCommand(c) || IsShiftCommand(c);
    }
}

// ---- EN -----------------------------------------------------------------------------------------

TJump::TJump(TDar aDar, TCom aJTyp, std::string_view aZiel) : TComp(aDar), Sprung(aZiel.substr(0, 4)), JTyp(aJTyp) {
    // The target is cut to four characters, the longest label the editor accepts. The jump has no
    // width of its own, since its EN mark is painted onto the left edge of the box it belongs to.
    typ = TCompTyp::Jump;
    XSize = 0;
    YSize = 1;
}

// Creates a jump whose input is a placeholder, so EN can be drawn and selected although
// HasCondition is false. With noLine, jump and leaf are marked as coming from no STL line, which
// keeps comments and labels of read lines off them.
TJump* TJump::CreateMitBlatt(TDar aDar, TCom aJTyp, std::string_view aZiel, bool noLine) {
    auto* j = new TJump(aDar, aJTyp, aZiel);
    TBlatt* leaf = NewPlaceholderLeaf(aDar);
    if (noLine) {
        j->Komm = NoLine;
        leaf->Komm = NoLine;
        j->Lbl.clear();
        leaf->Lbl.clear();
    }
    j->ExchEntry(leaf);
    return j;
}

// A placeholder leaf counts as no condition. Sizes, painting, writing and inserting all branch on
// this, so an operand that should count must replace the placeholder.
bool TJump::HasCondition() { return entry && !IsTempBlatt(entry); }

void TJump::Space(int32_t& sx, int32_t& sy, int32_t& su) {
    TComp::Space(sx, sy, su);
    // TListBaseComp::Scale reads UGesamt as the rows the EN logic needs below its own row before
    // the first input pin may follow.
    UGesamt = su;
}

void TJump::PaintEN(uint8_t colour) {
    if (where.X < 0 || where.Y < 0) return;
    // A negated EN shows 'o' in place of the tee. The cell lies on the box's left edge, so the box
    // must paint its frame first or it would cover the mark.
    PaintRow(where.Y, where.X, std::array<uint8_t, 1>{static_cast<uint8_t>(neg ? 'o' : TeeL)},
             static_cast<uint8_t>(colour | LineArt));
    MoveStr(where.Y, where.X + 1, "EN", colour);
}

void TJump::Male() {
    SetColor();
    PaintEN(farbe);
    if (entry) entry->Male();
}

void TJump::FupWatch(bool) {
    PaintEN(clBlack);
    if (entry) entry->FupWatch(false);
}

void TJump::KopSpc(int32_t& sx, int32_t& sy, int32_t& su) {
    // Without a condition EN still takes one column of 11 cells in one row, leaving room for the
    // line from the power rail to the box.
    sx = 11;
    sy = 1;
    su = 0;
    if (HasCondition()) {
        entry->KopSpc(sx, sy, su);
        sy = std::max(sy, 1);
    }
    KeepSize(sx, sy, su);
}

void TJump::KopScale(TRec t) {
    where = {t.x2, t.y};
    // Here ex becomes the left end of the EN line for KopMal. The box passes its own left edge as
    // x2, and that column becomes where.X.
    ex = t.x;
    if (HasCondition()) entry->KopScale({t.x, t.y, t.x2, t.y2});
}

void TJump::KopMal() {
    SetColor();
    const auto art = static_cast<uint8_t>(farbe | LineArt);
    // The line starts at the left end when EN is empty and behind the drawn condition otherwise.
    // For an empty EN at column 0 and a box at column 12, column 0 becomes a piece of the rail and
    // cells 1 to 11 become the line.
    int32_t from = ex;
    if (HasCondition()) {
        entry->KopMal();
        from = ex + Xs;
    } else if (ex == 0) {
        PutCell(where.Y, 0, LineUp | LineDown | LineRight, art);
    }
    // The EN line reaches the box.
    for (int32_t c = std::max(from, 1); c < where.X; ++c) PutCell(where.Y, c, LineLeft | LineRight, art);
    PaintEN(farbe);
}

bool TJump::KopWatch(bool vorVke) {
    // An empty EN passes the incoming power flow through unchanged, as a plain wire does.
    const bool out = HasCondition() ? entry->KopWatch(vorVke) : vorVke;
    PaintEN(clBlack);
    return out;
}

void TJump::Schreibe() {
    // Without a condition no line is written and the target is cleared, so the box's closing line
    // is not left with a label from an earlier writing.
    NoJump = !HasCondition();
    if (NoJump) {
        Sprung.clear();
        return;
    }
    if (entry->IsLeaf()) {
        auto* b = static_cast<TBlatt*>(entry);
        // A single operand becomes one U or UN line. The line has to exist before the leaf writes,
        // because the leaf supplies the operand for it.
        NewFupLine(neg ? un_tok : u__tok, b->Komm, b->Lbl);
        b->Schreibe();
    } else if ((entry->typ == TCompTyp::CompA || entry->typ == TCompTyp::Move || entry->typ == TCompTyp::CompU) &&
               !neg) {
        // A comparison or the BR line of a box gives the condition by itself.
        entry->Schreibe();
    } else {
        SchreibeEntry(true);
    }
    NewFupLine(JTyp, Komm, Lbl);
    // A new label is drawn each time the jump is written. The box has to write EN before its
    // closing line, because that line carries the label this jump leads to.
    Sprung = NewFupLabel().substr(0, 4);
    SetLineSprungziel(Sprung);
}

// While reading, a jump can be followed by a load, which begins a move or compute box, or by a
// block call. Other lines are refused, as is a jump that is not the entry of its parent.
bool TJump::Put(TComp* p, int32_t) {
    if (!pred || pred->entry != this) return false;
    if (p->typ == TCompTyp::Load) {
        pred->InjectEN(p);
        return true;
    }
    if (p->typ == TCompTyp::FBCall) {
        // This jump becomes the call's EN.
        p->ExchEntry(nullptr);
        // The call was constructed with a placeholder EN. That one is removed first, so that
        // Inject can hang this jump in the free place.
        pred->Inject(p);
        return true;
    }
    return false;
}

bool TJump::Check() {
    // A jump directly under the root, or under an open-DB box, has no box that it could skip, so
    // the network is refused.
    if (IsRootLike(pred)) return false;
    return TComp::Check();
}

bool TJump::BlattTypOkE(TOpt t, int32_t& errNo) {
    errNo = 0;
    if (IsBitOperand(t)) return true;
    errNo = 620;
    return false;
}

// An empty EN takes an operand or logic in place of its placeholder. An EN with a condition
// refuses a bare operand, so existing logic is not overwritten by accident; other elements are
// built around or in front of it.
bool TJump::Insert(TComp* p) {
    auto& f = Fup();
    if (!HasCondition()) {
        if (!p->IsLeaf() && !p->IsLogic()) return false;
        if (p->IsLogic()) {
            // DoubleAndExchEntry joins the new logic with the present input, so a missing input is
            // first filled with a placeholder.
            if (!entry) ExchEntry(NewPlaceholderLeaf(FDar));
            return DoubleAndExchEntry(p);
        }
        ExchEntry(p);
        f.FupCursor = p;
        return true;
    }
    if (p->IsLeaf()) return false;
    if (p->IsLogic()) return DoubleAndExchEntry(p);
    switch (p->typ) {
    case TCompTyp::Verbind:
    case TCompTyp::ctZwischen:
    case TCompTyp::PFlanke:
    case TCompTyp::NFlanke:
    case TCompTyp::KopNot:
        // These elements go between the jump and its condition, so they act on the result of the
        // whole condition.
        Inject(p);
        f.FupCursor = p;
        return true;
    case TCompTyp::Pfeil: {
        // A branch parallel to the EN logic: an AND box takes the logic, the arrow opens the
        // second branch beside it.
        auto* k = new TKnoten(FDar, TCompTyp::Und);
        Inject(k);
        return k->Insert(p);
    }
    case TCompTyp::Move:
    case TCompTyp::CompU:
    case TCompTyp::FBCall: {
        auto* box = static_cast<TBoxBase*>(p);
        TJump* en = box->EN();
        if (!en) return false;
        // A box inserted into the EN path takes over the old condition as its own EN and becomes
        // the condition here. The condition is detached first, so that filling this entry with the
        // new box does not touch it.
        TComp* in = entry;
        in->LoosePred();
        en->ExchEntry(in);
        ExchEntry(p);
        f.FupCursor = p->nextk ? p->nextk : p;
        return true;
    }
    case TCompTyp::CompA:
        // A comparison has no EN that could take over existing logic, so it may replace a single
        // operand but not a larger condition.
        if (!entry->IsLeaf()) {
            ErrorBox(ErrorNumberText(11900), 11900);
            return false;
        }
        ExchEntry(p);
        f.FupCursor = p;
        return true;
    default: return false;
    }
}

bool TJump::Delete() {
    // The jump itself stays, because the box needs its EN; the condition gives way to a
    // placeholder and the label is dropped.
    ExchEntry(NewPlaceholderLeaf(FDar));
    Sprung.clear();
    return true;
}

// ---- ENO ----------------------------------------------------------------------------------------

TENO::TENO(TDar aDar, TComp* aPred) : TComp(aDar) {
    typ = TCompTyp::ENO;
    XSize = 0;
    // The link to the box is set by hand, because the ENO hangs in neither entry nor nextk.
    // TBoxBase therefore deletes it itself, and the boxes add it to their traversals explicitly.
    pred = aPred;
}

// A box passes the column just right of its frame, and where.X lies one further. For a frame in
// columns 12 to 21 it passes 22 and where.X becomes 23, so the letters at where.X - 5 start in
// column 18 and the tee at where.X - 2 hits the right edge, 21.
void TENO::KopScale(TRec t) { where = {t.x + 1, t.y}; }

namespace {
// Whether the ENO line needs no line of its own: the box stands under the root or its
// consumer takes the box's output in the same column.
bool EnoEndsAtBox(const TENO& eno) {
    // A consumer at most one column further right touches the box, so just the tee and a joining
    // half line are drawn; a farther one needs the long line.
    const TComp* box = eno.pred;
    const TComp* q = box ? box->pred : nullptr;
    return IsRootLike(q) || q->typ == TCompTyp::Pfeil || q->where.X <= eno.where.X + 1;
}
bool UnderRootBox(const TENO& eno) { return IsRootLike(eno.pred ? eno.pred->pred : nullptr); }
}  // namespace

void TENO::KopMal() {
    SetColor();
    // The letters begin five cells left of where.X, so a smaller column would put them outside the
    // grid.
    if (where.X < 5 || where.Y < 0) return;
    const auto art = static_cast<uint8_t>(farbe | LineArt);
    MoveStr(where.Y, where.X - 5, "ENO", farbe);
    if (EnoEndsAtBox(*this)) {
        PaintRow(where.Y, where.X - 2, std::array<uint8_t, 1>{TeeR}, art);
        if (!UnderRootBox(*this)) PutCell(where.Y, where.X - 1, LineLeft, art);
        return;
    }
    // With where.X at 23 this covers the tee in column 21 and the line in columns 22 to 32; the
    // half cell that follows ends it in column 33.
    Row(where.Y, where.X - 2, FrameRow(TeeR, H, H, 12), art);
    PutCell(where.Y, where.X + 10, LineLeft, art);
}

// Only the state is stored here; in FBD the box paints the ENO line together with its frame.
void TENO::FupWatch(bool nachVke) { Watched = nachVke; }

// Paints the line in the colour of the flow and returns that flow unchanged, so a box can return
// this call's result as its own output.
bool TENO::KopWatch(bool vorVke) {
    Watched = vorVke;
    if (where.X < 5 || where.Y < 0) return vorVke;
    const uint8_t art = KopFlowColour(vorVke);
    MoveStr(where.Y, where.X - 5, "ENO", clBlack);
    if (EnoEndsAtBox(*this)) {
        PaintRow(where.Y, where.X - 2, std::array<uint8_t, 1>{TeeR}, art);
        if (!UnderRootBox(*this)) PutCell(where.Y, where.X - 1, LineLeft, art);
        return vorVke;
    }
    Row(where.Y, where.X - 2, FrameRow(TeeR, H, H, 12), art);
    PutCell(where.Y, where.X + 10, LineLeft, art);
    return vorVke;
}

void TENO::Klickt(TPoint t) {
    // In FBD where.X is the first column behind the box. With a box in columns 20 to 29 the range
    // is 26 to 30, that is the letters ENO, the right edge and the first line cell.
    if (t.Y == where.Y && t.X >= where.X - 4 && t.X <= where.X) Fup().FupCursor = this;
}

void TENO::KopKlickt(TPoint t) {
    // Under the root the ENO leads nowhere, so it cannot be selected in LAD.
    if (EnoEndsAtBox(*this) && pred && IsRootLike(pred->pred)) return;
    Klickt(t);
}

void TENO::NegProc() {
    // Negating the ENO is left to the node that consumes the box's output.
    if (pred && pred->pred) pred->pred->NegProc();
}

// What is inserted at the ENO is placed between the box and its consumer. This requires the box to
// be the consumer's entry; a box in another position is refused.
bool TENO::Insert(TComp* p) {
    auto& f = Fup();
    TComp* box = pred;
    TComp* q = box ? box->pred : nullptr;
    if (!box || !q || q->entry != box) return false;
    if (p->IsLogic()) return q->DoubleAndExchEntry(p);
    switch (p->typ) {
    case TCompTyp::Gleich:
        // An assignment may follow the ENO only when the box still stands directly under the root.
        // If it brings no operand it gets an empty leaf, so that the cursor has a place to go.
        if (q->typ != TCompTyp::Kreuz) return false;
        q->Inject(p);
        if (!p->nextk) p->ExchNext(new TBlatt(FDar, TSyms{}));
        f.FupCursor = p->nextk;
        return true;
    case TCompTyp::Move:
    case TCompTyp::CompU: {
        TJump* en = static_cast<TBoxBase*>(p)->EN();
        if (!en) return false;
        // Boxes are chained through EN and ENO: the existing box becomes the condition of the new
        // box's EN, and the new box takes its place at the consumer. The old box is detached
        // before its place is refilled.
        box->LoosePred();
        en->ExchEntry(box);
        q->ExchEntry(p);
        // The cursor goes to the first operand to fill in: below the load of a move, or in the
        // first input pin of a compute box.
        f.FupCursor = FirstLeaf(p->typ == TCompTyp::Move ? p->nextk : static_cast<TListBaseComp*>(p)->InList[0]);
        return true;
    }
    case TCompTyp::CompA: ErrorBox(ErrorNumberText(11900), 11900); return false;
    case TCompTyp::Zeit:
    case TCompTyp::Zaehl:
        // The box becomes the start input of the timer or counter, which then takes the box's
        // former place.
        box->LoosePred();
        p->ExchEntry(box);
        q->ExchEntry(p);
        f.FupCursor = p->nextk;
        return true;
    default: return false;
    }
}

// ---- SET, SAVE, CLR -----------------------------------------------------------------------------

TBin::TBin(TDar aDar, TCom aTok) : TComp(aDar), Tok(aTok) { typ = TCompTyp::Bin; }

// ---- what the boxes share -----------------------------------------------------------------------

TBoxBase::TBoxBase(TDar aDar) : TComp(aDar) { ENO = new TENO(aDar, this); }

TBoxBase::~TBoxBase() {
    // The link back is cleared before the delete, so that the ENO's destructor does not reach into
    // a box that is already being destroyed.
    ENO->pred = nullptr;
    delete ENO;
}

// Writes one of two endings. Under the root a NOP 0 merely gives the EN jump a line to land on;
// otherwise the box's success is saved to BR and queried again for the consumer. Put must meet the
// same order when the lines are read back.
void TBoxBase::WriteEnoLines(bool overflowLine, int32_t firstKomm, const TLbl& firstLbl, int32_t saveKomm,
                             const TLbl& saveLbl, int32_t clrKomm, const TLbl& clrLbl, int32_t bieKomm) {
    const TLbl label = JumpLabel();
    if (UnderRoot()) {
        WriteNopLine(bieKomm, label);
        return;
    }
    auto withOperand = [](TCom tok, int32_t komm, const TLbl& lbl, const std::string& operand, const char* comment) {
        NewFupLine(tok, komm, lbl);
        TSyms s;
        s.FSym = operand;
        SetLineOperand(s);
        // The explanatory text is added only to a line that did not come from a read one, so a
        // user's own comment is kept.
        if (komm == NoLine && Fup().FupLine) Fup().FupLine->K = comment;
    };
    if (overflowLine)
        withOperand(un_tok, firstKomm, firstLbl, "OV", "Überlauf Statusbit");
    else
        NewFupLine(SETtok, firstKomm, firstLbl);
    NewFupLine(SAVETok, saveKomm, saveLbl);
    // SAVE has just copied the RLO to BR, and CLR ends that logic string so the following query
    // starts a new one. The label stands on the query: both the skipped and the executed box
    // arrive there, and SPBNB leaves 0 in BR when it jumps.
    NewFupLine(CLRtok, clrKomm, clrLbl);
    withOperand(u__tok, bieKomm, label, BrName(), "BInärErgebnis");
}

// Reads the box's state from the watch entry of its closing line and gives false when there is no
// watch data or the line number is out of range. A comparison is judged by the RLO of its line,
// the other boxes by the value of the queried operand.
bool TBoxBase::WatchVal() {
    const int32_t line = EnoLine();
    const TWatch* arr = Fup().FupWatchArr;
    if (!arr || line == NoLine || line < 0 || line >= kWatchEntries) return false;
    if (typ == TCompTyp::CompA) return WatchGet(arr[line].VKE);
    return WatchGet(arr[line].Val) == vTrue;
}

// At bracket level 0 the consumer is placed between the box and its parent. At other levels the
// line belongs to logic still open in front of EN, so it goes there, less the brackets opened at
// the box itself.
bool TBoxBase::PutConsumer(TComp* p, int32_t level) {
    if (level == 0) {
        if (!pred || pred->entry != this) return false;
        pred->Inject(p);
        return true;
    }
    TJump* en = EN();
    return en && en->Put(p, level - klammer);
}

// Removes the box but keeps the logic in front of its EN, which moves up to the parent. Without
// such logic the parent's input is replaced by nothing.
bool TBoxBase::Delete() {
    TComp* parent = pred;
    if (!parent || parent->entry != this) return false;
    TComp* logic = nullptr;
    bool negEN = false;
    if (TJump* en = EN(); en && en->HasCondition() && typ != TCompTyp::CompA) {
        logic = en->entry;
        negEN = en->neg;
        // The logic must be detached before ReplaceNode destroys the box, otherwise it would be
        // destroyed along with it.
        logic->LoosePred();
    }
    const bool gleich = parent->typ == TCompTyp::Gleich;
    // This destroys the current object. From here on only locals and the parent may be used, which
    // is why the display mode is taken from parent->FDar.
    ReplaceNode(this, logic);
    if (logic && gleich && logic->IsLeaf()) {
        // A single operand in front of an assignment needs an AND box around it, and this box
        // takes over the negation of EN. In the other cases the negation is moved to the parent.
        auto* m = new TKnoten(parent->FDar, TCompTyp::Und);
        m->neg = negEN;
        parent->Inject(m);
    } else if (negEN) {
        parent->neg = !parent->neg;
    }
    Fup().FupCursor = parent;
    return true;
}

bool TBoxBase::Insert(TComp* p) {
    // A move box hands an insertion to its EN jump, so branches are possible there. The other
    // boxes refuse the branch arrow with error 926.
    if (TJump* en = EN(); en && typ == TCompTyp::Move) return en->Insert(p);
    if (p->typ == TCompTyp::Pfeil) {
        Fup().FupError = 926;
        return false;
    }
    return TComp::Insert(p);
}

// ---- move and unary boxes -----------------------------------------------------------------------

TMove::TMove(TDar aDar, TCom aComTok, TJump* aJump) : TBoxBase(aDar), Tok(aComTok) {
    typ = TCompTyp::Move;
    YSize = 5;
    USize = 1;
    // In LAD the width includes one cell beside the frame, which is 10 cells wide in both
    // displays.
    XSize = aDar == ndKOP ? 11 : 10;
    if (aJump) ExchEntry(aJump);
}

TMove::~TMove() {
    // The target hangs in neither entry nor nextk, so the box has to delete it itself.
    if (Ziel) {
        Ziel->pred = nullptr;
        delete Ziel;
    }
}

// The box owns its target: the previous one is destroyed before the new one is linked, so t has to
// be a different node. Passing null just removes the target.
void TMove::SetZiel(TTrans* t) {
    if (Ziel) {
        Ziel->pred = nullptr;
        delete Ziel;
    }
    Ziel = t;
    if (t) {
        t->LoosePred();
        t->pred = this;
    }
}

// The type by which the operand of the input load is checked: real for absolute value and
// rounding, double word for commands such as NEGD, and ByteTyp for a plain move and the rest.
TParaTypI TMove::GiveLoadTyp() const {
    switch (Tok) {
    case ABS_tok: case NEGRtok: case RND__tok: case RNDm_tok: case RNDp_tok: case TRUNCtok: case LABStok:
    case NEGLRtok: case LRND__tok: case LRNDm_tok: case LRNDp_tok: case LTRUNCtok: return RealTyp;
    case DTB__tok: case INVDtok: case NEGDtok: return DWordTyp;
    default: return ByteTyp;
    }
}

std::string TMove::BoxName() const {
    // Takes the first word of the command, cut to four characters and centred, because the frame
    // reserves four cells for the name from its fourth column on.
    const std::string word = FirstWord(ComToStr(Tok));
    return CentreText(word.substr(0, 4), 4).substr(0, 4);
}

void TMove::Space(int32_t& sx, int32_t& sy, int32_t& su) {
    ENSpace();
    ZMx = 10;
    int32_t zx = 0, zy = 0, zu = 0;
    if (Ziel) Ziel->Space(zx, zy, zu);
    sx = std::max(nx, ex) + XSize + 10;
    // The EN row and the In row lie YSize - 3 rows apart, so the box grows with the rows below EN
    // and those above the input. With ny 4 and eu 1 it becomes 8 high, and the rows are 5 apart; 5
    // is the least height.
    YSize = std::max(ny + eu + 3, 5);
    sy = std::max({YSize, YSize + ey - 3, YSize + zy - 3});
    su = std::max(nu, USize);
    KeepSize(sx, sy, su);
}

// The given point is where the output line ends, so the box is placed to its left. For t.X = 40
// the frame takes columns 20 to 29 and the ENO line columns 30 to 39.
void TMove::Scale(TPoint t) {
    where = {t.X - XSize - ZMx, t.Y};
    if (entry) entry->Scale({where.X, where.Y - YSize + 3});
    if (nextk) nextk->Scale(where);
    if (Ziel) Ziel->Scale({where.X + XSize, where.Y - YSize + 3});
    ENO->where = {where.X + XSize, where.Y};
}

void TMove::Paint(uint8_t frame, uint8_t eno) {
    const int32_t X = where.X, t = where.Y - YSize + 1;
    // A negative position means that the sizes and positions do not fit together, and painting
    // stops with an exception instead of drawing a damaged box.
    if (X < 0 || t < 0) throw ENirvana("#150105_0500  TMove Interner Fehler");
    Row(t, X, FrameRow(TL, H, TR, 10), frame);
    Row(t + 1, X, FrameRow(V, 32, V, 10), frame);
    MoveStr(t + 1, X + 3, BoxName(), Plain(frame));
    Row(t + 2, X, FrameRow(V, 32, TeeR, 10), frame);
    MoveStr(t + 2, X + 6, "Out", Plain(frame));
    for (int32_t r = t + 3; r < where.Y; ++r) Row(r, X, FrameRow(V, 32, V, 10), frame);
    Row(where.Y, X, FrameRow(TeeL, 32, TeeR, 10), frame);
    MoveStr(where.Y, X + 1, "In", Plain(frame));
    MoveStr(where.Y, X + 6, "ENO", Plain(frame));
    if (!UnderRoot()) Row(where.Y, X + 10, std::string(10, static_cast<char>(H)), eno);
    Row(where.Y + 1, X, FrameRow(BL, H, BR, 10), frame);
}

void TMove::Male() {
    const uint8_t c = LineColour();
    // The frame is painted before the children, because EN, the load and the transfer draw their
    // connections over its edges.
    Paint(c, c);
    if (entry) entry->Male();
    if (nextk) nextk->Male();
    if (Ziel) Ziel->Male();
}

void TMove::FupWatch(bool nachVke) {
    const bool on = WatchVal();
    Paint(FupSignalColour(false), FupSignalColour(on));
    // Starts on the box's right edge, one cell before the line, so that the tee is coloured
    // together with the line.
    if (!UnderRoot()) Row(where.Y, where.X + 9, FrameRow(TeeR, H, H, 11), on ? clGreen | LineArt : clGrey | LineArt);
    if (entry) entry->FupWatch(false);
    if (nextk) nextk->FupWatch(nachVke);
    if (Ziel) Ziel->FupWatch(true);
    ENO->FupWatch(on);
}

void TMove::KopSpc(int32_t& sx, int32_t& sy, int32_t& su) {
    ENKopSpc();
    int32_t zx = 0, zy = 0, zu = 0;
    if (Ziel) Ziel->KopSpc(zx, zy, zu);
    // In LAD YSize is not the height of the frame but the distance from the EN row to the row with
    // In and Out; KopScale and KopPaint both count on this meaning.
    YSize = eu + ny;
    sx = ex + zx + 11;
    // At least two rows are needed above the EN row, for the frame's top and the box name.
    sy = std::max({ey, 2, zy});
    su = YSize + 1;
    Xs = std::max(nx, ex);
    sx = Xs + zx + 11;
    Ys = 0;
    Us = su;
}

void TMove::KopScale(TRec t) {
    where = {t.x + Xs + 1, t.y};
    if (entry) entry->KopScale(MakeRec(t.x, t.y, where.X, 0));
    // The load is aligned to the right so that it ends at the box even when the EN logic is wider
    // than the load.
    if (nextk) nextk->KopScale(MakeRec(where.X - nx - 2, where.Y + YSize, where.X, 0));
    if (Ziel) Ziel->KopScale(MakeRec(where.X + 10, where.Y + YSize, 0, 0));
    ENO->KopScale(MakeRec(where.X + 10, where.Y, 0, 0));
}

void TMove::KopPaint(uint8_t frame) {
    const int32_t X = where.X, Y = where.Y;
    // The frame reaches two rows above the EN row, and one cell left of the box is needed for
    // joining the incoming line, hence the lower limits 1 and 2.
    if (X < 1 || Y < 2) throw ENirvana("#150105_0501  TMove Interner Fehler");
    Row(Y - 2, X, FrameRow(TL, H, TR, 10), frame);
    Row(Y - 1, X, FrameRow(V, 32, V, 10), frame);
    MoveStr(Y - 1, X + 3, BoxName(), Plain(frame));
    Row(Y, X, FrameRow(TeeL, 32, V, 10), frame);
    MoveStr(Y, X + 1, "EN", Plain(frame));
    for (int32_t r = Y + 1; r < Y + YSize; ++r) Row(r, X, FrameRow(V, 32, V, 10), frame);
    Row(Y + YSize, X, FrameRow(TeeL, 32, TeeR, 10), frame);
    MoveStr(Y + YSize, X + 1, "In", Plain(frame));
    MoveStr(Y + YSize, X + 6, "Out", Plain(frame));
    Row(Y + YSize + 1, X, FrameRow(BL, H, BR, 10), frame);
    PutCell(Y, X - 1, LineRight, frame);
}

void TMove::KopMal() {
    SetColor();
    KopPaint(static_cast<uint8_t>(farbe | LineArt));
    if (entry) entry->KopMal();
    if (nextk) nextk->KopMal();
    if (Ziel) Ziel->KopMal();
    ENO->KopMal();
}

// The flow behind the box comes from the watched closing line and not from EN, since an enabled
// box can still report a failure. In and Out are painted as supplied in any case.
bool TMove::KopWatch(bool vorVke) {
    KopPaint(static_cast<uint8_t>(clBlack | LineArt));
    if (entry) entry->KopWatch(vorVke);
    if (nextk) nextk->KopWatch(true);
    if (Ziel) Ziel->KopWatch(true);
    return ENO->KopWatch(WatchVal());
}

void TMove::Klickt(TPoint t) {
    auto& f = Fup();
    const int32_t top = where.Y - YSize + 1;
    if (t.X >= where.X && t.X <= where.X + XSize - 1 && t.Y >= top && t.Y <= where.Y + 1) {
        // The box selects itself first and the children are asked afterwards, so that a hit on one
        // of them replaces the box as the cursor.
        f.FupCursor = this;
        if (t.Y == where.Y && t.X >= where.X + 5) f.FupCursor = ENO;
    }
    if (entry) entry->Klickt(t);
    if (nextk) nextk->Klickt(t);
    if (Ziel) Ziel->Klickt(t);
    // The ENO line right of the box.
    ENO->Klickt(t);
}

void TMove::KopKlickt(TPoint t) {
    auto& f = Fup();
    if (entry) entry->KopKlickt(t);
    if (nextk && nextk->entry) nextk->entry->Klickt(t);
    if (Ziel) Ziel->Klickt(t);
    ENO->KopKlickt(t);
    // In LAD the children are asked first and the box last, so an ENO that was hit must be kept
    // here, because its letters lie inside the frame's area.
    if (f.FupCursor == ENO) return;
    if (t.X >= where.X && t.X <= where.X + XSize - 1 && t.Y >= where.Y - 2 && t.Y <= where.Y + YSize) f.FupCursor = this;
}

// Writes the EN jump, the load, the command, the transfer and the closing lines. A plain move is
// just the load and the transfer, so MoveTok gets no line. The ending starts with SET, because the
// box does not query overflow.
void TMove::Schreibe() {
    if (TJump* en = EN()) en->Schreibe();
    if (nextk) nextk->Schreibe();
    if (Tok != MoveTok) NewFupLine(Tok, Komm, Lbl);
    if (Ziel) Ziel->Schreibe();
    WriteEnoLines(false, SetKomm, "", SaveKomm, "", ClrKomm, "", BieKomm);
}

// Takes the lines after the load in strict order: SET, SAVE, CLR and the BR query, or a single NOP
// 0. Status records the last one, and a line out of turn is refused. An accepted closing line is
// deleted once its Komm has been copied, so the caller must not use it again.
bool TMove::Put(TComp* p, int32_t level) {
    if (level < 0) return false;
    const TLbl sprung = JumpLabel();
    if (p->typ == TCompTyp::Trans) {
        // Only a conversion box waits for a transfer here; a plain move already received its
        // target when TLoad::Put created it.
        if (!IsUnaryCommand(Tok) || Ziel || Status != TMoveStatus::Virgin) return false;
        SetZiel(static_cast<TTrans*>(p));
        return true;
    }
    if (!In() || !Ziel) return false;
    if (IsBinOf(p, SETtok) && Status == TMoveStatus::Virgin) {
        SetKomm = p->Komm;
        Status = TMoveStatus::SetDa;
        delete p;
        return true;
    }
    if (IsBinOf(p, SAVETok) && Status == TMoveStatus::SetDa) {
        SaveKomm = p->Komm;
        Status = TMoveStatus::SaveDa;
        delete p;
        return true;
    }
    if (IsBinOf(p, CLRtok) && Status == TMoveStatus::SaveDa) {
        ClrKomm = p->Komm;
        Status = TMoveStatus::CLRDa;
        delete p;
        return true;
    }
    // The query must carry the label of the EN jump, otherwise the jump would lead somewhere else
    // and the lines would not be this box.
    if (Status == TMoveStatus::CLRDa && p->typ == TCompTyp::Und && IsQueryOf(p, level, BrName(), false) &&
        p->Lbl == sprung) {
        BieKomm = p->Komm;
        Status = TMoveStatus::BIEDa;
        delete p;
        return true;
    }
    if (Status == TMoveStatus::Virgin && IsNopLine(p) && p->Lbl == sprung) {
        BieKomm = p->Komm;
        Status = TMoveStatus::NopDa;
        delete p;
        return true;
    }
    // Logic and consumers can be attached only after the BR query. A box closed by NOP 0 provides
    // no result and takes nothing more.
    if (Status != TMoveStatus::BIEDa) return false;
    if (p->IsLogic()) return level == 0 && DoubleAndPredInject(p);
    if (IsConsumerKind(p->typ)) return PutConsumer(p, level);
    return false;
}

bool TMove::Check() {
    if (!In() || !Ziel || !EN()) return false;
    // The ending has to fit the position: under the root NOP 0 is required, and with a consumer
    // the BR query. A box that was read only halfway fails here.
    const bool ended = UnderRoot() ? Status == TMoveStatus::NopDa : Status == TMoveStatus::BIEDa;
    return ended && TComp::Check() && Ziel->Check();
}

void TMove::Dump(std::string& out) {
    TComp::Dump(out);
    ENO->Dump(out);
}

void TMove::AddToList(std::vector<TComp*>& l) {
    TComp::AddToList(l);
    // The target and the ENO are linked outside entry and nextk, so the traversal of the base
    // class does not reach them.
    if (Ziel) Ziel->AddToList(l);
    l.push_back(ENO);
}

void TMove::NegProc() {
    if (TJump* en = EN()) en->NegProc();
}

// Leaves the cursor cell alone while it lies inside the box and otherwise moves it to the box. In
// FBD the row is limited to 0, because the top of the box may lie at the grid's edge.
TPoint TMove::CursorPlace() {
    const TPoint c = Fup().FupCur;
    if (FDar == ndKOP) {
        if (c.X >= where.X && c.X <= where.X + std::max(XSize, 1) - 1 && c.Y >= where.Y - 2 && c.Y <= where.Y + YSize)
            return c;
        return where;
    }
    if (c.X >= where.X && c.X <= where.X + std::max(XSize, 1) - 1 && c.Y >= where.Y - std::max(YSize, 1) &&
        c.Y <= where.Y)
        return c;
    return {where.X, std::max(where.Y - YSize, 0)};
}

// ---- list boxes ---------------------------------------------------------------------------------

TListBaseComp::TListBaseComp(TDar aDar) : TBoxBase(aDar) {
    // A list box starts with an EN without a condition; reading or inserting later replaces or
    // fills it.
    ExchEntry(TJump::CreateMitBlatt(aDar, spbnbtok, "", true));
}

TListBaseComp::~TListBaseComp() {
    for (auto* l : {&InList, &OuList})
        for (TListComp* pin : *l) {
            // The pins hang only in the two lists, so they are deleted here, each with its link to
            // the box cleared first.
            pin->pred = nullptr;
            delete pin;
        }
}

// The pin belongs to the box from here on, and the returned pointer is only for further setup. The
// pin gets no STL line of its own, hence NoLine and the empty label.
TListComp* TListBaseComp::AddPin(std::string_view name, TListTyp list, int32_t idx, TDeklaTyp dekla, TParaTypI t) {
    auto* pin = new TListComp(FDar, name, list, idx, dekla, t, this);
    pin->Komm = NoLine;
    pin->Lbl.clear();
    (list == TListTyp::InLi ? InList : OuList).push_back(pin);
    return pin;
}

void TListBaseComp::ExchInList(std::size_t n, TComp* p) {
    if (n < InList.size()) InList[n]->ExchEntry(p);
}

void TListBaseComp::ExchOuList(std::size_t n, TComp* p) {
    if (n < OuList.size()) OuList[n]->ExchEntry(p);
}

// Adds up the heights of the pins on each side and finds the widest. S and T include the part
// below the last pin, and u and uOut give that part separately, so callers can subtract it. As a
// side effect OMx is set, which placing later uses as the width of the output column.
TListBaseComp::TPinSizes TListBaseComp::PinSizes(bool lad) {
    TPinSizes p;
    auto size = [lad](TListComp* pin, int32_t& x, int32_t& y, int32_t& b) {
        if (lad)
            pin->KopSpc(x, y, b);
        else
            pin->Space(x, y, b);
    };
    for (TListComp* pin : InList) {
        int32_t x = 0, y = 0, b = 0;
        size(pin, x, y, b);
        p.W = std::max(p.W, x);
        p.S += y + b;
        p.u = b;
    }
    OMx = OMy = OMu = 0;
    for (TListComp* pin : OuList) {
        int32_t x = 0, y = 0, b = 0;
        size(pin, x, y, b);
        OMx = std::max(OMx, x);
        OMy = std::max(OMy, y);
        OMu = std::max(OMu, b);
        p.T += y + b;
        p.uOut = b;
    }
    return p;
}

void TListBaseComp::Space(int32_t& sx, int32_t& sy, int32_t& su) {
    ENSpace();
    const auto [W, S, u, T, uOut] = PinSizes(false);
    (void)uOut;
    sx = std::max(ex, W) + XSize + OMx;
    // Makes the last input fall on the box's bottom row. For two inputs with 2 rows above and 1
    // below, and 1 row below EN, S is 6 and u is 1, so YSize is 9; Scale then puts EN at Y - 6 and
    // the inputs at Y - 3 and Y.
    YSize = S - u < 1 ? std::max(T, eu - 1) + 3 : std::max(T, S + eu - u) + 3;
    sy = std::max(YSize + ey - 3, YSize + ny);
    su = std::max(USize, 0);
    KeepSize(sx, sy, su);
}

void TListBaseComp::Scale(TPoint t) {
    where = {t.X - XSize - OMx, t.Y};
    const int32_t enRow = where.Y - YSize + 3;
    if (entry) entry->Scale({where.X, enRow});
    if (nextk) nextk->Scale({where.X + 10, where.Y - YSize});
    int32_t row = enRow;
    // Each pin is placed below its predecessor by that one's lower part and its own upper part,
    // starting with the lower part of the EN logic.
    int32_t below = EN() ? EN()->UGesamt : 0;
    for (TListComp* pin : InList) {
        row += below + pin->YGesamt;
        pin->Scale({where.X, row});
        below = pin->UGesamt;
    }
    // The outputs are stacked from the bottom up, starting one row above the bottom row, because
    // that row belongs to the ENO.
    row = where.Y - 1;
    for (auto it = OuList.rbegin(); it != OuList.rend(); ++it) {
        row -= (*it)->Us;
        (*it)->Scale({where.X + XSize, row});
        row -= (*it)->Ys;
    }
    ENO->where = {where.X + XSize, where.Y};
}

void TListBaseComp::PaintFrame(uint8_t frame) {
    const int32_t X = where.X, t = where.Y - YSize + 1;
    if (X < 0 || t < 0) throw ENirvana("#150105_0505  TListBaseComp Interner Fehler");
    Row(t, X, FrameRow(TL, H, TR, XSize), frame);
    Row(t + 1, X, FrameRow(V, 32, V, XSize), frame);
    MoveStr(t + 1, X + 1, Caption(XSize - 2), Plain(frame));
    for (int32_t r = t + 2; r < where.Y; ++r) Row(r, X, FrameRow(V, 32, V, XSize), frame);
    Row(where.Y, X, FrameRow(V, 32, TeeR, XSize), frame);
    MoveStr(where.Y, X + XSize - 4, "ENO", Plain(frame));
    Row(where.Y + 1, X, FrameRow(BL, H, BR, XSize), frame);
}

void TListBaseComp::Male() {
    const uint8_t c = LineColour();
    PaintFrame(c);
    // No line is drawn under the root, nor when there is no output column to cross.
    if (!UnderRoot() && OMx > 0) Row(where.Y, where.X + XSize, std::string(std::min(OMx, 10), static_cast<char>(H)), c);
    if (entry) entry->Male();
    for (TListComp* pin : InList) pin->Male();
    for (TListComp* pin : OuList) pin->Male();
    if (nextk) nextk->Male();
}

void TListBaseComp::FupWatch(bool nachVke) {
    const bool on = WatchVal();
    PaintFrame(static_cast<uint8_t>(clBlack | LineArt));
    if (!UnderRoot() && OMx > 0)
        Row(where.Y, where.X + XSize - 1, FrameRow(TeeR, H, H, std::min(OMx, 10) + 1),
            static_cast<uint8_t>((on ? clGreen : clGrey) | LineArt));
    if (entry) entry->FupWatch(false);
    for (TListComp* pin : InList) pin->FupWatch(nachVke);
    for (TListComp* pin : OuList) pin->FupWatch(nachVke);
    if (nextk) nextk->FupWatch(false);
    ENO->FupWatch(on);
}

void TListBaseComp::KopSpc(int32_t& sx, int32_t& sy, int32_t& su) {
    ENKopSpc();
    const auto [W, S, u, T, u2] = PinSizes(true);
    sx = std::max(ex, W) + XSize + OMx;
    // As in TMove, this is the distance from the EN row to the last pin row in LAD. The part below
    // the last pin is excluded here and added again to the lower size.
    YSize = InList.empty() ? T - u2 : std::max(T - u2, S - u) + eu;
    sy = std::max(ey, ny + 2);
    su = std::max(InList.empty() ? 0 : u, 1) + YSize;
    Xs = std::max(ex, W);
    sx = Xs + XSize + OMx;
    Ys = sy;
    Us = su;
}

void TListBaseComp::KopScale(TRec t) {
    where = {t.x + Xs + 1, t.y};
    if (entry) entry->KopScale(MakeRec(t.x, t.y, where.X, 0));
    if (nextk) nextk->Scale({where.X + 10, where.Y - 3});
    OnPinRow(nextk);
    // Inputs start below the EN logic, while outputs further down count directly from the EN row;
    // the two sides are placed independently of each other.
    int32_t row = where.Y;
    int32_t below = eu;
    for (TListComp* pin : InList) {
        row += below + pin->Ys;
        pin->KopScale(MakeRec(t.x, row, where.X, 0));
        below = pin->Us;
    }
    row = where.Y;
    below = 0;
    for (TListComp* pin : OuList) {
        row += below + pin->Ys;
        pin->KopScale(MakeRec(where.X + XSize - 1, row, where.X + XSize + 11, 0));
        below = pin->Us;
    }
    ENO->KopScale(MakeRec(where.X + XSize - 1, where.Y, 0, 0));
}

void TListBaseComp::KopPaintFrame(uint8_t frame) {
    const int32_t X = where.X, Y = where.Y;
    if (X < 1 || Y < 2) throw ENirvana("#150105_0506  TListBaseComp Interner Fehler");
    // The LAD width contains one spare cell, so a box with XSize 11 gets a frame of 10 cells.
    const int32_t w = XSize - 1;
    Row(Y - 2, X, FrameRow(TL, H, TR, w), frame);
    Row(Y - 1, X, FrameRow(V, 32, V, w), frame);
    MoveStr(Y - 1, X + 1, Caption(w - 2), Plain(frame));
    // The EN row itself is skipped here: the EN jump paints its left edge and the ENO its right
    // one.
    for (int32_t r = Y + 1; r <= Y + YSize; ++r) Row(r, X, FrameRow(V, 32, V, w), frame);
    Row(Y + YSize + 1, X, FrameRow(BL, H, BR, w), frame);
}

void TListBaseComp::KopMal() {
    const uint8_t c = LineColour();
    KopPaintFrame(c);
    if (entry) entry->KopMal();
    for (TListComp* pin : InList) pin->KopMal();
    for (TListComp* pin : OuList) pin->KopMal();
    if (nextk) nextk->Male();
    ENO->KopMal();
}

bool TListBaseComp::KopWatch(bool vorVke) {
    KopPaintFrame(static_cast<uint8_t>(clBlack | LineArt));
    if (entry) entry->KopWatch(vorVke);
    for (TListComp* pin : InList) pin->KopWatch(true);
    for (TListComp* pin : OuList) pin->KopWatch(true);
    if (nextk) nextk->FupWatch(false);
    // The output flow is the watched result of the box, regardless of what the EN logic returned.
    return ENO->KopWatch(WatchVal());
}

void TListBaseComp::Klickt(TPoint t) {
    const int32_t top = where.Y - YSize + 1;
    if (t.X >= where.X && t.X <= where.X + XSize - 1 && t.Y >= top && t.Y <= where.Y + 1) Fup().FupCursor = this;
    if (entry) entry->Klickt(t);
    for (TListComp* pin : InList) pin->Klickt(t);
    for (TListComp* pin : OuList) pin->Klickt(t);
    if (nextk) nextk->Klickt(t);
    ENO->Klickt(t);
}

void TListBaseComp::KopKlickt(TPoint t) {
    auto& f = Fup();
    if (entry) entry->KopKlickt(t);
    for (TListComp* pin : InList) pin->Klickt(t);
    for (TListComp* pin : OuList) pin->Klickt(t);
    if (nextk) nextk->Klickt(t);
    ENO->KopKlickt(t);
    // Keeps a selection that one of the children has just made. The cursor may also still point to
    // a node elsewhere in the network, so the pred chain is followed to see whether it really lies
    // in this box.
    if (f.FupCursor && (f.FupCursor == ENO || f.FupCursor->pred == this || f.FupCursor->typ == TCompTyp::Blatt)) {
        for (TComp* c = f.FupCursor; c; c = c->pred)
            if (c == this) return;
    }
    if (t.X >= where.X && t.X <= where.X + XSize - 1 && t.Y >= where.Y - 2 && t.Y <= where.Y + YSize) f.FupCursor = this;
}

bool TListBaseComp::Insert(TComp* p) {
    if (p->typ == TCompTyp::Pfeil) {
        Fup().FupError = 926;
        return false;
    }
    return TComp::Insert(p);
}

void TListBaseComp::Dump(std::string& out) {
    TComp::Dump(out);
    out += " In-Parameter :\n";
    for (TListComp* pin : InList) pin->Dump(out);
    out += " Out-Parameter :\n";
    for (TListComp* pin : OuList) pin->Dump(out);
    out += " Ende der Parameter \n";
}

void TListBaseComp::AddToList(std::vector<TComp*>& l) {
    TComp::AddToList(l);
    for (TListComp* pin : InList) pin->AddToList(l);
    for (TListComp* pin : OuList) pin->AddToList(l);
    l.push_back(ENO);
}

bool TListBaseComp::Check() {
    if (!TComp::Check()) return false;
    for (auto* l : {&InList, &OuList})
        for (TListComp* pin : *l)
            if (!pin->Check()) return false;
    return true;
}

// Searches the input pins and the EN logic, then goes on towards the consumers until the root is
// reached.
bool TListBaseComp::PredHatTempVar() {
    for (TListComp* pin : InList)
        if (pin->HatTempVar()) return true;
    if (entry && entry->HatTempVar()) return true;
    if (UnderRoot()) return false;
    return pred->PredHatTempVar();
}

TPoint TListBaseComp::CursorPlace() {
    const TPoint c = Fup().FupCur;
    const bool inX = c.X >= where.X && c.X <= where.X + std::max(XSize, 1) - 1;
    if (FDar == ndKOP) return inX && c.Y >= where.Y - 2 && c.Y <= where.Y + YSize ? c : where;
    if (inX && c.Y >= where.Y - std::max(YSize, 1) && c.Y <= where.Y) return c;
    return {where.X, std::max(where.Y - YSize, 0)};
}

// ---- compare ------------------------------------------------------------------------------------

namespace {
// The type that both input pins of a comparison share; tokens not listed are treated as double
// integer.
TParaTypI CompareTyp(TCom c) {
    switch (c) {
    case gI_tok: case ggItok: case kI_tok: case kgItok: case glItok: case ugItok: return IntTyp;
    case gR_tok: case ggRtok: case kR_tok: case kgRtok: case glRtok: case ugRtok: return RealTyp;
    case gLR_tok: case ggLRtok: case kLR_tok: case kgLRtok: case glLRtok: case ugLRtok: return LREALtyp;
    default: return DIntTyp;
    }
}

void ComputeTyps(TCom c, TParaTypI& in1, TParaTypI& in2, TParaTypI& out) {
    switch (c) {
    case pI_tok: case mI_tok: case xI_tok: case dI_tok: case SLW_tok: case SRW_tok: case SSI_tok:
        in1 = in2 = out = IntTyp;
        return;
    case pD_tok: case mD_tok: case xD_tok: case dD_tok: in1 = in2 = out = DIntTyp; return;
    case pR_tok: case mR_tok: case xR_tok: case dR_tok: in1 = in2 = out = RealTyp; return;
    case SLD_tok: case SRD_tok: case SSD_tok: case RLD_tok: case RRD_tok:
        // A double word shift takes its value and result as double integer, but its count N stays
        // an integer.
        in1 = out = DIntTyp;
        in2 = IntTyp;
        return;
    case pLR_tok: case mLR_tok: case xLR_tok: case dLR_tok: in1 = in2 = out = LREALtyp; return;
    default: in1 = in2 = out = DWordTyp; return;
    }
}
}  // namespace

TCompare::TCompare(TDar aDar, TCom aTok) : TListBaseComp(aDar), tok(aTok) {
    typ = TCompTyp::CompA;
    XSize = aDar == ndKOP ? 11 : 10;
    YSize = 5;
    USize = 1;
    // Both operands of a comparison have the same type, so one lookup serves both pins.
    const TParaTypI t = CompareTyp(aTok);
    AddPin("IN1", TListTyp::InLi, 1, InDekla, t);
    AddPin("IN2", TListTyp::InLi, 2, InDekla, t);
    // The comparison has no enable input.
    if (entry) entry->ExchEntry(nullptr);
}

std::string TCompare::Caption(int32_t n) { return CentreText(RemoveBlanks(ComToStr(tok)), n); }

void TCompare::Space(int32_t& sx, int32_t& sy, int32_t& su) {
    int32_t x1 = 0, y1 = 0, u1 = 0, x2 = 0, y2 = 0, u2 = 0;
    InList[0]->Space(x1, y1, u1);
    InList[1]->Space(x2, y2, u2);
    sx = std::max(x1, x2) + 10;
    // IN1 lies in the third row of the box and IN2 in the bottom row, so the height follows from
    // the second input. If IN2 needs 4 rows above it, the height is 7 and the two pins are 4 rows
    // apart.
    YSize = std::max(y2 + 3, 5);
    sy = std::max(YSize, YSize + y1 - 3);
    su = std::max(USize, u2);
    // The comparison has no output pins, so its result leaves directly at the right edge and no
    // output column is reserved.
    OMx = 0;
    KeepSize(sx, sy, su);
}

void TCompare::Scale(TPoint t) {
    where = {t.X - XSize, t.Y};
    if (FDar == ndKOP) XSize = 11;
    InList[0]->Scale({where.X, where.Y - YSize + 3});
    InList[1]->Scale(where);
    ENO->where = {where.X + XSize, where.Y};
}

void TCompare::Paint(uint8_t frame) {
    const int32_t X = where.X, t = where.Y - YSize + 1;
    if (X < 0 || t < 0) throw ENirvana("#150105_0502  TCompare Interner Fehler");
    Row(t, X, FrameRow(TL, H, TR, 10), frame);
    for (int32_t r = t + 1; r < where.Y; ++r) Row(r, X, FrameRow(V, 32, V, 10), frame);
    MoveStr(t + 1, X + 4, Caption(4), Plain(frame));
    Row(where.Y, X, FrameRow(TeeL, 32, TeeR, 10), frame);
    MoveStr(where.Y, X + 6, "ENO", Plain(frame));
    Row(where.Y + 1, X, FrameRow(BL, H, BR, 10), frame);
}

void TCompare::Male() {
    if (FDar == ndKOP) {
        TListBaseComp::Male();
        return;
    }
    SetColor();
    Paint(static_cast<uint8_t>(farbe | LineArt));
    // In FBD the entry is not painted, because a comparison shows no EN there.
    for (TListComp* pin : InList) pin->Male();
}

void TCompare::FupWatch(bool nachVke) {
    const bool on = WatchVal();
    // The whole frame takes the colour of the comparison result, unlike the other boxes, where the
    // ENO line shows the state.
    Paint(static_cast<uint8_t>((on ? clGreen : clGrey) | LineArt));
    for (TListComp* pin : InList) pin->FupWatch(nachVke);
    ENO->FupWatch(on);
}

bool TCompare::KopWatch(bool vorVke) {
    const bool on = WatchVal();
    KopPaintFrame(static_cast<uint8_t>((on ? clGreen : clGrey) | LineArt));
    for (TListComp* pin : InList) pin->KopWatch(true);
    (void)vorVke;
    // The incoming flow is not used; what goes on is the watched result of the comparison line.
    return ENO->KopWatch(on);
}

void TCompare::Schreibe() {
    const TCompTyp pt = pred ? pred->typ : TCompTyp::KeinTyp;
    // Under an AND, an assignment or a jump the comparison can stand without brackets. Elsewhere
    // it is enclosed in a bracket, so that its result is combined as one operand.
    const bool brackets = pt != TCompTyp::Und && pt != TCompTyp::Gleich && pt != TCompTyp::Jump;
    if (brackets) NewFupLine(uk_tok, Komm - 3 > 0 ? Komm - 3 : 0, "");
    for (TListComp* pin : InList) {
        TComp* leaf = pin->entry;
        NewFupLine(l__tok, leaf ? leaf->Komm : NoLine, leaf ? leaf->Lbl : "");
        if (leaf) {
            if (leaf->IsLeaf() && IsLeeresBlatt(leaf)) {
                TSyms s;
                s.FSym = "??";
                SetLineOperand(s);
            } else {
                leaf->Schreibe();
            }
        }
    }
    NewFupLine(tok, Komm, Lbl);
    if (brackets) NewFupLine(k__tok, Komm + 1, "");
}

bool TCompare::Put(TComp* p, int32_t level) {
    if (level != 0) return false;
    // Unlike the other boxes the comparison has no closing lines to wait for, so logic or a
    // consumer may follow at once.
    if (p->IsLogic()) return DoubleAndPredInject(p);
    if (p->typ == TCompTyp::Gleich || p->typ == TCompTyp::Flip || p->typ == TCompTyp::Zeit ||
        p->typ == TCompTyp::Zaehl || p->typ == TCompTyp::Jump || p->typ == TCompTyp::FupJmp) {
        if (!pred || pred->entry != this) return false;
        pred->Inject(p);
        return true;
    }
    return false;
}

bool TCompare::Check() {
    for (TListComp* pin : InList)
        if (!pin->entry || !pin->Check()) return false;
    return true;
}

bool TCompare::Insert(TComp* p) {
    // A new flip-flop (its head, or its first input part): the flip-flop takes the box's
    // place, and the comparison result feeds the flip-flop's first input.
    TComp* part = p->typ == TCompTyp::Flop ? p->nextk : p->typ == TCompTyp::Flip ? p : nullptr;
    if (part && part->typ == TCompTyp::Flip) {
        TComp* head = part->pred;
        TComp* parent = pred;
        if (!head || !parent || (parent->entry != this && parent->nextk != this)) return false;
        // Which link of the parent held the box must be noted before LoosePred, because afterwards
        // neither link points to it.
        const bool asEntry = parent->entry == this;
        LoosePred();
        if (asEntry)
            parent->ExchEntry(head);
        else
            parent->ExchNext(head);
        // The comparison replaces what the first input of the flip-flop held so far, and the
        // cursor goes on to the part that follows.
        part->ExchEntry(this);
        Fup().FupCursor = part->nextk;
        return true;
    }
    return TListBaseComp::Insert(p);
}

bool TCompare::InsertKop(TComp* p) {
    TComp* parent = pred;
    if (!parent || (parent->entry != this && parent->nextk != this)) return false;
    // A new AND member between the parent and the box: the box is its input.
    const auto andAbove = [&] {
        auto* k = new TKnoten(FDar, TCompTyp::Und);
        if (parent->entry == this)
            parent->Inject(k);
        else
            parent->InjectNext(k);
        return k;
    };
    if (p->typ == TCompTyp::Und) {
        // The new contact stands in series with the comparison result.
        TKnoten* k = andAbove();
        // The box is the entry of the new AND member and the contact hangs behind it through
        // nextk, which makes the two a series connection.
        k->ExchNext(p);
        Fup().FupCursor = p->entry ? p->entry : p;
        return true;
    }
    if (p->typ == TCompTyp::Pfeil) {
        // A branch needs an AND member as its parent, so one is created only when the comparison
        // does not already stand in a series.
        if (parent->typ != TCompTyp::Und) parent = andAbove();
        return parent->Insert(p);
    }
    ErrorBox("#150150_0504 Noch nicht fertig");
    return false;
}

bool TCompare::Delete() {
    TComp* parent = pred;
    if (!parent) return false;
    // A comparison has no EN logic to save, so an empty operand takes its place and the parent
    // keeps an input. The box is destroyed here, which is why the parent was fetched beforehand.
    ReplaceNode(this, new TBlatt(FDar, TSyms{}));
    Fup().FupCursor = parent;
    return true;
}

// ---- arithmetic ---------------------------------------------------------------------------------

TCompute::TCompute(TDar aDar, TCom aTok) : TListBaseComp(aDar), tok(aTok) {
    typ = TCompTyp::CompU;
    XSize = aDar == ndKOP ? 11 : 10;
    YSize = 7;
    USize = 1;
    TParaTypI in1 = DWordTyp, in2 = DWordTyp, out = DWordTyp;
    ComputeTyps(aTok, in1, in2, out);
    AddPin("IN1", TListTyp::InLi, 1, InDekla, in1);
    // The count pin's name is padded to three characters, the same length as IN1, IN2 and OUT.
    AddPin(IsShiftCommand(aTok) ? "N  " : "IN2", TListTyp::InLi, 2, InDekla, in2);
    AddPin("OUT", TListTyp::OuLi, 3, OutDekla, out);
}

std::string TCompute::Caption(int32_t n) { return CentreText(RemoveBlanks(ComToStr(tok)), n); }

void TCompute::Scale(TPoint t) {
    TListBaseComp::Scale(t);
    TListComp* out = OuList[0];
    // The transfer behind the output is placed on exactly the position its pin received, so this
    // must come after the general placing.
    if (out->entry) out->entry->Scale(out->where);
}

// A shift command in STL takes its value from ACCU 1 and the count from ACCU 2, so N is loaded
// before IN1. Other commands load IN1 first. The command follows both loads, then the transfer and
// the closing lines.
void TCompute::Schreibe() {
    if (TJump* en = EN()) en->Schreibe();
    // The loads carry the types of their pins, so that their operands are checked by them.
    if (IsShiftCommand(tok))
        for (auto it = InList.rbegin(); it != InList.rend(); ++it) (*it)->Schreibe();
    else
        for (TListComp* pin : InList) pin->Schreibe();
    NewFupLine(tok, Komm, Lbl);
    for (TListComp* pin : OuList) pin->Schreibe();
    WriteEnoLines(!IsShiftCommand(tok), UNKomm, UNlbl, SAVEKomm, SAVElbl, CLRKomm, CLRlbl, BIEKomm);
}

// Takes the lines after the command one step at a time, with Status as the guard: first the
// transfer, then either NOP 0 or the closing lines down to the BR query. An accepted closing line
// is deleted after its data has been copied.
bool TCompute::Put(TComp* p, int32_t level) {
    if (level < 0) return false;
    using S = TComputeStatus;
    const TLbl sprung = JumpLabel();
    if (p->typ == TCompTyp::Trans) {
        if (Status != S::Cvirgin || OuList.empty() || OuList[0]->entry) return false;
        ExchOuList(0, p);
        // The transfer takes the type of the output pin, so that its operand is checked against
        // the command, for instance as real after a real addition.
        static_cast<TTrans*>(p)->ParaTyp = OuList[0]->ParaTyp;
        Status = S::COutDa;
        return true;
    }
    // Arithmetic opens its ending with the negated OV query, so ENO becomes 0 on overflow.
    if (Status == S::COutDa && IsOverflowCommand(tok) && IsQueryOf(p, level, "OV", true)) {
        UNKomm = p->Komm;
        UNlbl = p->Lbl;
        Status = S::CUNDa;
        delete p;
        return true;
    }
    // A shift box does not query overflow and opens its ending with SET instead.
    if (Status == S::COutDa && IsShiftCommand(tok) && IsBinOf(p, SETtok)) {
        UNKomm = p->Komm;
        Status = S::CUNDa;
        delete p;
        return true;
    }
    if (Status == S::CUNDa && IsBinOf(p, SAVETok)) {
        SAVEKomm = p->Komm;
        Status = S::CSaveDa;
        delete p;
        return true;
    }
    if (Status == S::CSaveDa && IsBinOf(p, CLRtok)) {
        CLRKomm = p->Komm;
        Status = S::CClrDa;
        delete p;
        return true;
    }
    // The BR query has to carry the label of the EN jump; with another label the line is not taken
    // as the end of this box.
    if (Status == S::CClrDa && IsQueryOf(p, level, BrName(), false) && p->typ == TCompTyp::Und && p->Lbl == sprung) {
        BIEKomm = p->Komm;
        BIElbl = p->Lbl;
        Status = S::CBieDa;
        delete p;
        return true;
    }
    if (Status == S::COutDa && IsNopLine(p) && p->Lbl == sprung) {
        BIEKomm = p->Komm;
        BIElbl = p->Lbl;
        NopDa = true;
        Status = S::CNopDa;
        delete p;
        return true;
    }
    // Only the BR query makes the result available. Until then, and after a NOP 0, neither logic
    // nor a consumer is accepted.
    if (Status != S::CBieDa) return false;
    if (p->IsLogic()) return level == 0 && DoubleAndPredInject(p);
    if (IsConsumerKind(p->typ)) return PutConsumer(p, level);
    if (p->typ == TCompTyp::verzw) {
        if (level == 0) return PutConsumer(p, 0);
        TJump* en = EN();
        return en && en->Put(p, level);
    }
    return false;
}

bool TCompute::Check() {
    using S = TComputeStatus;
    // The same rule as for a move: NOP 0 under the root and the BR query in front of a consumer.
    const bool ended = UnderRoot() ? Status == S::CNopDa : Status == S::CBieDa;
    return ended && TListBaseComp::Check();
}

// ---- the palette --------------------------------------------------------------------------------

TComp* NewPaletteBox(TDar dar, TCom com) {
    auto emptyLeaf = [dar]() { return new TBlatt(dar, TSyms{}); };
    auto newLoad = [&](TParaTypI t) {
        auto* l = new TLoad(dar, l__tok, nullptr, "");
        l->ParaTyp.ParaTypI = t;
        l->ExchEntry(emptyLeaf());
        return l;
    };
    auto newTrans = [&](TParaTypI t) {
        auto* tr = new TTrans(dar, nullptr);
        tr->ParaTyp.ParaTypI = t;
        tr->ExchEntry(emptyLeaf());
        return tr;
    };
    if (com == MoveTok || IsUnaryCommand(com)) {
        auto* box = new TMove(dar, com, TJump::CreateMitBlatt(dar, spbnbtok, "", true));
        // The load gets the type the command works on, so that an operand entered later is checked
        // by it.
        box->ExchNext(newLoad(box->GiveLoadTyp()));
        box->SetZiel(newTrans(ByteTyp));
        return box;
    }
    if (IsCompareCommand(com)) {
        auto* box = new TCompare(dar, com);
        // The pins of a comparison hold their operands directly, because TCompare::Schreibe writes
        // the load lines itself. The pins of a compute box below hold whole load and transfer
        // nodes instead.
        for (std::size_t i = 0; i < box->InList.size(); ++i) box->ExchInList(i, emptyLeaf());
        return box;
    }
    if (IsComputeCommand(com)) {
        auto* box = new TCompute(dar, com);
        for (std::size_t i = 0; i < box->InList.size(); ++i) box->ExchInList(i, newLoad(box->InList[i]->ParaTyp.ParaTypI));
        box->ExchOuList(0, newTrans(box->OuList[0]->ParaTyp.ParaTypI));
        return box;
    }
    return nullptr;
}

// ---- network label ------------------------------------------------------------------------------

TFupLbl::TFupLbl(TDar aDar, std::string_view aLbl) : TComp(aDar) {
    typ = TCompTyp::FupLbl;
    // Cut to four characters, the same limit that Edit enforces for typed labels.
    Lbl = std::string(aLbl.substr(0, 4));
    XSize = aDar == ndKOP ? 11 : 10;
}

void TFupLbl::Space(int32_t& sx, int32_t& sy, int32_t& su) {
    sx = 10;
    sy = 4;
    su = 0;
    KeepSize(sx, sy, su);
}

// The label box does not take part in the placing: it stands at the top left corner, where row 2
// is its middle row and the frame covers rows 0 to 4.
void TFupLbl::Scale(TPoint) { where = {0, 2}; }

void TFupLbl::KopSpc(int32_t& sx, int32_t& sy, int32_t& su) {
    YSize = 5;
    sx = 11;
    sy = 5;
    su = 0;
    KeepSize(sx, sy, su);
}

void TFupLbl::KopScale(TRec) { where = {0, 2}; }

void TFupLbl::Paint(uint8_t colour, const char* key) {
    // The frame reaches two rows above where.Y. The key only tells in the message whether the FBD
    // or the LAD painting failed.
    if (where.Y < 2 || where.X < 0) throw ENirvana(std::string(key) + " TFupLbl Interner Fehler");
    const auto art = static_cast<uint8_t>(colour | LineArt);
    Row(where.Y - 2, where.X, FrameRow(TL, H, TR, 10), art);
    Row(where.Y - 1, where.X, FrameRow(TeeR, H, TeeL, 10), art);
    Row(where.Y, where.X, FrameRow(V, 32, V, 10), art);
    MoveStr(where.Y, where.X + 1, Lbl, colour);
    Row(where.Y + 1, where.X, FrameRow(TeeR, H, TeeL, 10), art);
    Row(where.Y + 2, where.X, FrameRow(BL, H, BR, 10), art);
}

void TFupLbl::Male() {
    SetColor();
    Paint(farbe, "#150105_0510 ");
}

void TFupLbl::KopMal() {
    SetColor();
    Paint(farbe, "#150105_0511 ");
}

void TFupLbl::Klickt(TPoint t) {
    if (t.X >= where.X && t.X <= where.X + 9 && t.Y >= where.Y - 2 && t.Y <= where.Y + 2) Fup().FupCursor = this;
}

void TFupLbl::KopKlickt(TPoint t) {
    if (t.X >= where.X && t.X <= where.X + XSize - 2 && t.Y >= where.Y - 2 && t.Y <= where.Y + 2)
        Fup().FupCursor = this;
}

// The label produces no STL line of its own; it is set on the network.
void TFupLbl::Schreibe() { SetNetzLabel(Lbl); }

bool TFupLbl::Insert(TComp* p) {
    // Passes an element on to the root only while the network is still empty.
    if (!pred || pred->entry) return false;
    return pred->Insert(p);
}

bool TFupLbl::Delete() {
    TComp* root = pred;
    if (!root) return false;
    root->ExchNext(nullptr);  // destroys this node
    Fup().FupCursor = root;
    return true;
}

void TFupLbl::Edit(char firstChar) {
    auto& f = Fup();
    if (!f.View) return;
    // A blank means editing the present label; another first character starts a new text with it.
    std::string text = firstChar == ' ' ? Lbl : std::string(1, firstChar);
    const TPoint pixel{(where.X - f.ScrollX + 1) * f.CellWidth, (where.Y - f.ScrollY + 1) * f.CellHeight};
    while (true) {
        // A cancelled input leaves the label unchanged, because Lbl is written only after the
        // loop. A text of more than four characters is reported and offered again.
        if (!f.View->EditOperand(pixel, text, firstChar != ' ')) return;
        if (text.size() <= 4) break;
        ErrorBox("#110717_0841\r\nMarken dürfen höchsten 4 Zeichen haben");
    }
    Lbl = text;
}

// ---- jump output --------------------------------------------------------------------------------

TFupJmp::TFupJmp(TDar aDar, std::string_view aJmpLbl, TCom aTok)
    : TComp(aDar), JmpLbl(aJmpLbl.substr(0, 4)), Tok(aTok) {
    typ = TCompTyp::FupJmp;
    YSize = 3;
    TSyms s;
    s.FSym = JmpLbl;
    s.FKom = "Sprungmarke";
    auto* leaf = new TBlatt(aDar, s);
    leaf->Komm = NoLine;
    // The target label is an ordinary leaf in nextk, so it is edited and painted like an operand;
    // Schreibe reads the target back from there.
    ExchNext(leaf);
}

void TFupJmp::Space(int32_t& sx, int32_t& sy, int32_t& su) {
    ENSpace();
    const bool stacked = entry && (entry->typ == TCompTyp::Gleich || entry->typ == TCompTyp::FupJmp);
    // The rows reserved for an output stacked above, 3 for an assignment and 5 for another jump,
    // must equal the offsets that Scale uses for the entry.
    if (stacked) ey += entry->typ == TCompTyp::Gleich ? 3 : 5;
    if (!entry) ex = XSize;
    sx = stacked ? std::max(ex, XSize) : XSize + std::max(nx - XSize, ex);
    sy = std::max(ey + nu, YSize) + ny;
    su = std::max(eu, USize);
    KeepSize(sx, sy, su);
}

void TFupJmp::Scale(TPoint t) {
    where = {t.X - XSize, t.Y};
    if (entry) {
        if (entry->typ == TCompTyp::Gleich)
            entry->Scale({t.X, t.Y - 3});
        else if (entry->typ == TCompTyp::FupJmp)
            entry->Scale({t.X, t.Y - 5});
        else
            entry->Scale({t.X - XSize, t.Y - 1});
    }
    // Stacked on another output the label stands right of the box, clear of the output above.
    const bool stacked = entry && (entry->typ == TCompTyp::Gleich || entry->typ == TCompTyp::FupJmp);
    // The second point is the normal place of the label, above the box at its right edge.
    if (nextk) nextk->Scale(stacked ? TPoint{t.X + 10, where.Y - 1} : TPoint{t.X, where.Y - YSize});
}

void TFupJmp::Paint(uint8_t frame) {
    if (where.Y < 3 || where.X < 0) throw ENirvana("#150105_0512  TFupJmp Interner Fehler");
    Row(where.Y - 2, where.X, FrameRow(TL, H, TR, 10), frame);
    Row(where.Y - 1, where.X, FrameRow(TeeL, 32, V, 10), frame);
    MoveStr(where.Y - 1, where.X + 3, Tok == spbn_tok ? "JMPN" : "JMP", Plain(frame));
    Row(where.Y, where.X, FrameRow(BL, H, BR, 10), frame);
    if (nextk && nextk->IsLeaf() && nextk->where.Y >= 0) {
        auto* leaf = static_cast<TBlatt*>(nextk);
        leaf->SetColor();
        leaf->FupNam(leaf->farbe);
    }
}

void TFupJmp::Male() {
    SetColor();
    if (entry) entry->Male();
    Paint(static_cast<uint8_t>(farbe | LineArt));
}

void TFupJmp::FupWatch(bool) {
    if (entry) entry->FupWatch(false);
    const TWatch* arr = Fup().FupWatchArr;
    // The jump shows the RLO of its own line; without watch data or with a line number out of
    // range it counts as off.
    const bool on = arr && Komm != NoLine && Komm >= 0 && Komm < kWatchEntries && WatchGet(arr[Komm].VKE);
    Paint(FupSignalColour(on));
}

void TFupJmp::KopSpc(int32_t& sx, int32_t& sy, int32_t& su) {
    ENKopSpc();
    sx = ex;
    sy = std::max(ny, ey);
    su = eu;
    Xs = ex;
    Ys = ny + 1;
    Us = su;
}

void TFupJmp::KopScale(TRec t) {
    where = {t.x + Xs + 1, t.y};
    if (entry) entry->KopScale(t);
    // The entry has to be placed first, because a jump stacked on an assignment takes its row from
    // there: Ys rows below, where Ys is the height of the label plus one.
    if (entry && entry->typ == TCompTyp::Gleich) where.Y = entry->where.Y + Ys;
    if (nextk) nextk->where = {where.X - 1 + 1, where.Y};
}

void TFupJmp::KopPaint(uint8_t line) {
    if (where.X < 1 || where.Y < 0) return;
    std::string row(3, static_cast<char>(H));
    row += "(";
    row += Tok == spbn_tok ? "JMPN" : Tok == spb__tok || Tok == spa__tok ? "JMP" : "???";
    row += ")";
    row += std::string(2, static_cast<char>(H));
    // For JMP the text has 10 cells: three line cells, the five of "(JMP)" and two line cells. The
    // right rail follows in the eleventh.
    Row(where.Y, where.X, row, line);
    PutCell(where.Y, where.X - 1, LineRight, line);
    PutCell(where.Y, where.X + 10, LineDown | LineLeft | LineUp, line);
    // Under an assignment the jump hangs on the same line as the output above, so a vertical
    // connection is drawn from that row down to this one.
    if (entry && (entry->typ == TCompTyp::Gleich)) {
        const int32_t top = entry->where.Y;
        PutCell(top, where.X - 1, LineDown, line);
        for (int32_t r = top + 1; r < where.Y; ++r) PutCell(r, where.X - 1, LineUp | LineDown, line);
        PutCell(where.Y, where.X - 1, LineUp, line);
    }
}

void TFupJmp::KopMal() {
    SetColor();
    uint8_t colour = clBlack;
    if (nextk && nextk->IsLeaf()) {
        auto* leaf = static_cast<TBlatt*>(nextk);
        leaf->SetColor();
        colour = leaf->farbe;
        leaf->KopNam(where.Y - 1, where.X, colour);
    }
    if (entry) entry->KopMal();
    KopPaint(static_cast<uint8_t>(colour | LineArt));
}

bool TFupJmp::KopWatch(bool vorVke) {
    const bool in = entry ? entry->KopWatch(vorVke) : vorVke;
    if (nextk && nextk->IsLeaf()) static_cast<TBlatt*>(nextk)->KopNam(where.Y - 1, where.X, clBlack);
    KopPaint(KopFlowColour(in));
    // The colour shows the flow that reaches the jump, but the value returned is the one that came
    // in.
    return vorVke;
}

void TFupJmp::Schreibe() {
    TCom tok = Tok;
    // The command follows the logic: without a condition a conditional jump becomes unconditional,
    // and with one an unconditional jump becomes conditional.
    if (!HasCondition()) {
        if (tok == spb__tok) tok = spa__tok;
        if (tok == spbn_tok) {
            if (entry && entry->IsLeaf()) {
                static_cast<TBlatt*>(entry)->FName = TSyms{};
                static_cast<TBlatt*>(entry)->FName.FAbs = "??.?";
            }
            SchreibeEntry(false);
        }
    } else {
        SchreibeEntry(false);
        if (tok == spa__tok) tok = spb__tok;
    }
    if (nextk && nextk->IsLeaf()) {
        const TSyms& s = static_cast<TBlatt*>(nextk)->FName;
        // The label may have been edited in the leaf, so it is taken from there before the line is
        // written, the absolute text before the symbol, cut to four characters.
        JmpLbl = (s.FAbs.empty() ? s.FSym : s.FAbs).substr(0, 4);
    }
    NewFupLine(tok, Komm, Lbl);
    SetLineSprungziel(JmpLbl);
}

bool TFupJmp::Insert(TComp* p) {
    if (p->IsLogic()) return DoubleAndExchEntry(p);
    if (p->typ == TCompTyp::AufDB || p->IsLeaf()) return false;
    if (p->typ == TCompTyp::Move || p->typ == TCompTyp::CompU) {
        TJump* en = static_cast<TBoxBase*>(p)->EN();
        if (!en) return false;
        // The condition of the jump becomes the EN of the new box, and the jump then depends on
        // the box's ENO. A placeholder is not carried over.
        if (entry && HasCondition()) {
            TComp* in = entry;
            in->LoosePred();
            en->ExchEntry(in);
        }
        ExchEntry(p);
        Fup().FupCursor = en->entry ? en->entry : p;
        return true;
    }
    Inject(p);
    return true;
}

bool TFupJmp::Delete() {
    TComp* parent = pred;
    if (!parent) return false;
    // A jump without a condition disappears. With one it turns into an assignment with an empty
    // operand, so the logic in front of it is kept.
    if (!HasCondition()) {
        ReplaceNode(this, nullptr);
        Fup().FupCursor = parent;
        return true;
    }
    auto* g = new TGleich(FDar, '=');
    g->ExchNext(NewPlaceholderLeaf(FDar));
    TComp* in = entry;
    // The logic has to leave this node before ReplaceNode destroys it.
    in->LoosePred();
    g->ExchEntry(in);
    ReplaceNode(this, g);
    Fup().FupCursor = g->nextk;
    return true;
}

// ---- open data block ----------------------------------------------------------------------------

TFupDb::TFupDb(TDar aDar) : TComp(aDar) { typ = TCompTyp::AufDB; }

// The box stands in the network's top rows, from column 10; what follows the "AUF" line is its
// input, drawn below it as a network of its own.
void TFupDb::Space(int32_t& sx, int32_t& sy, int32_t& su) {
    ENSpace();
    sx = std::max(ex, 20);
    // Four rows are added above the following network for the box and its operand.
    sy = ey + 4;
    su = eu;
    KeepSize(sx, sy, su);
}

void TFupDb::Scale(TPoint t) {
    where = {10, 3};
    if (entry) entry->Scale({ex, t.Y});
    // The operand stands above the box at its right edge, the place that FupNam expects for an
    // output operand.
    if (nextk) nextk->Scale({where.X + 10, where.Y - 3});
}

void TFupDb::Male() {
    SetColor();
    if (where.Y < 3 || where.X < 0) throw ENirvana("#150105_0509  TFupDb Interner Fehler");
    if (entry) entry->Male();
    const auto art = static_cast<uint8_t>(farbe | LineArt);
    Row(where.Y - 2, where.X, FrameRow(TL, H, TR, 10), art);
    Row(where.Y - 1, where.X, FrameRow(V, 32, V, 10), art);
    MoveStr(where.Y - 1, where.X + 3, "AUF", farbe);
    Row(where.Y, where.X, FrameRow(BL, H, BR, 10), art);
    if (nextk && nextk->IsLeaf()) {
        auto* leaf = static_cast<TBlatt*>(nextk);
        leaf->SetColor();
        leaf->FupNam(leaf->farbe);
    }
}

void TFupDb::FupWatch(bool nachVke) {
    // There is no state to show for opening a data block, so everything is painted normally first
    // and the network behind it is then painted over with its states.
    Male();
    if (entry) entry->FupWatch(nachVke);
}

void TFupDb::KopSpc(int32_t& sx, int32_t& sy, int32_t& su) {
    ENKopSpc();
    sx = std::max(ex, 22);
    sy = ey + 2;
    su = eu;
    Xs = ex;
    Ys = sy;
}

void TFupDb::KopScale(TRec t) {
    // Below the network label, when there is one.
    const bool label = pred && pred->nextk && pred->nextk->typ == TCompTyp::FupLbl;
    where = {1, label ? 6 : 1};
    if (entry) entry->KopScale(t);
}

void TFupDb::KopMal() {
    SetColor();
    uint8_t colour = clBlack;
    if (nextk && nextk->IsLeaf()) {
        auto* leaf = static_cast<TBlatt*>(nextk);
        leaf->SetColor();
        colour = leaf->farbe;
        leaf->KopNam(where.Y - 1, where.X, colour);
    }
    if (entry) entry->KopMal();
    const auto line = static_cast<uint8_t>(colour | LineArt);
    std::string row(3, static_cast<char>(H));
    row += "(" + std::string(korvex::IecLetters() ? "OPN" : "AUF") + ")";
    row += std::string(2, static_cast<char>(H));
    Row(where.Y, where.X, row, line);
    // The rung runs from the left rail to a rail of its own at the right, because opening a data
    // block depends on no condition.
    PutCell(where.Y, 0, LineUp | LineDown | LineRight, line);
    PutCell(where.Y, where.X + 10, LineLeft | LineUp | LineDown, line);
}

bool TFupDb::KopWatch(bool vorVke) {
    KopMal();
    return entry ? entry->KopWatch(vorVke) : vorVke;
}

void TFupDb::Klickt(TPoint t) {
    if (t.X >= where.X && t.X <= where.X + 9 && t.Y >= where.Y - 2 && t.Y <= where.Y) {
        Fup().FupCursor = this;
        return;
    }
    if (nextk) nextk->Klickt(t);
    if (entry) entry->Klickt(t);
}

void TFupDb::KopKlickt(TPoint t) {
    if (t.Y == where.Y && t.X >= where.X && t.X <= where.X + 9) {
        Fup().FupCursor = this;
        return;
    }
    if (nextk) nextk->KopKlickt(t);
    if (entry) entry->KopKlickt(t);
}

void TFupDb::Schreibe() {
    // The open line must come first, since the operands written after it may refer to the opened
    // data block.
    NewFupLine(auftok, Komm, Lbl);
    if (nextk && nextk->IsLeaf()) static_cast<TBlatt*>(nextk)->Schreibe();
    if (entry) entry->Schreibe();
}

bool TFupDb::Put(TComp* p, int32_t level) {
    // After the first element the box acts like the root: later lines are passed on to what
    // already stands behind it.
    if (entry) return entry->Put(p, level);
    switch (p->typ) {
    // Lines that continue something before them: nothing stands before the data block is opened.
    case TCompTyp::Jump:
    case TCompTyp::Trans:
    case TCompTyp::Bin:
    case TCompTyp::Move:
    case TCompTyp::CompA:
    case TCompTyp::CompU:
    case TCompTyp::Flip:
    case TCompTyp::Zeit:
    case TCompTyp::Zaehl:
    case TCompTyp::dummy:
    case TCompTyp::AufDB: return false;
    default: ExchEntry(p); return true;
    }
}

bool TFupDb::Delete() {
    TComp* parent = pred;
    if (!parent) return false;
    // The parent takes the box's input, or nothing.
    TComp* in = entry;
    if (in) in->LoosePred();
    ReplaceNode(this, in);
    Fup().FupCursor = parent;
    return true;
}

bool TFupDb::BlattTypOkN(TOpt t, int32_t& errNo) {
    errNo = 0;
    // Only a data block or an instance data block can be opened; another operand type gives error
    // 944.
    if (t == DB_Opt || t == DI_Opt) return true;
    errNo = 944;
    return false;
}

// ---- block call ---------------------------------------------------------------------------------

TFBCall::TFBCall(TDar aDar, TOpt aBauTyp, int32_t aBauNr, const TSyms& aArgu)
    : TListBaseComp(aDar), BauTyp(aBauTyp), BauNr(aBauNr), FBNameSyms(aArgu) {
    typ = TCompTyp::FBCall;
    YSize = 7;
    USize = 1;
    // The range is checked before the cast to 16 bits, because 65536 would otherwise become block
    // 0 and bring up the wrong declaration.
    if (aBauNr < 0 || aBauNr > 65535) throw EMakroException("#141208_1300 Baustein unbekannt");
    DeklaB = DeklaList().GiveDekla(aBauTyp, static_cast<uint16_t>(aBauNr));
    // Without a declaration the parameters are unknown, so the call cannot be shown as a box and
    // construction ends with an exception.
    if (!DeklaB) throw EMakroException("#141208_1301 Keine Deklaration");
    // The box shows the block's symbol where it has one (a multiple instance its own name).
    if (BauTyp != IFBOpt && BauTyp != ISFOpt) {
        if (FBNameSyms.FSym.empty()) {
            const std::string sym = DeklaB->SymBauName();
            if (sym != DeklaB->AbsBauName()) FBNameSyms.FSym = sym;
        }
        if (FBNameSyms.FAbs.empty()) FBNameSyms.FAbs = DeklaB->AbsBauName();
    }
    // The pins come last, because they need the declaration and the box width depends on the block
    // name set above.
    BuildPins();
}

// Compares the pins with a declaration, parameter by parameter: index, name, kind of declaration
// and type. A parameter that the query does not supply is skipped as in BuildPins, and a surplus
// pin also counts as a difference.
bool TFBCall::PinsMatch(const TS7DeklaB& dekla) const {
    const auto side = [&](const std::vector<TListComp*>& pins, int32_t count,
                          TS7DL* (*para)(const TS7List&, int32_t, int32_t&)) {
        std::size_t at = 0;
        for (int32_t i = 0; i < count; ++i) {
            int32_t idx = 0;
            const TS7DL* dl = para(dekla, i, idx);
            if (!dl) continue;
            if (at >= pins.size()) return false;
            const TListComp* pin = pins[at++];
            if (pin->Idx != idx || pin->ParName != dl->DeklaName().substr(0, 100) || pin->DeklaTyp != dl->FDeklaTyp ||
                pin->ParaTyp.ParaTypI != dl->Code())
                return false;
        }
        return at == pins.size();
    };
    return side(InList, InParAnz(dekla), &InParas) && side(OuList, OutParAnz(dekla), &OutParas);
}

std::string TFBCall::BlockText() const {
    // The block is named by its own kind and number: a block operand read as an operand of
    // logic would be refused as no FB allowed there.
    if (FupAbsolut()) return FBNameSyms.FAbs.empty() ? FBNameSyms.FSym : FBNameSyms.FAbs;
    if (!FBNameSyms.FSym.empty()) return FBNameSyms.FSym;
    // If the call has no symbol of its own, the symbol table is asked, except for multiple
    // instances. The absolute name is used when that gives nothing either.
    if (BauTyp != IFBOpt && BauTyp != ISFOpt && BauNr >= 0 && BauNr <= 65535) {
        const std::string sym = FupSymbolLookup().SymbolOf(TAdrs{0, static_cast<uint16_t>(BauNr), 0, BauTyp, 0});
        if (!sym.empty()) return sym;
    }
    return FBNameSyms.FAbs;
}

void TFBCall::BuildPins() {
    std::size_t inName = 2, outName = 3;
    // One pin per parameter of a side, each with an empty parameter leaf; the widest name.
    const auto addPins = [this](int32_t count, TS7DL* (*para)(const TS7List&, int32_t, int32_t&), TListTyp side,
                                std::size_t& widest) {
        for (int32_t i = 0; i < count; ++i) {
            int32_t idx = 0;
            TS7DL* dl = para(*DeklaB, i, idx);
            if (!dl) continue;
            TListComp* pin = AddPin(dl->DeklaName(), side, idx, dl->FDeklaTyp, dl->Code());
            pin->DL = dl;
            TBlatt* leaf = NewPlaceholderLeaf(FDar);
            // The type marks the leaf as an actual parameter and sets it apart from an operand in
            // the logic; Put recognises parameter lines by the same type.
            leaf->typ = TCompTyp::Para;
            pin->ExchEntry(leaf);
            MaxIdx = std::max(MaxIdx, idx);
            widest = std::max(widest, pin->ParName.size());
        }
    };
    addPins(InParAnz(*DeklaB), &InParas, TListTyp::InLi, inName);
    addPins(OutParAnz(*DeklaB), &OutParas, TListTyp::OuLi, outName);
    const auto n = static_cast<int32_t>(BlockText().size());
    const auto e = static_cast<int32_t>(inName + outName + 2);
    const int32_t cell = FDar == ndKOP ? 11 : 10;
    // The width is the next multiple of the cell above what is needed. With names of 4 and 6
    // characters e is 12, which gives 20 in FBD and 22 in LAD; a need of exactly 10 also gives 20,
    // so some space is left.
    XSize = std::max(n + 1, e) / cell * cell + cell;
}

std::string TFBCall::Caption(int32_t n) { return CentreText(BlockText(), n).substr(0, static_cast<std::size_t>(std::max(n, 0))); }

void TFBCall::Simplify() {
    // The pins lie outside entry and nextk, so the base class does not simplify them.
    TComp::Simplify();
    for (auto* l : {&InList, &OuList})
        for (TListComp* pin : *l) pin->Simplify();
}

void TFBCall::Schreibe() {
    // A declaration changed meanwhile is taken; the pins keep their places.
    // A callee whose parameters changed meanwhile: the pins write what they hold, in their
    // own order (never shifted onto other parameters), and the control shows STL after.
    TS7DeklaB* now = DeklaList().GiveDekla(BauTyp, static_cast<uint16_t>(BauNr));
    if (now) DeklaB = now;
    if (!now || !PinsMatch(*now)) Fup().CallChanged = true;
    // What the input pins write in advance must stand before the EN jump, outside the lines that
    // the jump skips.
    for (TListComp* pin : InList) pin->SchreibeBLD();
    if (TJump* en = EN()) en->Schreibe();
    NewFupLine(caltok, Komm, Lbl);
    const std::string instance = nextk && nextk->IsLeaf() ? OperandText(static_cast<TBlatt*>(nextk)->FName) : "";
    // As long as the instance is unchanged apart from blanks, the operand text that was read is
    // written again as it was. Otherwise it is rebuilt, for example "FB 5" and "DB 7" as "FB 5, DB
    // 7".
    if (!OperandText(CallSyms).empty() && RemoveBlanks(instance) == RemoveBlanks(CallInstance)) {
        SetLineOperand(CallSyms);
        if (Fup().FupLine) Fup().FupLine->Arga = CallSyms;
    } else {
        TSyms call;
        call.FAbs = (FBNameSyms.FAbs.empty() ? OperandText(FBNameSyms) : FBNameSyms.FAbs) +
                    (instance.empty() ? "" : ", " + instance);
        SetLineOperand(call);
    }
    // The parameters are written in the order of their declaration index, although inputs and
    // outputs are kept in separate lists. Put needs this order, because it assigns parameters by a
    // running index.
    for (int32_t i = 0; i <= MaxIdx; ++i) {
        for (TListComp* pin : InList)
            if (pin->Idx == i) pin->Schreibe();
        for (TListComp* pin : OuList)
            if (pin->Idx == i) pin->Schreibe();
    }
    const TLbl label = JumpLabel();
    if (UnderRoot()) {
        WriteNopLine(BIEKomm, label);
        return;
    }
    // There is no SET, SAVE or CLR as in the other boxes: BR is queried as the called block left
    // it.
    NewFupLine(u__tok, BIEKomm, label);
    TSyms br;
    br.FSym = BrName();
    SetLineOperand(br);
    if (BIEKomm == NoLine && Fup().FupLine) Fup().FupLine->K = "BInärErgebnis";
}

// First takes the actual parameters, then the closing line, and only after the BR query logic or
// consumers.
bool TFBCall::Put(TComp* p, int32_t level) {
    if (level < 0) return false;
    const bool para = p->typ == TCompTyp::Para || dynamic_cast<TLVar*>(p) != nullptr;
    if (para) {
        if (Status == TFBCallStatus::FBieDa || NopDa) return false;
        for (TListComp* pin : InList)
            if (pin->Idx == AktIdx) {
                // The index moves on before the pin takes the line, so each parameter line uses up
                // one index even if the pin refuses it.
                ++AktIdx;
                Status = TFBCallStatus::FParaDa;
                return pin->Put(p, level);
            }
        for (auto it = OuList.rbegin(); it != OuList.rend(); ++it)
            if ((*it)->Idx == AktIdx) {
                ++AktIdx;
                return (*it)->Put(p, level);
            }
        return false;
    }
    // The closing line cannot be recognised before all parameters are there, since a missing one
    // would leave its pin without a value.
    if (!AllParametersRead()) return false;
    const TLbl sprung = JumpLabel();
    if (Status != TFBCallStatus::FBieDa && !NopDa && p->typ == TCompTyp::Und && IsQueryOf(p, level, BrName(), false) &&
        p->Lbl == sprung) {
        BIEKomm = p->Komm;
        BIElbl = p->Lbl;
        Status = TFBCallStatus::FBieDa;
        delete p;
        return true;
    }
    if (Status != TFBCallStatus::FBieDa && !NopDa && IsNopLine(p) && p->Lbl == sprung) {
        NopDa = true;
        BIEKomm = p->Komm;
        delete p;
        return true;
    }
    // A call closed with NOP 0 never reaches this status, so nothing can be attached behind it.
    if (Status != TFBCallStatus::FBieDa) return false;
    if (p->IsLogic()) return level == 0 && DoubleAndPredInject(p);
    if (IsConsumerKind(p->typ) || p->typ == TCompTyp::verzw) return PutConsumer(p, level);
    return false;
}

bool TFBCall::Check() {
    if (!AllParametersRead()) return false;
    const bool ended = UnderRoot() ? NopDa : Status == TFBCallStatus::FBieDa;
    // The pins are checked so that a faulty operand is marked; they do not refuse the box.
    for (auto* l : {&InList, &OuList})
        for (TListComp* pin : *l) pin->Check();
    return ended && TComp::Check();
}

// ---- a load chain read into a box, and a call's pin --------------------------------------------
// The loads and transfers of a network's lines become the move, compare and compute boxes here,
// beside the boxes, so that the pins and loads (FupListU) need not know the boxes.

namespace {
// The EN jump that a box made from a load chain starts with: the one before the loads, or a
// new one without condition.
TJump* TakeJump(TComp* load) {
    // In a load chain nextk leads to the line before. A jump found there is detached and handed
    // over, and with it goes the condition in front of it.
    if (load->nextk && load->nextk->typ == TCompTyp::Jump) {
        auto* j = static_cast<TJump*>(load->nextk);
        j->LoosePred();
        return j;
    }
    return TJump::CreateMitBlatt(load->FDar, spbnbtok, "", true);
}

// The logic that stood before a box which takes no EN: it and the box become an AND series.
void AndBefore(TComp* box, TComp* logic) {
    TComp* parent = box->pred;
    // Without earlier logic nothing has to be joined; without a parent there is no place for it,
    // so the logic is deleted, since it was already detached and belongs to nobody.
    if (!logic || !parent) {
        delete logic;
        return;
    }
    auto* head = new TKnoten(box->FDar, TCompTyp::Und);
    head->Komm = box->Komm;
    auto* earlier = new TKnoten(box->FDar, TCompTyp::Und);
    earlier->Komm = NoLine;
    earlier->ExchEntry(logic);
    // The order of the links matters: the box becomes the entry of the head, the earlier logic
    // hangs behind through nextk, and the head then takes the box's former place at the parent.
    box->LoosePred();
    head->ExchEntry(box);
    head->ExchNext(earlier);
    parent->ExchEntry(head);
    head->SetFirst(head);
}
}  // namespace

// Decides from the next line what the loads read so far become. A transfer or a unary command
// needs one load, a comparison or a compute command two; a chain of another length is refused.
bool TLoad::Put(TComp* p, int32_t level) {
    TComp* parent = pred;
    if (!parent || parent->entry != this) return false;
    switch (p->typ) {
    case TCompTyp::Load:
        parent->InjectEN(p);
        return true;
    case TCompTyp::Trans: {
        // Only an EN jump may stand before the load. A second load would mean that the transfer
        // does not belong to a plain move.
        if (nextk && nextk->typ != TCompTyp::Jump) return false;
        auto* box = new TMove(FDar, MoveTok, TakeJump(this));
        box->Komm = p->Komm;
        box->Lbl.clear();
        box->SetZiel(static_cast<TTrans*>(p));
        parent->InjectEN(box);
        return true;
    }
    case TCompTyp::Move: {
        auto* box = static_cast<TMove*>(p);
        if (!IsUnaryCommand(box->Tok) || box->nextk) return false;
        if (nextk && nextk->typ != TCompTyp::Jump) return false;
        // The operand is now checked by the type the command works on, which was not known when
        // the load was read.
        ParaTyp.ParaTypI = box->GiveLoadTyp();
        // The box already has an EN without a condition; it is replaced only if a jump really
        // stands before the load.
        if (nextk) box->ExchEntry(TakeJump(this));
        parent->InjectEN(box);
        return true;
    }
    case TCompTyp::CompA: {
        if (!nextk || nextk->typ != TCompTyp::Load) return false;
        auto* box = static_cast<TCompare*>(p);
        TComp* earlier = nextk;
        TComp* logic = earlier->nextk;
        // A comparison has no EN, so a jump before its loads is refused. Other logic is allowed
        // and is joined as a series by AndBefore.
        if (logic && logic->typ == TCompTyp::Jump) return false;
        if (logic) logic->LoosePred();
        // The load read first is the left operand, so it goes to IN1 and this one to IN2;
        // exchanged, a greater-than would become a less-than.
        TComp* a = earlier->entry;
        TComp* b = entry;
        if (!a || !b) {
            delete logic;
            return false;
        }
        // The comparison keeps the operands without their loads, so they are detached before both
        // loads are destroyed.
        a->LoosePred();
        b->LoosePred();
        box->ExchInList(0, a);
        box->ExchInList(1, b);
        // This object is destroyed here; only the locals box and logic are used afterwards.
        ReplaceNode(this, box);  // the earlier load goes with this one
        AndBefore(box, logic);
        (void)level;
        return true;
    }
    case TCompTyp::CompU: {
        if (!nextk || nextk->typ != TCompTyp::Load) return false;
        auto* box = static_cast<TCompute*>(p);
        TComp* earlier = nextk;
        if (earlier->nextk && earlier->nextk->typ != TCompTyp::Jump) return false;
        if (earlier->nextk) box->ExchEntry(TakeJump(earlier));
        // Both loads are separated from each other and from the parent before the box takes their
        // place, so that they survive the exchange and can be hung on the pins.
        earlier->LoosePred();
        LoosePred();
        parent->ExchEntry(box);
        const bool shift = IsShiftCommand(box->tok);
        // For a shift the count is loaded first, so the earlier load goes to the second pin, N,
        // and this one to IN1. For a subtraction the earlier load is IN1 and this one IN2.
        const std::size_t first = shift ? 1 : 0, second = shift ? 0 : 1;
        static_cast<TLoad*>(earlier)->ParaTyp = box->InList[first]->ParaTyp;
        ParaTyp = box->InList[second]->ParaTyp;
        box->ExchInList(first, earlier);
        box->ExchInList(second, this);
        return true;
    }
    default: return false;
    }
}
