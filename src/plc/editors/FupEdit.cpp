// Editing an FBD/LAD tree: what each node does when a new node is inserted at it, when it is
// deleted, clicked in LAD or its operand is typed, and the control's commands behind the
// keys, menus and palette that build the new nodes and insert them at the cursor.

#include "plc/editors/FupControlU.h"

#include "core/ErrorNumbers.h"
#include "core/MessageBoxes.h"
#include "plc/blocks/S7Bau.h"
#include "plc/editors/FupFlipFlopU.h"
#include "plc/editors/FupGleichU.h"
#include "plc/editors/FupMoveU.h"
#include "plc/types/BlockNames.h"
#include "plc/editors/FupVerbU.h"
#include "plc/editors/FupZaehlU.h"
#include "plc/editors/FupZeitU.h"
#include "plc/operands/S7OperandReader.h"

#include <algorithm>

namespace {

// Null is accepted and gives false, so callers can pass a missing entry directly, as the root and
// the outputs do.
bool IsOutput(const TComp* c) { return c && (c->typ == TCompTyp::Gleich || c->typ == TCompTyp::FupJmp); }
// The value outputs of timers and counters take an operand only.
bool IsValueOutputPin(const TComp* c) {
    // c must not be null here; the leaf's methods test their parent before they ask.
    return c->typ == TCompTyp::ZeitDU || c->typ == TCompTyp::ZeitDE || c->typ == TCompTyp::ZaehlDU ||
           c->typ == TCompTyp::ZaehlDE;
}
bool IsNamedVerb(const TComp* c) {
    // These nodes carry an operand leaf in nextk besides their input. Code that inserts one adds
    // an empty leaf when nextk is still free, because the cursor is then put on that operand.
    return c && (c->typ == TCompTyp::ctZwischen || c->typ == TCompTyp::PFlanke || c->typ == TCompTyp::NFlanke ||
                 c->typ == TCompTyp::KopNot);
}
TBlatt* EmptyLeaf(TDar dar) { return new TBlatt(dar, TSyms{}); }

// `by` takes the place of `node` (the entry or nextk of its parent); node then hangs nowhere.
void TakePlace(TComp* node, TComp* by) {
    // node must hang in the tree, since its parent is used without a test. The slot has to be
    // noted before LoosePred cuts the link, otherwise nobody could tell afterwards whether `by`
    // belongs into the entry or into nextk.
    TComp* parent = node->pred;
    const bool asEntry = parent->entry == node;
    node->LoosePred();
    if (asEntry)
        parent->ExchEntry(by);
    else
        parent->ExchNext(by);
}

// Puts p between `child` and its parent, with child as p's entry.
void PutAbove(TComp* child, TComp* p) {
    // The order matters: child still has to know its old parent while p takes the slot. Parent ->
    // child becomes parent -> p, and then p -> child. If child went under p first, its pred would
    // already be p.
    TakePlace(child, p);
    p->ExchEntry(child);
}

// Blanks and tabs of an operand text leave, except inside double quotes.
std::string WithoutBlanksOutsideQuotes(const std::string& s) {
    // E 1.0 becomes E1.0, while "Pump 1" keeps its blank because it stands in quotes.
    std::string out;
    bool quoted = false;
    for (char c : s) {
        // The quote is itself copied to the result. After a quote that is never closed, the
        // remaining blanks are kept too.
        if (c == '"') quoted = !quoted;
        if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) continue;
        out += c;
    }
    return out;
}

// A flip-flop, timer or counter box: it takes the logic before it as its first input.
bool IsInputBox(const TComp* p) {
    return p && (p->typ == TCompTyp::Flop || p->typ == TCompTyp::Zeit || p->typ == TCompTyp::Zaehl);
}

// The node of box p whose entry is its first input.
TComp* FirstInputOf(TComp* p) {
    // A flip-flop is inserted as its head, but its input hangs at the part below it; timers and
    // counters take the input themselves. The part can be missing, so callers test the result
    // before they touch the tree.
    if (p->typ == TCompTyp::Flop) return static_cast<TFlop*>(p)->Part();
    return p;
}

// The cursor after a box went in: its operand.
TComp* OperandOf(TComp* p) {
    // Falls back to the box when there is no operand leaf, so the cursor still stands on a node
    // that was just inserted.
    TComp* first = FirstInputOf(p);
    return first && first->nextk ? first->nextk : p;
}

// A box with an EN input that takes the logic before it (move, unary, arithmetic).
bool IsEnBox(const TComp* p) {
    // TakeAsEnable casts the box to TBoxBase without a check, so a kind added here must derive
    // from that class.
    return p && (p->typ == TCompTyp::Move || p->typ == TCompTyp::CompU || p->typ == TCompTyp::FBCall);
}

// The operand leaf the cursor goes to in a new box: its first input's.
TComp* FirstBoxOperand(TComp* p) {
    // Where the search starts depends on the box: a move starts at its nextk, a call prefers the
    // leaf in nextk (the instance data block that NewBlockElem puts there), and the others start
    // at the first entry of InList.
    TComp* c = p->typ == TCompTyp::Move ? p->nextk : nullptr;
    if (p->typ == TCompTyp::FBCall && p->nextk) return p->nextk;
    if (p->typ == TCompTyp::CompU || p->typ == TCompTyp::CompA || p->typ == TCompTyp::FBCall) {
        // The cast holds for exactly the three kinds tested above; another kind must not get into
        // this branch unless it is a TListBaseComp.
        auto* l = static_cast<TListBaseComp*>(p);
        c = l->InList.empty() ? nullptr : l->InList[0]->entry;
    }
    while (c && !c->IsLeaf()) c = c->entry;
    // The walk down the entries can end at null, for example with an empty InList; the box itself
    // is then the place for the cursor.
    return c ? c : p;
}

// The box takes `input` as the input of its EN.
void TakeAsEnable(TComp* box, TComp* input) {
    TJump* en = static_cast<TBoxBase*>(box)->EN();
    if (!en || !input) return;
    // The input is cut from its old parent before the EN takes it, so it never hangs from two
    // nodes.
    input->LoosePred();
    en->ExchEntry(input);
}

// Operand kinds that TBlatt::Edit treats as a syntax error even when the reader accepted the text.
bool NoOperandKind(TOpt o) {
    return o == O__Opt || o == YO_Opt || o == Y__Opt || o == YX_Opt || o == YB_Opt || o == YW_Opt || o == YD_Opt;
}

}  // namespace

// ---- the base protocol ------------------------------------------------------------------------

bool TComp::Insert(TComp* p) {
    // The contract for every Insert: true means that the tree has dealt with p, false means that
    // the caller deletes it. A node that is neither the entry nor the nextk of its parent has no
    // slot p could take, so it refuses.
    TComp* parent = pred;
    if (!parent || (parent->entry != this && parent->nextk != this)) return false;
    PutAbove(this, p);
    return true;
}

// Node kinds that can be removed override this. On false DeleteAtCursor leaves the tree as it
// stands and skips the simplification that follows a removal.
bool TComp::Delete() { return false; }

// The walk goes through the entry first and then through nextk. It stops early when the direct
// entry itself became the cursor; after a hit deeper down nextk is still asked, and a hit there
// replaces the earlier one.
void TComp::KopKlickt(TPoint t) {
    if (entry) {
        entry->KopKlickt(t);
        if (Fup().FupCursor == entry) return;
    }
    if (nextk) nextk->KopKlickt(t);
}

// Removes the first arrow found, depth first, and stops. One call is enough because KopVerzweig
// refuses a second arrow while PfeilDa is set.
bool TComp::DeletePfeil() {
    if (entry && entry->typ == TCompTyp::Pfeil) {
        // The parent's link is not cleared here, so this relies on the node's destructor taking it
        // out of its parent.
        delete entry;
        return true;
    }
    if (entry && entry->DeletePfeil()) return true;
    return nextk && nextk->DeletePfeil();
}

// ---- the leaf ----------------------------------------------------------------------------------

bool TBlatt::Insert(TComp* p) {
    // What a leaf accepts depends on its slot. As the entry it is an input, and logic or boxes go
    // in between it and its parent; as nextk it is an operand and mostly passes the request on or
    // refuses.
    TComp* parent = pred;
    auto& f = Fup();
    if (!parent) {
        // The constant input of a timer or counter box (time value, preset) takes only text.
        f.FupError = 924;
        // InsertAtCursor shows the text of FupError when it is not 0 and the general error 925
        // otherwise, so a refusal with a special reason sets the number before it returns.
        return false;
    }
    if (IsValueOutputPin(parent)) return parent->Insert(p);
    if (parent->nextk == this) {
        // An output operand takes nothing in FBD; in LAD the output inserts.
        if (FDar == ndKOP && IsOutput(parent)) return parent->Insert(p);
        if (parent->typ == TCompTyp::ctZwischen) return parent->Insert(p);
        return false;
    }
    if (p->IsLogic()) {
        // The kind changes before the parent is called, so the parent already finds an ordinary
        // leaf in its entry when it takes the logic.
        if (typ == TCompTyp::Para) typ = TCompTyp::Blatt;
        return parent->DoubleAndExchEntry(p);
    }
    if (IsNamedVerb(p)) {
        // parent, p, a new AND member, this leaf.
        auto* m = new TKnoten(FDar, TCompTyp::Und);
        // Built from the inside out: m takes this leaf's slot, then p takes the slot of m. The
        // cursor ends on the operand of p, which still has to be typed.
        PutAbove(this, m);
        PutAbove(m, p);
        if (!p->nextk) p->ExchNext(EmptyLeaf(FDar));
        f.FupCursor = p->nextk;
        return true;
    }
    if (IsInputBox(p)) {
        // A logic parent moves its whole input into the box by itself, so the leaf must not be
        // taken out here first.
        if (parent->IsLogic() || parent->typ == TCompTyp::Flip) return parent->Insert(p);
        // The leaf becomes the first input of the box, which takes its place.
        TComp* first = FirstInputOf(p);
        // Tested before TakePlace, so that a refusal leaves the tree untouched.
        if (!first) return false;
        TakePlace(this, p);
        first->ExchEntry(this);
        f.FupCursor = OperandOf(p);
        return true;
    }
    if (IsEnBox(p)) {
        // The leaf becomes the box's enable input; the box takes its place.
        TakePlace(this, p);
        TakeAsEnable(p, this);
        f.FupCursor = FirstBoxOperand(p);
        return true;
    }
    if (p->typ == TCompTyp::CompA) {
        // The leaf is not carried into this box but deleted below. It may therefore be replaced
        // only while it is a placeholder by IsTempBlatt; an operand that was typed would be lost.
        if (!IsTempBlatt(this)) {
            ErrorBox(ErrorNumberText(101002), 101002);
            return false;
        }
        TakePlace(this, p);
        f.FupCursor = FirstBoxOperand(p);
        // TakePlace has already cut this leaf from its parent. No member may be used after this
        // line.
        delete this;
        return true;
    }
    if (p->typ == TCompTyp::Pfeil) {
        // An AND member opens the branch for the arrow. A leaf that hangs straight at an output
        // therefore gets one first: output -> AND -> leaf, and then the AND inserts the arrow. An
        // OR parent gets the same AND in between, so the branch opens around this leaf.
        if (parent->typ != TCompTyp::Und) {
            auto* m = new TKnoten(FDar, TCompTyp::Und);
            PutAbove(this, m);
            parent = m;
        }
        return parent->Insert(p);
    }
    // Reached by kinds that no case above takes, for example a connection or an output dropped on
    // an input leaf.
    f.FupError = 923;
    return false;
}

// In LAD an output is passed to the parent, because a coil belongs to the end of the rung and not
// before a contact. Leaves without a parent and value outputs follow the same rules as in FBD.
bool TBlatt::InsertKop(TComp* p) {
    TComp* parent = pred;
    if (!parent || IsValueOutputPin(parent)) return Insert(p);
    if (IsOutput(p)) return parent->Insert(p);
    const bool worked = Insert(p);
    // A leaf that is not visible merely held the place of an input, so its member goes once the
    // new element is in. pred is read again because Insert may have given this leaf another parent
    // than the one noted above.
    if (worked && !visible && pred) pred->KopDel();
    return worked;
}

// The leaf does not remove itself: the node it belongs to goes, if that is an output, a ctZwischen
// node or a list box. Under a logic member nothing is deleted here.
bool TBlatt::Delete() {
    TComp* parent = pred;
    if (!parent) return false;
    if (IsOutput(parent) || parent->typ == TCompTyp::ctZwischen || parent->typ == TCompTyp::List) return parent->Delete();
    return false;
}

bool TBlatt::KopDel() {
    // Connections above the leaf go first.
    while (pred && pred->typ == TCompTyp::Verbind) ReplaceNode(pred, this);
    // Read after the loop, since replacing the connections changes pred.
    TComp* parent = pred;
    if (!parent) return false;
    if (parent->typ == TCompTyp::Und || parent->typ == TCompTyp::Oder) {
        // The leaf goes first, so the parent finds its entry empty. In a series of two the parent
        // is then replaced by its nextk. If it is the last member, it gets a new empty leaf and
        // returns false: the contact stays and just loses its operand.
        delete this;
        return parent->Delete();
    }
    if (IsOutput(parent) || parent->typ == TCompTyp::Flop) return parent->KopDel();
    return false;
}

void TBlatt::KopKlickt(TPoint t) {
    if (!visible) return;
    const int32_t h = std::max(YSize, 1);
    // The last column is left out of the hit area. With where (10,5), XSize 10, YSize 2 and
    // versatz 0 the leaf takes columns 10 to 18 and rows 3 to 5; a width of 1 or less takes no
    // click.
    if (t.X >= where.X && t.X <= where.X + std::max(XSize, 1) - 2 && t.Y >= where.Y + versatz - h && t.Y <= where.Y) {
        Fup().FupCursor = this;
        Darstellung = ndKOP;
    }
}

TPoint TBlatt::CursorPlace() {
    if (FDar != ndKOP) return where;
    const TPoint c = Fup().FupCur;
    // The cursor keeps its cell while it is still over the leaf, so a repaint does not move it.
    // With where (20,8) and YSize 2 these are columns 20 to 30 and rows 6 to 8; from elsewhere it
    // goes to the row above the leaf's line.
    if (c.X >= where.X && c.X <= where.X + 10 && c.Y >= where.Y - YSize && c.Y <= where.Y) return c;
    return {where.X, where.Y + versatz - 1};
}

// firstChar selects the mode. A blank opens the editor with the present text, 0 first reads the
// present text without showing the editor, and another character replaces the text and opens the
// editor with it.
void TBlatt::Edit(char firstChar) {
    auto& f = Fup();
    const std::string old = Text();
    std::string text = firstChar == ' ' || firstChar == 0 ? old : std::string(1, firstChar);
    // Over the leaf's cells, one row higher for each ten characters beyond the first ten.
    const int32_t extra = text.size() > 10 ? static_cast<int32_t>((text.size() - 1) / 10) + (text.size() > 50 ? 1 : 0) : 0;
    // The scroll position is subtracted so that the editor lies over the visible cell. A text of
    // 10 characters moves it up by 0 rows, one of 25 by (25-1)/10 = 2, and one of 55 by 5 + 1 = 6.
    TPoint pixel{(where.X - f.ScrollX) * f.CellWidth,
                 ((FDar == ndKOP ? where.Y + versatz - f.ScrollY : where.Y - f.ScrollY + 1) - extra) * f.CellHeight};
    TS7Netz* netz = f.FupNetz;
    // After a rejected text the editor opens once more with that text. A second rejection ends the
    // loop, and the leaf keeps the text with TypOk false.
    for (int32_t attempt = 0; attempt < 2; ++attempt) {
        const bool show = !(firstChar == 0 && attempt == 0);
        if (show) {
            // Leaving the editor in the first round keeps the operand as it was. In the second
            // round the rejected text of the first is already in FName and stays there.
            if (!f.View || !f.View->EditOperand(pixel, text, firstChar != ' ' && firstChar != 0)) break;
        }
        std::string typed = text;
        typed.erase(0, std::min(typed.find_first_not_of(" \t\r\n"), typed.size()));
        // On an empty string the search gives npos, and npos + 1 wraps to 0, so the erase is valid
        // and the string stays empty.
        typed.erase(typed.find_last_not_of(" \t\r\n") + 1);
        // A text with a line break inside or with more than 60 characters is not kept as typed;
        // the leaf then takes the form without blanks.
        if (typed.find_first_of("\r\n") != std::string::npos || typed.size() > 60) typed.clear();
        // The blanks go before the cut, so they do not count towards the 60 characters.
        text = WithoutBlanksOutsideQuotes(text).substr(0, 60);
        TS7Line line;
        line.C = u__tok;
        RCorrName corr;
        TParaTyp ptyp;
        const bool read = !text.empty() && ReadOperand(text, line, netz ? netz->FDeklaB : nullptr, nullptr, corr, ptyp, SymbolsFirst);
        // With an error number the text is kept and marked wrong, and the loop goes round again so
        // that the user can correct it. Failures without a number are handled below and end the
        // loop at once.
        if (!text.empty() && (!read || line.O == ErrOpt) && line.ErrNo != 0) {
            FName = TSyms{};
            FName.FSym = text;
            ErrNo = line.ErrNo;
            TypOk = false;
            ErrorBox("#131204_0533\r\nUngültiger Operand\r\n" + ErrorNumberText(line.ErrNo), line.ErrNo);
            continue;
        }
        if (!read || NoOperandKind(line.O) || line.O == ErrOpt) {
            FName = TSyms{};
            FName.FSym = text;
            TypOk = false;
            if (!text.empty() && text.front() != '?') ErrorBox("#110717_0910\r\nSyntaxfehler");
            break;
        }
        FName = line.Arga;
        // The operand keeps the text as the user typed it (blanks around it left out).
        if (FName.FSym == text && !typed.empty()) FName.FSym = typed;
        // The reader may give neither a symbol nor an address; the text is then kept so that the
        // leaf does not look empty.
        if (FName.FSym.empty() && FName.FAbs.empty()) FName.FSym = text;
        int32_t err = 0;
        // The parent decides which operand kinds it takes, and asks differently for its input and
        // its operand. A leaf without a parent takes each kind that could be read. A refusal
        // without a number is reported as 282.
        TypOk = !pred || (pred->entry == this ? pred->BlattTypOkE(line.O, err) : pred->BlattTypOkN(line.O, err));
        ErrNo = err;
        if (TypOk) break;
        FName = TSyms{};
        FName.FSym = text;
        ErrorBox(ErrorNumberText(err != 0 ? err : 282), err != 0 ? err : 282);
    }
    // Set on each way out of the loop, a cancelled editor included, so a hidden leaf shows up
    // after an attempt to edit it.
    visible = true;
}

// ---- the logic member ----------------------------------------------------------------------

bool TKnoten::Insert(TComp* p) {
    auto& f = Fup();
    if (p->IsLeaf()) {
        // The leaf becomes the input of this member and the former input moves to a new member
        // behind it: a member holding A becomes a member holding B whose nextk holds A. Without a
        // free nextk there is no place for the new member.
        if (nextk) return false;
        auto* m = new TKnoten(FDar, typ);
        if (entry) {
            TComp* in = entry;
            in->LoosePred();
            m->ExchEntry(in);
        }
        ExchEntry(p);
        ExchNext(m);
        f.FupCursor = p;
        return true;
    }
    if (p->IsLogic()) {
        // Applies to the head of a chain that feeds something other than logic: an AND with three
        // inputs becomes an OR with the same three inputs when an OR is inserted. A box inside
        // other logic gets a nested box instead.
        if (p->typ != typ && FDar == ndFUP && IsEntryOfPred() && pred && !pred->IsLogic()) {
            // The whole box takes the new kind.
            for (TComp* c = this; c; c = c->nextk)
                if (c->IsLogic()) c->typ = p->typ;
            delete p;
            return true;
        }
        return DoubleAndExchEntry(p);
    }
    if (p->typ == TCompTyp::Verbind || IsNamedVerb(p)) {
        // With a box at the input, p goes on the line between that box and this member.
        if (entry && !entry->IsLeaf()) {
            // The negation is moved and not copied: set on both nodes it would negate the signal
            // twice.
            if (neg && p->typ != TCompTyp::Verbind) {
                p->neg = true;
                neg = false;
            }
            Inject(p);
            if (p->typ != TCompTyp::Verbind && !p->nextk) p->ExchNext(EmptyLeaf(FDar));
            f.FupCursor = p->typ == TCompTyp::Verbind ? p : p->nextk;
            return true;
        }
        // Without a box at the input, p goes on the output side of the member. That works just for
        // a box with a single member; a longer chain is refused.
        if (pred && IsEntryOfPred() && !nextk) {
            PutAbove(this, p);
            if (p->typ != TCompTyp::Verbind && !p->nextk) p->ExchNext(EmptyLeaf(FDar));
            f.FupCursor = p->typ == TCompTyp::Verbind ? p : p->nextk;
            return true;
        }
        return false;
    }
    if (IsInputBox(p)) {
        // The member's input becomes the box's first input; the box takes its place.
        TComp* first = FirstInputOf(p);
        if (!first) return false;
        if (entry) {
            TComp* in = entry;
            in->LoosePred();
            first->ExchEntry(in);
        }
        ExchEntry(p);
        f.FupCursor = OperandOf(p);
        return true;
    }
    if (p->typ == TCompTyp::Pfeil) {
        if (typ == TCompTyp::Oder) {
            // The arrow opens a new branch of this OR: a member behind it holds the former input.
            auto* m = new TKnoten(FDar, TCompTyp::Oder);
            if (entry) {
                TComp* in = entry;
                in->LoosePred();
                m->ExchEntry(in);
            }
            InjectNext(m);
            ExchEntry(p);
            f.FupCursor = p;
            return true;
        }
        // An XOR member takes no arrow, and neither does a member that hangs nowhere.
        if (typ != TCompTyp::Und || !pred) return false;
        // The series from this member up to the head of its chain becomes one branch of a new
        // parallel block, the arrow the other; the members before stay in series before it.
        TComp* head = this;
        while (head->pred && head->pred->nextk == head) head = head->pred;
        // nextk leads to the members before. Take a series A, B, C with C as the head and the
        // arrow inserted at B: A becomes `before`, C with B behind it becomes one OR branch, the
        // arrow the other. The new block takes the place of C and keeps A as its nextk.
        TComp* parent = head->pred;
        if (!parent) return false;
        const bool headAsEntry = parent->entry == head;
        TComp* before = nextk;
        if (before) before->LoosePred();
        head->LoosePred();
        auto* orHead = new TKnoten(FDar, TCompTyp::Oder);
        auto* orMember = new TKnoten(FDar, TCompTyp::Oder);
        orMember->ExchEntry(head);
        orHead->ExchEntry(p);
        orHead->ExchNext(orMember);
        auto* block = new TKnoten(FDar, TCompTyp::Und);
        block->ExchEntry(orHead);
        if (before) block->ExchNext(before);
        if (headAsEntry)
            parent->ExchEntry(block);
        else
            parent->ExchNext(block);
        f.FupCursor = p;
        return true;
    }
    return false;
}

bool TKnoten::InsertKop(TComp* p) {
    if (typ == TCompTyp::XOd) return false;
    if (typ == TCompTyp::Oder) return Insert(p);
    // A coil goes between the root and the logic, so the member has to hang directly at the root.
    // Deeper members refuse it.
    if (IsOutput(p)) {
        TComp* root = pred;
        while (root && root->typ != TCompTyp::Kreuz) root = root->pred;
        if (!pred || pred->typ != TCompTyp::Kreuz || !root) return false;
        root->Inject(p);
        if (!p->nextk) p->ExchNext(EmptyLeaf(FDar));
        Fup().FupCursor = p->nextk;
        return true;
    }
    if (p->IsLogic() || p->typ == TCompTyp::Pfeil || p->IsLeaf()) return Insert(p);
    return false;
}

bool TKnoten::Delete() {
    TComp* parent = pred;
    if (!parent) return false;
    if (nextk) {
        // A member of a longer chain leaves it with its input.
        ReplaceNode(this, nextk);
        return true;
    }
    if (entry) {
        ReplaceNode(this, entry);
        return true;
    }
    // The last member without input stays with an empty leaf. The result is false because no node
    // has left the tree.
    ExchEntry(EmptyLeaf(FDar));
    return false;
}

// nega true toggles the negation of this member; false adds an input to the box.
void TKnoten::PosProc(bool nega) {
    if (nega) {
        neg = !neg;
        return;
    }
    if (!entry) {
        ExchEntry(EmptyLeaf(FDar));
        Fup().FupCursor = entry;
        return;
    }
    // The new input goes directly behind this member in the chain, and the cursor goes to its
    // empty leaf, ready for typing.
    auto* m = TKnoten::createMitBlatt(FDar, typ);
    InjectNext(m);
    Fup().FupCursor = m->entry;
}

// ---- the root ------------------------------------------------------------------------------------

bool TKreuz::Insert(TComp* p) {
    auto& f = Fup();
    if (p->IsLogic()) {
        if (entry) return false;
        // In an empty network the box gets an assignment with an empty operand above it, so that
        // its result has somewhere to go.
        auto* g = TGleich::CreateMitBlatt(FDar, '=');
        ExchEntry(g);
        return g->DoubleAndExchEntry(p);
    }
    if (IsOutput(p)) {
        if (entry)
            Inject(p);
        else
            ExchEntry(p);
        if (!p->nextk) p->ExchNext(EmptyLeaf(FDar));
        f.FupCursor = p->nextk;
        return true;
    }
    if (IsInputBox(p)) {
        // A flip-flop is left out here and is refused on a tree that already exists; in an empty
        // network it gets an output like the timers and counters.
        if (entry && p->typ != TCompTyp::Flop) {
            // A timer or counter goes on top of the tree: the tree is its first input.
            Inject(p);
            f.FupCursor = OperandOf(p);
            return true;
        }
        if (entry) return false;
        auto* g = TGleich::CreateMitBlatt(FDar, '=');
        ExchEntry(g);
        g->ExchEntry(p);
        f.FupCursor = OperandOf(p);
        return true;
    }
    if (IsEnBox(p)) {
        // A box with an enable input stands directly under the root and needs no assignment above
        // it, unlike the kinds before and after it.
        if (entry) return false;
        ExchEntry(p);
        f.FupCursor = FirstBoxOperand(p);
        return true;
    }
    if (p->typ == TCompTyp::CompA) {
        if (entry) return false;
        auto* g = TGleich::CreateMitBlatt(FDar, '=');
        ExchEntry(g);
        g->ExchEntry(p);
        f.FupCursor = FirstBoxOperand(p);
        return true;
    }
    if (IsNamedVerb(p)) {
        if (entry) return false;
        auto* g = TGleich::CreateMitBlatt(FDar, '=');
        ExchEntry(g);
        g->ExchEntry(p);
        // The node also needs an input, so an AND with one empty leaf goes below it. The cursor
        // goes to that leaf and not to the node's own operand.
        p->ExchEntry(TKnoten::createMitBlatt(FDar, TCompTyp::Und));
        if (!p->nextk) p->ExchNext(EmptyLeaf(FDar));
        f.FupCursor = p->entry->entry;
        return true;
    }
    return false;
}

// Takes a finished rung, as GanzNeuKop builds it, and nothing once the network holds a tree.
bool TKreuz::InsertKop(TComp* p) {
    if (entry) return false;
    ExchEntry(p);
    return true;
}

void TKreuz::PosProc(bool /*nega*/) {
    // A tree whose top is already an output is left alone; otherwise it gets an assignment on top
    // and the cursor goes to its operand.
    if (IsOutput(entry)) return;
    auto* g = TGleich::CreateMitBlatt(FDar, '=');
    Inject(g);
    Fup().FupCursor = g->nextk;
}

// ---- the arrow -----------------------------------------------------------------------------------

bool TPfeil::InsertKop(TComp* p) {
    TComp* parent = pred;
    if (!parent || !p->IsLogic() || p->typ != TCompTyp::Und) return false;
    // An arrow directly in the OR head has no series yet, so an AND member goes between them
    // first; later contacts are chained behind that member.
    if (parent->typ == TCompTyp::Oder) {
        auto* m = new TKnoten(FDar, TCompTyp::Und);
        PutAbove(this, m);
        parent = m;
    }
    if (parent->typ != TCompTyp::Und) return false;
    // The new contact goes into the series before the arrow.
    if (parent->nextk) {
        // The newest contact stands next to the arrow and the earlier ones move behind it: arrow,
        // A becomes arrow, B, A along nextk. p can bring a chain of its own, so the old members
        // are hung at its last node.
        TComp* old = parent->nextk;
        old->LoosePred();
        TComp* last = p;
        while (last->nextk) last = last->nextk;
        last->ExchNext(old);
    }
    parent->ExchNext(p);
    Fup().FupCursor = p->entry ? p->entry : p;
    return true;
}

bool TPfeil::KopDel() {
    if (!pred) return false;
    delete this;
    return true;
}

void TPfeil::KopKlickt(TPoint t) {
    if (t.X >= where.X && t.X <= where.X + 9 && t.Y >= where.Y - 1 && t.Y <= where.Y) Fup().FupCursor = this;
}

// ---- closing a LAD branch ----------------------------------------------------------------------
// An open branch is the arrow's parallel block: its OR head holds the arrow's series (the lower
// branch), the head's next member the series it was opened beside (the upper branch), which
// reaches from where the arrow went in to the end of its AND chain. Closing at a node of the
// upper branch ends the parallel block behind that node.

namespace {

// Puts a new AND member above `node` and lets it close the branch.
bool CloseWithAndAbove(TComp* node) {
    // The member has to be in the tree before it is asked, since closing looks for the open branch
    // from its position. It stays there even when nothing could be closed; KopVerzweigZu
    // simplifies the tree afterwards.
    if (!node->pred) return false;
    auto* m = new TKnoten(node->FDar, TCompTyp::Und);
    PutAbove(node, m);
    return m->KopVerzZu();
}

}  // namespace

TComp* TKnoten::SucheOffenesOder() {
    // The node returned is the OR member that holds the upper branch, not the head of the block.
    // KopVerzZu depends on this: it expects the head in the pred of the returned node.
    if (typ == TCompTyp::Oder && pred && pred->Offen(2)) return this;
    return TComp::SucheOffenesOder();
}

bool TKnoten::KopVerzZu() {
    // The climb ends at the topmost OR member, so a new AND goes above the whole parallel block
    // and not between two of its branches.
    if (typ == TCompTyp::Oder) {
        // The first ancestor that is no OR member decides.
        TComp* child = this;
        TComp* a = pred;
        while (a && a->typ == TCompTyp::Oder) {
            child = a;
            a = a->pred;
        }
        if (!a) return false;
        if (a->typ == TCompTyp::Und) return a->KopVerzZu();
        switch (a->typ) {
        case TCompTyp::Gleich:
        case TCompTyp::FupJmp:
        case TCompTyp::Flop:
        case TCompTyp::ZeitR:
        case TCompTyp::List:
        case TCompTyp::KopNot: return CloseWithAndAbove(child);
        default: return false;
        }
    }
    if (typ != TCompTyp::Und) return TComp::KopVerzZu();
    TComp* open = SucheOffenesOder();
    if (!open) return false;
    // The cursor is the last node of the upper branch: the block closes where it is.
    if (pred == open) return true;
    TComp* orHead = open->pred;
    // The expected shape is checked before the first link is changed, so a refusal leaves the tree
    // as it was.
    if (!orHead || orHead->typ != TCompTyp::Oder || orHead->nextk != open || !orHead->entry) return false;
    TComp* lower = orHead->entry;
    // Inside the open branch itself nothing closes.
    for (TComp* c = this; c; c = c->pred)
        if (c == lower) return false;
    // A new AND member takes this member's place and holds a parallel block of two branches:
    // this member with the members before it, and the open branch.
    lower->LoosePred();
    // With an upper branch D, C, B, where D is the end, closing at C puts n in the place of C
    // behind D. n then holds two branches: C with B, and the open one. D now stands in series
    // after the block.
    auto* n = new TKnoten(FDar, TCompTyp::Und);
    auto* h = new TKnoten(FDar, TCompTyp::Oder);
    auto* upper = new TKnoten(FDar, TCompTyp::Oder);
    TakePlace(this, n);
    upper->ExchEntry(this);
    h->ExchEntry(lower);
    h->ExchNext(upper);
    n->ExchEntry(h);
    h->SetFirst(h);
    Fup().FupCursor = nullptr;
    return true;
}

bool TBlatt::KopVerzZu() {
    TComp* parent = pred;
    if (!parent) return false;
    switch (parent->typ) {
    case TCompTyp::Und:
    case TCompTyp::Oder:
    case TCompTyp::XOd:
    case TCompTyp::Verbind:
    case TCompTyp::ctZwischen:
    case TCompTyp::PFlanke:
    case TCompTyp::NFlanke:
    case TCompTyp::KopNot: return parent->KopVerzZu();
    // Directly at an output the branch already reaches to the end of the rung, so there is nothing
    // to rebuild.
    case TCompTyp::Gleich:
    case TCompTyp::FupJmp: return true;
    case TCompTyp::Flip:
    case TCompTyp::Flop:
    case TCompTyp::Zeit:
    case TCompTyp::ZeitR:
    case TCompTyp::Zaehl:
    case TCompTyp::Jump:
    case TCompTyp::List:
        // A box's operand closes at the box; an input gets a series of its own that closes.
        if (parent->nextk == this) return parent->KopVerzZu();
        return CloseWithAndAbove(this);
    default: ErrorBox("#150105_0513 Noch nicht fertig"); return false;
    }
}

bool TMove::KopVerzZu() { return CloseWithAndAbove(this); }

// The part hangs below its head, and the result leaves at the head, so the closing member has to
// go above the head.
bool TFlip::KopVerzZu() {
    TFlop* head = Head();
    return head && CloseWithAndAbove(head);
}

TComp* TFlop::SucheOffenesOder() {
    if (pred && pred->typ == TCompTyp::Oder && pred->pred && pred->pred->Offen(2))
        return pred;
    return TComp::SucheOffenesOder();
}

// Asked first, so a box whose result nobody takes does not get an AND member above it.
bool TPinBox::KopVerzZu() { return HasConsumer() && CloseWithAndAbove(this); }

// ---- connections -----------------------------------------------------------------------------------

bool TVerbindung::Insert(TComp* p) {
    auto& f = Fup();
    if (!entry || !pred) return false;
    if (p->IsLogic()) {
        // The connection becomes a two-input box whose lower input is new.
        auto* m = TKnoten::createMitBlatt(FDar, p->typ);
        // The input is taken out before the connection is replaced, so it does not go with it. The
        // result is a chain of m with the new leaf and p with the former input.
        TComp* in = entry;
        in->LoosePred();
        p->ExchEntry(in);
        m->ExchNext(p);
        f.FupCursor = m->entry;
        ReplaceNode(this, m);
        m->SetFirst(m);
        return true;
    }
    if (p->typ == TCompTyp::Verbind) {
        PutAbove(this, p);
        f.FupCursor = p;
        return true;
    }
    if (IsNamedVerb(p)) {
        if (!p->nextk) p->ExchNext(EmptyLeaf(FDar));
        PutAbove(this, p);
        f.FupCursor = p->nextk;
        return true;
    }
    ErrorBox("#110717_0914\r\nNoch nicht fertig");
    return false;
}

bool TVerbindung::InsertKop(TComp* p) {
    // A connection without input is just a gap in the rung: the new node takes its slot and the
    // connection is deleted.
    if (!entry) {
        if (!pred) return false;
        TakePlace(this, p);
        delete this;
        return true;
    }
    if (!p->IsLogic() || p->typ != TCompTyp::Und) return pred && pred->InsertKop(p);
    TComp* parent = pred;
    if (!DoubleAndExchEntry(p)) return false;
    // The connection has served as the place to insert and is replaced by what now hangs at its
    // entry. The cursor is then taken from p, not from the connection.
    if (parent) ReplaceNode(this, entry);
    Fup().FupCursor = p->entry;
    return true;
}

bool TVerbindung::KopDel() {
    if (!pred) return false;
    ReplaceNode(this, entry);
    return true;
}

void TVerbindung::KopKlickt(TPoint t) {
    if (t.Y == where.Y && t.X >= where.X && t.X <= where.X + std::max(XSize, 1) - 2) {
        Fup().FupCursor = this;
        return;
    }
    TComp::KopKlickt(t);
}

bool TNamedVerb::Delete() {
    if (!pred) return false;
    // The input is cut off first so that it outlives this node, and then takes its place; the
    // input may be null.
    TComp* in = entry;
    if (in) in->LoosePred();
    ReplaceNode(this, in);
    return true;
}

void TNamedVerb::KopKlickt(TPoint t) {
    if (t.X >= where.X && t.X <= where.X + std::max(XSize, 1) - 2 && t.Y >= where.Y - YSize && t.Y <= where.Y) {
        Fup().FupCursor = this;
        return;
    }
    TComp::KopKlickt(t);
}

// ---- outputs -------------------------------------------------------------------------------------

bool TGleich::Insert(TComp* p) {
    auto& f = Fup();
    if (p->IsLeaf()) {
        if (nextk) return false;
        ExchNext(p);
        return true;
    }
    if (p->IsLogic()) {
        // Outputs are stacked, root -> output -> output -> logic. Logic goes in at the lowest one,
        // because between two outputs it would feed just those above it.
        if (IsOutput(entry)) return false;
        return DoubleAndExchEntry(p);
    }
    if (IsOutput(p)) {
        // The new output goes above this one in the stack and shares the same logic.
        if (!pred) return false;
        PutAbove(this, p);
        if (!p->nextk) p->ExchNext(EmptyLeaf(FDar));
        f.FupCursor = p->nextk;
        return true;
    }
    if (p->typ == TCompTyp::Verbind || IsNamedVerb(p)) {
        if (!entry || IsOutput(entry)) return false;
        Inject(p);
        if (p->typ != TCompTyp::Verbind && !p->nextk) p->ExchNext(EmptyLeaf(FDar));
        f.FupCursor = p->typ == TCompTyp::Verbind ? p : p->nextk;
        return true;
    }
    if (p->typ == TCompTyp::Pfeil) {
        f.FupError = 926;
        return false;
    }
    if (IsEnBox(p)) {
        // The output's input becomes the box's enable; the ENO feeds the output.
        if (IsOutput(entry)) return false;
        // The former input moves to the EN before the box takes the slot it leaves. Without an
        // input the box goes in with its EN as it was made.
        if (entry) TakeAsEnable(p, entry);
        ExchEntry(p);
        f.FupCursor = FirstBoxOperand(p);
        return true;
    }
    if (p->typ == TCompTyp::CompA) {
        if (entry) return false;
        ExchEntry(p);
        f.FupCursor = FirstBoxOperand(p);
        return true;
    }
    if (IsInputBox(p)) {
        // The box's first input takes this output's input; Q feeds the output.
        if (IsOutput(entry)) return false;
        TComp* first = FirstInputOf(p);
        if (entry && first) {
            TComp* in = entry;
            in->LoosePred();
            first->ExchEntry(in);
        }
        ExchEntry(p);
        f.FupCursor = OperandOf(p);
        return true;
    }
    return false;
}

bool TGleich::Delete() {
    TComp* parent = pred;
    if (!parent) return false;
    // The last output above a logic box or a connection stays, since the box would otherwise hang
    // at the root with no output for its result.
    if (parent->typ == TCompTyp::Kreuz && entry && (entry->IsLogic() || entry->typ == TCompTyp::Verbind)) return false;
    TComp* in = entry;
    if (in) in->LoosePred();
    ReplaceNode(this, in);
    return true;
}

void TGleich::PosProc(bool /*nega*/) {
    if (!pred) return;
    auto* g = TGleich::CreateMitBlatt(FDar, '=');
    if (pred->Insert(g) || pred->typ == TCompTyp::Kreuz) {
        // With the root as parent the condition also holds when Insert refused, so g->pred shows
        // whether g really hangs in the tree.
        if (!g->pred) {
            delete g;
            return;
        }
        Fup().FupCursor = g->nextk;
        return;
    }
    delete g;
}

// ---- the control's commands ------------------------------------------------------------------------

bool TFupControl::BauWatching() const { return FBau && FBau->WatchBauNw.load() != -1; }

void TFupControl::Simplify() {
    if (!Root) return;
    // Comes before the tree is touched, because the nodes work on the shared state behind Fup(),
    // which must be that of this control.
    Activate();
    if (FDar == ndKOP) Root->DeleteVerbindungen();
    Root->Simplify();
}

// Takes p over in each case, so a caller must not use or delete p after a false. On success the
// cursor was already set by the node that took p.
bool TFupControl::InsertAtCursor(TComp* p) {
    auto& f = Fup();
    // Cleared so that a reason left by an earlier attempt is not shown for this one.
    f.FupError = 0;
    if (!f.FupCursor) {
        delete p;
        ErrorBox(ErrorNumberText(921), 921);
        return false;
    }
    bool ok = FDar == ndKOP ? f.FupCursor->InsertKop(p) : f.FupCursor->Insert(p);
    if (ok) {
        Modified = true;
        // LayoutTree has to come first in this condition: the overflow flags and FitsScreen must
        // judge the tree with the new node in it.
        if (!LayoutTree() || xoverflow || yoverflow || !FitsScreen()) {
            // Too big: the new node goes again, and nothing counts as inserted.
            f.FupCursor = p;
            DeleteAtCursor();
            ErrorBox(ErrorNumberText(931), 931);
            return false;
        }
        Redraw();
        return true;
    }
    delete p;
    if (f.FupError != 0)
        ErrorBox("Einfügen nicht möglich\r\n" + ErrorNumberText(f.FupError), f.FupError);
    else
        ErrorBox(ErrorNumberText(925), 925);
    return false;
}

TComp* TFupControl::MakeElement(TCompTyp kind, bool intoEmpty) {
    switch (kind) {
    case TCompTyp::Und:
    case TCompTyp::Oder:
    case TCompTyp::XOd: return new TKnoten(FDar, kind);
    case TCompTyp::ctZwischen: {
        auto* z = new TZwischen(FDar);
        z->ExchNext(EmptyLeaf(FDar));
        return z;
    }
    case TCompTyp::PFlanke:
    case TCompTyp::NFlanke: {
        auto* e = new TFlanke(FDar, kind == TCompTyp::PFlanke ? FP_tok : FN_tok);
        e->ExchNext(EmptyLeaf(FDar));
        return e;
    }
    case TCompTyp::KopNot: return new TKopNot(FDar);
    // Timers are built by ZeitProc, which knows the command for the box. Null tells the callers to
    // insert nothing.
    case TCompTyp::Zeit: return nullptr;
    case TCompTyp::RF:
    case TCompTyp::SF: {
        // What gets inserted is the head, not the part made here; FirstInputOf later finds the
        // part through the head.
        auto* part = new TFlip(FDar, kind == TCompTyp::RF ? TFFArt::RFF : TFFArt::SFF);
        return part->Head();
    }
    case TCompTyp::Flip:
        ErrorBox(intoEmpty ? "#150104_0533 Typ Flip muß hier gegen RF oder SF gewechselt werden"
                           : "#150104_0535 Typ Flip muß hier gegen RF oder SF gewechselt werden");
        return nullptr;
    default:
        if (intoEmpty) ErrorBox("#150104_0534 Falscher Typ");
        return nullptr;
    }
}

void TFupControl::InsertIntoEmpty(TCompTyp kind) {
    // Root must exist, which NeuElement has checked. There is no repaint here; ElementProc and
    // NewFupElem do it after the call.
    TComp* n = MakeElement(kind, true);
    if (!n) return;
    if (!Root->Insert(n)) {
        delete n;
        return;
    }
    Modified = true;
}

void TFupControl::NeuElement(TCompTyp kind) {
    auto& f = Fup();
    Activate();
    if (!Root) {
        ErrorBox("#110717_0642\r\nRoot = nil ???");
        return;
    }
    // Without a cursor the place is clear just in an empty network, so a network with a tree asks
    // for a selection.
    if (!f.FupCursor) {
        if (Root->entry)
            ErrorBox("#110717_0638\r\nFür ein neues Element muß der Cursor entweder auf einem Operanden oder auf "
                     "einer gespreizten Verbindung stehen");
        else
            InsertIntoEmpty(kind);
        return;
    }
    TComp* n = MakeElement(kind, false);
    if (!n) return;
    // When the tree is already too wide, a cursor node in column 0 is refused at once. Elsewhere
    // the insertion is tried and InsertAtCursor judges the new width.
    if (xoverflow && f.FupCursor->where.X == 0) {
        delete n;
        ErrorBox("#110717_0639\r\nEinfügen nicht möglich: Rechter Bildschirmrand erreicht");
        return;
    }
    if (yoverflow) {
        delete n;
        ErrorBox("#110717_0640\r\nEinfügen nicht möglich: Unterer Bildschirmrand erreicht");
        return;
    }
    if (f.FupCursor == Root.get() && n->IsLogic() && Root->entry &&
        (Root->entry->typ == TCompTyp::Flop || Root->entry->typ == TCompTyp::Zeit)) {
        // A box ahead of a flip-flop or timer result needs an output first.
        GleichProc(gl_tok);
        // GleichProc leaves the cursor on the operand of the new output. It has to go to the
        // output itself, so that the element lands between the output and the box.
        f.FupCursor = Root->entry;
    }
    InsertAtCursor(n);
}

void TFupControl::GleichProc(TCom com) {
    auto& f = Fup();
    Activate();
    auto* g = new TGleich(FDar, com == s__tok ? 'S' : com == r__tok ? 'R' : '=');
    TSyms placeholder;
    // The leading '?' marks a placeholder, which TBlatt::Edit accepts without a syntax message.
    placeholder.FAbs = "??.?";
    g->ExchNext(new TBlatt(FDar, placeholder));
    if (!f.FupCursor) {
        if (Root && Root->Insert(g)) {
            Modified = true;
            Redraw();
            return;
        }
        delete g;
        ErrorBox("Einfügen nicht möglich\r\n" + ErrorNumberText(f.FupError));
        return;
    }
    if (yoverflow && (f.FupCursor->IsLogic() || f.FupCursor->typ == TCompTyp::Gleich)) {
        delete g;
        ErrorBox("#110717_0630\r\nEinfügen nicht möglich: Unterer Bildschirmrand erreicht");
        return;
    }
    InsertAtCursor(g);
}

void TFupControl::ElementProc(TCompTyp kind) {
    // While a network of the block is under status display the tree must not change.
    if (BauWatching()) return;
    NeuElement(kind);
    Redraw();
}

void TFupControl::UndProc() { ElementProc(TCompTyp::Und); }
void TFupControl::OderProc() { ElementProc(TCompTyp::Oder); }
void TFupControl::RSProc() { ElementProc(TCompTyp::RF); }
void TFupControl::SRProc() { ElementProc(TCompTyp::SF); }

void TFupControl::NegaProc() {
    if (BauWatching()) return;
    Activate();
    if (TComp* c = Fup().FupCursor) {
        c->NegProc();
        Modified = true;
    }
    Redraw();
}

void TFupControl::PosiProc() {
    if (BauWatching()) return;
    Activate();
    auto& f = Fup();
    if (TComp* c = f.FupCursor) {
        if (yoverflow && (c->IsLogic() || c->typ == TCompTyp::Gleich)) {
            ErrorBox("#110717_0629\r\nEinfügen nicht möglich: Unterer Bildschirmrand erreicht");
        } else {
            c->PosProc(false);
            Modified = true;
        }
    }
    Redraw();
}

void TFupControl::GanzNeuKop(bool schliesser) {
    // The rung is put together completely before the root sees it: an output with an empty operand
    // and one AND member with an empty leaf, negated for a break contact.
    auto* g = new TGleich(FDar, '=');
    g->ExchNext(EmptyLeaf(FDar));
    auto* k = new TKnoten(FDar, TCompTyp::Und);
    k->neg = !schliesser;
    k->ExchEntry(EmptyLeaf(FDar));
    g->ExchEntry(k);
    if (!Root->InsertKop(g)) {
        delete g;
        return;
    }
    Fup().FupCursor = k->entry;
    Modified = true;
}

void TFupControl::NeuKontakt(bool schliesser) {
    auto& f = Fup();
    if (BauWatching()) return;
    Activate();
    if (!Root) {
        ErrorBox("#110717_0647\r\nRoot = nil ???");
        return;
    }
    if (!f.FupCursor) {
        if (Root->entry)
            ErrorBox("#110717_0643\r\nFür ein neues Element muß der Cursor entweder auf einem Operanden oder auf "
                     "einer gespreizten Verbindung stehen");
        else
            GanzNeuKop(schliesser);
        Redraw();
        return;
    }
    // A contact is an AND member with one leaf, so a series of contacts is simply the chain of an
    // AND box. The leaf has to be there before the insertion, because LAD nodes put the cursor on
    // p->entry.
    auto* k = new TKnoten(FDar, TCompTyp::Und);
    k->neg = !schliesser;
    k->ExchEntry(EmptyLeaf(FDar));
    if (xoverflow && f.FupCursor->where.X == 0) {
        delete k;
        ErrorBox("#110717_0644\r\nEinfügen nicht möglich: Rechter Bildschirmrand erreicht");
        return;
    }
    if (yoverflow) {
        delete k;
        ErrorBox("#110717_0645\r\nEinfügen nicht möglich: Unterer Bildschirmrand erreicht");
        return;
    }
    // Unlike NeuElement, which adds the output itself, LAD asks the user to make the output first.
    if (f.FupCursor == Root.get() && Root->entry &&
        (Root->entry->typ == TCompTyp::Flop || Root->entry->typ == TCompTyp::Zeit)) {
        delete k;
        ErrorBox("#110717_0646\r\nEinfügen nicht möglich: Zunächst Ausgang mit F3 schaffen und dann mit Einfg. spreizen");
        return;
    }
    if (InsertAtCursor(k)) {
        Root->DeleteVerbindungen();
        Redraw();
    }
}

void TFupControl::Schliesser() {
    NeuKontakt(true);
    Redraw();
}

void TFupControl::Oeffner() {
    NeuKontakt(false);
    Redraw();
}

void TFupControl::Spule() {
    if (BauWatching() || !Root) return;
    Simplify();
    auto* g = TGleich::CreateMitBlatt(FDar, '=');
    if (Fup().FupCursor) {
        InsertAtCursor(g);
        return;
    }
    // Without a cursor the coil goes to the top of the tree, above the existing logic or output.
    if (Root->Insert(g)) {
        Modified = true;
        Redraw();
        return;
    }
    delete g;
    ErrorBox("Einfügen nicht möglich\r\n" + ErrorNumberText(Fup().FupError));
}

void TFupControl::KopVerzweig() {
    if (BauWatching() || !Root) return;
    // One open branch at a time: the search for the open block and DeletePfeil both deal with a
    // single arrow.
    if (PfeilDa) {
        ErrorBox(ErrorNumberText(930), 930);
        return;
    }
    Simplify();
    auto* p = new TPfeil(FDar);
    // PfeilDa follows the result, so a refused arrow does not block the next attempt.
    PfeilDa = InsertAtCursor(p);
    Simplify();
    Redraw();
}

void TFupControl::KopVerzweigZu() {
    if (BauWatching() || !Root) return;
    Simplify();
    // At the cursor the open branch's block ends; without a cursor it stays as it was opened.
    // Then the arrow goes.
    if (TComp* c = Fup().FupCursor) c->KopVerzZu();
    // Runs whether or not KopVerzZu moved the end of the block, so a branch that could not be
    // closed at the cursor keeps the extent it was opened with.
    Root->DeletePfeil();
    // The cursor node may be one that the following steps remove, so the pointer must not outlive
    // them.
    Fup().FupCursor = nullptr;
    Root->DeleteVerbindungen();
    Simplify();
    Root->DeleteVerbindungen();
    Modified = true;
    PfeilDa = false;
    Redraw();
}

void TFupControl::DeleteAtCursor() {
    auto& f = Fup();
    Activate();
    Modified = true;
    // Done before the node is asked, so that in LAD no connections stand between it and the parent
    // that decides on the deletion.
    Simplify();
    bool deleted = false;
    if (TComp* c = f.FupCursor) {
        // Noted beforehand, because a successful KopDel has already destroyed the arrow when
        // PfeilDa is reset.
        const bool arrow = c->typ == TCompTyp::Pfeil;
        deleted = FDar == ndKOP ? c->KopDel() : c->Delete();
        if (arrow && deleted) PfeilDa = false;
    }
    // Cleared before the second Simplify and the repaint, since the node may no longer exist.
    f.FupCursor = nullptr;
    if (deleted) Simplify();
    Redraw();
}

void TFupControl::Spreizen() {
    auto& f = Fup();
    Activate();
    Modified = true;
    if (xoverflow) {
        ErrorBox("#110717_0625\r\nSpreizen nicht möglich: Rechter Bildschirmrand erreicht");
        return;
    }
    TComp* c = f.FupCursor;
    if (!c) {
        ErrorBox("#110717_0626\r\nSpreizen nicht möglich: Keine Verbindung angewählt");
        return;
    }
    auto* v = new TVerbindung(FDar);
    v->ShiftSt = ShiftStatus;
    // Goes to the node directly and not through InsertAtCursor, so a connection is not taken back
    // when it makes the tree too wide; the overflow test above stops the next one.
    if (c->Insert(v)) {
        Redraw();
        return;
    }
    delete v;
    ErrorBox("#110717_0627\r\nSpreizen nicht möglich: Nur Verbindungen zwischen zwei Blöcken können gespreizt werden");
}

void TFupControl::EditAtCursor(char ch) {
    // Asked before BauWatching: the owner can end its status display here, and editing then goes
    // on. The other way round a running display would always block the editor.
    if (FOwner && !FOwner->LeaveWatch()) return;
    if (BauWatching()) return;
    Activate();
    if (TComp* c = Fup().FupCursor) {
        c->Edit(ch);
        Modified = true;
    }
    ShiftStatus = false;
    Redraw();
}

void TFupControl::ZeitProc(TCom com) {
    // From the palette: no reset, DU or DE lines will be read for it.
    auto* box = new TZeit(FDar, com);
    box->R->fertig = box->DU->fertig = box->DE->fertig = true;
    InsertBox(box, "#110717_0634");
}

void TFupControl::ZaehlProc(TCom com) {
    auto* box = new TZaehl(FDar, com);
    box->Z2->fertig = box->R->fertig = box->DU->fertig = box->DE->fertig = box->QDa = true;
    InsertBox(box, "#110717_0635");
}

// key is the number that heads the message and tells the palette groups apart. The box is taken
// over like in InsertAtCursor and is deleted when it finds no place.
void TFupControl::InsertBox(TComp* box, const std::string& key) {
    auto& f = Fup();
    if (!f.FupCursor) {
        if (Root && Root->Insert(box)) {
            // No repaint on this way out; NewFupElem and NewBlockElem do it after the call.
            Modified = true;
            return;
        }
        delete box;
        ErrorBox(key + "\r\nEinfügen nicht möglich");
        return;
    }
    if (yoverflow && (f.FupCursor->IsLogic() || f.FupCursor->typ == TCompTyp::Gleich)) {
        delete box;
        ErrorBox(key + "\r\nEinfügen nicht möglich: Unterer Bildschirmrand erreicht");
        return;
    }
    InsertAtCursor(box);
}

void TFupControl::NewBlockElem(TOpt kind, int32_t nr) {
    if (BauWatching()) return;
    Activate();
    TComp* box = nullptr;
    if (kind == DB_Opt || kind == DI_Opt) {
        auto* db = new TFupDb(FDar);
        TSyms name;
        name.FAbs = (kind == DB_Opt ? "DB " : "DI ") + std::to_string(nr);
        db->ExchNext(new TBlatt(FDar, name));
        // An open-DB box stands in an empty network of its own.
        if (Root && !Root->entry) {
            // Hung in directly, without the insertion rules of the root and without moving the
            // cursor to the new leaf.
            Root->ExchEntry(db);
            Modified = true;
        } else {
            delete db;
            ErrorBox("#110717_0638\r\nEinfügen nicht möglich");
        }
        Redraw();
        return;
    }
    // An exception while the call is built, such as for a missing declaration, ends in a message,
    // and nothing is inserted.
    try {
        TSyms block;
        block.FAbs = BauTypNrToStr(kind, nr);
        auto* call = new TFBCall(FDar, kind, nr, block);
        // Just FB and SFB calls get this leaf for their data block. FirstBoxOperand looks at nextk
        // first, so the cursor lands on it and the user can type the block at once.
        if (kind == FB_Opt || kind == SFBOpt) {
            TSyms db;
            db.FAbs = "??";
            call->ExchNext(new TBlatt(FDar, db));
        }
        // Made for the palette: nothing more is read for it.
        call->AktIdx = call->MaxIdx + 1;
        box = call;
    } catch (const std::exception&) {
        ErrorBox("#110717_0639\r\nKeine Deklaration für " + BauTypNrToStr(kind, nr));
        return;
    }
    InsertBox(box, "#110717_0636");
    Redraw();
}

void TFupControl::ToggleGleichSorte() {
    Activate();
    TComp* c = Fup().FupCursor;
    // A leaf at the output, its operand or its input, stands for the output itself. Jumps are not
    // included, so they have no kind to switch.
    if (c && c->IsLeaf() && c->pred && c->pred->typ == TCompTyp::Gleich) c = c->pred;
    if (!c || c->typ != TCompTyp::Gleich) return;
    static_cast<TGleich*>(c)->SwitchSorte();
    Modified = true;
    Redraw();
}

void TFupControl::NewFupElem(TCom com) {
    if (BauWatching()) return;
    Activate();
    switch (com) {
    case u__tok: NeuElement(TCompTyp::Und); break;
    case o__tok: NeuElement(TCompTyp::Oder); break;
    case x__tok: NeuElement(TCompTyp::XOd); break;
    case gl_tok:
    case s__tok:
    case r__tok: GleichProc(com); break;
    case FP_tok: NeuElement(TCompTyp::PFlanke); break;
    case FN_tok: NeuElement(TCompTyp::NFlanke); break;
    case NOTtok: NeuElement(TCompTyp::KopNot); break;
    case SR_tok: NeuElement(TCompTyp::SF); break;
    case RS_tok: NeuElement(TCompTyp::RF); break;
    case ZW_tok: NeuElement(TCompTyp::ctZwischen); break;
    case SI_tok:
    case SV_tok:
    case SE_tok:
    case SS_tok:
    case SA_tok: ZeitProc(com); break;
    case ZV_tok:
    case ZR_tok:
    case Z__tok: ZaehlProc(com); break;
    case MoveTok: InsertBox(NewPaletteBox(FDar, com), "#110717_0636"); break;
    case spa__tok:
    case spbn_tok: {
        // The jump takes the logic at the cursor as its condition; without one it jumps always.
        auto* j = new TFupJmp(FDar, "", com);
        j->ExchEntry(NewPlaceholderLeaf(FDar));
        InsertBox(j, "#110717_0637");
        break;
    }
    case LBLtok:
        // The label hangs in the nextk of the root, beside the tree in its entry, so a network has
        // room for one; a second request changes nothing.
        if (Root && !Root->nextk) {
            Root->ExchNext(new TFupLbl(FDar, ""));
            Fup().FupCursor = Root->nextk;
            Modified = true;
        }
        break;
    // LAD opens a branch with an arrow that has to be closed later. In FBD the node at the cursor
    // makes the branch itself, and the network counts as modified just when it did.
    case VerTok:
        if (FDar == ndKOP)
            KopVerzweig();
        else if (Fup().FupCursor && Fup().FupCursor->NeueVerzweigung())
            Modified = true;
        break;
    default:
        // Conversions, comparisons and arithmetic have boxes; the rest inserts nothing.
        if (IsUnaryCommand(com) || IsCompareCommand(com) || IsComputeCommand(com))
            InsertBox(NewPaletteBox(FDar, com), "#110717_0636");
        break;
    }
    Redraw();
}
