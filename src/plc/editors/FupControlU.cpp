/*
 * Reads the STL lines of a network into a node tree, draws that tree on a character screen as FBD
 * (ndFUP) or as ndKOP, and writes it back as lines. SetFupData builds the tree, GetFupData
 * replaces the network's lines from it, and Redraw measures before it draws. The node classes work
 * on the one shared state behind Fup(), so Activate has to point it at this control before the
 * tree is built, measured, written or drawn. FupOk tells whether the tree may be written back;
 * when a network cannot be shown, FallBackToAwl hands it to the owner as STL.
 */
#include "plc/editors/FupControlU.h"

#include "core/ErrorNumbers.h"
#include "core/MakroExceptionBase.h"
#include "core/MessageBoxes.h"
#include "plc/blocks/S7Bau.h"
#include "plc/editors/FupGleichU.h"
#include "plc/editors/FupMoveU.h"
#include "plc/editors/FupVerbU.h"
#include "plc/editors/FupZaehlU.h"
#include "plc/editors/FupZeitU.h"

#include <algorithm>

namespace {

// Commands shown as operation boxes (load, transfer, compare, arithmetic, conversions,
// timers, counters, jumps, calls). Their nodes are not part of the logic core: such a
// network stays STL.
bool IsBoxCommand(TCom c) {
    switch (c) {
    case CLRtok: case SETtok: case SAVETok: case l__tok: case lc_tok: case t__tok:
    case UW_tok: case OW_tok: case XOWtok: case UD_tok: case OD_tok: case XODtok:
    case pI_tok: case mI_tok: case xI_tok: case dI_tok: case pD_tok: case mD_tok: case xD_tok: case dD_tok:
    case pR_tok: case mR_tok: case xR_tok: case dR_tok: case pLR_tok: case mLR_tok: case xLR_tok: case dLR_tok:
    case SLW_tok: case SLD_tok: case SRW_tok: case SRD_tok: case SSI_tok: case RLD_tok: case RRD_tok:
    case gI_tok: case ggItok: case kI_tok: case kgItok: case glItok: case ugItok:
    case gD_tok: case ggDtok: case kD_tok: case kgDtok: case glDtok: case ugDtok:
    case gR_tok: case ggRtok: case kR_tok: case kgRtok: case glRtok: case ugRtok:
    case ABS_tok: case NEGRtok: case BTI__tok: case BTD__tok: case DTR__tok: case ITD__tok: case ITB__tok:
    case DTB__tok: case RND__tok: case RNDm_tok: case RNDp_tok: case TRUNCtok: case INVItok: case INVDtok:
    case NEGItok: case NEGDtok: case iTR__tok:
    case SI_tok: case SV_tok: case SE_tok: case SA_tok: case SS_tok: case ZV_tok: case ZR_tok:
    case auftok: case spb__tok: case spa__tok: case spbn_tok: case spbnbtok: case caltok: return true;
    default: return false;
    }
}

bool HasOperandText(const TS7Line& line) { return !line.Arga.FSym.empty() || !line.Arga.FAbs.empty(); }

// Drops blanks and tabs anywhere in the text, not only at its ends: " DB 2" becomes "DB2".
std::string WithoutBlanks(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '\t') out += c;
    return out;
}

}  // namespace

TFupControl::TFupControl(IFupOwner* owner) : FOwner(owner) {}

TFupControl::~TFupControl() {
    // The network may be gone before its editor: nothing of it is read here.
    Root.reset();
    ClearOpenBranches();
    Fup().ParkList.Loesche();
    // Another editor may have activated itself in the meantime, so the shared pointers are cleared
    // only where they still point at this control.
    if (Fup().CurScreen == &Screeen) Fup().CurScreen = nullptr;
    if (Fup().FupKommList == &FupKommList) Fup().FupKommList = nullptr;
    if (Fup().View == View) Fup().View = nullptr;
}

// The state is shared by all controls and belongs to the one activated last. The cursor (FupCur,
// FupCursor) is not part of the switch: SetFupData and the drawing code set it themselves.
void TFupControl::Activate() {
    auto& f = Fup();
    f.CurScreen = &Screeen;
    f.FupNetz = FNetz;
    f.FupKommList = &FupKommList;
    f.FupBau = FBau;
    f.FupWatchArr = FNetz ? FNetz->FWatchArr : nullptr;
    f.ScrollX = ScrollX;
    f.ScrollY = ScrollY;
    f.CellWidth = CellWidth;
    f.CellHeight = CellHeight;
    f.View = View;
}

void TFupControl::SetBau(TS7Bau* bau) {
    FBau = bau;
    if (!bau) return;
    SetNetz(bau->AktNetz());
    if (FNetz) FNetz->AktLine = 0;
}

// Only binds the network. The tree still holds the nodes of the earlier one until SetFupData
// builds it anew.
void TFupControl::SetNetz(TS7Netz* netz) {
    FNetz = netz;
    Fup().FupNetz = netz;
}

void TFupControl::SetZNr(int32_t zNr) {
    FZNr = zNr;
    if (!Root) return;
    // The first node of the line in the tree's order: an output before its operand.
    Fup().FupCursor = nullptr;
    std::vector<TComp*> nodes;
    Root->AddToList(nodes);
    for (TComp* n : nodes) {
        // A hit is reported through the shared FupCursor, which is why it is cleared before the
        // loop and tested after each node. When no node answers for the line, FupCursor stays null
        // and the cursor cell keeps its old place.
        n->MarkZeilNr(zNr);
        if (Fup().FupCursor) break;
    }
    if (TComp* c = Fup().FupCursor) Fup().FupCur = c->CursorPlace();
}

void TFupControl::ClearOpenBranches() {
    // The loop does not pop the list itself: it relies on a deleted branch taking itself off it.
    auto& open = Fup().OffeneVerzweigList;
    // Branches waiting for their closing line hang in no tree: this list is their owner.
    while (!open.empty()) delete open.back();
}

// Reads the lines in order and puts their nodes into a new tree at the current bracket level, then
// simplifies and checks the tree. errCode is not cleared here, and a code already set is kept in
// most cases, so callers hand in 0. The result equals FupOk; after a failure the tree is left as
// far as it was built.
bool TFupControl::SetFupData(TDar dar, int32_t& errCode) {
    auto& f = Fup();
    FDar = dar;
    ShiftStatus = false;
    // Zeroed before Activate, which copies both values into the shared state.
    ScrollX = ScrollY = 0;
    Activate();
    // Takes up the cursor cell that GetFupData saved in the network.
    if (FNetz) f.FupCur = {FNetz->CurSave.X, FNetz->CurSave.Y};
    Root.reset();
    // What an earlier build left open or parked would otherwise count against this network in the
    // closing tests, as error 247 or 246.
    ClearOpenBranches();
    f.ParkList.Loesche();
    f.CompCount = 0;
    f.CurLineNr = NoLine;
    f.CurLbl.clear();
    Root = std::make_unique<TKreuz>(dar);
    level = 0;
    bool ended = false;
    FupOk = true;
    FupKommList.clear();
    NetzSprungList.clear();
    SetHilfsVarStart(FNetz ? static_cast<uint16_t>(FNetz->GetFirstLocalVar()) : 0);
    SetFupNetzKomm(FNetz, &FupKommList);
    SetFupBau(FBau);

    auto fail = [&](int32_t code) {
        if (errCode == 0) errCode = code;
        FupOk = false;
    };
    // Leaves the node layer in its editing state: no cursor, line or label.
    auto finish = [&]() {
        // This also matters after a refused check node: FupCursor was set to it before putNode
        // deleted it.
        f.FupCursor = nullptr;
        f.CurLineNr = NoLine;
        f.CurLbl.clear();
        Modified = false;
        LastScreeen.Cells.fill(0xFFFF);
        PfeilDa = false;
        return FupOk;
    };
    // The tree owns a node once Put accepts it. A refused node still belongs to this function, so
    // it is deleted here and the build fails.
    auto putNode = [&](TComp* n) {
        if (!Root->Put(n, level)) {
            delete n;
            FupOk = false;
        }
    };
    auto leafOf = [&](const TS7Line& l) -> TComp* {
        // A helper bit is known by one number, its byte times 8 plus its bit: byte 20, bit 3 gives
        // 163. Other operands become a plain leaf with the line's own operand text.
        if (FNetz->IsHilfsVar(l)) {
            ReserveHilfsVar(l.By(), l.Bi());
            return new TLVar(dar, static_cast<uint16_t>(l.By() * 8 + l.Bi()));
        }
        return new TBlatt(dar, l.Arga);
    };

    auto MakeLoad = [&](const TS7Line& l) -> TComp* {
        auto* load = new TLoad(dar, l.C, nullptr, "");
        load->ExchEntry(leafOf(l));
        return load;
    };

    const int32_t count = FNetz ? FNetz->Count() : 0;
    for (int32_t i = 0; i < count; ++i) {
        const TS7Line& line = *FNetz->an(i);
        // Error 289 is the one line error that does not stop the build. Any other ends it with
        // 241, which is assigned directly and not through fail.
        if (line.ErrNo != 0 && line.ErrNo != 289) {
            FupOk = false;
            errCode = 241;
            return finish();
        }
        f.CurLineNr = i;
        // One entry per line read, so that entry i is the comment of line i; GetFupData relies on
        // these positions. A case that takes in two lines has to push the second comment itself.
        FupKommList.push_back(line.K);
        f.CurLbl = line.Lbl.substr(0, std::min<std::size_t>(line.Lbl.size(), 4));
        if (!line.Lbl.empty()) {
            // The label of the first line is the network's; a later label must be the target
            // of a jump over a box read before it.
            if (i == 0) {
                Root->ExchNext(new TFupLbl(dar, line.Lbl));
                // The label node already holds the text, so the first line's own node is built
                // with no label pending.
                f.CurLbl.clear();
                if (line.C == NOP_tok) FupOk = false;
            } else if (std::find(NetzSprungList.begin(), NetzSprungList.end(), line.Lbl) == NetzSprungList.end()) {
                FupOk = false;
            }
        }
        if (FupOk) {
            switch (line.C) {
            case lertok:
                // An empty line makes no node that could hold its comment. One with text therefore
                // fails with 242, while one without text is passed over.
                if (!WithoutBlanks(line.K).empty()) fail(242);
                break;
            case u__tok:
            case un_tok:
            case o__tok:
            case on_tok:
            case x__tok:
            case xn_tok: {
                const bool isX = line.C == x__tok || line.C == xn_tok;
                if (isX && dar == ndKOP) {
                    FupOk = false;
                    break;
                }
                // The first check inside a bracket starts its result whatever its kind: an
                // "O" there reads as "U" does.
                const bool firstInBracket = i > 0 && !isX && (FNetz->an(i - 1)->C == uk_tok ||
                                                              FNetz->an(i - 1)->C == ok_tok);
                // After "U(" or "O(" an "O" line gives an Und node; after "X(" it stays Oder,
                // because only the first two brackets are looked for. An "X" line is XOd wherever
                // it stands.
                const TCompTyp kind = isX ? TCompTyp::XOd
                                      : (line.C == u__tok || line.C == un_tok || firstInBracket) ? TCompTyp::Und
                                                                                                 : TCompTyp::Oder;
                auto* k = new TKnoten(dar, kind);
                k->neg = line.C == un_tok || line.C == on_tok || line.C == xn_tok;
                if (HasOperandText(line)) k->ExchEntry(leafOf(line));
                f.FupCursor = k;
                putNode(k);
                break;
            }
            case uk_tok:
            case ok_tok:
            case xk_tok: {
                if (line.C == xk_tok && dar == ndKOP) {
                    FupOk = false;
                    break;
                }
                const TCompTyp kind = line.C == uk_tok ? TCompTyp::Und : line.C == ok_tok ? TCompTyp::Oder : TCompTyp::XOd;
                auto* k = new TKnoten(dar, kind);
                // The bracket's node goes in at the outer level and what follows at one level
                // deeper. With level 0 before "U(", the node sits at 0, its content at 1, and the
                // closing line returns to 0.
                k->klammer = 1;
                putNode(k);
                ++level;
                break;
            }
            case k__tok: {
                if (!line.Lbl.empty()) {
                    FupOk = false;
                    break;
                }
                --level;
                // This node only tells the tree that the bracket is closed. It is deleted right
                // after Put whatever Put answers, so the tree must not keep a pointer to it.
                auto* kd = new TKommDummyC(dar);
                Root->Put(kd, level);
                delete kd;
                break;
            }
            case gl_tok:
                // An assignment to a helper bit is no output of the diagram but the start of a
                // branch, remembered in LastHilfsKenn under the same byte times 8 plus bit number.
                // Set and reset lines enter below this test and become outputs in any case.
                if (FNetz->IsHilfsVar(line)) {
                    ReserveHilfsVar(line.By(), line.Bi());
                    f.LastHilfsKenn = static_cast<uint16_t>(line.By() * 8 + line.Bi());
                    putNode(new TVerzweig(dar, line.By(), line.Bi(), line.Arga));
                    break;
                }
                [[fallthrough]];
            case s__tok:
            case r__tok: {
                auto* g = new TGleich(dar, line.C == s__tok ? 'S' : line.C == r__tok ? 'R' : '=');
                g->ExchNext(new TBlatt(dar, line.Arga));
                putNode(g);
                break;
            }
            case FP_tok:
            case FN_tok: {
                auto* e = new TFlanke(dar, line.C);
                e->ExchNext(new TBlatt(dar, line.Arga));
                putNode(e);
                break;
            }
            case NOTtok:
                if (dar == ndFUP)
                    putNode(new TNotComp(dar));
                else
                    putNode(new TKopNot(dar));
                break;
            case BLD_tok:
            case NOP_tok: {
                const std::string text = line.Arga.FSym.empty() ? line.Arga.FAbs : line.Arga.FSym;
                // BLD 102 is kept as a dummy node for ndFUP but refuses the network for ndKOP.
                if (dar == ndKOP && line.C == BLD_tok && text == "102")
                    FupOk = false;
                else
                    putNode(new TDummyC(dar, line.C, text));
                break;
            }
            case l__tok:
                // A time value loaded for the timer start of the next line: a timer box (FBD).
                if (i + 1 < count && IsTimerCommand(FNetz->an(i + 1)->C) && HasOperandText(line)) {
                    const TS7Line& start = *FNetz->an(i + 1);
                    ++i;
                    f.CurLineNr = i;
                    FupKommList.push_back(start.K);
                    f.CurLbl = start.Lbl.substr(0, std::min<std::size_t>(start.Lbl.size(), 4));
                    auto* box = new TZeit(dar, start.C);
                    box->ExchNext(new TBlatt(dar, start.Arga));
                    box->ExchTW(line.Arga, i - 1);
                    putNode(box);
                    break;
                }
                // The preset value of a counter before its set line.
                if (i + 1 < count && FNetz->an(i + 1)->C == s__tok && HasOperandText(line)) {
                    // The load is kept as a dummy node with its operand text, the symbol before
                    // the absolute name, instead of becoming a load box.
                    putNode(new TDummyC(dar, l__tok, line.Arga.FSym.empty() ? line.Arga.FAbs : line.Arga.FSym));
                    break;
                }
                putNode(MakeLoad(line));
                break;
            case lc_tok: putNode(MakeLoad(line)); break;
            case t__tok: {
                auto* t = new TTrans(dar, nullptr);
                t->ExchEntry(new TBlatt(dar, line.Arga));
                putNode(t);
                break;
            }
            case SETtok:
            case SAVETok:
            case CLRtok: putNode(new TBin(dar, line.C)); break;
            case spb__tok:
            case spa__tok:
            case spbn_tok: {
                // A read jump keeps its kind: a conditional one needs the logic before it, an
                // unconditional one stands alone.
                if ((line.C == spa__tok) != (Root->entry == nullptr)) {
                    // Reached when kind and logic do not fit: "SPA" with logic present compares
                    // true with false, and "SPB" without logic compares false with true. "SPA"
                    // alone and "SPB" or "SPBN" after logic pass.
                    FupOk = false;
                    break;
                }
                const std::string target = (line.Arga.FSym.empty() ? line.Arga.FAbs : line.Arga.FSym).substr(0, 4);
                auto* j = new TFupJmp(dar, target, line.C);
                j->ExchEntry(NewPlaceholderLeaf(dar));
                putNode(j);
                break;
            }
            case auftok: {
                auto* db = new TFupDb(dar);
                db->ExchNext(new TBlatt(dar, line.Arga));
                putNode(db);
                break;
            }
            case spbnbtok: {
                const std::string target = (line.Arga.FSym.empty() ? line.Arga.FAbs : line.Arga.FSym).substr(0, 4);
                // Only these targets are recorded. A label on a later line is accepted when it is
                // found in this list, so the target of a plain jump does not allow one.
                NetzSprungList.push_back(target);
                putNode(new TJump(dar, spbnbtok, target));
                break;
            }
            case ZV_tok:
            case ZR_tok: {
                auto* box = new TZaehl(dar, line.C);
                box->ExchNext(new TBlatt(dar, line.Arga));
                putNode(box);
                break;
            }
            case ssstok:
                // Only the first separator counts; its line index goes into Root->Komm, and
                // further ones are passed over.
                if (!ended) {
                    Root->Komm = i;
                    ended = true;
                }
                break;
            case partok: {
                // Tested before a leaf is made, so nothing has to be freed on this way out.
                if (line.O == TRUOpt || line.O == FALOpt) {
                    fail(10100);
                    break;
                }
                TComp* leaf = leafOf(line);
                // Only plain operands are marked as parameters. The cast keeps a helper bit's leaf
                // out, even when its typ is Blatt as well.
                if (leaf->typ == TCompTyp::Blatt && dynamic_cast<TLVar*>(leaf) == nullptr) leaf->typ = TCompTyp::Para;
                putNode(leaf);
                break;
            }
            case caltok: {
                if (line.O != FB_Opt && line.O != SFBOpt && line.O != FC_Opt && line.O != SFCOpt) {
                    FupOk = false;
                    break;
                }
                // "FB 2, DB 2": the block and the instance data block.
                const std::string text = line.Arga.FSym.empty() ? line.Arga.FAbs : line.Arga.FSym;
                const auto comma = text.find(',');
                TSyms block;
                block.FAbs = WithoutBlanks(text.substr(0, comma));
                const std::string inst = comma == std::string::npos ? "" : text.substr(comma + 1);
                TFBCall* call = nullptr;
                // When the constructor throws, new releases the memory itself, so there is no node
                // to delete and the network is merely refused.
                try {
                    call = new TFBCall(dar, line.O, line.By(), block);
                } catch (const EMakroException&) {
                    FupOk = false;
                    break;
                }
                if (line.O == FB_Opt || line.O == SFBOpt) {
                    TSyms db;
                    if (line.P3() != 0)
                        db.FAbs = WithoutBlanks(inst);
                    else
                        db.FAbs = "??";
                    call->ExchNext(new TBlatt(dar, db));
                    call->CallInstance = db.FAbs;
                }
                // The block handed to the constructor has only its absolute name; the line's whole
                // operand, symbol included, is kept here.
                call->CallSyms = line.Arga;
                putNode(call);
                break;
            }
            case BE_tok:
                // Nothing in the diagram writes a block end back: the network keeps its STL.
                fail(243);
                break;
            default:
                // The order of the tests matters: IsBoxCommand comes last, as a command it lists
                // may already have got a node from a case or test before it. What it still catches
                // is refused with the general code, and a command nobody knows fails with 243.
                if (IsCompareCommand(line.C))
                    putNode(new TCompare(dar, line.C));
                else if (IsComputeCommand(line.C))
                    putNode(new TCompute(dar, line.C));
                else if (IsUnaryCommand(line.C))
                    putNode(new TMove(dar, line.C, TJump::CreateMitBlatt(dar, spbnbtok, "", true)));
                else if (IsBoxCommand(line.C))
                    FupOk = false;
                else
                    fail(243);
                break;
            }
        }
        if (!FupOk) {
            // Adds the general code only when the case above set none: a block end keeps its 243,
            // while an "X" line in ndKOP ends with 245.
            fail(dar == ndFUP ? 244 : 245);
            return finish();
        }
    }

    // Without a separator line the last line read takes its place, or NoLine when the network is
    // empty.
    if (!ended) Root->Komm = f.CurLineNr;
    Root->CheckGleichs();
    try {
        if (dar == ndKOP) Root->DeleteVerbindungen();
        Root->Simplify();
    } catch (const std::exception&) {
        // No code is set here; CheckZeigen puts in 244 or 245 when it finds errCode still 0.
        FupOk = false;
    }
    // The first test that fails decides the code: 249 for brackets left open or closed too often,
    // 246 for nodes still parked, 247 for branches without their closing line, and 248 when the
    // tree's own check refuses.
    if (FupOk && level != 0) fail(249);
    if (FupOk && f.ParkList.Count() > 0) fail(246);
    if (FupOk && !f.OffeneVerzweigList.empty()) fail(247);
    if (FupOk && !Root->Check()) fail(248);
    return finish();
}

// A trial that really binds the network and replaces the control's tree. A network that builds but
// is too large gets 931, and an exception gets 101005.
bool TFupControl::CheckZeigen(TS7Netz* netz, TDar dar, int32_t& errCode) {
    errCode = 0;
    SetNetz(netz);
    bool ok = false;
    try {
        ok = SetFupData(dar, errCode);
        if (ok) {
            ok = FitsScreen();
            if (!ok) errCode = 931;
        }
    } catch (const std::exception&) {
        errCode = 101005;
        ok = false;
    }
    if (!ok) {
        // Redraw does nothing while FDar is ndInvalid, so the tree of a failed trial is not drawn.
        FDar = ndInvalid;
        if (errCode == 0) errCode = dar == ndFUP ? 244 : 245;
    }
    return ok;
}

// Writes the tree back by emptying the network and letting the nodes produce its lines anew. After
// a failed build it returns at once; otherwise a partly built tree would replace the complete
// lines.
void TFupControl::GetFupData() {
    if (!FupOk || !FNetz || !Root) return;
    Activate();
    auto& f = Fup();
    FNetz->CurSave.X = f.FupCur.X;
    FNetz->CurSave.Y = f.FupCur.Y;
    // The lines are rewritten in any case, but the network counts as edited only when the diagram
    // was changed.
    if (Modified) FNetz->Editiert = true;
    SetFupNetzKomm(FNetz, &FupKommList);
    SetHilfsVarStart(static_cast<uint16_t>(FNetz->GetFirstLocalVar()));
    SetFupBau(FBau);
    // Code positions and breakpoints stay with the line positions until the next compile.
    std::vector<int32_t> cpuLn;
    std::vector<std::unique_ptr<TS7BreakPoint>> breaks;
    for (int32_t i = 0; i < FNetz->Count(); ++i) {
        cpuLn.push_back(FNetz->an(i)->CPULn);
        // The breakpoints are moved out here because ClearLines below takes the line objects away
        // with everything they still own.
        breaks.push_back(std::move(FNetz->an(i)->BreakP));
    }
    FNetz->ClearLines();
    if (FDar == ndKOP) Root->DeleteVerbindungen();
    Root->Simplify();
    f.CallChanged = false;
    Root->Schreibe();
    if (FNetz->Count() > 0) FNetz->AddSSS();
    // Restored by position, up to the shorter of both lists. With 10 old and 7 new lines the first
    // 7 get their values back and the last 3 breakpoints are freed with the vector; with 12 new
    // lines the last 2 get nothing.
    const auto kept = std::min<std::size_t>(cpuLn.size(), static_cast<std::size_t>(FNetz->Count()));
    for (std::size_t i = 0; i < kept; ++i) {
        TS7Line* l = FNetz->an(static_cast<int32_t>(i));
        l->CPULn = cpuLn[i];
        l->BreakP = std::move(breaks[i]);
    }
    // Comments of lines that wrote no node of their own land on the line of the same index.
    const auto n = std::min<std::size_t>(FupKommList.size(), static_cast<std::size_t>(FNetz->Count()));
    for (std::size_t i = 0; i < n; ++i) {
        TS7Line* l = FNetz->an(static_cast<int32_t>(i));
        // A comment that a node has written itself is not replaced, and a stored text that begins
        // with "$$" is not copied.
        if (!FupKommList[i].starts_with("$$") && l->K.empty()) l->K = FupKommList[i];
    }
    f.FupLine = nullptr;
    // A callee whose parameters changed: its call was written with the pins as they were,
    // and the network now shows as STL, where the call's lines can be put right.
    if (f.CallChanged) {
        f.CallChanged = false;
        // Called with false, since true would start this same method again from within itself.
        FallBackToAwl(false);
    }
}

void TFupControl::GetMicroData() {
    if (!FNetz) return;
    FNetz->MicroList = TS7Netz::Double(*FNetz, FNetz->FDeklaB, nullptr);
    // Without a valid tree the copy made above stands as it is, with the network's own lines.
    if (!FupOk || !Root) return;
    Activate();
    TS7Netz* micro = FNetz->MicroList.get();
    micro->ClearLines();
    // The comments go to the micro lines without being used up for the network's own lines.
    std::vector<std::string> komm = FupKommList;
    SetFupNetzKomm(micro, &komm);
    SetFupBau(FBau);
    if (FDar == ndKOP) Root->DeleteVerbindungen();
    Root->Simplify();
    Root->SchreibeMicro();
    // Binds the network and its own comment list again, because komm ends with this method.
    SetFupNetzKomm(FNetz, &FupKommList);
}

void TFupControl::FallBackToAwl(bool write) {
    // Has to come before FupOk is cleared: GetFupData writes nothing once the flag is false.
    if (write) GetFupData();
    // Not valid from here on: the owner's switch must not write the tree back again.
    FupOk = false;
    if (FNetz) FNetz->Darstellung = ndAWL;
    if (FOwner) FOwner->CMChangeToAwl();
}

// Draws the tree as it was last built. The argument is asked only for its Darstellung, so the tree
// must have been built for that network beforehand.
void TFupControl::Zeigen(TS7Netz* netz) {
    if (!netz || (netz->Darstellung != ndFUP && netz->Darstellung != ndKOP)) {
        FallBackToAwl(false);
        return;
    }
    LastScreeen.Cells.fill(0xFFFF);
    try {
        Redraw();
    } catch (const std::exception&) {
        FallBackToAwl(false);
    }
}

// oldDar is the kind shown so far. The same diagram kind is rebuilt and drawn here, while a change
// between ndFUP and ndKOP is left to the owner. A diagram network arriving from ndAWL matches no
// branch, so nothing happens here.
void TFupControl::ShowNetz(TDar oldDar) {
    if (!FBau) return;
    SetNetz(FBau->AktNetz());
    if (!FNetz) return;
    const TDar d = FNetz->Darstellung;
    if (d == ndAWL) {
        if (FOwner) FOwner->CMChangeToAwl();
    } else if ((d == ndFUP && oldDar == ndFUP) || (d == ndKOP && oldDar == ndKOP)) {
        int32_t err = 0;
        if (SetFupData(d, err) && FitsScreen()) {
            Redraw();
        } else {
            // Set before the owner is called, so that it already finds the network marked as STL.
            FNetz->Darstellung = ndAWL;
            if (FOwner) FOwner->CMChangeToAwl();
        }
    } else if (d == ndFUP && oldDar == ndKOP) {
        if (FOwner) FOwner->CMChangeToFup();
    } else if (d == ndKOP && oldDar == ndFUP) {
        if (FOwner) FOwner->CMChangeToKop();
    }
}

void TFupControl::RecoverNetz() {
    if (!FBau || !FNetz) return;
    // Read before GetFupData, which may fall back and set the network to ndAWL. ShowNetz needs the
    // kind that was on the screen to choose between rebuilding here and a switch by the owner.
    const TDar d = FNetz->Darstellung;
    GetFupData();
    FBau->RecoverNetz();
    ShowNetz(d);
}

// Measures the tree without placing it. For ndKOP a width of 224 still fits and 225 does not. An
// exception from Space counts as not fitting, while one from KopSpc goes on to the caller.
bool TFupControl::FitsScreen() {
    if (!Root) return false;
    Activate();
    int32_t sx = 0, sy = 0, su = 0;
    if (FDar == ndFUP) {
        try {
            Root->Space(sx, sy, su);
        } catch (const std::exception&) {
            return false;  // not drawable: does not fit
        }
        if (sx > ScrenCols - 2) return false;
    } else if (FDar == ndKOP) {
        Root->KopSpc(sx, sy, su);
        if (sx > 224) return false;
    } else {
        return false;
    }
    return sy + su < ScrenRows - 1;
}

TPoint TFupControl::PixelToCell(int32_t x, int32_t y) const {
    // Snaps to the left edge of a diagram column: 10 cells wide for ndFUP, 11 for ndKOP with one
    // cell added unless the hit is on the edge itself. Cell 21 gives 20 in ndFUP and 12 in ndKOP;
    // cell 22 gives 22 in ndKOP. The lower bound of 1 on the cell sizes prevents a division by
    // zero.
    const int32_t c = x / std::max(CellWidth, 1) + ScrollX;
    TPoint p;
    if (FDar == ndKOP)
        p.X = c / 11 * 11 + (c % 11 != 0 ? 1 : 0);
    else
        p.X = c / 10 * 10;
    // One row is taken off, and the result stops at 0, so the top two rows both give row 0 when
    // nothing is scrolled.
    p.Y = std::max(0, y / std::max(CellHeight, 1) + ScrollY - 1);
    return p;
}

bool TFupControl::LayoutTree() {
    if (!Root) return true;
    Activate();
    xoverflow = yoverflow = false;
    int32_t sx = 0, sy = 0, su = 0;
    if (FDar == ndFUP) {
        Root->Space(sx, sy, su);
        // Tighter than FitsScreen, as room for one more column is counted in: FitsScreen admits a
        // width up to ScrenCols - 2, this test only up to ScrenCols - 12. An ndFUP tree that
        // overflows is not placed; an ndKOP tree sets the flags but is placed and reported as laid
        // out.
        xoverflow = sx + 10 >= ScrenCols - 1;
        yoverflow = (sy - 1) + 2 >= ScrenRows - 1;
        if (xoverflow || yoverflow) return false;
        Root->Scale({sx, sy - 1});
    } else if (FDar == ndKOP) {
        Root->KopSpc(sx, sy, su);
        xoverflow = sx + 11 >= ScrenCols - 1;
        yoverflow = sy + 2 >= ScrenRows - 1;
        Root->KopScale(MakeRec(0, sy, 0, 0));
    }
    return true;
}

// Closes the gaps in column 0 between the first and the last piece of rail, so it has to run after
// KopMal has drawn them.
void TFupControl::JoinLeftRail() {
    if (FDar != ndKOP) return;
    constexpr uint8_t vertical = LineUp | LineDown;
    auto isRail = [&](int32_t r) {
        const uint16_t cell = Screeen.At(r, 0);
        // The high byte holds the attributes and the low byte the character or line bits. LineArt
        // must be tested too, because an ordinary character can have the same low bits set.
        return ((cell >> 8) & LineArt) != 0 && (cell & vertical) == vertical;
    };
    int32_t first = -1, last = -1;
    for (int32_t r = 0; r < ScrenRows; ++r)
        if (isRail(r)) {
            if (first < 0) first = r;
            last = r;
        }
    if (first < 0) return;
    // The rows between take the colour of the rail above them (green while power flows).
    uint8_t colour = static_cast<uint8_t>(Screeen.At(first, 0) >> 8);
    Fup().CurScreen = &Screeen;
    // With rail pieces in rows 2 and 6, blank rows 3 to 5 are filled in the colour of row 2. Cells
    // with other content stay untouched. The colour is the whole high byte, LineArt included, so a
    // filled cell is line art as well.
    for (int32_t r = first + 1; r < last; ++r) {
        const uint16_t cell = Screeen.At(r, 0);
        if (isRail(r))
            colour = static_cast<uint8_t>(cell >> 8);
        else if ((cell & 0xFF) == ' ' && ((cell >> 8) & LineArt) == 0)
            PutCell(r, 0, vertical, colour);
    }
}

void TFupControl::DrawDiagram() {
    auto& f = Fup();
    if (!FupOk) {
        ErrorBox(FDar == ndFUP ? "#110717_0620\r\nKann nicht zeichnen, Programmfehler. Bitte lesen Sie die Hilfe!"
                               : "#110717_0622\r\nKann nicht zeichnen, Programmfehler. Bitte lesen Sie die Hilfe!",
                 FDar == ndFUP ? 101005 : 101006);
        // Called with false, as there is no valid tree to write.
        FallBackToAwl(false);
        return;
    }
    Activate();
    ClearScreen();
    if (FNetz && FNetz->FupBreak) PutCell(0, 0, 127, clBlue);
    try {
        // The layout comes before the cursor and the painting, which both need the places it gives
        // the nodes.
        if (Root && !LayoutTree() && FDar == ndFUP) {
            ErrorBox("#110717_0621\r\nNetzwerk zu groß");
            FallBackToAwl(true);
            return;
        }
        if (Root) {
            // After a build no node is chosen, so the one at the saved cell is looked up;
            // otherwise the cell follows the chosen node.
            if (!f.FupCursor)
                HitTest(f.FupCur);
            else
                CursorToFupCursor();
            if (FDar == ndKOP) {
                Root->KopMal();
                JoinLeftRail();
            } else {
                Root->Male();
            }
        }
        // Status values and then the cursor mark go over the finished diagram, and the screen is
        // updated only after both.
        if (NetzWatched() && FNetz->FWatchArr) PaintWatch();
        MarkCursor();
        UpdateScreen();
    } catch (const std::exception&) {
        // FupOk was tested above, so the tree is written back before the switch and edits are not
        // lost.
        FallBackToAwl(true);
    }
}

void TFupControl::Redraw() {
    if (FDar == ndInvalid || !Root) return;
    try {
        Activate();
        // While the block is watched, the painters take the colours of the status.
        Fup().FupWatchMode = FBau && FBau->WatchBauNw.load() != -1;
        if (FitsScreen()) {
            if (FDar == ndFUP || FDar == ndKOP) {
                DrawDiagram();
            } else {
                ErrorBox("#150104_0532 Falsche Darstellung");
                FallBackToAwl(true);
            }
        } else {
            // The tree is written first, so the fallback after the message is called with false
            // and does not write it a second time.
            GetFupData();
            ErrorBox(ErrorNumberText(931), 931);
            FallBackToAwl(false);
        }
    } catch (const std::exception&) {
        // DrawDiagram catches exceptions of its own layout and painting, so what arrives here
        // comes mostly from measuring, writing back or falling back. The tree is not written again
        // after the block's RecoverNetz.
        if (FBau) FBau->RecoverNetz();
        FallBackToAwl(false);
    }
}
