/*
 * Builds a counter box from statement list nodes, lays it out and paints it as FBD or LAD, and
 * writes it back. Put closes the pins in a fixed order (second count input, S with its preset, R,
 * the two count words, Q), and Schreibe emits its lines in the same order, so a change to one
 * needs a matching change in the other. Space and KopSpc fix the sizes, Scale and KopScale set the
 * position and then call Layout, and painting and click tests rely on the rows Layout stored in
 * the pins. The second count input exists even while hidden, so Z2Visible decides whether it is
 * painted and written.
 */
#include "plc/editors/FupZaehlU.h"

#include "plc/editors/FupFlipFlopU.h"
#include "plc/editors/FupGleichU.h"
#include "plc/types/LetterSet.h"

#include <algorithm>

namespace {

constexpr uint8_t H = 196, V = 179, TL = 218, TR = 191, BL = 192, BR = 217, TeeL = 180, TeeR = 195;

// Gives an empty string for null and for a node that is not a leaf, so callers can compare names
// without testing the node first.
std::string LeafText(const TComp* c) {
    return c && c->IsLeaf() ? OperandText(static_cast<const TBlatt*>(c)->FName) : std::string();
}

// An unwired pin still holds a placeholder leaf, so a non-null entry alone does not mean that
// something is connected.
bool Connected(TZeitR* pin) { return pin->entry && !pin->IsTempBlatt(pin->entry); }

TZeitR* NewPin(TDar dar) {
    auto* pin = new TZeitR(dar);
    auto* leaf = new TBlatt(dar, TSyms{});
    if (dar == ndKOP) leaf->visible = false;
    pin->ExchEntry(leaf);
    return pin;
}

}  // namespace

// Paint writes this text from column X+1 in LAD and X+2 in FBD, with the right frame at X+9. An
// FBD caption may therefore have at most seven characters, a LAD caption eight.
std::string ZaehlCaption(TCom art, bool lad) {
    if (korvex::IecLetters()) {
        switch (art) {
        case Z__tok: return lad ? " CTUD " : "CT_UD";
        case ZV_tok: return lad ? "  CTU  " : "CT_U";
        case ZR_tok: return lad ? "  CTD  " : "CT_D";
        default: return {};
        }
    }
    switch (art) {
    // The hex escape ends at the h because h is no hex digit; a letter from a to f in that place
    // would be read as part of the number.
    case Z__tok: return lad ? "Zaehler" : "Z\x84hler";  // the screen's code page
    case ZV_tok: return lad ? "Zaehl V" : "Z Vor";
    case ZR_tok: return lad ? "Zaehl R" : "Z Zur";
    default: return {};
    }
}

TZaehl::TZaehl(TDar aDar, TCom aArt) : TPinBox(aDar), Art(aArt) {
    typ = TCompTyp::Zaehl;
    YSize = 4;
    USize = 1;
    // Z2 is made for each kind of counter, because Put may still turn an up counter into an
    // up/down one and the loops over the pins use Z2 without a null test.
    Z2 = NewPin(aDar);
    S = NewPin(aDar);
    R = NewPin(aDar);
    TSyms preset;
    preset.FSym = "C#1";
    ZW = new TBlatt(aDar, preset);
    Z2Visible = aArt == Z__tok;
    DU = new TDuDePin(aDar, TCompTyp::ZaehlDU, l__tok);
    DE = new TDuDePin(aDar, TCompTyp::ZaehlDE, lc_tok);
}

// These six nodes hang beside the tree, not on entry or nextk, so the box has to free them itself.
TZaehl::~TZaehl() {
    delete Z2;
    delete S;
    delete R;
    delete ZW;
    delete DU;
    delete DE;
}

std::string TZaehl::CounterName() const { return LeafText(nextk); }

// The order here is the order of the rows on screen, and sizing, Layout and Paint all walk this
// list. The row with a null pin stands for the preset, whose leaf is ZW, so each loop has to test
// Pin before using it. An up counter gives three rows, an up/down counter four.
std::vector<TZaehl::TPinRow> TZaehl::LeftPins() {
    std::vector<TPinRow> rows;
    const bool iec = korvex::IecLetters();
    if (Z2Visible) rows.push_back({Z2, iec ? "CD" : "ZR"});
    rows.push_back({S, iec && FDar == ndKOP ? "LD" : "S"});
    rows.push_back({nullptr, iec ? "PV" : "ZW"});
    rows.push_back({R, "R"});
    return rows;
}

// ---- reading and writing ----------------------------------------------------------------------

bool TZaehl::Put(TComp* p, int32_t level) {
    // Takes the next node of the pattern and offers it to the first pin still open. On true the
    // node has been linked in or deleted; on false it still belongs to the caller. A stage that
    // refuses a node may close its pin all the same, so that the node is tried at the next stage
    // or later nodes go on from there.
    if (level < 0) return false;
    const std::string name = CounterName();
    if (!Z2->fertig) {
        const bool placeholder = !Connected(Z2);
        if (p->typ == TCompTyp::dummy && placeholder) {
            const auto* d = static_cast<TDummyC*>(p);
            // BLD 101 stands where the second count input would be. It closes Z2 for good, and a
            // box created as up/down falls back to an up counter; a down counter keeps its kind.
            if (d->ComToken == BLD_tok && d->ArguToken == "101") {
                Z2Visible = false;
                Z2->fertig = true;
                Z2->Komm = p->Komm;
                if (Art == Z__tok) Art = ZV_tok;
                delete p;
                return true;
            }
            // Some other placeholder line: Z2 is closed and the same node goes on to the S stage
            // below.
            Z2->fertig = true;
        } else if (p->typ == TCompTyp::Zaehl) {
            // The second count line arrives as a counter box of its own. After ZV Z1 and some
            // logic now held by Z2, a ZR Z1 is absorbed here and the box becomes an up/down
            // counter. Another counter, or a ZR with no logic before it, is refused.
            auto* other = static_cast<TZaehl*>(p);
            if (other->Art == ZR_tok && other->CounterName() == name && !placeholder) {
                Z2->Komm = p->Komm;
                delete p;
                Art = Z__tok;
                Z2Visible = true;
                Z2->fertig = true;
                return true;
            }
            return false;
        } else if (PutInputPin(*Z2, p, level, name, 0)) {
            return true;
        } else {
            Z2->fertig = true;
        }
    }
    if (!S->fertig) {
        // The preset is loaded between the logic of S and the S line itself, so the load turns up
        // while S is still open. It is stored without closing S, and ZWfertig then makes the
        // preset stage below fall away.
        if (p->typ == TCompTyp::dummy && static_cast<TDummyC*>(p)->ComToken == l__tok && !ZWfertig) {
            ZW->FName = TSyms{};
            ZW->FName.FSym = static_cast<TDummyC*>(p)->ArguToken;
            ZWKomm = p->Komm;
            ZWfertig = true;
            delete p;
            return true;
        }
        if (PutInputPin(*S, p, level, name, 'S')) return true;
        S->fertig = true;
    }
    // Reached without a preset when S was empty: the first placeholder line closed S and the
    // second one stands for the preset.
    if (!ZWfertig) return PutPlaceholderPin(ZWfertig, ZWKomm, p);
    if (!R->fertig) {
        if (PutInputPin(*R, p, level, name, 'R')) return true;
        R->fertig = true;
    }
    if (!DU->fertig) return DU->Take(p, name);
    if (!DE->fertig) return DE->Take(p, name);
    if (!QDa) return PutQPin(*this, QDa, QKomm, p, level, name);
    // With the pattern complete, the one thing the box still accepts is an assignment or flip-flop
    // at its own level. That node uses the box's result, so it is injected at the predecessor and
    // not into the box.
    if (!pred || level != 0 || (p->typ != TCompTyp::Gleich && p->typ != TCompTyp::Flip)) return false;
    pred->Inject(p);
    return true;
}

// Writes the lines in the order in which Put reads them. Unconnected pins still get their line,
// because Put tells the pins apart by their position in the sequence.
void TZaehl::Schreibe() {
    if (!entry) {
        WriteNopLine(Komm, Lbl);
        return;
    }
    TBlatt* name = Name();
    auto operand = [&] {
        if (name) SetLineOperand(name->FName);
    };
    SchreibeEntry(true);
    // An up/down counter also starts with ZV; its ZR line follows after the logic of Z2, and Put
    // joins the two again.
    NewFupLine(Art == ZR_tok ? ZR_tok : ZV_tok, Komm, Lbl);
    operand();
    if (!Z2Visible || !Connected(Z2)) {
        NewFupLine(BLD_tok, Z2->Komm, "");
        TSyms bld;
        bld.FAbs = "101";
        SetLineOperand(bld);
    } else {
        Z2->SchreibeEntry(true);
        NewFupLine(ZR_tok, Z2->Komm, "");
        operand();
    }
    // An empty S gives two placeholder lines, one for the pin and one for the preset load that
    // would precede the S line.
    if (!Connected(S)) {
        WriteNopLine(S->Komm, "");
        WriteNopLine(ZWKomm, "");
    } else {
        S->SchreibeEntry(true);
        // The S command takes the preset from the accumulator, so the load has to come before it
        // and after the logic.
        if (!IsLeeresBlatt(ZW)) {
            NewFupLine(l__tok, ZWKomm, "");
            SetLineOperand(ZW->FName);
        } else {
            WriteNopLine(ZWKomm, "");
        }
        NewFupLine(s__tok, S->Komm, "");
        operand();
    }
    if (!Connected(R)) {
        WriteNopLine(R->Komm, "");
    } else {
        R->SchreibeEntry(true);
        NewFupLine(r__tok, R->Komm, "");
        operand();
    }
    DU->Write(name);
    DE->Write(name);
    // Q is written as a query of the counter only if something uses the result; WatchVal reads the
    // status of Q from this line.
    if (HasConsumer()) {
        NewFupLine(u__tok, QKomm, "");
        operand();
    } else {
        WriteNopLine(QKomm, "");
    }
}

// Simplifying can leave a pin with no input at all. It then gets a fresh empty leaf, hidden in LAD
// as in NewPin.
void TZaehl::Simplify() {
    TComp::Simplify();
    for (TZeitR* pin : {Z2, S, R}) {
        if (pin->entry) pin->entry->Simplify();
        if (!pin->entry) {
            auto* leaf = new TBlatt(FDar, TSyms{});
            if (FDar == ndKOP) leaf->visible = false;
            pin->ExchEntry(leaf);
        }
    }
}

bool TZaehl::Check() {
    int32_t err = 0;
    const TBlatt* name = Name();
    const TOpt kind = name ? SymsOpt(name->FName) : O__Opt;
    const bool nameOk = kind == Z__Opt || kind == IZ_Opt || kind == FZ_Opt;
    (void)err;
    // S and the preset need no test of their own, since Put cannot close R before both of them are
    // done.
    return entry && entry->Check() && nameOk && Z2->fertig && R->fertig && DU->fertig && DE->fertig && QDa;
}

bool TZaehl::Insert(TComp* p) {
    if (p->IsLogic()) return DoubleAndExchEntry(p);
    // Dropping a counter on a counter changes the kind and nothing else. Logic already on Z2 stays
    // in place when the new kind hides it.
    if (p->typ == TCompTyp::Zaehl) {
        Art = static_cast<TZaehl*>(p)->Art;
        Z2Visible = Art == Z__tok;
        delete p;
        return true;
    }
    return false;
}

void TZaehl::AddToList(std::vector<TComp*>& l) {
    TComp::AddToList(l);
    l.push_back(ZW);
    for (TZeitR* pin : {Z2, S, R}) pin->AddToList(l);
    DU->AddToList(l);
    DE->AddToList(l);
}

// ---- layout and painting ----------------------------------------------------------------------

void TZaehl::Space(int32_t& sx, int32_t& sy, int32_t& su) {
    ENSpace();
    int32_t w = ex;
    Rows = 1 + static_cast<int32_t>(LeftPins().size()) - 1;
    int32_t extra = eu;
    for (const TPinRow& row : LeftPins()) {
        if (!row.Pin || !Connected(row.Pin)) continue;
        int32_t px = 0, py = 0, pu = 0;
        row.Pin->entry->Space(px, py, pu);
        w = std::max(w, px);
        extra += std::max(py - 1, 0) + pu;
    }
    Rows += extra;
    // Under status display the values stand below the words of DU and DE.
    Rows = std::max(Rows, ValueRowsNeeded());
    YSize = Rows;
    OX = std::max(DU->Width(), DE->Width());
    // At least ten columns are kept left of the box for the preset text, then ten for the box and
    // OX for the words at its right.
    sx = std::max(w, 10) + 10 + OX;
    sy = YSize + std::max(ny + 3, ey);
    su = USize;
    KeepSize(sx, sy, su);
}

// Needs where to be set, and YSize as well in FBD. R is pushed down if the count words need the
// room: with one value row each, DU is at first+1, its value at first+2, DE at first+3, its value
// at first+4, and R no higher than first+5.
void TZaehl::Layout(bool lad) {
    const int32_t X = where.X, top = where.Y - (lad ? 0 : YSize);
    int32_t row = top + 1;
    int32_t ex = 0, ey = 0, eu = 0;
    if (entry) lad ? entry->KopSpc(ex, ey, eu) : entry->Space(ex, ey, eu);
    row += eu;
    for (const TPinRow& pin : LeftPins()) {
        int32_t px = 0, py = 0, pu = 0;
        const bool connected = pin.Pin && Connected(pin.Pin);
        if (connected) lad ? pin.Pin->entry->KopSpc(px, py, pu) : pin.Pin->entry->Space(px, py, pu);
        // In LAD a connected rung has its contacts' texts above it.
        row += lad ? (connected ? py : 0) : std::max(py - 1, 0);
        if (pin.Pin == R) row = std::max(row, top + ValueRowsNeeded());
        if (pin.Pin) pin.Pin->where = {X, row};
        if (!pin.Pin) ZW->where = {X - 10, row};
        if (connected) {
            if (lad)
                pin.Pin->entry->KopScale({KopLeft, row, X, 0});
            else
                pin.Pin->entry->Scale({X, row});
        }
        row += pu + 1;
    }
    const int32_t first = lad ? where.Y : where.Y - YSize;
    DU->Place(X + (lad ? 11 : 10), first + 1);
    DE->Place(X + (lad ? 11 : 10), first + 2 + DU->ValueRows());
}

// The point given is the right end of the output line, not of the box. With t.X = 50 and OX = 11
// the box starts at column 29, ends at 38, and the output runs from 39 to 49.
void TZaehl::Scale(TPoint t) {
    where = {t.X - 10 - OX, t.Y};
    const int32_t top = where.Y - YSize;
    if (nextk) nextk->Scale({where.X + 10, top - 3});
    if (entry) entry->Scale({where.X, top});
    Layout(false);
}

void TZaehl::Paint(bool lad, uint8_t frame, uint8_t q, bool watch) {
    const int32_t X = where.X;
    const int32_t first = lad ? where.Y : where.Y - YSize;
    // The height comes from the row of R, so Layout must have run before painting.
    const int32_t last = R->where.Y;
    if (X < 1 || first < 2) return;
    PaintRow(first - 2, X, std::array<uint8_t, 10>{TL, H, H, H, H, H, H, H, H, TR}, frame);
    PaintRow(first - 1, X, std::array<uint8_t, 10>{V, 32, 32, 32, 32, 32, 32, 32, 32, V}, frame);
    MoveStr(first - 1, X + (lad ? 1 : 2), ZaehlCaption(Art, lad), static_cast<uint8_t>(frame & 7));
    for (int32_t r = first; r <= last; ++r)
        PaintRow(r, X, std::array<uint8_t, 10>{V, 32, 32, 32, 32, 32, 32, 32, 32, V}, frame);
    const bool iec = korvex::IecLetters();
    PinLabel(first, X, Art == ZR_tok ? (iec ? "CD" : "ZR") : (iec ? "CU" : "ZV"), false, frame);
    if (neg) PaintRow(first, X, std::array<uint8_t, 1>{'o'}, frame);
    for (const TPinRow& pin : LeftPins()) {
        const int32_t row = pin.Pin ? pin.Pin->where.Y : ZW->where.Y;
        const bool in = !pin.Pin || Connected(pin.Pin);
        const std::string label = pin.Label;
        PaintRow(row, X, std::array<uint8_t, 1>{static_cast<uint8_t>(in ? TeeL : V)}, frame);
        MoveStr(row, X + 1, label, static_cast<uint8_t>(frame & 7));
        if (lad && pin.Pin && Connected(pin.Pin))
            for (int32_t c = KopLeft + InWidth; c < X; ++c) PutCell(row, c, LineLeft | LineRight, frame);
    }
    PinLabel(DU->where.Y, X, iec ? "CV" : "DU", true, frame);
    PinLabel(DE->where.Y, X, iec ? "BCD_V" : "DEZ", true, frame);
    // Q leaves the box on the first row in LAD, in line with the rung, and on the last row in FBD.
    PaintRow(lad ? first : last, X + 8, std::array<uint8_t, 2>{'Q', TeeR}, q);
    PaintRow(last + 1, X, std::array<uint8_t, 10>{BL, H, H, H, H, H, H, H, H, BR}, frame);
    if (lad) {
        for (int32_t c = KopLeft + InWidth; c < X; ++c) PutCell(first, c, LineLeft | LineRight, frame);
        if (HasConsumer()) {
            for (int32_t c = X + 10; c < X + 10 + OX; ++c) PutCell(first, c, LineLeft | LineRight, q);
            PutCell(first, X + 10 + OX, LineLeft, q);
        }
    } else if (HasConsumer()) {
        // The output runs past the words of DU and DE to the consumer.
        for (int32_t c = X + 10; c < X + 10 + OX; ++c) PaintRow(last, c, std::array<uint8_t, 1>{H}, q);
    }
    for (TDuDePin* pin : {DU, DE}) {
        pin->PaintLeaf(watch);
        if (watch) pin->PaintValue();
    }
    if (TBlatt* name = Name()) {
        name->SetColor();
        if (lad)
            name->KopNam(first - 3, X, name->farbe);
        else if (name->where.X >= 0 && name->where.Y >= 0)
            name->FupNam(name->farbe);
    }
    ZW->SetColor();
    if (ZW->where.X >= 0) MoveStr(ZW->where.Y, ZW->where.X, CentreText(ZW->Text().substr(0, 10), 10), ZW->farbe);
    if (watch)
        if (const TWatch* arr = Fup().FupWatchArr; arr && Komm != NoLine)
            MoveStr(first - 1, X + 11, std::to_string(WatchGet(arr[Komm].TZVal)), clBlack);
}

void TZaehl::Male() {
    const uint8_t c = LineColour();
    if (entry) entry->Male();
    for (TZeitR* pin : {Z2, S, R})
        if ((pin != Z2 || Z2Visible) && Connected(pin)) pin->entry->Male();
    Paint(false, c, c, false);
}

void TZaehl::FupWatch(bool) {
    if (entry) entry->FupWatch(false);
    for (TZeitR* pin : {Z2, S, R})
        if ((pin != Z2 || Z2Visible) && Connected(pin)) pin->entry->FupWatch(false);
    Paint(false, FupSignalColour(false), FupSignalColour(WatchVal()), true);
}

// The words are asked first because Hit also claims their row inside the box; tested later, those
// clicks would select the box.
void TZaehl::Klickt(TPoint t) {
    if (DU->Hit(t, where.X) || DE->Hit(t, where.X)) return;
    if (t.X >= where.X && t.X <= where.X + 9 && t.Y >= where.Y - YSize && t.Y <= where.Y) {
        Fup().FupCursor = this;
        return;
    }
    if (entry) entry->Klickt(t);
    if (nextk) nextk->Klickt(t);
    ZW->Klickt(t);
    for (TZeitR* pin : {Z2, S, R})
        if (pin->entry) pin->entry->Klickt(t);
}

// Counts rows downwards from the rung just as Layout does. With nothing connected below and one
// value row for each word, S is at 1, the preset at 2, and R moves from 3 to 5. YSize becomes 6,
// the row of the lower frame.
void TZaehl::KopSpc(int32_t& sx, int32_t& sy, int32_t& su) {
    ENKopSpc();
    int32_t w = ex;
    int32_t depth = eu + 1;
    for (const TPinRow& row : LeftPins()) {
        int32_t px = 0, py = 0, pu = 0;
        if (row.Pin && Connected(row.Pin)) row.Pin->entry->KopSpc(px, py, pu);
        w = std::max(w, px);
        // R moves down when the values of DU and DE need the rows (as Layout places it).
        if (row.Pin == R) depth = std::max(depth + py, ValueRowsNeeded()) - py;
        depth += py + pu + 1;
    }
    // InWidth stays as placed: an OR branch measures its members again after placing them.
    YSize = depth;
    OX = std::max(DU->Width(), DE->Width()) > 0 ? 11 : 0;
    sx = w + 11 + OX;
    sy = std::max(3, ey);
    su = depth + 1;
    Xs = w;
    KeepSize(sx, sy, su);
    Xs = w;
}

// The widest input decides where the box stands: t.x = 1 and a width of 10 put its left frame at
// column 12.
void TZaehl::KopScale(TRec t) {
    KopLeft = t.x;
    int32_t ex = 0, ey = 0, eu = 0;
    if (entry) entry->KopSpc(ex, ey, eu);
    int32_t w = ex;
    for (const TPinRow& row : LeftPins()) {
        int32_t px = 0, py = 0, pu = 0;
        if (row.Pin && Connected(row.Pin)) row.Pin->entry->KopSpc(px, py, pu);
        w = std::max(w, px);
    }
    InWidth = 0;
    where = {t.x + w + 1, t.y};
    if (entry) entry->KopScale(t);
    if (nextk) nextk->where = {where.X, where.Y - 2};
    Layout(true);
    // Paint draws the rung from the end of the count input, KopLeft + InWidth, to the frame.
    InWidth = ex;
}

void TZaehl::KopMal() {
    if (entry) entry->KopMal();
    for (TZeitR* pin : {Z2, S, R})
        if ((pin != Z2 || Z2Visible) && Connected(pin)) pin->entry->KopMal();
    const uint8_t c = LineColour();
    Paint(true, c, c, false);
}

// The results of the inputs are not used here; their calls paint them. The return value is Q, the
// power that goes on to the next element.
bool TZaehl::KopWatch(bool vorVke) {
    if (entry) entry->KopWatch(vorVke);
    for (TZeitR* pin : {Z2, S, R})
        if ((pin != Z2 || Z2Visible) && Connected(pin)) pin->entry->KopWatch(vorVke);
    const bool q = WatchVal();
    Paint(true, KopFlowColour(q), KopFlowColour(q), true);
    return q;
}

void TZaehl::KopKlickt(TPoint t) {
    if (DU->Hit(t, where.X) || DE->Hit(t, where.X)) return;
    if (t.X >= where.X && t.X <= where.X + 9 && t.Y >= where.Y - 2 && t.Y <= R->where.Y) {
        Fup().FupCursor = this;
        return;
    }
    if (entry) {
        entry->KopKlickt(t);
        // This works only if the cursor was empty before the click; an old one would end the
        // search before the pins are asked.
        if (Fup().FupCursor) return;
    }
    for (TZeitR* pin : {Z2, S, R})
        if (Connected(pin)) pin->entry->KopKlickt(t);
}
