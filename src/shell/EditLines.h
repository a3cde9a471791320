#pragma once
// The guide lines of the single selected element in the 2D views: to the anchor point on
// its father, to its friend, to every element whose friend it is, and to its master. Each
// line is a visual pseudo-element that the views draw like an element; lines are never
// stored with the plant and never selected.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/VectU.h"
#include "plant/ElVis.h"

enum class TEditLinePen : uint8_t { psDot };

class TElEditLine : public TElVis {
public:
    TElEditLine();
    bool IsEditLine() const override { return true; }
    // Lines join no list of the plant.
    void JoinGlobalLists() override {}

    virtual void SetStartElement(TEl* el) { FStartElement = el; }
    virtual void SetTreffElement(TEl* el) { FTreffElement = el; }
    // The line is drawn: both ends set and its option on.
    virtual bool Verwendet() const;
    // Start and end point in micrometres; the base has none ("#150130_1718 ", "#150130_1719 ").
    virtual TVect StartElemVect() const;
    virtual TVect TreffElemVect() const;

    TEl* FStartElement = nullptr;
    TEl* FTreffElement = nullptr;
    TEditLinePen FPenStyle = TEditLinePen::psDot;
    int32_t FImageOffsetPxl = 0;

protected:
    virtual bool OptionOn() const = 0;
};

// From the anchor point on the father to the element (silver).
class TElEditLineAnker : public TElEditLine {
public:
    TElEditLineAnker();
    void SetStartElement(TEl* el) override;
    TVect StartElemVect() const override;
    TVect TreffElemVect() const override;

protected:
    bool OptionOn() const override;
};

// From the middle of the element to the middle of another (friend, master, "frand").
class TElEditLineMitte : public TElEditLine {
public:
    TVect StartElemVect() const override;
    TVect TreffElemVect() const override;
};

class TElEditLineFriend : public TElEditLineMitte {
public:
    TElEditLineFriend();
    void SetStartElement(TEl* el) override;

protected:
    bool OptionOn() const override;
};

// To an element that has the start element as friend (red, drawn two pixels aside).
class TElEditLineFrand : public TElEditLineMitte {
public:
    TElEditLineFrand();

protected:
    bool OptionOn() const override;
};

class TElEditLineMaster : public TElEditLineMitte {
public:
    TElEditLineMaster();
    void SetStartElement(TEl* el) override;

protected:
    bool OptionOn() const override;
};

// The program-wide switches of the four kinds (registry "Options": "Anker", "FriendLine",
// "FrandsLine", "MasterLine"); changing one shows at the next redraw.
struct TEditLineOptions {
    bool Anker = true, FriendLine = true, FrandsLine = true, MasterLine = true;
};
TEditLineOptions& EditLineOptions();

class TEditLines {
public:
    // Shows the lines of `el`; nothing for a product, a mark, an element that is not fixed
    // or is deleted, the origin, or when more than one element is selected.
    void SetSelectedElement(TEl* el);
    void ClearLines();
    // The shown element's friend or master changed: its lines are made anew.
    void FriendChanged();
    void MasterChanged();
    // Every line is told that a property changed, so that the views redraw it.
    void SimChangedProp();

    TEl* FSelectedElem = nullptr;
    const std::vector<std::unique_ptr<TElEditLine>>& Lines() const noexcept { return FLines; }

private:
    std::vector<std::unique_ptr<TElEditLine>> FLines;
};

TEditLines& EditLines();
void EditLinesSetSelected(TEl* el);
void EditLinesFriendChanged();
void EditLinesMasterChanged();
void RefreshEditLines();
void EditLinesClear();

// The descriptors of the line classes (the name they answer in messages); the shell's
// registration calls it. Repeating it does nothing.
void RegisterEditLineClasses();
