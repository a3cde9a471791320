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
};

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

    int32_t ScrollX = 0;
    int32_t ScrollY = 0;

private:
    void ClearOpenBranches();
    bool LayoutTree();

    IFupOwner* FOwner = nullptr;
};
