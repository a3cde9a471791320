/*
 * Implements the timer box together with the pin helpers and the base class that the counter box
 * shares. Put files each node of the timer's pattern under the first pin still open: R, the two
 * time words, Q, and then the consumer. Schreibe writes the lines back in that order and
 * SchreibeMicro writes the shorter form for the load dialect. Space or KopSpc must run before
 * Scale or KopScale, which use the stored sizes, and painting and clicks depend on the positions
 * set there. The Komm fields tie pins to their statement lines and serve as indexes into the
 * status array.
 */
#include "plc/editors/FupZeitU.h"

#include "core/MessageBoxes.h"
#include "core/NumText.h"
#include "core/TextUtils.h"
#include "plc/types/TimeScan.h"
#include "plc/types/LetterSet.h"
#include "plc/editors/FupFlipFlopU.h"
#include "plc/editors/FupGleichU.h"
#include "plc/editors/FupListU.h"
#include "plc/editors/FupLogicU.h"

#include <algorithm>

namespace {

constexpr uint8_t H = 196, V = 179, TL = 218, TR = 191, BL = 192, BR = 217, TeeL = 180, TeeR = 195;

std::string LeafText(const TComp* c) {
    return c && c->IsLeaf() ? OperandText(static_cast<const TBlatt*>(c)->FName) : std::string();
}

bool InKinds(TOpt t, std::initializer_list<TOpt> kinds) { return std::find(kinds.begin(), kinds.end(), t) != kinds.end(); }

}  // namespace

// The box is ten columns wide with its right frame at x+9, so a right label ends at x+8: DEZ
// starts at x+6. A left label draws its tee at x and starts at x+1.
void PinLabel(int32_t row, int32_t x, std::string_view text, bool right, uint8_t frame) {
    if (right) {
        // Ends at the right frame, which it draws.
        const int32_t at = x + 9 - static_cast<int32_t>(text.size());
        MoveStr(row, at, text, frame);
        PaintRow(row, x + 9, std::array<uint8_t, 1>{179}, frame);
        return;
    }
    PaintRow(row, x, std::array<uint8_t, 1>{180}, frame);
    MoveStr(row, x + 1, text, frame);
}

bool IsTimerCommand(TCom c) { return c == SI_tok || c == SV_tok || c == SE_tok || c == SS_tok || c == SA_tok; }

// Each caption is exactly eight characters long and fills the columns between the two frames, so a
// new one should keep that length.
std::string ZeitCaption(TCom art) {
    if (korvex::IecLetters()) {
        switch (art) {
        case SI_tok: return "S_PULSE ";
        case SV_tok: return " S_PEXT ";
        case SE_tok: return " S_ODT  ";
        case SS_tok: return " S_ODTS ";
        case SA_tok: return "S_OFFDT ";
        default: return "        ";
        }
    }
    switch (art) {
    case SI_tok: return " Impuls ";
    case SV_tok: return "V-Impuls";
    case SE_tok: return "Ein-Verz";
    case SS_tok: return " S-Ein  ";
    case SA_tok: return "Aus-Verz";
    default: return "        ";
    }
}

// Carries the logic of one input pin as its entry, along with the pin's own line index, negation
// and the flag that its lines have been read.
TZeitR::TZeitR(TDar aDar) : TComp(aDar) {
    typ = TCompTyp::ZeitR;
    YSize = 1;
}

// ---- the value outputs ----------------------------------------------------------------------------

TDuDePin::TDuDePin(TDar aDar, TCompTyp aKind, TCom aLoadTok) : TComp(aDar), LoadTok(aLoadTok) {
    typ = aKind;
    YSize = 1;
    TSyms none;
    none.FSym = "??";
    ExchEntry(new TBlatt(aDar, none));
}

// Accepts either one placeholder line or a load of the box's operand followed by a transfer to a
// word. Status records how far the pair has come. The empty name is excluded, so a load cannot
// match a box that has no operand yet.
bool TDuDePin::Take(TComp* p, const std::string& name) {
    if (p->typ == TCompTyp::Load && Status == TDuDeStatus::Nichts) {
        auto* load = static_cast<TLoad*>(p);
        if (load->Tok == LoadTok && LeafText(load->entry) == name && !name.empty()) {
            LKomm = p->Komm;
            delete p;
            Status = TDuDeStatus::LDa;
            return true;
        }
    } else if (p->typ == TCompTyp::Trans && Status == TDuDeStatus::LDa && p->entry && p->entry->IsLeaf()) {
        TComp* word = p->entry;
        // The word is cut loose from the transfer node before that node is deleted, since it lives
        // on as the leaf of this pin.
        word->LoosePred();
        delete entry;
        ExchEntry(word);
        Komm = p->Komm;
        delete p;
        Status = TDuDeStatus::TDa;
        fertig = true;
        return true;
    } else if (p->typ == TCompTyp::dummy && Status == TDuDeStatus::Nichts &&
               static_cast<TDummyC*>(p)->ComToken == NOP_tok) {
        Komm = p->Komm;
        if (entry) entry->Komm = p->Komm;
        delete p;
        fertig = true;
        return true;
    }
    // A node that fits neither form closes the pin and stays with the caller, so the next call of
    // the box's Put goes on to the following pin.
    fertig = true;
    return false;
}

// Writes one line when nothing is connected and two otherwise, the same forms that Take reads.
// LKomm belongs to the load and Komm to the transfer.
void TDuDePin::Write(const TBlatt* name) {
    TBlatt* word = Leaf();
    if (!word || !Connected()) {
        WriteNopLine(Komm, "");
        return;
    }
    NewFupLine(LoadTok, LKomm, "");
    if (name) SetLineOperand(name->FName);
    NewFupLine(t__tok, Komm, Lbl);
    word->Schreibe();
}

// The leaf gets the position of the pin directly and does not go through Scale.
void TDuDePin::Place(int32_t col, int32_t row) {
    where = {col, row};
    if (!entry) return;
    int32_t sx = 0, sy = 0, su = 0;
    if (FDar == ndKOP)
        entry->KopSpc(sx, sy, su);
    else
        entry->Space(sx, sy, su);
    entry->where = {col, row};
}

// The hit area is the pin's row from the left frame of the box to the tenth column of the word, so
// a click on the label inside the box selects the word too. The cursor goes to the leaf, the part
// that can be edited.
bool TDuDePin::Hit(TPoint t, int32_t boxX) {
    if (!entry || t.Y != where.Y || t.X < boxX || t.X > where.X + 9) return false;
    Fup().FupCursor = entry;
    return true;
}

// Negative coordinates mean that the word has not been placed yet. The text is cut to ten
// characters, the room the layouts allow for it.
void TDuDePin::PaintLeaf(bool watch) {
    TBlatt* word = Leaf();
    if (!word || !Connected() || word->where.X < 0 || word->where.Y < 0) return;
    word->SetColor();
    MoveStr(word->where.Y, word->where.X, word->Text().substr(0, 10), watch ? clBlack : word->farbe);
}

void TDuDePin::PaintValue() {
    const TBlatt* word = Leaf();
    if (!word || !Connected() || word->where.X < 0 || word->where.Y < 0) return;
    // The value goes on the row below the word; the layouts keep that row free through ValueRows.
    // It is taken from the transfer line, with the BCD output shown as a word and the other one as
    // an integer.
    PaintPinValue(Komm, LoadTok == lc_tok ? WordTyp : IntTyp, word->where.Y + 1, word->where.X);
}

bool TDuDePin::Insert(TComp*) {
    // Only an operand is typed here, one that the value can be transferred into.
    Fup().FupError = 12000;
    return false;
}

// Accepts operand kinds that are one word wide and can be written. For a refusal the error number
// depends on the box: counters separate kinds that cannot be written (10001) from the rest (266),
// while timers separate a wrong width (266) from the rest (287).
bool TDuDePin::BlattTypOkE(TOpt t, int32_t& errNo) {
    errNo = 0;
    // Here the operand is refused with errNo still 0, so callers have to go by the return value
    // and not by the number.
    if (static_cast<int>(t) > 247) return false;
    if (InKinds(t, {AW_Opt, DW_Opt, EW_Opt, FW_Opt, IWSOpt, LW_Opt, MW_Opt, OmWOpt, PAWOpt, Y__Opt, YW_Opt, ARWOpt,
                    ViWOpt, ElWOpt, FiWOpt, CPWOpt, STWOpt, CiWOpt, CqWOpt, CmWOpt, PiWOpt, PqWOpt, PmWOpt}))
        return true;
    if (typ == TCompTyp::ZaehlDU || typ == TCompTyp::ZaehlDE) {
        const bool readOnly = InKinds(t, {BC_Opt, KonOpt, In_Opt, Lo_Opt, Wo_Opt, S5TOpt, T__Opt, Z__Opt, IT_Opt, IZ_Opt,
                                          FT_Opt, FZ_Opt, C__Opt, PEWOpt, DatOpt, S7TOpt, DBLOpt, DBNOpt, DILOpt, DINOpt,
                                          ByKOpt, DuBOpt, DuWOpt});
        errNo = readOnly ? 10001 : 266;
        return false;
    }
    const bool otherWidth =
        InKinds(t, {AB_Opt, AD_Opt, DD_Opt, DY_Opt, EB_Opt, ED_Opt, FY_Opt, FD_Opt, IBSOpt, IDSOpt, LD_Opt, LY_Opt, MB_Opt,
                    MD_Opt, OmBOpt, OmDOpt, YO_Opt, LOkOpt, PiOOpt, PqOOpt, PmOOpt, AROOpt, CPOOpt, OmOOpt, PABOpt, PADOpt,
                    YB_Opt, YD_Opt, ARBOpt, ARDOpt, ViBOpt, ViDOpt, ElBOpt, ElDOpt, FiBOpt, FiDOpt, AO_Opt, EO_Opt,
                    MO_Opt, DO_Opt, IOSOpt, PAOOpt, CPBOpt, CPDOpt, FO_Opt, CiBOpt, CiDOpt, CqBOpt, CqDOpt, CmBOpt,
                    CmDOpt, PiBOpt, PiDOpt, PqBOpt, PqDOpt, PmBOpt, PmDOpt, ViOOpt, ElOOpt, FiOOpt});
    errNo = otherWidth ? 266 : 287;
    return false;
}

int32_t TDuDePin::Help() {
    switch (typ) {
    case TCompTyp::ZeitDU: return 18005;
    case TCompTyp::ZeitDE: return 18004;
    case TCompTyp::ZaehlDU: return 18214;
    case TCompTyp::ZaehlDE: return 18215;
    default: return TComp::Help();
    }
}

TPinBox::TPinBox(TDar aDar) : TComp(aDar) {
    // The operand above the box and the first input are placeholders until typed.
    TSyms name;
    name.FSym = "??";
    ExchNext(new TBlatt(aDar, name));
    TSyms start;
    start.FAbs = "??.?";
    ExchEntry(new TBlatt(aDar, start));
}

// The first input moves up into the place of the box. It is cut loose first so that it no longer
// hangs on the box when the nodes are exchanged. Without a predecessor there is nothing to attach
// it to, and nothing changes.
bool TPinBox::Delete() {
    if (!pred) return false;
    TComp* in = entry;
    if (in) in->LoosePred();
    ReplaceNode(this, in);
    return true;
}

// Q has a state only if its query line exists. Without a consumer a placeholder is written
// instead, so the result is false, as it is without a status array.
bool TPinBox::WatchVal() {
    if (!HasConsumer() || QKomm == NoLine) return false;
    const TWatch* arr = Fup().FupWatchArr;
    return arr && WatchGet(arr[QKomm].VKE);
}

TZeit::TZeit(TDar aDar, TCom aArt) : TPinBox(aDar), Art(aArt) {
    typ = TCompTyp::Zeit;
    YSize = 3;
    USize = 1;
    TSyms value;
    value.FSym = "S5T#1S";
    TW = new TBlatt(aDar, value);
    R = new TZeitR(aDar);
    R->ExchEntry(new TBlatt(aDar, TSyms{}));
    // The time value stands beside the tree: the box paints, writes and frees it itself, and it
    // has no predecessor.
    TW->pred = nullptr;
    DU = new TDuDePin(aDar, TCompTyp::ZeitDU, l__tok);
    DE = new TDuDePin(aDar, TCompTyp::ZeitDE, lc_tok);
}

TZeit::~TZeit() {
    delete TW;
    delete R;
    delete DU;
    delete DE;
}

std::string TZeit::TimerName() const { return LeafText(nextk); }

// Put has no stage for the time value, because its load line stands before the start line that
// makes the box. The value and its line index are therefore set from outside through this method.
void TZeit::ExchTW(const TSyms& value, int32_t lineIndex) {
    TW->FName = value;
    TWKomm = lineIndex;
    TW->Komm = lineIndex;
}

// The height is the largest of three needs: the minimum of 3, the start input's depth plus the
// height of R, and the rows of the two words with their values. With one value row for each word
// the last one gives 5; logic of height 4 on R also gives 0 + 1 + 4 = 5. The depth of R goes into
// su, because R enters on the lowest row.
void TZeit::Space(int32_t& sx, int32_t& sy, int32_t& su) {
    ENSpace();
    int32_t rx = 0, ry = 0, ru = 0;
    if (R->entry) R->entry->Space(rx, ry, ru);
    YSize = std::max({3, eu + 1 + std::max(ry, 1), 3 + DU->ValueRows() + DE->ValueRows()});
    OX = std::max(DU->Width(), DE->Width());
    sx = std::max({ex, rx, 10}) + 10 + OX;
    sy = YSize + std::max(ny + 2, ey);
    su = std::max(USize, ru);
    KeepSize(sx, sy, su);
}

// The point given is the right end of the output. For the minimum height of 3 the start input lies
// at Y-3, the time value and DU at Y-2, DE at Y-1, and R shares row Y with Q.
void TZeit::Scale(TPoint t) {
    where = {t.X - 10 - OX, t.Y};
    const int32_t top = where.Y - YSize;
    if (nextk) nextk->Scale({where.X + 10, top - 2});
    if (entry) entry->Scale({where.X, top});
    TW->Scale({where.X, top + 1});
    if (R->entry) R->entry->Scale({where.X, where.Y});
    DU->Place(where.X + 10, top + 1);
    DE->Place(where.X + 10, top + 2 + DU->ValueRows());
}

void TZeit::Paint(uint8_t frame, uint8_t q) {
    // The upper frame lies one row above the start input, so that row must be at least 1.
    if (where.X < 0 || where.Y - YSize < 1) return;
    const int32_t X = where.X, Y = where.Y, top = Y - YSize;
    PaintRow(top - 1, X, std::array<uint8_t, 10>{TL, H, H, H, H, H, H, H, H, TR}, frame);
    PaintRow(top, X, std::array<uint8_t, 10>{static_cast<uint8_t>(neg ? 'o' : TeeL), 32, 32, 32, 32, 32, 32, 32, 32, V},
             frame);
    const std::string caption = ZeitCaption(Art);
    MoveStr(top, X + 1, caption, static_cast<uint8_t>(frame & 7));
    for (int32_t r = top + 1; r < Y; ++r)
        PaintRow(r, X, std::array<uint8_t, 10>{V, 32, 32, 32, 32, 32, 32, 32, 32, V}, frame);
    // The pins: TW and R at the left, DU and DE at the right, Q at the bottom right.
    const bool iec = korvex::IecLetters();
    PinLabel(top + 1, X, iec ? "PT" : "TW", false, frame);
    const bool rIn = R->entry && !IsTempBlatt(R->entry);
    // R gets a tee only when a line arrives there; a placeholder leaves the plain frame. A negated
    // input then replaces the tee with its o.
    PaintRow(Y, X, std::array<uint8_t, 3>{static_cast<uint8_t>(rIn ? TeeL : V), 'R', 32}, frame);
    if (R->neg) PaintRow(Y, X, std::array<uint8_t, 1>{'o'}, frame);
    PinLabel(DU->where.Y, X, iec ? "BCD_V" : "DU", true, frame);
    PinLabel(DE->where.Y, X, iec ? "ET" : "DEZ", true, frame);
    // Painted after the R cells of the same row, because Q may have a colour of its own in status
    // display.
    PaintRow(Y, X + 4, std::array<uint8_t, 6>{32, 32, 32, 32, 'Q', TeeR}, q);
    // The output runs past the words of DU and DE to the consumer.
    if (HasConsumer())
        for (int32_t c = X + 10; c < X + 10 + OX; ++c) PaintRow(Y, c, std::array<uint8_t, 1>{H}, q);
    PaintRow(Y + 1, X, std::array<uint8_t, 10>{BL, H, H, H, H, H, H, H, H, BR}, frame);
    if (TBlatt* name = Name(); name && name->where.X >= 0 && name->where.Y >= 0) {
        name->SetColor();
        name->FupNam(name->farbe);
    }
}

void TZeit::Male() {
    const uint8_t c = LineColour();
    // The box goes first, so that the inputs and words are painted over it and not the other way
    // round.
    Paint(c, c);
    if (entry) entry->Male();
    if (TW->where.X >= 0 && TW->where.Y >= 0) TW->Male();
    if (R->entry && !IsTempBlatt(R->entry)) R->entry->Male();
    DU->PaintLeaf(false);
    DE->PaintLeaf(false);
}

void TZeit::FupWatch(bool) {
    Paint(FupSignalColour(false), FupSignalColour(WatchVal()));
    if (entry) entry->FupWatch(false);
    if (R->entry && !IsTempBlatt(R->entry)) R->entry->FupWatch(false);
    for (TDuDePin* pin : {DU, DE}) {
        pin->PaintLeaf(true);
        pin->PaintValue();
    }
    // The timer value of the start line beside the caption.
    if (const TWatch* arr = Fup().FupWatchArr; arr && Komm != NoLine && where.X >= 0)
        MoveStr(where.Y - YSize, where.X + 10, S5TimeText(WatchGet(arr[Komm].TZVal)).substr(0, 10), clBlack);
}

// ---- LAD ------------------------------------------------------------------------------------------

namespace {
std::string KopSymbol(TCom art) {
    switch (art) {
    case SI_tok: return "  1_-_ ";
    case SV_tok: return "  1_-_V";
    case SE_tok: return "  T!-!0";
    case SS_tok: return "  T!-!S";
    case SA_tok: return "  0!-!T";
    default: return "       ";
    }
}
}  // namespace

// SWidth and RWidth are kept because KopScale places the box with them and KopPaint starts the
// filling lines from them. R enters YSize rows below the rung and the lower frame follows one row
// later, which gives the 1 in su; the depth of R's logic comes on top.
void TZeit::KopSpc(int32_t& sx, int32_t& sy, int32_t& su) {
    ENKopSpc();
    int32_t rx = 0, ry = 0, ru = 0;
    if (RConnected()) R->entry->KopSpc(rx, ry, ru);
    SWidth = ex;
    RWidth = rx;
    YSize = std::max({3, eu + 3, 3 + DU->ValueRows() + DE->ValueRows()});
    OX = std::max(DU->Width(), DE->Width()) > 0 ? 11 : 0;
    sx = std::max(ex, rx) + 11 + OX;
    sy = std::max(3, ey);
    su = YSize + 1 + ru;
    KeepSize(sx, sy, su);
}

// The wider of the two rungs sets the box's column. With t.x = 1, SWidth 12 and RWidth 8 the left
// frame is at column 14. The R rung starts at the same left edge, YSize rows further down.
void TZeit::KopScale(TRec t) {
    KopLeft = t.x;
    where = {t.x + std::max(SWidth, RWidth) + 1, t.y};
    if (entry) entry->KopScale(t);
    if (RConnected()) R->entry->KopScale({t.x, t.y + YSize, where.X, 0});
    if (nextk) nextk->where = {where.X, where.Y - 2};
    TW->where = {where.X - 10, where.Y + 1};
    DU->Place(where.X + 11, where.Y + 1);
    DE->Place(where.X + 11, where.Y + 2 + DU->ValueRows());
}

void TZeit::KopPaint(uint8_t frame, uint8_t q, uint8_t sRung, uint8_t rRung) {
    const int32_t X = where.X, Y = where.Y;
    if (X < 1 || Y < 2) return;
    PaintRow(Y - 2, X, std::array<uint8_t, 10>{TL, H, H, H, H, H, H, H, H, TR}, frame);
    PaintRow(Y - 1, X, std::array<uint8_t, 1>{V}, frame);
    MoveStr(Y - 1, X + 1, KopSymbol(Art), static_cast<uint8_t>(frame & 7));
    PaintRow(Y - 1, X + 9, std::array<uint8_t, 1>{V}, frame);
    PaintRow(Y, X, std::array<uint8_t, 10>{TeeL, 'S', 32, 32, 32, 32, 32, 32, 'Q', TeeR}, frame);
    // Repaints the last two cells of the row just drawn, so it has to come after it; this is how Q
    // gets a colour different from the frame.
    PaintRow(Y, X + 8, std::array<uint8_t, 2>{'Q', TeeR}, q);
    for (int32_t r = Y + 1; r < Y + YSize; ++r)
        PaintRow(r, X, std::array<uint8_t, 10>{V, 32, 32, 32, 32, 32, 32, 32, 32, V}, frame);
    const bool iec = korvex::IecLetters();
    PinLabel(Y + 1, X, iec ? "PT" : "TW", false, frame);
    PinLabel(DU->where.Y, X, iec ? "BCD_V" : "DU", true, frame);
    PinLabel(DE->where.Y, X, iec ? "ET" : "DEZ", true, frame);
    const int32_t rRow = Y + YSize;
    PaintRow(rRow, X, std::array<uint8_t, 10>{static_cast<uint8_t>(RConnected() ? TeeL : V), 'R', 32, 32, 32, 32, 32, 32, 32, V},
             frame);
    PaintRow(rRow + 1, X, std::array<uint8_t, 10>{BL, H, H, H, H, H, H, H, H, BR}, frame);
    // The rungs reach the box's left frame; the output joins the next element.
    for (int32_t c = KopLeft + SWidth; c < X; ++c) PutCell(Y, c, LineLeft | LineRight, sRung);
    // The shorter rung is filled up to the frame: with KopLeft 1, RWidth 8 and the box at column
    // 14 the line covers columns 9 to 13.
    if (RConnected())
        for (int32_t c = KopLeft + RWidth; c < X; ++c) PutCell(rRow, c, LineLeft | LineRight, rRung);
    if (HasConsumer()) {
        for (int32_t c = X + 10; c < X + 10 + OX; ++c) PutCell(Y, c, LineLeft | LineRight, q);
        // The last cell takes a line on its left side only, so the output ends there and the next
        // element continues it.
        PutCell(Y, X + 10 + OX, LineLeft, q);
    }
    if (TBlatt* name = Name()) {
        name->SetColor();
        name->KopNam(Y - 3, X, name->farbe);
    }
    if (TW->where.X >= 0) {
        TW->SetColor();
        MoveStr(Y + 1, TW->where.X, CentreText(TW->Text().substr(0, 10), 10), TW->farbe);
    }
}

void TZeit::KopMal() {
    if (entry) entry->KopMal();
    if (RConnected()) R->entry->KopMal();
    const uint8_t c = LineColour();
    KopPaint(c, c, c, c);
    DU->PaintLeaf(false);
    DE->PaintLeaf(false);
}

// Each rung is coloured by the result of its own logic, while the frame and the output follow Q. Q
// is also returned, since it is the power passed to the next element; a missing input counts as no
// power.
bool TZeit::KopWatch(bool vorVke) {
    const bool s = entry ? entry->KopWatch(vorVke) : false;
    const bool r = RConnected() ? R->entry->KopWatch(vorVke) : false;
    const bool q = WatchVal();
    KopPaint(KopFlowColour(q), KopFlowColour(q), KopFlowColour(s), KopFlowColour(r));
    for (TDuDePin* pin : {DU, DE}) {
        pin->PaintLeaf(true);
        pin->PaintValue();
    }
    if (const TWatch* arr = Fup().FupWatchArr; arr && Komm != NoLine && where.X >= 0 && where.Y >= 1)
        MoveStr(where.Y - 1, where.X + 11, S5TimeText(WatchGet(arr[Komm].TZVal)).substr(0, 10), clBlack);
    return q;
}

// The words come before the box because their hit area reaches into it. After the start input the
// search stops as soon as a cursor is set, so the cursor has to be empty when a click begins.
void TZeit::KopKlickt(TPoint t) {
    if (DU->Hit(t, where.X) || DE->Hit(t, where.X)) return;
    if (t.X >= where.X && t.X <= where.X + 9 && t.Y >= where.Y - 2 && t.Y <= where.Y + YSize) {
        Fup().FupCursor = this;
        return;
    }
    if (entry) {
        entry->KopKlickt(t);
        if (Fup().FupCursor) return;
    }
    if (RConnected()) R->entry->KopKlickt(t);
}

// Here the inputs are not tested one after another for success: each gets the click and decides by
// its own position.
void TZeit::Klickt(TPoint t) {
    if (DU->Hit(t, where.X) || DE->Hit(t, where.X)) return;
    if (t.X >= where.X && t.X <= where.X + 9 && t.Y >= where.Y - YSize && t.Y <= where.Y) {
        Fup().FupCursor = this;
        return;
    }
    if (entry) entry->Klickt(t);
    if (nextk) nextk->Klickt(t);
    TW->Klickt(t);
    if (R->entry) R->entry->Klickt(t);
}

// Writes the start logic, the load of the time, the start command, then R, the two words and Q.
// From R on this is the order of Put. A box without a start input shrinks to a single placeholder
// line.
void TZeit::Schreibe() {
    if (!entry) {
        WriteNopLine(Komm, Lbl);
        return;
    }
    SchreibeEntry(true);
    // The start command takes its time from the accumulator, so the load stands directly before
    // it. An empty time still gets a line, which keeps the pattern's length.
    if (TW->IsLeaf() && !IsLeeresBlatt(TW)) {
        NewFupLine(l__tok, TWKomm, "");
        SetLineOperand(TW->FName);
    } else {
        WriteNopLine(TWKomm, "");
    }
    NewFupLine(Art, Komm, Lbl);
    if (TBlatt* name = Name()) SetLineOperand(name->FName);
    // Without logic on R one placeholder replaces both the logic and the reset line.
    if (!R->entry || IsTempBlatt(R->entry)) {
        WriteNopLine(R->Komm, "");
    } else {
        R->SchreibeEntry(true);
        NewFupLine(r__tok, R->Komm, "");
        if (TBlatt* name = Name()) SetLineOperand(name->FName);
    }
    DU->Write(Name());
    DE->Write(Name());
    // The query of the timer is the line a consumer builds on; PutQPin recognises it by the
    // operand when the pattern is read again.
    if (HasConsumer()) {
        NewFupLine(u__tok, QKomm, "");
        if (TBlatt* name = Name()) SetLineOperand(name->FName);
    } else {
        WriteNopLine(QKomm, "");
    }
}

namespace {

// The time value of a timer box in milliseconds: an S5T# or T# constant; anything else is
// refused with a message and counts as 0.
int32_t MicroTimeMs(const std::string& text) {
    int32_t errNo = 0;
    std::size_t p = 0;
    // The scan index is set back to 0 before the second prefix is tried, as the first attempt may
    // have moved it. A text with a known prefix but a bad value also ends at the message below.
    if (ScanS5TimePrefix(text, p)) {
        auto pos = static_cast<int32_t>(p + 1);
        uint16_t s5 = 0;
        if (ScanS5Time(text, pos, s5, errNo)) return static_cast<int32_t>(S5TimeToMs(s5));
    } else if (p = 0; ScanTimePrefix(text, p)) {
        auto pos = static_cast<int32_t>(p + 1);
        int32_t ms = 0;
        if (ScanTime(text, pos, ms, errNo)) return ms;
    }
    ErrorBox("#110717_0921\r\nUnerlaubte Zeitkonstante");
    return 0;
}

}  // namespace

// The load dialect has the on-delay (TON) and the retentive on-delay (TONR); the preset
// goes with the timer operand in tenths of a second.
void TZeit::SchreibeMicro() {
    if (TComp* e = entry) {
        // A leaf has no load line of its own, so the box writes it, negated if the input is.
        // Larger logic writes its own lines.
        if (e->IsLeaf()) NewFupLine(neg ? LDNTok : LD_Tok, e->Komm, e->Lbl);
        e->SchreibeMicro();
    }
    TCom kind = Art;
    // Just two of the five timer kinds have a counterpart in this dialect; the others bring up the
    // message.
    if (Art == SE_tok)
        kind = TON_Tok;
    else if (Art == SS_tok)
        kind = TONRTok;
    else
        ErrorBox("#110717_0920\r\nS7-Micro kann diesen Zeittyp nicht");
    NewFupLine(kind, Komm, Lbl);
    TBlatt* name = Name();
    if (!name) return;
    SetLineOperand(name->FName);
    // The preset is whole tenths of a second, and the division drops the remainder: 2500 ms gives
    // 25, and so does 2550 ms.
    if (TS7Line* line = Fup().FupLine) line->SetP3(static_cast<uint16_t>(MicroTimeMs(TW->Text()) / 100));
    // The result is used in a network of its own: a new one is opened after the timer and starts
    // by loading the timer's bit.
    if (HasConsumer()) {
        NewFupLine(NETTok, QKomm, Lbl);
        NewFupLine(LD_Tok, name->Komm, "");
        SetLineOperand(name->FName);
    }
}

void TZeit::Simplify() {
    TComp::Simplify();
    if (R->entry) R->entry->Simplify();
    // R must not be left without a leaf after its logic has dissolved, so it gets an empty one as
    // in the constructor.
    if (!R->entry) R->ExchEntry(new TBlatt(FDar, TSyms{}));
}

// Feeds one node to an input pin, for timers and counters alike. Logic first replaces the
// placeholder and later nodes go down into it, until the closing command for the same operand ends
// the pin. For a timer T1, a query of an input becomes the pin's logic and R T1 then closes it. On
// false the node still belongs to the caller and the pin is not marked as done.
bool PutInputPin(TZeitR& pin, TComp* p, int32_t level, const std::string& name, char sorte) {
    TComp* in = pin.entry;
    const bool placeholder = !in || pin.IsTempBlatt(in);
    if (p->typ == TCompTyp::Gleich) {
        auto* g = static_cast<TGleich*>(p);
        // The command must stand at the box's own level and name the box's operand. A reset of
        // some other operand is passed down into the pin's logic, or refused if there is none.
        if (g->Sorte == sorte && level == 0 && LeafText(g->nextk) == name) {
            pin.Komm = p->Komm;
            delete p;
            pin.fertig = true;
            return true;
        }
        return !placeholder && in->Put(p, level);
    }
    if (p->typ == TCompTyp::dummy) {
        const auto* d = static_cast<TDummyC*>(p);
        // A placeholder line closes the pin only while it is empty; once logic is there, the node
        // is handed to that logic.
        if (placeholder && d->ComToken == NOP_tok) {
            pin.Komm = p->Komm;
            delete p;
            pin.fertig = true;
            return true;
        }
        return !placeholder && in->Put(p, level);
    }
    if (placeholder) {
        pin.ExchEntry(p);
        return true;
    }
    return in->Put(p, level);
}

// The pin counts as done even when the node does not fit, so a pattern without this line does not
// block the stages that follow.
bool PutPlaceholderPin(bool& done, int32_t& komm, TComp* p) {
    done = true;
    if (p->typ != TCompTyp::dummy || static_cast<TDummyC*>(p)->ComToken != NOP_tok) return false;
    komm = p->Komm;
    delete p;
    return true;
}

// Q is either a placeholder line or a plain, unnegated query of the box's own operand at its own
// level. Any other node leaves qda false, so the box keeps waiting for its Q line.
bool PutQPin(TComp& box, bool& qda, int32_t& komm, TComp* p, int32_t level, const std::string& name) {
    const bool nop = p->typ == TCompTyp::dummy && static_cast<TDummyC*>(p)->ComToken == NOP_tok;
    const bool query = p->typ == TCompTyp::Und && !p->neg && level == 0 && !p->nextk && LeafText(p->entry) == name;
    if (!nop && !query) return false;
    komm = p->Komm;
    delete p;
    qda = true;
    // The output's query starts a result: an AND box at the box's consumer takes the logic
    // that follows as its further members (alone it dissolves again when the tree is
    // simplified).
    if (query && box.pred) box.pred->Inject(new TKnoten(box.FDar, TCompTyp::Und));
    return true;
}

// Works through the pins in the order of the lines. A node that R refuses closes R and is offered
// to DU in the same call, whereas a refusal by DU or DE goes straight back to the caller. True
// means that the node has been taken over or deleted.
bool TZeit::Put(TComp* p, int32_t level) {
    if (level < 0) return false;
    if (!R->fertig) {
        if (PutInputPin(*R, p, level, TimerName(), 'R')) return true;
        R->fertig = true;
    }
    if (!DU->fertig) return DU->Take(p, TimerName());
    if (!DE->fertig) return DE->Take(p, TimerName());
    if (!QDa) return PutQPin(*this, QDa, QKomm, p, level, TimerName());
    // The output's consumer follows.
    if (!pred || level != 0 || (p->typ != TCompTyp::Gleich && p->typ != TCompTyp::Flip)) return false;
    pred->Inject(p);
    return true;
}

bool TZeit::Check() {
    int32_t err = 0;
    // The name must be of a timer kind; the error number is dropped here, as only the yes or no
    // counts.
    const bool nameOk = Name() && BlattTypOkN(SymsOpt(Name()->FName), err);
    return entry && entry->Check() && nameOk && R->fertig && DU->fertig && DE->fertig &&
           (!R->entry || R->entry->Check());
}

// Logic goes in at the start input. Another timer box just hands over its kind and is deleted,
// while the operand, time value and pins of this box stay as they are.
bool TZeit::Insert(TComp* p) {
    if (p->IsLogic()) return DoubleAndExchEntry(p);
    if (p->typ == TCompTyp::Zeit) {
        Art = static_cast<TZeit*>(p)->Art;
        delete p;
        return true;
    }
    return false;
}

void TZeit::AddToList(std::vector<TComp*>& l) {
    TComp::AddToList(l);
    l.push_back(TW);
    l.push_back(R);
    DU->AddToList(l);
    DE->AddToList(l);
}

// The start input takes bit operands, and also timers and counters, whose state can be queried
// like a bit. Kinds above 247 are refused without an error number, other kinds with 620.
bool TZeit::BlattTypOkE(TOpt t, int32_t& errNo) {
    errNo = 0;
    if (static_cast<int>(t) > 247) return false;
    if (InKinds(t, {A__Opt, DX_Opt, E__Opt, FX_Opt, IXSOpt, LX_Opt, M__Opt, T__Opt, Z__Opt, BIEOpt, OV_Opt, OS_Opt,
                    IT_Opt, IZ_Opt, FT_Opt, FZ_Opt, Y__Opt, YX_Opt}))
        return true;
    errNo = 620;
    return false;
}

// The operand above the box has to be one of the three timer kinds; a counter or a bit is refused
// with 917.
bool TZeit::BlattTypOkN(TOpt t, int32_t& errNo) {
    errNo = 0;
    if (InKinds(t, {T__Opt, IT_Opt, FT_Opt})) return true;
    errNo = 917;
    return false;
}
