// The FBD/LAD control's window side without the window: which rows of the cell screen
// changed since they were last painted, the scroll offsets and bars, the cursor and its
// highlight, the status repaint while the CPU runs, the keys and clicks, printing as
// characters and the debug listing.

#include "plc/editors/FupControlU.h"

#include "core/MessageBoxes.h"
#include "core/PlainPrint.h"
#include "core/platform/AtomicFile.h"
#include "plc/blocks/S7Bau.h"
#include "core/TextUtils.h"
#include "plc/editors/FupGleichU.h"
#include "plc/editors/FupMoveU.h"
#include "plc/editors/FupVerbU.h"
#include "plc/types/BlockNames.h"
#include "plc/operands/S7OperandReader.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

// The low byte of a cell is its character, so a blank that carries a colour or the highlight still
// counts as empty.
bool CellUsed(uint16_t cell) { return (cell & 0xFF) != 32; }

bool RowUsed(const TScren& s, int32_t row) {
    for (int32_t c = 0; c < ScrenCols - 1; ++c)
        if (CellUsed(s.At(row, c))) return true;
    return false;
}

constexpr uint16_t InvalidCell = 223;

}  // namespace

// Counts from the top of the screen through the first block of content and stops at the first
// blank row after it. Blank rows above the content are included: content in rows 1 to 4 gives 5.
// Nothing below the gap is seen.
int32_t UsedRows(const TScren& screen) {
    bool seen = false;
    for (int32_t r = 0; r < ScrenRows - 1; ++r) {
        const bool used = RowUsed(screen, r);
        if (used) seen = true;
        else if (seen) return r;
    }
    return seen ? ScrenRows - 1 : 0;
}

// Returns the index of the last used column, not a count, and 0 for an empty screen. The search
// gives up after 11 blank columns in a row: with content up to column 20 and more from column 33
// on, it stops at 31 and returns 20.
int32_t UsedCols(const TScren& screen, int32_t rows) {
    int32_t last = -1;
    int32_t blanks = 0;
    for (int32_t c = 0; c < ScrenCols - 1; ++c) {
        bool used = false;
        for (int32_t r = 0; r < rows && !used; ++r) used = CellUsed(screen.At(r, c));
        if (used) {
            last = c;
            blanks = 0;
        } else if (++blanks >= 11) {
            break;
        }
    }
    return std::max(last, 0);
}

std::string PrintRowText(const TScren& screen, int32_t row, int32_t fromCol) {
    std::string out;
    for (int32_t i = 0; i < ScrenCols - 1 && fromCol + i < ScrenCols; ++i) {
        const uint16_t cell = screen.At(row, fromCol + i);
        const auto ch = static_cast<uint8_t>(cell & 0xFF);
        // Only cells whose top four bits are exactly 1 are translated as line art; in other cells
        // the same code goes straight to the ASCII filter below.
        const bool lineArt = (cell >> 12) == 1;
        char put = static_cast<char>(ch);
        if (lineArt) {
            switch (ch) {
            case 38: case 49: case 61: case 62: break;
            case 48: case 96: case 112: case 196: case 212: put = '-'; break;
            case 50: case 218: case 98: case 191: case 114: case 194: case 176: case 192:
            case 178: case 195: case 180: case 226: case 217: case 224: case 240: case 242: put = '+'; break;
            case 162: case 179: put = '|'; break;
            case ContactClosed: {
                // "]/[" starts one character to the left; the next cell is skipped.
                if (!out.empty()) out.pop_back();
                out += "]/[";
                // The three characters stand for the previous cell, this one and the next, so the
                // columns after them stay aligned.
                ++i;
                continue;
            }
            case 246: put = ' '; break;
            default: break;
            }
        }
        // Only printable ASCII leaves the function. Other codes become a blank instead of
        // vanishing, which keeps every later column in place.
        if (static_cast<uint8_t>(put) < 32 || static_cast<uint8_t>(put) >= 127) put = ' ';
        out += put;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// ---- rows, scroll bars, scrolling ---------------------------------------------------------

void TFupControl::UpdateScreen() {
    Fup().CurScreen = &Screeen;
    // Without a view there is no client area to measure: size and the scroll offsets stay as they
    // were and only the row comparison runs.
    if (View) {
        const TPoint client = View->ClientSize();
        const int32_t visRows = client.Y / std::max(CellHeight, 1);
        const int32_t visCols = client.X / std::max(CellWidth, 1);
        const int32_t rows = UsedRows(Screeen);
        if (rows <= visRows) {
            ScrollY = 0;
            View->SetScrollBar(true, false, 0, 0);
        } else {
            // 40 used rows in a window of 25 pass 18 here, the 15 hidden rows and 3 more.
            View->SetScrollBar(true, true, std::max(rows - visRows + 3, 1), ScrollY);
        }
        const int32_t cols = UsedCols(Screeen, rows);
        // cols is an index while rows is a count, hence < here and <= above: a last column of 79
        // still fits a window of 80.
        if (cols < visCols) {
            ScrollX = 0;
            View->SetScrollBar(false, false, 0, 0);
        } else {
            View->SetScrollBar(false, true, std::max(cols - visCols + 3, 1), ScrollX);
        }
        // SetScroll and MoveCursor take their limits from this size.
        size = {std::min(visCols, ScrenCols - 1), std::min(visRows, ScrenRows - 1)};
        Fup().ScrollX = ScrollX;
        Fup().ScrollY = ScrollY;
    }
    // Starts one row past the full rows, so that a partly visible bottom row is compared too. r
    // counts window rows, sr screen rows.
    for (int32_t r = size.Y; r >= 0; --r) {
        const int32_t sr = r + ScrollY;
        if (sr >= ScrenRows || r >= ScrenRows) continue;
        const uint16_t* from = &Screeen.At(sr, 0);
        // The painted copy is kept by window row, so vertical scrolling shows up here as changed
        // rows. The comparison covers the whole row from column 0 and cannot notice a new ScrollX
        // alone, which is why SetScroll invalidates the copy.
        uint16_t* to = &LastScreeen.At(r, 0);
        if (std::memcmp(from, to, ScrenCols * sizeof(uint16_t)) == 0) continue;
        std::memcpy(to, from, ScrenCols * sizeof(uint16_t));
        if (View) View->RowChanged(r);
    }
}

void TFupControl::InvalidateLastScreen() {
    // One altered cell is enough for the comparison in UpdateScreen to find the row changed;
    // Screeen itself is not touched.
    for (int32_t r = 0; r < ScrenRows; ++r) LastScreeen.At(r, 1) = InvalidCell;
}

void TFupControl::SetScroll(int32_t x, int32_t y) {
    ScrollX = std::clamp(x, 0, std::max(0, ScrenCols - 1 - size.X));
    ScrollY = std::max(y, 0);
    // The largest row offset is ScrenRows - 2 - size.Y. When size.Y is ScrenRows - 1 that is -1,
    // which the next line lifts to 0.
    if (ScrollY >= ScrenRows - 1 - size.Y) ScrollY = ScrenRows - 2 - size.Y;
    ScrollY = std::max(ScrollY, 0);
    Fup().ScrollX = ScrollX;
    Fup().ScrollY = ScrollY;
    InvalidateLastScreen();
}

void TFupControl::ScrolledTo(int32_t x, int32_t y) {
    SetScroll(x, y);
    Fup().FupCursor = nullptr;
    // While this network is watched its tree is recoloured where it stands; otherwise Redraw does
    // the work. The other cursor moves make the same choice.
    if (NetzWatched())
        RefreshCursorWatch();
    else
        Redraw();
}

void TFupControl::ScrollBarVScroll(int32_t pos) { ScrolledTo(ScrollX, pos); }

void TFupControl::ScrollBarHScroll(int32_t pos) { ScrolledTo(pos, ScrollY); }

// ---- the cursor ------------------------------------------------------------------------------

void TFupControl::HitTest(TPoint t) {
    auto& f = Fup();
    // Cleared first, so a click that hits no node does not leave the node of an earlier click
    // selected.
    f.FupCursor = nullptr;
    f.FupError = 0;
    if (Root) {
        if (FDar == ndKOP)
            Root->KopKlickt(t);
        else
            Root->Klickt(t);
    }
    if (FNetz) {
        FNetz->CurSave.X = t.X;
        FNetz->CurSave.Y = t.Y;
    }
}

// The counterpart of HitTest: the node is known and its cell is looked up. With no node FupCur
// keeps its place, apart from a negative row becoming 1, and the help topic falls back to 30.
void TFupControl::CursorToFupCursor() {
    auto& f = Fup();
    if (TComp* c = f.FupCursor) {
        f.FupCur = c->CursorPlace();
        HelpContext = c->Help();
    } else {
        HelpContext = 30;
    }
    if (f.FupCur.Y < 0) f.FupCur.Y = 1;
}

// Snaps the column to a field and stores it back. Ladder fields repeat every 11 columns: a joint
// of one cell on a multiple of 11, then ten cells for the element. Column 25 snaps to 23 and marks
// 23 to 32, while 22 marks only itself. In the function chart 25 snaps to 20 and marks 20 to 29.
void TFupControl::MarkCursor() {
    auto& f = Fup();
    int32_t col = f.FupCur.X;
    int32_t n = 10;
    if (FDar == ndKOP) {
        if (col % 11 == 0)
            n = 1;
        else if (col % 11 != 1)
            col = col / 11 * 11 + 1;
    } else {
        col = std::max(0, col / 10 * 10);
    }
    col = std::max(col, 0);
    f.FupCur.X = col;
    const int32_t row = f.FupCur.Y;
    if (row >= 0 && row < ScrenRows)
        for (int32_t c = col; c < col + n && c < ScrenCols; ++c) Screeen.At(row, c) |= Highlight << 8;
    // The operand under the cursor goes to the owner's status bar.
    std::string text, address;
    f.FupError = 0;
    if (TComp* c = f.FupCursor; c && c->IsLeaf()) {
        auto* b = static_cast<TBlatt*>(c);
        text = b->Text();
        TAdrs adr;
        int32_t result = 0;
        RCorrName corr;
        TParaTyp typ;
        TSyms syms;
        // The parse is run to get the absolute address for display. If it fails the address stays
        // empty and the leaf's own ErrNo is reported, not result.
        if (ParseOperandAdrs(OperandText(b->FName), FNetz ? FNetz->FDeklaB : nullptr, adr, result, nullptr, corr, typ,
                             syms) == OperandOk)
            address = syms.FAbs;
        else
            f.FupError = b->ErrNo;
    }
    if (FOwner) FOwner->ShowOperand(text, address, f.FupError);
}

void TFupControl::UnmarkAll() {
    for (auto& cell : Screeen.Cells) cell = static_cast<uint16_t>(cell & ~(Highlight << 8));
}

// ---- status display ---------------------------------------------------------------------------

bool TFupControl::NetzWatched() const {
    // The watched number must be this block's and this network its active one; a watch on another
    // network leaves this control in normal mode.
    return FBau && FNetz && FBau->WatchBauNw.load() == FBau->NetzNr_0() && FBau->AktNetz() == FNetz;
}

void TFupControl::PaintWatch() {
    Activate();
    Fup().FupWatchMode = true;
    Fup().FupWatchArr = FNetz ? FNetz->FWatchArr : nullptr;
    if (!Root) return;
    if (FDar == ndKOP) {
        Root->KopWatch(true);  // the left rail carries power
        JoinLeftRail();
    } else {
        Root->FupWatch(true);
    }
}

void TFupControl::RefreshWatch() {
    if (!FupOk || !Root) return;
    PaintWatch();
    // Rows whose colours did not change are filtered out here and never reach the view.
    UpdateScreen();
}

// The order counts. The old highlight goes before the new one is set, and MarkCursor runs before
// HitTest because it snaps FupCur: the tree is then asked about the snapped cell.
void TFupControl::RefreshCursorWatch() {
    PaintWatch();
    UnmarkAll();
    MarkCursor();
    HitTest(Fup().FupCur);
    UpdateScreen();
}

std::string TFupControl::FupColor() {
    // The colours are renewed first, so the answer follows the present status and not the last
    // repaint.
    if (NetzWatched()) {
        PaintWatch();
        UpdateScreen();
    }
    const TPoint c = Fup().FupCur;
    if (c.Y < 0 || c.Y >= ScrenRows || c.X < 0 || c.X >= ScrenCols) return "WatchOff";
    return (Screeen.At(c.Y, c.X) & (1 << 9)) ? "WatchOn" : "WatchOff";
}

void TFupControl::GoToFupCur(int32_t x, int32_t y) {
    // x counts fields of ten columns, so 3 means column 30, which MarkCursor snaps to 23 in a
    // ladder.
    Fup().FupCur = {x * 10, y};
    Fup().FupCursor = nullptr;
    if (NetzWatched())
        RefreshCursorWatch();
    else
        Redraw();
}

// ---- keys and mouse ----------------------------------------------------------------------------

void TFupControl::MoveCursor(int32_t dx, int32_t dy) {
    auto& f = Fup();
    int32_t step = dx * 10;
    if (FDar == ndKOP) {
        const bool joint = f.FupCur.X % 11 == 0;
        // From the joint at 22 a step right reaches the element at 23, and the next one goes to
        // 34, past the joint at 33. A step left from 22 gives 21, which MarkCursor snaps to 12.
        step = dx == 1 ? (joint ? 1 : 11) : dx == -1 ? (joint ? -1 : -11) : 0;
    }
    const int32_t a = std::abs(step);
    int32_t c = f.FupCur.X + step;
    if (c >= ScrollX + size.X) {
        SetScroll(ScrollX + a, ScrollY);
        // SetScroll may have clamped the offset, so the column is worked out from the ScrollX it
        // left behind.
        c = ScrollX + size.X - a;
    } else if (c < ScrollX) {
        SetScroll(ScrollX - a, ScrollY);
        c = ScrollX;
    }
    int32_t r = f.FupCur.Y + dy;
    if (r >= ScrollY + size.Y) {
        SetScroll(ScrollX, ScrollY + 1);
        r = ScrollY + size.Y - 1;
    } else if (dy < 0 && r <= ScrollY) {
        // The test for dy < 0 keeps a sideways move along the top row from scrolling. At offset 0
        // SetScroll holds the offset at 0.
        SetScroll(ScrollX, ScrollY - 1);
        r = ScrollY;
    }
    r = std::max(r, 0);
    // After scrolling, c may start at a ScrollX that is no multiple of ten; 27 becomes 20.
    if (FDar != ndKOP) c = c / 10 * 10;
    f.FupCur = {std::max(c, 0), r};
    f.FupCursor = nullptr;
    if (NetzWatched())
        RefreshCursorWatch();
    else
        Redraw();
}

// True tells the caller that the key was used up. Space is refused unless the cursor is on an
// assignment or its operand, and F2, F3, F8 and F9 depend on the representation.
bool TFupControl::KeyDown(TFupKey key) {
    auto& f = Fup();
    Activate();
    const bool lad = FDar == ndKOP;
    switch (key) {
    case TFupKey::Tab: MoveCursor(1, 0); return true;
    case TFupKey::ShiftTab: MoveCursor(-1, 0); return true;
    case TFupKey::Left: MoveCursor(-1, 0); return true;
    case TFupKey::Right: MoveCursor(1, 0); return true;
    case TFupKey::Up: MoveCursor(0, -1); return true;
    case TFupKey::Down: MoveCursor(0, 1); return true;
    case TFupKey::Home:
        f.FupCur.X = 1;
        f.FupCursor = nullptr;
        SetScroll(0, ScrollY);
        Redraw();
        return true;
    case TFupKey::End: {
        const int32_t col = UsedCols(Screeen, UsedRows(Screeen)) - 1;
        f.FupCur.X = std::max(col, 0);
        // If the content ends inside the first window width the offset is negative here, and
        // SetScroll makes it 0.
        SetScroll(col - size.X, ScrollY);
        f.FupCursor = nullptr;
        Redraw();
        return true;
    }
    case TFupKey::Enter: EditAtCursor(' '); return true;
    case TFupKey::Space: {
        TComp* c = f.FupCursor;
        // On the operand of an assignment the key acts on the assignment above it.
        if (c && c->IsLeaf() && c->pred && c->pred->typ == TCompTyp::Gleich) c = c->pred;
        if (!c || c->typ != TCompTyp::Gleich) return false;
        ToggleGleichSorte();
        return true;
    }
    case TFupKey::Insert: Spreizen(); return true;
    case TFupKey::Delete: DeleteAtCursor(); return true;
    case TFupKey::F2: lad ? Schliesser() : UndProc(); return true;
    case TFupKey::F3: lad ? Oeffner() : OderProc(); return true;
    case TFupKey::F8: lad ? KopVerzweig() : PosiProc(); return true;
    case TFupKey::F9: lad ? KopVerzweigZu() : NegaProc(); return true;
    }
    return false;
}

bool TFupControl::KeyPress(char ch) {
    const bool starts = ch == '"' || ch == '#' || ch == '_' || (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') ||
                        (ch >= 'a' && ch <= 'z');
    if (!starts) return false;
    // The typed character is handed on, so it is not lost when editing starts; Enter passes a
    // blank instead.
    EditAtCursor(ch);
    return true;
}

void TFupControl::FocusAndRefresh() {
    InvalidateLastScreen();
    if (NetzWatched())
        RefreshCursorWatch();
    else
        Redraw();
}

void TFupControl::LeftClick(int32_t x, int32_t y) {
    Activate();
    Fup().FupCur = PixelToCell(x, y);
    HitTest(Fup().FupCur);
    FocusAndRefresh();
}

bool TFupControl::AcceptsDrop(int32_t x, int32_t y) {
    auto& f = Fup();
    if (!Root || !FupOk) return false;
    Activate();
    // This is only a probe, so the selected node is put back afterwards. HitTest is not used
    // because it would also reset FupError and overwrite the network's CurSave.
    TComp* const kept = f.FupCursor;
    f.FupCursor = nullptr;
    const TPoint t = PixelToCell(x, y);
    if (FDar == ndKOP)
        Root->KopKlickt(t);
    else
        Root->Klickt(t);
    const TComp* hit = f.FupCursor;
    f.FupCursor = kept;
    return hit && (hit->typ == TCompTyp::Blatt || hit->typ == TCompTyp::Para);
}

void TFupControl::DropOperand(int32_t x, int32_t y, const std::string& text) {
    // The text is checked before LeaveWatch is asked, so a rejected drop does not end the status
    // display.
    if (!AcceptsDrop(x, y) || text.empty() || text.size() > 100 || text.find_first_of("\r\n") != std::string::npos) return;
    if (FOwner && !FOwner->LeaveWatch()) return;
    auto& f = Fup();
    f.FupCur = PixelToCell(x, y);
    HitTest(f.FupCur);
    auto* leaf = dynamic_cast<TBlatt*>(f.FupCursor);
    // A branch reader takes its name from its variable number, see TLVar::SetKenn, and cannot be
    // given another operand.
    if (!leaf || dynamic_cast<TLVar*>(leaf)) return;
    // Starting from an empty TSyms drops the old absolute address together with the old symbol.
    leaf->FName = TSyms{};
    leaf->FName.FSym = text;
    FocusAndRefresh();
    leaf->Edit(0);
    Modified = true;
    Redraw();
}

void TFupControl::DoubleClick(int32_t x, int32_t y) {
    Activate();
    Fup().FupCur = PixelToCell(x, y);
    HitTest(Fup().FupCur);
    TComp* c = Fup().FupCursor;
    // A call opens its block, the instance or opened data block its data block.
    if (c && c->typ == TCompTyp::FBCall && FOwner) {
        auto* call = static_cast<TFBCall*>(c);
        FOwner->OpenBlockFile(BauTypNrToStr(call->BauTyp, static_cast<uint16_t>(call->BauNr)) + ".S7");
        return;
    }
    if (c && c->IsLeaf() && c->pred && c->pred->nextk == c &&
        (c->pred->typ == TCompTyp::FBCall || c->pred->typ == TCompTyp::AufDB) && FOwner) {
        const std::string db = RemoveBlanks(OperandText(static_cast<TBlatt*>(c)->FName));
        if (db.starts_with("DB") || db.starts_with("DI")) {
            // DI12 and DB12 both lead to DB12.S7. An operand with another prefix falls through to
            // editing.
            FOwner->OpenBlockFile("DB" + db.substr(2) + ".S7");
            return;
        }
    }
    if (!c || !c->IsLeaf()) return;
    // The owner may refuse to leave the status display; nothing has been changed up to this point.
    if (FOwner && !FOwner->LeaveWatch()) return;
    Activate();
    c->Edit(' ');
    Modified = true;
    Redraw();
}

// ---- printing and the debug listing ---------------------------------------------------------

bool TFupControl::Print(IPlainPrinter& printer) {
    if (!FNetz) return false;
    const TDar d = FNetz->Darstellung;
    if (d != ndFUP && d != ndKOP) {
        ErrorBox("#150104_0539 Kann nur FUP und KOP ausdrucken");
        return false;
    }
    int32_t err = 0;
    if (!SetFupData(d, err)) return false;
    Activate();
    if (!FupOk) {
        ErrorBox(d == ndFUP ? "#110717_0623\r\nKann nicht zeichnen, Programmfehler. Bitte lesen Sie die Hilfe!"
                            : "#110717_0624\r\nKann nicht zeichnen, Programmfehler. Bitte lesen Sie die Hilfe!");
        return false;
    }
    ClearScreen();
    if (Root) {
        // Male and KopMal paint at positions the layout sets, so it has to come first. If it fails
        // nothing is sent to the printer.
        if (!LayoutTree()) return false;
        if (d == ndFUP)
            Root->Male();
        else
            Root->KopMal();
    }
    PrintScreen(printer);
    return true;
}

void TFupControl::PrintScreen(IPlainPrinter& printer) {
    const int32_t rows = UsedRows(Screeen);
    // A network that fits on an empty page but not into the rest of this one starts a page.
    if (rows > printer.LinesLeft() && rows < printer.LinesPerPage()) printer.DruckNeueSeite();
    for (int32_t r = 0; r < rows; ++r) printer.DruckZeile(PrintRowText(Screeen, r + ScrollY, ScrollX));
}

// The file name is fixed, so dumps into one folder share a file. Without a tree the text is empty.
void TFupControl::Dump(const std::string& folder) {
    Activate();
    const std::string text = Root ? DumpTree(Root.get()) : std::string();
    korvex::platform::SaveFileIfChanged(std::filesystem::path(folder) / "Dump.pas", text);
}
