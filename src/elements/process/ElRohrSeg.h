#pragma once
// A straight piece of a pipe. It belongs to exactly one pipe, which stores it inside its
// own record, and tells the pipe whenever its geometry changes so that the pipe keeps its
// chain of segments connected. Not in the palette and not part of the plant tree.

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/SiUnits.h"
#include "plant/ElStatik.h"

class TElRohr;

enum TLineType : uint8_t { lbSimpX = 0, lbSimpY = 1, lbSimpZ = 2, lbDiff = 3 };

// The default length of new line elements: 50 grid steps of 10 mm.
inline constexpr int32_t DefaultLinLaenge_my = 500000;

class TElRohrSeg : public TElStatik {
public:
    TElRohrSeg();
    static constexpr TElFamily Family = TElFamily::RohrSeg;
    bool IsOfFamily(TElFamily f) const noexcept override { return f == Family || TElStatik::IsOfFamily(f); }
    ~TElRohrSeg() override;

    bool FResizeAktiv = false;
    bool FEditNext = false;
    uint32_t ElRohrSegReserve1 = 0;
    uint32_t ElRohrSegReserve2 = 0;
    TLineType lbType = lbSimpX;
    double lbLength_SI = korvex::MyToSi(DefaultLinLaenge_my);
    TElRohr* Rohr = nullptr;
    double StartHVal = 0;  // distance of the start from the pipe's end 0, micrometres

    bool IsSegment() const override { return true; }
    bool InPlantTree() const override { return false; }
    TModul* EdiEdithElem() override;
    bool IsSohnVon(const TModul* parent) const override;
    void InitDefaults() override;
    // Written inline by the pipe: the static part, the two line points, and from file
    // version 69 on two reserve words.
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;

    void DefineType();
    void DefineLength();
    void DefineAll() {
        DefineType();
        DefineLength();
    }
    // Absolute start and end; the pipe is told.
    void ResizeLin(const TVect& p1, const TVect& p2) override;
    void ResizeStart(const TVect& start) { ResizeLin(start, AbsEndPoint()); }
    void ResizeEnde(const TVect& end) { ResizeLin(AbsStartPoint(), end); }
    void RunMoveRelativ(const TVect& v) override;
    void RunMoveRelativOhneBrueder(const TVect& v) override;
    // A segment goes only with its pipe.
    void MacheModulUnTot() override;
    // ---- the segment editor ----
    // Opens the segment's own form (kept on top) and enters it in the edited segments.
    void EdiSegmStart();
    // Takes the segment form's values and closes it.
    void EdiSegmOk();
    // Selects the segment alone and opens its segment editor; 0.
    int32_t EditSelf();
    // The form closes however it ends: the segment leaves the edited segments.
    void EdiModulCancel() override;
    // A segment is edited by its pipe (a double click, a location); its own form opens as
    // segment editor only, and an open one comes to the front.
    void EdiModulStart(const TLocation* loc) override;

    int32_t LengthRounded_my() const { return static_cast<int32_t>(std::nearbyint(korvex::SiToMy(lbLength_SI))); }
};

// The segments whose own form is open as a segment editor, in the order they were opened.
class TEditedSegmList {
public:
    void Add(TElRohrSeg* seg);
    // The segment's form closed.
    void EndOfEdit(const TElRohrSeg* seg);
    bool Contains(const TElRohrSeg* seg) const;
    const std::vector<TElRohrSeg*>& Items() const noexcept { return FSegs; }

private:
    std::vector<TElRohrSeg*> FSegs;
};
TEditedSegmList& EditedSegmList();
