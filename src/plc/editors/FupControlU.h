#pragma once
// The FBD/LAD network control without its widget: it owns the node tree of the shown network
// and the cell screen it is painted into, converts the network's STL lines into the tree and
// writes the tree back, and hands a network that cannot be shown back to its owner's STL
// view. The painting widget draws Screeen; the block editor window is its owner.

#include "plc/editors/FupGlobU.h"
#include "plc/editors/FupLogicU.h"

#include <memory>
#include <string>
#include <vector>

class TS7Bau;
class TS7Netz;
class IPlainPrinter;

// What the control asks of the block editor window that owns it. Each call is answered
// synchronously, before it returns.
class IFupOwner {
public:
    virtual ~IFupOwner() = default;
    // 3030: show the current network as FBD (the owner converts it through CheckZeigen).
    virtual void CMChangeToFup() = 0;
    // 3031: show the current network as STL.
    virtual void CMChangeToAwl() = 0;
    // 3032: show the current network as LAD.
    virtual void CMChangeToKop() = 0;
    // The owner leaves its status display before an edit (false: it stays on).
    virtual bool LeaveWatch() { return true; }
    // Opens the editor of a block file ("FC1.S7"), for a double click on a call or a data block.
    virtual void OpenBlockFile(const std::string& /*fileName*/) {}
    // The operand under the cursor for the status bar: its text, address and error number.
    virtual void ShowOperand(const std::string& /*text*/, const std::string& /*address*/, int32_t /*error*/) {}
};

// Rows of the screen in use: the first blank row after a row with text (0 when blank).
int32_t UsedRows(const TScren& screen);
// The last column holding text in rows 0..rows-1; the scan stops after 11 blank columns.
int32_t UsedCols(const TScren& screen, int32_t rows);
// The printed text of one screen row, 240 cells ("]/[" for a closed contact one cell left).
std::string PrintRowText(const TScren& screen, int32_t row, int32_t fromCol);

class TFupControl {
public:
    explicit TFupControl(IFupOwner* owner);
    ~TFupControl();
    TFupControl(const TFupControl&) = delete;
    TFupControl& operator=(const TFupControl&) = delete;

    TDar FDar = ndFUP;
    std::unique_ptr<TKreuz> Root;
    int32_t level = 0;
    bool FupOk = false;
    bool Modified = false;
    bool xoverflow = false;
    bool yoverflow = false;
    TPoint size{ScrenCols - 1, ScrenRows - 1};
    bool ShiftStatus = false;
    TS7Bau* FBau = nullptr;
    int32_t FZNr = 0;
    std::vector<std::string> FupKommList;
    std::vector<std::string> NetzSprungList;
    TScren Screeen;
    TScren LastScreeen;
    bool PfeilDa = false;
    TPoint LastKlickPoint;
    TS7Netz* FNetz = nullptr;
    int32_t CellWidth = 8;
    int32_t CellHeight = 16;

    // The block (its current network becomes the shown one); nullptr leaves the network.
    void SetBau(TS7Bau* bau);
    void SetNetz(TS7Netz* netz);
    // Puts the cursor on the node made from that STL line.
    void SetZNr(int32_t zNr);

    // Whether the network can be shown in `dar`; errCode then says why not.
    bool CheckZeigen(TS7Netz* netz, TDar dar, int32_t& errCode);
    // Builds the tree of FNetz; errCode keeps the first reason (241 is always written).
    bool SetFupData(TDar dar, int32_t& errCode);
    // Writes the tree back into FNetz (nothing when the tree is not valid).
    void GetFupData();
    // Replaces the network's MicroList by a copy of it whose lines are the tree written in
    // the load dialect; without a diagram the copy keeps the network's lines.
    void GetMicroData();
    void Zeigen(TS7Netz* netz);
    // After the owner moved to another network of the block.
    void ShowNetz(TDar oldDar);
    void RecoverNetz();
    bool IsEmpty() const { return !Root || !Root->entry; }
    void FallBackToAwl(bool write);
    bool FitsScreen();
    TPoint PixelToCell(int32_t x, int32_t y) const;
    // Lays the tree out and paints it into Screeen; a tree that does not fit goes back to STL.
    void Redraw();
    // Makes this control the one whose state the node layer uses.
    void Activate();

    // ---- the window ----
    IFupView* View = nullptr;
    // Adjusts the scroll bars and copies the rows that changed to LastScreeen.
    void UpdateScreen();
    void InvalidateLastScreen();
    void SetScroll(int32_t x, int32_t y);
    void ScrollBarVScroll(int32_t pos);
    void ScrollBarHScroll(int32_t pos);
    // The node at cell t becomes the cursor node.
    void HitTest(TPoint t);
    void CursorToFupCursor();
    void MarkCursor();
    void UnmarkAll();
    // The shown network is under status display.
    bool NetzWatched() const;
    // Status repaint without a new layout: colours, cursor, changed rows.
    void RefreshCursorWatch();
    void RefreshWatch();
    void PaintWatch();
    // "WatchOn" when the cell at the cursor shows a signal of 1.
    std::string FupColor();
    // 3274: the cursor to element column x and row y.
    void GoToFupCur(int32_t x, int32_t y);
    int32_t HelpContext = 30;

    // ---- keys and mouse ----
    enum class TFupKey : uint8_t { Tab, ShiftTab, Left, Right, Up, Down, Home, End, Enter, Space, Insert, Delete, F2, F3, F8, F9 };
    // True when the key was handled.
    bool KeyDown(TFupKey key);
    // A typed character that starts the operand editor.
    bool KeyPress(char ch);
    void MoveCursor(int32_t dx, int32_t dy);
    void LeftClick(int32_t x, int32_t y);
    // The node of a double click at that pixel; the operand editor opens on a leaf.
    void DoubleClick(int32_t x, int32_t y);
    void FocusAndRefresh();
    // A dragged symbol or declaration line over pixel (x, y): whether an operand leaf stands
    // there (the cursor node stays as it was).
    bool AcceptsDrop(int32_t x, int32_t y);
    // Dropped there: the leaf takes the text as its operand, read as if typed (the operand
    // editor opens when it does not read).
    void DropOperand(int32_t x, int32_t y, const std::string& text);

    // ---- editing ----
    bool BauWatching() const;
    void UndProc();
    void OderProc();
    void RSProc();
    void SRProc();
    void NegaProc();
    void PosiProc();
    void Schliesser();
    void Oeffner();
    void Spule();
    void KopVerzweig();
    void KopVerzweigZu();
    void NewFupElem(TCom com);
    bool InsertAtCursor(TComp* p);
    void NeuElement(TCompTyp kind);
    void GleichProc(TCom com);
    void ZeitProc(TCom com);
    void ZaehlProc(TCom com);
    void InsertBox(TComp* box, const std::string& key);
    // The palette's block choosers: a call of block kind/nr (FC, FB, SFC, SFB; an FB's instance
    // data block still to be typed) or an open-DB box of DB/DI nr at the cursor.
    void NewBlockElem(TOpt kind, int32_t nr);
    void DeleteAtCursor();
    void Spreizen();
    void EditAtCursor(char ch);
    void ToggleGleichSorte();

    // ---- printing and debugging ----
    // Prints the stored network in its representation; false when it was not printed.
    bool Print(IPlainPrinter& printer);
    // The tree's debug listing into "Dump.pas" of the folder.
    void Dump(const std::string& folder);

    int32_t ScrollX = 0;
    int32_t ScrollY = 0;

    bool LayoutTree();

private:
    void ClearOpenBranches();
    // LAD: the left rail runs unbroken from the network's first rung down to its last.
    void JoinLeftRail();
    void DrawDiagram();
    void NeuKontakt(bool schliesser);
    void ElementProc(TCompTyp kind);
    void ScrolledTo(int32_t x, int32_t y);
    void GanzNeuKop(bool schliesser);
    void InsertIntoEmpty(TCompTyp kind);
    TComp* MakeElement(TCompTyp kind, bool intoEmpty);
    void Simplify();
    void PrintScreen(IPlainPrinter& printer);

    IFupOwner* FOwner = nullptr;
};
