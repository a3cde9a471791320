/*
 * Builds, lays out, paints and writes back the logic tree of one network, for function block and
 * ladder display. A logic box is a chain of members: entry holds a member's input, nextk leads to
 * the member before it, and the head, the entry of its predecessor, is the last member and carries
 * the result. Put hangs new nodes into the tree, Simplify then dissolves members and NOT nodes
 * that add nothing, and Schreibe turns the tree back into statement lines. Layout runs in passes:
 * Space or KopSpc measures from the leaves up, a scale pass assigns where, and painting relies on
 * both. Replacing a node deletes it, so a method that replaces its own node must finish without
 * touching its members again.
 */
#include "plc/editors/FupLogicU.h"

#include "core/MakroExceptionBase.h"
#include "core/MessageBoxes.h"
#include "plc/editors/FupGleichU.h"
#include "plc/editors/FupVerbU.h"

#include <algorithm>

namespace {

// Painted rows of the logic boxes.
constexpr std::array<uint8_t, 10> K1{32, 32, 32, 218, 196, 196, 196, 191, 32, 32};
constexpr std::array<uint8_t, 10> K2{196, 196, 196, 180, 32, 38, 32, 179, 32, 32};
constexpr std::array<uint8_t, 10> K3{196, 196, 196, 180, 62, 61, 49, 179, 32, 32};
constexpr std::array<uint8_t, 10> K4{196, 196, 196, 180, 88, 79, 82, 179, 32, 32};
constexpr std::array<uint8_t, 10> K5{196, 196, 196, 180, 32, 32, 32, 179, 32, 32};
constexpr std::array<uint8_t, 10> K6{32, 32, 32, 179, 32, 32, 32, 179, 32, 32};
constexpr std::array<uint8_t, 10> K7{196, 196, 196, 180, 32, 32, 32, 195, 196, 196};
constexpr std::array<uint8_t, 10> K8{32, 32, 32, 192, 196, 196, 196, 217, 32, 32};
constexpr std::array<uint8_t, 10> K9{196, 196, 196, 180, 32, 38, 32, 195, 196, 196};
constexpr std::array<uint8_t, 10> K10{196, 196, 196, 180, 62, 61, 49, 195, 196, 196};
constexpr std::array<uint8_t, 10> K11{196, 196, 196, 180, 88, 79, 82, 195, 196, 196};
// Cell 5 is the contact itself. TBlatt::KopMal and TBlatt::KopWatch copy this row and overwrite
// that cell with ContactClosed for a negated contact, so the index must stay the same here and
// there.
constexpr std::array<uint8_t, 10> P1{196, 196, 196, 196, 196, ContactOpen, 196, 196, 196, 196};
constexpr std::array<uint8_t, 6> P3{196, 196, 196, 196, 196, ArrowHead};

// Decides which inputs get brackets of their own when they are written: SchreibeEntry and the
// default case of TKnoten::Schreibe ask it. Logic boxes, edges and NOT are not in the list because
// those writers treat them separately.
bool IsBoxKind(TCompTyp t) {
    switch (t) {
    case TCompTyp::Flop:
    case TCompTyp::Zeit:
    case TCompTyp::Zaehl:
    case TCompTyp::Move:
    case TCompTyp::CompA:
    case TCompTyp::CompU:
    case TCompTyp::FBCall: return true;
    default: return false;
    }
}

// Anything that is neither AND nor OR falls through to the XOR command here and in the two
// functions below, so they are meant for the three logic kinds alone.
TCom PlainTok(TCompTyp t) { return t == TCompTyp::Und ? u__tok : t == TCompTyp::Oder ? o__tok : x__tok; }
TCom NegTok(TCompTyp t) { return t == TCompTyp::Und ? un_tok : t == TCompTyp::Oder ? on_tok : xn_tok; }
TCom OpenTok(TCompTyp t) { return t == TCompTyp::Und ? uk_tok : t == TCompTyp::Oder ? ok_tok : xk_tok; }

// Toggles instead of setting, so a negation that meets another one cancels it. The source keeps
// its own flag, which is why the callers delete it straight afterwards. The comment line and label
// of the NOT travel along and overwrite those of the target.
void MoveNegationTo(TComp* from, TComp* to) {
    if (!from->neg || !to) return;
    to->neg = !to->neg;
    to->NOTkom = from->NOTkom;
    to->NOTLbl = from->NOTLbl;
}

}  // namespace

std::string OperandText(const TSyms& syms) { return syms.FSym.empty() ? syms.FAbs : syms.FSym; }

// Puts by into the slot that node occupies and deletes node. The slot is looked up before anything
// is detached, since LoosePred cuts the link it is found by. by is usually a child of node and has
// to be detached before the delete. A null by leaves the slot empty, and without a parent by ends
// up detached. The caller must not use node afterwards.
void ReplaceNode(TComp* node, TComp* by) {
    TComp* parent = node->pred;
    const bool asEntry = node->IsEntryOfPred();
    if (by) by->LoosePred();
    node->LoosePred();
    if (parent) {
        if (asEntry)
            parent->ExchEntry(by);
        else
            parent->ExchNext(by);
    }
    delete node;
}

// --- TComp members that need the node classes --------------------------------------------

bool TComp::IsLeeresBlatt(TComp* p) {
    // No node at all counts as empty, and so does an invisible leaf whatever its name is; a box
    // never does.
    if (!p) return true;
    if (!p->IsLeaf()) return false;
    auto* b = static_cast<TBlatt*>(p);
    return !b->visible || SymsOpt(b->FName) == O__Opt;
}

// Wider than IsLeeresBlatt: leaves with one of the Y operand kinds count as well.
// DoubleAndExchEntry uses it to find the input that the cursor should go to.
bool TComp::IsTempBlatt(TComp* p) {
    if (!p) return true;
    if (!p->IsLeaf()) return false;
    auto* b = static_cast<TBlatt*>(p);
    if (!b->visible) return true;
    const TOpt o = SymsOpt(b->FName);
    return o == O__Opt || o == Y__Opt || o == YX_Opt || o == YB_Opt || o == YW_Opt || o == YD_Opt;
}

// O__Opt stands for three cases here: no node, a node that is not a leaf, and a leaf whose name
// yields that kind itself. Callers cannot tell them apart by the result.
TOpt TComp::BlattTyp(TComp* p) {
    if (!p || !p->IsLeaf()) return O__Opt;
    return SymsOpt(static_cast<TBlatt*>(p)->FName);
}

std::string TComp::EntryName() const {
    return entry && entry->IsLeaf() ? OperandText(static_cast<TBlatt*>(entry)->FName) : std::string();
}

std::string TComp::NextkName() const {
    return nextk && nextk->IsLeaf() ? OperandText(static_cast<TBlatt*>(nextk)->FName) : std::string();
}

// Wraps this node into a new box of p's kind. Before, parent.entry is this node; afterwards
// parent.entry is p, p.nextk is the new member m, and m.entry is this node. So all that was read
// so far becomes the earlier member and p the later one.
bool TComp::DoubleAndPredInject(TComp* p) {
    if (!p->IsLogic()) {
        ErrorBox("#150105_0600 Kann nur UND, ODER und XOR");
        return false;
    }
    TComp* parent = pred;
    // Both refusals come before the first change, so after a false return the tree is as it was
    // and p is still unattached.
    if (!parent || parent->entry != this) return false;
    auto* m = new TKnoten(p->FDar, p->typ);
    m->klammer = static_cast<TKnoten*>(p)->klammer;
    // The member stands for this node's line once this node dissolves into it.
    m->Komm = Komm;
    m->Lbl = Lbl;
    // The node must leave its parent before m takes it over, and p goes into the parent's slot
    // last, when the chain below it is complete. SetFirst then makes p the head for the members of
    // the new chain.
    LoosePred();
    m->ExchEntry(this);
    p->ExchNext(m);
    parent->ExchEntry(p);
    p->SetFirst(p);
    return true;
}

bool TComp::DoubleAndExchEntry(TComp* p) {
    if (!p->IsLogic()) {
        ErrorBox("#150105_0607 Kann nur UND, ODER und XOR");
        return false;
    }
    auto& f = Fup();
    TKnoten* m = TKnoten::createMitBlatt(p->FDar, p->typ);
    m->Komm = Komm;
    // The line number moves to m and is cleared here, so that two nodes do not claim the same
    // statement line.
    Komm = NoLine;
    p->ExchNext(m);
    if (!p->entry) {
        TSyms placeholder;
        placeholder.FAbs = "??.?";
        p->ExchEntry(new TBlatt(p->FDar, placeholder));
    }
    // The negation of the way to this node now belongs to the new member's input.
    TComp* c = this;
    while (c && !c->neg && c->typ == TCompTyp::Verbind) c = c->pred;
    // c is now the nearest node upwards that is negated or is no plain connection. Its negation
    // applied to the old input alone; left in place it would negate the result of the whole new
    // box.
    if (c && c->neg) {
        m->neg = !m->neg;
        m->NOTkom = c->NOTkom;
        m->NOTLbl = c->NOTLbl;
        c->neg = false;
    }
    if (TComp* input = entry) {
        input->LoosePred();
        m->ExchEntry(input);
        // The cursor goes to the operand still to be typed: the old input if that was a
        // placeholder, otherwise the operand of the new member.
        f.FupCursor = IsTempBlatt(m->entry) ? m->entry : p->entry;
    } else {
        f.FupCursor = m->entry;
    }
    ExchEntry(p);
    return true;
}

// Writes the input of a node that is not a logic member, such as an output. With immerMitKlammer
// an OR or XOR comes out as open bracket, box, close bracket, and NOT after that if negated, so
// the NOT acts on the finished result.
void TComp::SchreibeEntry(bool immerMitKlammer) {
    TComp* e = entry;
    if (!e) return;
    if (e->IsLeaf()) {
        auto* b = static_cast<TBlatt*>(e);
        if (!b->visible) return;
        // The check command carries the comment line of the leaf but the label of this node. The
        // line has to be opened first, because the leaf only fills in the operand.
        NewFupLine(neg ? un_tok : u__tok, b->Komm, Lbl);
        if (IsLeeresBlatt(b)) {
            TSyms placeholder;
            placeholder.FSym = "??";
            SetLineOperand(placeholder);
        } else {
            b->Schreibe();
        }
        return;
    }
    if (e->typ == TCompTyp::Oder || e->typ == TCompTyp::XOd) {
        if (immerMitKlammer) NewFupLine(uk_tok, NoLine, "");
        e->Schreibe();
        if (immerMitKlammer) NewFupLine(k__tok, NoLine, "");
        if (neg) NewFupLine(NOTtok, NOTkom, NOTLbl);
        return;
    }
    // A comparison starts its result, and a box ends with its BR line, itself a first check:
    // neither needs a bracket of its own.
    const bool selfContained = e->typ == TCompTyp::Move || e->typ == TCompTyp::CompU ||
                               e->typ == TCompTyp::FBCall || e->typ == TCompTyp::CompA;
    // When negated, these four kinds fall through to the next block, which brackets them so that
    // the NOT inverts their result and nothing that stands before it.
    if (selfContained && !neg) {
        e->Schreibe();
        return;
    }
    if (IsBoxKind(e->typ)) {
        const bool brackets = immerMitKlammer || neg;
        if (brackets) NewFupLine(uk_tok, NoLine, "");
        e->Schreibe();
        if (brackets) NewFupLine(k__tok, NoLine, "");
        if (neg) NewFupLine(NOTtok, NoLine, "");
        return;
    }
    e->Schreibe();
    if (neg) NewFupLine(NOTtok, NoLine, "");
}

// --- TBlatt ------------------------------------------------------------------------------

TBlatt::TBlatt(TDar aDar, const TSyms& aName) : TComp(aDar), FName(aName) {
    typ = TCompTyp::Blatt;
    YSize = 1;
    if (FName.FSym.empty() && FName.FAbs.empty()) FName.FSym = "??" + std::to_string(ID);
}

// Rows of ten characters, rounded up, from at most 50 characters. 10 characters give 9 / 10 + 1 =
// 1 row, 11 give 2 and 50 give 5. An empty text still takes one row, so the leaf never has height
// 0.
int32_t TBlatt::TextRows() const {
    const auto len = static_cast<int32_t>(std::min<std::size_t>(Text().size(), 50));
    return len == 0 ? 1 : (len - 1) / 10 + 1;
}

void TBlatt::Space(int32_t& sx, int32_t& sy, int32_t& su) {
    YSize = TextRows();
    sx = 10;
    sy = YSize;
    su = USize;
    KeepSize(sx, sy, su);
}

void TBlatt::Male() {
    if (where.X < 0 || where.Y < 0) return;
    SetColor();
    // A placeholder still to be typed ("??", "??.?") is no refused operand.
    PaintText(TypOk || Text().starts_with("??") ? farbe : clFault);
}

void TBlatt::FupWatch(bool) {
    if (where.X < 0 || where.Y < 0) return;
    PaintText(WatchVal() ? clGreen : clBlack);
}

// The last row of the text stands on where.Y and the others above it. With 23 characters at
// where.Y = 7 the rows are 5, 6 and 7. Space reserves the same number of rows, so both must go on
// using TextRows.
void TBlatt::PaintText(uint8_t colour) {
    const std::string t = Text().substr(0, 50);
    const int32_t rows = TextRows();
    for (int32_t r = 0; r < rows; ++r) {
        const int32_t row = where.Y - (rows - 1) + r;
        if (row < 0) continue;
        MoveStr(row, where.X, t.substr(static_cast<std::size_t>(r) * 10, 10), colour);
    }
}

// Unlike the painters, this one treats a leaf without a position as an internal error and throws,
// so it may be called only after the layout. Texts of up to ten characters are centred here, where
// PaintText sets them flush left.
void TBlatt::FupNam(uint8_t colour) {
    if (where.X < 0 || where.Y < 0)
        throw EMakroException("#110715_0748 TBlatt.FupNam Interner Fehler");
    const std::string t = Text().substr(0, 50);
    if (t.size() <= 10) {
        MoveStr(where.Y, where.X, CentreText(t, 10), colour);
        return;
    }
    const int32_t rows = TextRows();
    for (int32_t r = 0; r < rows; ++r) {
        const int32_t row = where.Y - (rows - 1) + r;
        if (row >= 0) MoveStr(row, where.X, t.substr(static_cast<std::size_t>(r) * 10, 10), colour);
    }
}

// Takes the position from the caller instead of where, because a contact's name stands one row
// above the contact. row is the lowest text row; longer names grow upwards and rows above the
// screen edge are dropped.
void TBlatt::KopNam(int32_t row, int32_t col, uint8_t colour) {
    const std::string t = Text().substr(0, 50);
    if (col < 0) return;
    if (t.size() <= 10) {
        if (row >= 0) MoveStr(row, col, CentreText(t, 10), colour);
        return;
    }
    const int32_t rows = TextRows();
    for (int32_t r = 0; r < rows; ++r) {
        const int32_t at = row - (rows - 1) + r;
        if (at >= 0) MoveStr(at, col, t.substr(static_cast<std::size_t>(r) * 10, 10), colour);
    }
}

void TBlatt::KopSpc(int32_t& sx, int32_t& sy, int32_t& su) {
    YSize = TextRows();
    // Ten cells for the contact and one column before it for the joint. KopScale therefore places
    // the contact at t.x + 1, and painting puts the joint into where.X - 1.
    sx = 11;
    sy = visible ? YSize : 0;
    su = 0;
    KeepSize(sx, sy, su);
}

void TBlatt::KopScale(TRec t) { where = {t.x + 1, t.y}; }

// The negation of a contact is kept on the node that owns the leaf, not on the leaf. Plain
// connections in between are skipped, since padding may have inserted them.
bool TBlatt::ContactNegated() const {
    const TComp* owner = pred;
    while (owner && owner->typ == TCompTyp::Verbind) owner = owner->pred;
    return owner && owner->neg;
}

// Paints the contact and returns the power behind it, which the caller feeds into the next
// element. vorVke is the power arriving from the left. Without a status line or status data the
// contact is painted in the colour for no flow, and NV keeps its last value.
bool TBlatt::KopWatch(bool vorVke) {
    if (!visible || where.X < 0 || where.Y < 0) return false;
    KopNam(where.Y - 1, where.X, clBlack);
    auto row = P1;
    if (ContactNegated()) row[5] = ContactClosed;
    const uint8_t grey = KopFlowColour(false);
    if (Komm == NoLine || !Fup().FupWatchArr) {
        PaintRow(where.Y, where.X, row, grey);
        return NV;
    }
    const bool one = WatchVal();
    // A negated contact passes at signal 0. With vorVke true, signal 0 and a negated contact,
    // passes and NV are both true; with vorVke false, NV is false although passes stays true.
    const bool passes = ContactNegated() ? !one : one;
    VV = vorVke;
    NV = vorVke && passes;
    PaintPart(where.Y, where.X, row, 0, 4, KopFlowColour(VV));
    // The contact cell shows whether the contact would pass, regardless of the power before it.
    // The line left of it shows VV and the line right of it NV.
    PaintPart(where.Y, where.X, row, 5, 5, KopFlowColour(passes));
    PaintPart(where.Y, where.X, row, 6, 9, KopFlowColour(NV));
    PutCell(where.Y, where.X - 1, LineRight, KopFlowColour(VV));
    PutCell(where.Y, where.X + 10, LineLeft, KopFlowColour(NV));
    // A contact in column 1 touches the left power rail in column 0. The rail is live at any time,
    // so it is coloured without looking at vorVke.
    if (where.X == 1) PutCell(where.Y, 0, LineUp | LineDown, KopFlowColour(true));
    return NV;
}

void TBlatt::KopMal() {
    if (!visible || where.X < 0 || where.Y < 0) return;
    SetColor();
    KopNam(where.Y - 1, where.X, farbe);
    auto row = P1;
    if (ContactNegated()) row[5] = ContactClosed;
    const auto art = static_cast<uint8_t>(farbe | LineArt);
    PaintRow(where.Y, where.X, row, art);
    PutCell(where.Y, where.X - 1, LineRight, art);
    PutCell(where.Y, where.X + 10, LineLeft, art);
    if (where.X == 1) PutCell(where.Y, 0, LineUp | LineDown, art);
}

void TBlatt::Dump(std::string& out) {
    out += OperandText(FName) + "\n";
    TComp::Dump(out);
}

// Sets just the operand of the current line, so the caller must have opened that line with
// NewFupLine. An invisible leaf writes nothing, and the writers above skip its command line as
// well.
void TBlatt::Schreibe() {
    if (!IsLeeresBlatt(this)) {
        SetLineOperand(FName);
        return;
    }
    // A placeholder still to be typed keeps its text in the line, so that the STL view shows
    // where an operand is missing and the diagram reads it back.
    if (!visible) return;
    TSyms placeholder = FName;
    if (placeholder.FSym.empty() && placeholder.FAbs.empty()) placeholder.FSym = "??";
    SetLineOperand(placeholder);
}

void TBlatt::SchreibeMicro() {
    if (IsLeeresBlatt(this)) {
        TSyms placeholder = FName;
        if (placeholder.FSym.empty() && placeholder.FAbs.empty()) placeholder.FSym = "??";
        SetLineOperand(placeholder);
        return;
    }
    SetLineOperand(FName);
}

// The return value is true in every case; the verdict is in TypOk and ErrNo. An empty operand is
// marked as not matching but gets no error number.
bool TBlatt::Check() {
    const TOpt o = SymsOpt(FName);
    ErrNo = 0;
    if (o == O__Opt) {
        TypOk = false;
        return true;
    }
    // What is allowed depends on the place: the owner checks its entry with BlattTypOkE and
    // anything else with BlattTypOkN. A leaf without an owner is accepted, since there is nothing
    // to compare it with.
    if (!pred)
        TypOk = true;
    else if (pred->entry == this)
        TypOk = pred->BlattTypOkE(o, ErrNo);
    else
        TypOk = pred->BlattTypOkN(o, ErrNo);
    return true;
}

int32_t TBlatt::Help() {
    if (!pred) return 30;
    if (pred->typ == TCompTyp::Zeit) return 18003;
    return pred->Help();
}

// --- TKnoten -----------------------------------------------------------------------------

TKnoten::TKnoten(TDar aDar, TCompTyp aTyp) : TComp(aDar) {
    typ = aTyp;
    YSize = 1;
}

TKnoten* TKnoten::createMitBlatt(TDar aDar, TCompTyp aTyp) {
    auto* k = new TKnoten(aDar, aTyp);
    k->ExchEntry(new TBlatt(aDar, TSyms{}));
    return k;
}

// Hands p down into the input. An empty input takes p itself if takeWhenEmpty allows it. Once the
// bracket is closed (fertig) nothing more goes in. Otherwise the member's own open bracket is
// taken off the level: with klammer 1, a level of 1 arrives in the input as 0.
bool TKnoten::PutIntoInput(TComp* p, int32_t level, bool takeWhenEmpty) {
    if (!entry) {
        if (!takeWhenEmpty) return false;
        ExchEntry(p);
        return true;
    }
    if (fertig) return false;
    return entry->Put(p, level - klammer);
}

// level tells how many open brackets deeper the new line belongs. At 0 it concerns this chain or
// its result, above 0 it is passed to the input, and below 0 it is refused. False means that p
// found no place here.
bool TKnoten::Put(TComp* p, int32_t level) {
    if (level < 0) return false;
    auto& f = Fup();
    const bool lad = FDar == ndKOP;
    TComp* parent = pred;
    switch (p->typ) {
    case TCompTyp::Und:
    case TCompTyp::Oder:
    case TCompTyp::XOd:
        if (p->typ == typ) {
            if (level == 0) {
                if (!parent || parent->entry != this) return false;
                // A new member that opens a bracket keeps it open; else it takes this one's.
                if (static_cast<TKnoten*>(p)->klammer == 0) {
                    static_cast<TKnoten*>(p)->klammer = klammer;
                    klammer = 0;
                }
                parent->InjectEN(p);
                f.FupCursor = p;
                return true;
            }
            return PutIntoInput(p, level, true);
        }
        if (!entry) {
            ExchEntry(p);
            return true;
        }
        // A box of another kind is first offered to the input while that is still open. If the
        // input refuses it, the whole chain so far becomes the earlier member of the new box: an
        // AND followed by an OR line turns into the first input of that OR.
        if (!fertig && entry->Put(p, level - klammer)) return true;
        if (!DoubleAndPredInject(p)) return false;
        f.FupCursor = p;
        return true;
    case TCompTyp::Gleich:
    case TCompTyp::Zeit:
    case TCompTyp::Zaehl:
        if (level > 0) return PutIntoInput(p, level, false);
        if (!parent || parent->entry != this) return false;
        // The output goes between the parent and this chain. WatchLine then points at the output's
        // line, so the status display takes the value of this box from there.
        parent->Inject(p);
        WatchLine = p->Komm;
        return true;
    case TCompTyp::Flip:
    case TCompTyp::FupJmp:
        if (level > 0) return !lad && PutIntoInput(p, level, false);
        if (!parent || parent->entry != this) return false;
        parent->Inject(p);
        WatchLine = p->Komm;
        return true;
    case TCompTyp::ZeitTW:
    case TCompTyp::ZeitDU:
    case TCompTyp::ZeitDE:
    case TCompTyp::ZaehlZW:
    case TCompTyp::ZaehlDU:
    case TCompTyp::ZaehlDE: return PutIntoInput(p, level, false);
    case TCompTyp::ctZwischen:
    case TCompTyp::PFlanke:
    case TCompTyp::NFlanke:
        if (level > 0) {
            if (lad && entry) return false;
            return PutIntoInput(p, level, true);
        }
        if (!parent || parent->entry != this) return false;
        // A negated single member stays, so that its negation is not lost.
        if (!nextk && !neg) {
            // A lone member adds nothing below an edge, so the edge takes over its input and its
            // place. The input is detached first because ReplaceNode deletes this member.
            TComp* input = entry;
            if (input) input->LoosePred();
            p->ExchEntry(input);
            ReplaceNode(this, p);
            return true;
        }
        parent->Inject(p);
        return true;
    case TCompTyp::verzw:
        if (level == 0) {
            if (!parent || parent->entry != this) return false;
            parent->Inject(p);
            return true;
        }
        return PutIntoInput(p, level, true);
    case TCompTyp::Load:
        if (!entry) {
            ExchEntry(p);
            return true;
        }
        if (level > 0) return !fertig && entry->Put(p, level - klammer);
        if (!parent || parent->entry != this) return false;
        parent->InjectEN(p);
        return true;
    case TCompTyp::Jump:
        if (level > 0 || !entry) return false;
        if (!parent || parent->entry != this) return false;
        parent->Inject(p);
        return true;
    case TCompTyp::Trans:
    case TCompTyp::Move:
    case TCompTyp::Bin:
    case TCompTyp::CompA:
    case TCompTyp::CompU:
    case TCompTyp::FBCall:
    case TCompTyp::Para: return PutIntoInput(p, level, true);
    case TCompTyp::KommDummy:
        // A closing bracket that belongs to this member. Its line is kept in KKomm, which Schreibe
        // later gives to the bracket's closing line, and fertig locks the input, so that later
        // lines join outside the bracket.
        if (klammer == 1 && level == 0) {
            WatchLine = p->Komm;
            KKomm = p->Komm;
            if (entry && entry->typ == TCompTyp::Oder) static_cast<TKnoten*>(entry)->WatchLine = p->Komm;
            fertig = true;
            klammer = 0;
            f.FupCursor = this;
            return true;
        }
        // The result of the call is ignored on purpose of the return below: a bracket line counts
        // as handled even when no member was waiting for it.
        if (entry && !fertig) entry->Put(p, level - klammer);
        return true;
    case TCompTyp::NotC:
        if (level == 0 && f.FupCursor == this) {
            // With a single member the NOT goes between it and its input. With several members it
            // must act on the result of all of them and is therefore inserted at the parent.
            if (!nextk && entry) return Inject(p);
            if (!parent || parent->entry != this) return false;
            parent->Inject(p);
            return true;
        }
        return PutIntoInput(p, level, false);
    case TCompTyp::dummy: return PutIntoInput(p, level, false);
    case TCompTyp::KopNot:
        if (level == 0 && f.FupCursor == this) {
            if (!parent || parent->entry != this) return false;
            parent->Inject(p);
            return true;
        }
        if (lad && ((typ != TCompTyp::Oder && nextk) || !entry)) return false;
        return PutIntoInput(p, level, !lad);
    default: return false;
    }
}

void TKnoten::Space(int32_t& sx, int32_t& sy, int32_t& su) {
    ENSpace();
    // The box column is ten cells wide and is shared by the chain, so it is taken off the earlier
    // members' width before comparing. With nx = 30 and ex = 10 the width is max(20, 10) + 10 =
    // 30, not 40.
    sx = std::max(nx - 10, ex) + 10;
    Art = TArt::mitte;
    USize = 0;
    YSize = std::max(ey, 1) + nu;
    // The first member also needs the row for the top edge, hence height 2. The head needs one row
    // below for the bottom edge, hence USize 1. A member that is both becomes beides and gets both
    // edges.
    if (!nextk) {
        Art = TArt::oben;
        YSize = 2;
    }
    if (IsEntryOfPred()) {
        USize = 1;
        Art = Art == TArt::oben ? TArt::beides : TArt::unten;
    }
    sy = std::max(ey, YSize) + ny;
    su = std::max(eu, USize);
    KeepSize(sx, sy, su);
}

// The member's rows: its own row's input line (codes 0..2) in one colour, the box in another.
void TKnoten::PaintBox(uint8_t inputColour, uint8_t boxColour, uint8_t negColour) {
    if (where.X < 0 || where.Y < 0) return;
    const auto& single = typ == TCompTyp::Und ? K9 : typ == TCompTyp::Oder ? K10 : K11;
    const auto& top = typ == TCompTyp::Und ? K2 : typ == TCompTyp::Oder ? K3 : K4;
    const auto& own = Art == TArt::oben ? top : Art == TArt::beides ? single : Art == TArt::unten ? K7 : entry ? K5 : K6;
    if (Art == TArt::oben || Art == TArt::beides) PaintRow(where.Y - 1, where.X, K1, boxColour);
    if (Art == TArt::beides || Art == TArt::unten) PaintRow(where.Y + 1, where.X, K8, boxColour);
    // Fills the rows between this member and the one above, which a tall input or the depth of the
    // earlier member pushed apart. Without it the sides of the box would have gaps.
    if (Art == TArt::unten || Art == TArt::mitte)
        for (int32_t r = 1; r < YSize; ++r) PaintRow(where.Y - r, where.X, K6, boxColour);
    PaintPart(where.Y, where.X, own, 0, 2, inputColour);
    PaintPart(where.Y, where.X, own, 3, 9, boxColour);
    // The negation mark overwrites the cell at column 3, so it has to come after the member's own
    // row.
    if (neg) PaintRow(where.Y, where.X + 3, std::array<uint8_t, 1>{111}, negColour);
}

void TKnoten::Male() {
    const uint8_t c = LineColour();
    PaintBox(c, c, c);
    if (entry) entry->Male();
    if (nextk) nextk->Male();
}

void TKnoten::FupWatch(bool nachVke) {
    const bool input = entry && entry->WatchVal();
    // The head carries the box's value; it hands it to the members above.
    const bool box = IsEntryOfPred() ? WatchVal() : nachVke;
    // The mark gets the opposite colour of the input, because it shows the signal as it enters the
    // box after the negation.
    PaintBox(FupSignalColour(input), FupSignalColour(box), FupSignalColour(!input));
    if (entry) entry->FupWatch(false);
    if (nextk) nextk->FupWatch(box);
}

bool TKnoten::KopWatch(bool vorVke) {
    if (typ == TCompTyp::Oder) {
        // Each branch of an OR receives the same power from the left. NV collects this branch and
        // the earlier ones, so the head ends up with the result of the whole block.
        VV = vorVke;
        const bool earlier = nextk && nextk->KopWatch(vorVke);
        // Evaluated on its own and not joined to earlier by a short-circuit, because KopWatch also
        // paints: a branch must be drawn even if one above it already passes.
        const bool mine = entry && entry->KopWatch(VV);
        NV = (mine && VV) || earlier;
        if (IsEntryOfPred()) KopVer(true, vorVke);
        return NV;
    }
    // In series the power leaving the earlier member feeds this one. A member without input lets
    // nothing through.
    VV = nextk ? nextk->KopWatch(vorVke) : vorVke;
    NV = entry && entry->KopWatch(VV);
    return NV;
}

void TKnoten::KopSpc(int32_t& sx, int32_t& sy, int32_t& su) {
    ENKopSpc();
    if (typ == TCompTyp::Oder) {
        sx = std::max(nx, ex);
        if (nextk) {
            // The topmost branch sets the row of the block, and later branches hang below it. With
            // contacts whose names take one row, ey is 1 and the second branch gets Ys = 0 + 1 + 1
            // = 2; with su = 2 from there the third gets Ys = 4.
            sy = ny;
            su = nu + ey + eu + 1;
            Ys = nu + ey + 1;
        } else {
            sy = ey;
            su = eu;
            Ys = 0;
        }
        XSize = sx;
    } else {
        // Members in series stand side by side: the widths add up, the height is that of the
        // tallest, and XSize keeps the offset at which this member's input starts.
        sx = nx + ex;
        sy = std::max(ny, ey);
        su = std::max(nu, eu);
        XSize = nx;
        Ys = sy;
    }
    Xs = sx;
    Us = su;
}

void TKnoten::KopScale(TRec t) {
    if (typ == TCompTyp::Oder) {
        if (nextk) nextk->KopScale(t);
        where = {t.x, t.y + Ys};
        if (entry) entry->KopScale({t.x, t.y + Ys, t.x2, t.y2});
        // Done by the head alone and after all branches are placed, since padding reads the row of
        // each branch from where.Y.
        if (IsEntryOfPred()) PadBranches(t);
        return;
    }
    if (nextk) nextk->KopScale(t);
    if (entry) entry->KopScale({t.x + XSize, t.y, t.x2, t.y2});
    where = {t.x + XSize + ex, t.y};
}

// Pads every branch of this parallel block that does not end open with connections up to
// the common right rail.
void TKnoten::PadBranches(TRec t) {
    // Column of the right rail. It is set on the head only, and KopVer, which also runs on the
    // head, reads it there.
    Xk = t.x + XSize;
    for (TComp* m = this; m && m->typ == TCompTyp::Oder; m = m->nextk) {
        if (!m->entry || m->Offen(2)) continue;
        int32_t w = 0, h = 0, u = 0;
        m->entry->KopSpc(w, h, u);
        if (w >= XSize) continue;
        // The loop relies on each connection making the branch wider. The connections become part
        // of the tree, so the branch is measured again each time and placed again at the end; the
        // new nodes have no position before that.
        while (w < XSize) {
            m->Inject(new TVerbindung(FDar));
            m->entry->KopSpc(w, h, u);
        }
        m->entry->KopScale({t.x, m->where.Y, t.x2, t.y2});
    }
}

void TKnoten::KopVer(bool watch, bool vorVke) {
    const auto plain = static_cast<uint8_t>(farbe | LineArt);
    // Each round joins one branch with the branch above it, so three branches give two sections of
    // rail. The walk stops at the first member that is not an OR.
    for (TComp* m = this; m && m->typ == TCompTyp::Oder; m = m->nextk) {
        if (!m->nextk || m->nextk->typ != TCompTyp::Oder) continue;
        const int32_t top = m->nextk->where.Y, bottom = m->where.Y;
        if (bottom <= top) continue;
        auto rail = [&](int32_t col, uint8_t c) {
            PutCell(top, col, LineDown, c);
            for (int32_t r = top + 1; r < bottom; ++r) PutCell(r, col, LineUp | LineDown, c);
            PutCell(bottom, col, LineUp, c);
        };
        // The right rail below a branch carries power when it or a branch above passes.
        rail(where.X, watch ? KopFlowColour(vorVke) : plain);
        // Branches that end open have no connection to the right rail and get no section of it.
        if (!m->Offen(2)) rail(Xk, watch ? KopFlowColour(m->NV) : plain);
    }
}

void TKnoten::KopMal() {
    SetColor();
    if (nextk) nextk->KopMal();
    if (entry) entry->KopMal();
    if (typ == TCompTyp::Oder && IsEntryOfPred()) KopVer(false, false);
}

// The lines of a member whose input is a box: the bracket with this member's command around
// the box, a second bracket when the member is negated.
void TKnoten::WriteBoxInput(TCom open) {
    // For a negated member the lines are: member's bracket, inner bracket, box, close, NOT, close.
    // The inner pair confines the NOT to the box before the outer one combines the result with the
    // earlier members.
    NewFupLine(open, Komm, Lbl);
    if (neg) NewFupLine(uk_tok, NoLine, "");
    entry->Schreibe();
    if (neg) {
        NewFupLine(k__tok, NoLine, "");
        NewFupLine(NOTtok, NOTkom, NOTLbl);
    }
    NewFupLine(k__tok, KKomm, "");
}

// The load dialect knows no brackets: the first member loads its leaf, later leaves combine
// with the result, and a box as a later member is combined with what stands before it by
// ULD or OLD.
void TKnoten::SchreibeMicro() {
    // Earlier members come first, because each later line combines with the result they leave. An
    // AND of a and a negated b becomes a load of a followed by an AND NOT of b.
    if (nextk) nextk->SchreibeMicro();
    TComp* e = entry;
    if (!e) return;
    const bool first = !nextk;
    if (e->IsLeaf()) {
        if (!static_cast<TBlatt*>(e)->visible) return;
        const TCom tok = first ? (neg ? LDNTok : LD_Tok) : (neg ? NegTok(typ) : PlainTok(typ));
        NewFupLine(tok, Komm, Lbl);
        e->SchreibeMicro();
        return;
    }
    if (e->typ != TCompTyp::Und && e->typ != TCompTyp::Oder && e->typ != TCompTyp::XOd) return;
    e->SchreibeMicro();
    // The first member's box already leaves its result where the next line expects it, so there is
    // nothing to combine yet.
    if (first) return;
    if (typ == TCompTyp::Und)
        NewFupLine(ULDTok, NoLine, "");
    else if (typ == TCompTyp::Oder)
        NewFupLine(OLDtok, NoLine, "");
}

void TKnoten::Schreibe() {
    // The chain is linked from the last member to the first, so the recursion restores the order
    // of the lines. first below marks the member that starts the result and mostly needs no
    // bracket.
    if (nextk) nextk->Schreibe();
    TComp* e = entry;
    if (!e) {
        // A member without input still writes its command without an operand, so its comment line
        // and label are kept.
        NewFupLine(PlainTok(typ), Komm, Lbl);
        return;
    }
    const bool first = !nextk;
    const TCom open = OpenTok(typ);
    // The box as an AND member writes it: negated inside its own bracket and NOT.
    auto boxAsForAnd = [&]() {
        if (neg) {
            NewFupLine(uk_tok, NoLine, "");
            e->Schreibe();
            NewFupLine(k__tok, NoLine, "");
            NewFupLine(NOTtok, NOTkom, NOTLbl);
        } else {
            e->Schreibe();
        }
    };
    if (e->IsLeaf()) {
        auto* b = static_cast<TBlatt*>(e);
        if (!b->visible) return;
        NewFupLine(neg ? NegTok(typ) : PlainTok(typ), Komm, Lbl);
        b->Schreibe();
        return;
    }
    // A comparison combines with AND by itself; under an OR it brings its own bracket, which
    // a later member separates with an "O" line.
    if (e->typ == TCompTyp::CompA && !neg && typ != TCompTyp::XOd) {
        if (typ == TCompTyp::Oder && !first) NewFupLine(o__tok, Komm, Lbl);
        e->Schreibe();
        return;
    }
    // A box whose ENO starts the result ends with its BR line, the first check; a timer or
    // counter ends with the query of its output.
    if ((e->typ == TCompTyp::Move || e->typ == TCompTyp::CompU || e->typ == TCompTyp::Zeit ||
         e->typ == TCompTyp::Zaehl) &&
        first && !neg && typ != TCompTyp::XOd) {
        e->Schreibe();
        return;
    }
    switch (e->typ) {
    case TCompTyp::Und:
    case TCompTyp::KopNot:
        if (typ == TCompTyp::Und) {
            // An AND within an AND can simply continue the lines, since the result is the same.
            // Only when negated does it need the bracket, with the NOT inside it so that the
            // earlier members stay untouched.
            if (neg) {
                NewFupLine(uk_tok, Komm, Lbl);
                e->Schreibe();
                NewFupLine(NOTtok, NOTkom, NOTLbl);
                NewFupLine(k__tok, KKomm, "");
            } else {
                e->Schreibe();
            }
        } else if (typ == TCompTyp::Oder) {
            if (first) {
                e->Schreibe();
                if (neg) NewFupLine(NOTtok, NOTkom, NOTLbl);
            } else if (neg || e->typ == TCompTyp::KopNot || e->BaumEnthaeltFlanke()) {
                // A NOT or an edge acts on the whole result up to its line. Behind a plain "O"
                // line it would have to share that with the branch, so such a branch is enclosed
                // in its own bracket.
                NewFupLine(ok_tok, Komm, Lbl);
                e->Schreibe();
                if (neg) NewFupLine(NOTtok, NOTkom, NOTLbl);
                NewFupLine(k__tok, KKomm, "");
            } else {
                NewFupLine(o__tok, Komm, Lbl);
                e->Schreibe();
            }
        } else {
            NewFupLine(xk_tok, Komm, Lbl);
            e->Schreibe();
            if (neg) NewFupLine(NOTtok, NOTkom, NOTLbl);
            NewFupLine(k__tok, KKomm, "");
        }
        return;
    case TCompTyp::Oder:
        if (typ == TCompTyp::Und) {
            // A negated first member already gets its bracket and NOT from boxAsForAnd. In the
            // other cases the outer bracket is needed, or the OR would take in the lines around
            // it.
            const bool bracket = !(neg && first);
            if (bracket) NewFupLine(uk_tok, Komm, Lbl);
            boxAsForAnd();
            if (bracket) NewFupLine(k__tok, KKomm, "");
        } else if (typ == TCompTyp::Oder) {
            NewFupLine(o__tok, Komm, Lbl);
            boxAsForAnd();
        } else {
            NewFupLine(xk_tok, Komm, Lbl);
            boxAsForAnd();
            NewFupLine(k__tok, KKomm, "");
        }
        return;
    case TCompTyp::XOd:
        if (typ == TCompTyp::Und) {
            NewFupLine(uk_tok, Komm, Lbl);
            boxAsForAnd();
            NewFupLine(k__tok, KKomm, "");
        } else if (typ == TCompTyp::Oder) {
            if (!first) NewFupLine(o__tok, Komm, Lbl);
            boxAsForAnd();
        } else if (neg) {
            NewFupLine(xk_tok, Komm, Lbl);
            NewFupLine(uk_tok, NoLine, "");
            e->Schreibe();
            NewFupLine(k__tok, NoLine, "");
            NewFupLine(NOTtok, NOTkom, NOTLbl);
            NewFupLine(k__tok, KKomm, "");
        } else {
            // XOR gives the same result however it is grouped, so an inner XOR that is not negated
            // is written without a bracket.
            e->Schreibe();
        }
        return;
    case TCompTyp::ctZwischen:
    case TCompTyp::PFlanke:
    case TCompTyp::NFlanke:
        // An edge in the first member evaluates the result from the start and needs no bracket. In
        // a later one the bracket keeps the edge from seeing the earlier members.
        if (!first) NewFupLine(open, Komm, Lbl);
        e->Schreibe();
        if (neg) NewFupLine(NOTtok, NOTkom, NOTLbl);
        if (!first) NewFupLine(k__tok, KKomm, "");
        return;
    default:
        if (IsBoxKind(e->typ)) {
            WriteBoxInput(open);
            return;
        }
        e->Schreibe();
        return;
    }
}

void TKnoten::Simplify() {
    // Inputs are simplified first, so the tests below see their final form. Each branch that calls
    // ReplaceNode has deleted this member and must not read its fields afterwards.
    TComp::Simplify();
    TComp* parent = pred;
    if (!parent) return;
    if (!entry) {
        // A member without input leaves its chain.
        TComp* next = nextk;
        MoveNegationTo(this, parent);
        ReplaceNode(this, next);
        return;
    }
    if (entry->typ == typ && !neg) {
        // Nested boxes of one kind become one box.
        TComp* box = entry;
        TComp* next = nextk;
        // The inner chain takes this member's place, and the earlier members are attached behind
        // its first one. With c before an inner box of a and b, the order stays c, a, b. A negated
        // inner box is left alone, since its members cannot join the outer chain one by one.
        if (next) next->LoosePred();
        box->LoosePred();
        TComp* last = box;
        while (last->nextk) last = last->nextk;
        ReplaceNode(this, box);
        if (next) last->ExchNext(next);
        box->SetFirst(box->IsEntryOfPred() ? box : box->First);
        return;
    }
    // From here on the member is the only one in its box. Such a box yields just its input, so it
    // can give way to it, while members of longer chains stay.
    if (nextk || !IsEntryOfPred()) return;
    const TCompTyp pt = parent->typ;
    if (entry->IsLeaf()) {
        // These owners keep the member above a plain operand. Outputs and jumps do so too, unless
        // the leaf is a TLVar, which they may hold directly.
        const bool keeps = pt == TCompTyp::Kreuz || pt == TCompTyp::ctZwischen || pt == TCompTyp::verzw ||
                           pt == TCompTyp::PFlanke || pt == TCompTyp::NFlanke || pt == TCompTyp::KopNot;
        const bool output = pt == TCompTyp::Gleich || pt == TCompTyp::FupJmp;
        const bool temp = dynamic_cast<TLVar*>(entry) != nullptr;
        if (keeps || (output && !temp)) return;
    } else {
        switch (entry->typ) {
        case TCompTyp::Und:
        case TCompTyp::Oder:
        case TCompTyp::XOd:
        case TCompTyp::Flop:
        case TCompTyp::Zeit:
        case TCompTyp::Zaehl:
        case TCompTyp::ctZwischen:
        case TCompTyp::Move:
        case TCompTyp::CompA:
        case TCompTyp::CompU:
        case TCompTyp::FBCall: break;
        default: return;
        }
    }
    // The negation must be handed on before ReplaceNode deletes the member that holds it.
    MoveNegationTo(this, parent);
    ReplaceNode(this, entry);
}

bool TKnoten::Check() {
    if (!entry) return false;
    if (FDar != ndKOP) return TComp::Check();
    // Ladder has no XOR contact arrangement here, so a tree with an XOR member fails the check and
    // cannot be shown that way.
    if (typ == TCompTyp::XOd) return false;
    if (typ == TCompTyp::Oder) return TComp::Check();
    const bool earlier = nextk != nullptr;
    auto earlierOk = [&]() { return !nextk || nextk->Check(); };
    if (entry->IsLeaf() || entry->typ == TCompTyp::CompA) return earlierOk();
    switch (entry->typ) {
    case TCompTyp::Und:
    case TCompTyp::Oder:
    case TCompTyp::Verbind:
    case TCompTyp::ctZwischen:
    case TCompTyp::PFlanke:
    case TCompTyp::NFlanke:
    case TCompTyp::KopNot:
        // In ladder a block may stand only at the start of a series. As soon as contacts precede
        // it, an input that contains a block is refused.
        if (earlier && entry->BaumEnthaeltBlock()) return false;
        return TComp::Check();
    default:
        if (earlier) return false;
        return entry->Check();
    }
}

// Follows De Morgan: NOT (a AND b) equals NOT a OR NOT b, so AND and OR swap kinds while the rest
// of the inversion is left to TComp::Invert. An XOR keeps its kind.
void TKnoten::Invert() {
    if (typ == TCompTyp::Und)
        typ = TCompTyp::Oder;
    else if (typ == TCompTyp::Oder)
        typ = TCompTyp::Und;
    TComp::Invert();
}

// Lists the operand kinds that may be checked as a bit. Others get error 901, which TBlatt::Check
// stores in the leaf's ErrNo.
bool TKnoten::BlattTypOkE(TOpt t, int32_t& errNo) {
    switch (t) {
    case A__Opt: case DX_Opt: case E__Opt: case FX_Opt: case IXSOpt: case LX_Opt: case M__Opt:
    case T__Opt: case Z__Opt: case BIEOpt: case OV_Opt: case OS_Opt: case g0_Opt: case k0_Opt:
    case ug0Opt: case gg0Opt: case kg0Opt: case gl0Opt: case UO_Opt: case IT_Opt: case IZ_Opt:
    case FT_Opt: case FZ_Opt: case OmXOpt: case Y__Opt: case YX_Opt: case ARXOpt: case ViXOpt:
    case ElXOpt: case FiXOpt: case CPXOpt: case CiXOpt: case CqXOpt: case CmXOpt: case PiXOpt:
    case PqXOpt: case PmXOpt:
        errNo = 0;
        return true;
    default:
        errNo = 901;
        return false;
    }
}

bool TKnoten::WatchVal() {
    const TWatch* arr = Fup().FupWatchArr;
    // The line of the output that follows has priority, then that of the closing bracket, then the
    // member's own. Without status data or with a line outside the table the value is false.
    int32_t line = WatchLine != NoLine ? WatchLine : KKomm != NoLine ? KKomm : Komm;
    if (!arr || line == NoLine || line < 0 || line >= kWatchEntries) return false;
    if (typ == TCompTyp::Oder && WatchLine != NoLine) return WatchGet(arr[line].StackV);
    return WatchGet(arr[line].VKE);
}

int32_t TKnoten::Help() { return typ == TCompTyp::Und ? 16010 : typ == TCompTyp::Oder ? 15430 : 30; }

// --- TKreuz ------------------------------------------------------------------------------

TKreuz::TKreuz(TDar aDar) : TComp(aDar) {
    typ = TCompTyp::Kreuz;
    XSize = 0;
    // A new root takes the cursor itself, so that the first node put into the network has a place
    // to go.
    Fup().FupCursor = this;
}

bool TKreuz::Put(TComp* p, int32_t level) {
    // Once the root has an input, it only passes nodes on with the level unchanged. The refusals
    // below therefore concern just the first node of a network.
    if (entry) return entry->Put(p, level);
    switch (p->typ) {
    case TCompTyp::Flip:
    case TCompTyp::Zeit:
    case TCompTyp::Zaehl:
    // Lines that continue a box or close an EN: alone they would be dropped when written back.
    case TCompTyp::Jump:
    case TCompTyp::Trans:
    case TCompTyp::Bin:
    case TCompTyp::Move:
    case TCompTyp::CompA:
    case TCompTyp::CompU: return false;
    default: break;
    }
    // A placeholder line belongs to a box; alone it would be dropped when written back.
    if (p->typ == TCompTyp::dummy) return false;
    ExchEntry(p);
    return true;
}

void TKreuz::Space(int32_t& sx, int32_t& sy, int32_t& su) {
    ENSpace();
    // The network label stands above the tree, in its own rows.
    sx = nextk && nextk->typ == TCompTyp::FupLbl ? std::max(ex, nx) : ex + nx;
    sy = ey + ny;
    su = eu + nu;
    KeepSize(sx, sy, su);
}

void TKreuz::Male() {
    if (nextk) nextk->Male();
    if (entry) entry->Male();
}

void TKreuz::KopSpc(int32_t& sx, int32_t& sy, int32_t& su) {
    ENKopSpc();
    sx = ex;
    sy = ey + ny;
    su = eu;
    KeepSize(sx, sy, su);
}

void TKreuz::KopMal() {
    if (nextk) nextk->KopMal();
    if (entry) entry->KopMal();
}

void TKreuz::Schreibe() {
    if (entry) entry->Schreibe();
    // The network label goes onto the first line written, and onto no other.
    if (!pred) SetNetzLabel(nextk && nextk->typ == TCompTyp::FupLbl ? nextk->Lbl : "");
}

void TKreuz::Simplify() {
    // Runs first because inputs may collapse into a leaf. TKnoten::Simplify keeps a single member
    // with an operand below a root, so a network with one check line does not lose it here.
    TComp::Simplify();
    // A result that goes nowhere keeps no tree.
    if (entry && entry->IsLeaf()) ExchEntry(nullptr);
}

void TKreuz::Dump(std::string& out) {
    out += "\n     self        entry         next        pred         first \n";
    TComp::Dump(out);
    out += "\f\n";
}

void TKreuz::CheckGleichs() {
    if (!entry) return;
    switch (entry->typ) {
    case TCompTyp::Gleich:
    case TCompTyp::Jump:
    case TCompTyp::verzw:
    case TCompTyp::FupJmp: entry->CheckGleichs(); break;
    default: break;
    }
}

// --- TPfeil ------------------------------------------------------------------------------

TPfeil::TPfeil(TDar aDar) : TComp(aDar) {
    typ = TCompTyp::Pfeil;
    XSize = 11;
    YSize = 1;
}

void TPfeil::KopSpc(int32_t& sx, int32_t& sy, int32_t& su) {
    // As wide as a contact with its joint, so an open end lines up with the contacts above and
    // below it.
    sx = 11;
    sy = 1;
    su = 0;
    KeepSize(sx, sy, su);
}

void TPfeil::KopScale(TRec t) { where = {t.x + 1, t.y}; }

void TPfeil::KopMal() {
    if (where.X < 0 || where.Y < 0) return;
    const uint8_t c = LineColour();
    PaintRow(where.Y, where.X, P3, c);
    PutCell(where.Y, where.X - 1, LineRight, c);
}

// --- TNotComp ----------------------------------------------------------------------------

TNotComp::TNotComp(TDar aDar) : TComp(aDar) {
    typ = TCompTyp::NotC;
    XSize = 0;
    YSize = 0;
}

bool TNotComp::Put(TComp* p, int32_t level) {
    if (p->IsLogic()) {
        // The input is remembered before the NOT is wrapped into the new box, because afterwards
        // it has to replace the NOT as the entry of the earlier member.
        TComp* input = entry;
        if (!DoubleAndPredInject(p)) return false;
        // The new member above the NOT reads the NOT's input negated; the NOT goes.
        TComp* m = p->nextk;
        m->neg = !m->neg;
        m->NOTkom = Komm;
        m->NOTLbl = Lbl;
        if (input) input->LoosePred();
        m->ExchEntry(input);
        return true;
    }
    if (p->typ == TCompTyp::NotC) {
        // Two NOTs in a row cancel each other: this one gives way to its input and the new one is
        // deleted, so the caller must not use p after a true return here.
        ReplaceNode(this, entry);
        delete p;
        return true;
    }
    // For other nodes the negation moves onto p, which then reads the input directly. input is a
    // local copy because ReplaceNode deletes this node before the last call.
    TComp* input = entry;
    if (!input) return false;
    p->neg = !p->neg;
    p->NOTkom = Komm;
    p->NOTLbl = Lbl;
    ReplaceNode(this, input);
    return input->Put(p, level);
}

void TNotComp::Male() {
    if (entry) entry->Male();
}

void TNotComp::Schreibe() {
    if (entry) entry->Schreibe();
    NewFupLine(NOTtok, Komm, Lbl);
}

void TNotComp::Simplify() {
    TComp::Simplify();
    // A root has no negation of its own: a NOT that ends a network stays a line.
    if (pred && pred->typ == TCompTyp::Kreuz) return;
    if (pred) {
        // Toggling lets the NOT cancel a negation that the owner already has. Its line and label
        // go along, so that the NOT line can be written again with its comment.
        pred->neg = !pred->neg;
        pred->NOTkom = Komm;
        pred->NOTLbl = Lbl;
    }
    ReplaceNode(this, entry);
}
