#pragma once
// The poly-line feature: a path of straight lines inside an element, along which a mover
// carries its products, with an optional side part and base plate drawn along it in 3D.
// The path is a list of points, each holding the vector from the previous one; from them
// come the absolute points inside the element's box (which becomes the element's size),
// the running length, the directions and the offset lines of side part and base plate.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/MakroExceptionBase.h"
#include "core/VectU.h"
#include "elements/features/Feature.h"

class EVectPointList : korvex::TNotedAs<EVectPointList>, public EMakroException {
public:
    using EMakroException::EMakroException;
};

// A point of the path. Point 0 is the start, point i (i >= 1) ends line i.
class TFeatureOneVectPoint : public TFeatureSubItem {
public:
    std::unique_ptr<TFeatureSubItem> CopyFeatureSubItem() const override;

    TVect FRelVect{};        // from the previous point (point 0: its place in the box)
    TVect FAbsPoint{};       // relative to the element's corner
    std::string FOneName;    // "Line " and the number at creation
    int32_t FNr = 0;
    double FOffset_SI = 0;   // path length from the start, metres
    TRealVect FEinhVect_my;  // direction of the line ending here, micrometres per metre
    TRealVect FVectFaktor;   // FAbsPoint / element size per axis (0 for a zero size)
    TVect FResIntVect{};
    TRealVect FResRealVect;
    TVect FAbsKante{};  // edge, side-part and base-plate points
    TVect FAbsSeite{};
    TVect FAbsBoden{};
};

// The travelled distance and the last position of one mover on the path.
struct TFeatureMoverData {
    double FScalarPos_SI = 0;
    TVect FLastPos{};
};

class TFeatureMultiLine;

class TFeatureVectPointList : public TFeatureSub {
public:
    TFeatureVectPointList(TFeatureMultiLine* feature, int32_t feaSubOffset);

    // The list's own insert and cut: the path is recomputed and the element redrawn. A cut
    // that would leave no line is refused.
    void InsFeatureSubItem(int32_t idx, std::unique_ptr<TFeatureSubItem> item) override;
    std::unique_ptr<TFeatureSubItem> CutFeatureSubItem(int32_t idx) override;

    TFeatureOneVectPoint* GetPoint(int32_t idx) const;
    // A new point named "Line " and the running number, which goes up by one.
    std::unique_ptr<TFeatureOneVectPoint> NewPoint(const TVect& relVect);
    // Insert with undo.
    void AddPoint(const TVect& relVect);
    void InsertPoint(int32_t idx, std::unique_ptr<TFeatureOneVectPoint> point);
    // Line operations (l = 1 .. Count - 1).
    void DivideLine(int32_t l);
    void DoubleLine(int32_t l);
    void VerschmilzLines(int32_t l);
    // Replaces the corner between lines l and l + 1 by one chamfer line, in one undo step.
    void MakeBow(int32_t bowCount, int32_t firstLineIdx);
    // Deletes line l with undo (also when no undo step can be recorded).
    void DeleteLine(int32_t l) { DeleteWithUnDo(l); }

    // Line l's length in metres; another index is reported and gives 9.9999.
    double ThisLength_SI(int32_t l) const;
    double CalcOverallLength_SI();
    double OverAllLength_SI() const noexcept { return FOverAllLength_SI; }
    int32_t GetAbs(int32_t idx, TKoord k) const { return GetPoint(idx)->FAbsPoint[k]; }
    TVect PFirstPoint() const { return GetPoint(0)->FAbsPoint; }
    TVect PLastPoint() const { return GetPoint(Count() - 1)->FAbsPoint; }

    // Absolute points from the relative vectors, shifted into the box from 0 to their
    // extent; the extent becomes the element's size when `toElement` is set. Raises
    // (changing nothing) for a path larger than the plant's coordinate range.
    void RelVectToAbsPoint(bool toElement = true);
    void AbsPointToRelVect();
    // Offsets, directions, factors and the overall length for the given box size.
    void RefreshVectPointList(const TVect& size);
    // The point at distance s (metres) along the path; beyond the ends along the first or
    // last line. drehRelevant gets the distance clamped to the path.
    TVect ScalarToVect(double s, double& drehRelevant) const;
    // Edge, side-part and base-plate points: offset paths with mitred corners.
    void SetKantenVektoren();
    // Recomputes the edge, side and base points and marks the owner's 3D picture changed.
    void EdgesChanged();
    void SetSeitenVektoren();
    void SetBodenVektoren();
    void RefreshEdges();

    void ResizeFeatureAbsolut(const TVect& oldSize, const TVect& newSize);
    void FlipEdit(const TMatrixx& flip);

    // Setters with undo; nothing when unchanged.
    void SetHatSeitenTeil(bool v);
    void SetHatBodenTeil(bool v);
    void SetKanteXY(bool v);
    void SetKanteYZ(bool v);
    void SetKanteZX(bool v);
    void SetBowWithAngle(bool v);
    void SetLineToKante(const TVect& v);
    void SetKanteToSeite(const TVect& v);
    void SetKanteToBoden(const TVect& v);
    // Line idx's vector; the path is recomputed unless the owner stands for a
    // multi-selection.
    void SetRelIdxVect(int32_t idx, const TVect& v);

    // A damaged record is refused (EStreamCorrupt) and changes nothing.
    void Load(TZStream& s);
    void Store(TZStream& s) const;
    // The two halves of Load: read into a list of its own, then take that list over.
    void ReadInto(TZStream& s);
    void TakeFrom(TFeatureVectPointList& in);

    int32_t FLfdNr = 0;
    double FOverAllLength_SI = 0;
    bool FGeschlosseneLine = false;  // closed paths are not supported
    bool FHatSeitenTeil = false;
    bool FHatBodenTeil = false;
    bool FKanteXY = false;
    bool FKanteYZ = false;  // stored and edited, not used by the geometry
    bool FKanteZX = false;
    bool FBowWithAngle = false;
    TVect FLineToKante{};
    TVect FKanteToSeite{};
    TVect FKanteToBoden{};
    std::array<uint32_t, 3> FVectListRes{};  // FVectListRes1 .. FVectListRes3
    int32_t FEditedIndex = -1;

private:
    TFeatureMultiLine* FFeatureMultiLine;
    void SetFlag(bool TFeatureVectPointList::*field, bool v, void (TFeatureVectPointList::*setter)(bool));
    void SetOffset(TVect TFeatureVectPointList::*field, const TVect& v,
                   void (TFeatureVectPointList::*setter)(const TVect&));
    void CheckLine(int32_t l, int32_t last, const char* what) const;
    // The element's box size (the path's own extent without element).
    TVect OwnerSize() const;
    void PathChanged();
    void OffsetPath(TVect TFeatureOneVectPoint::*base, const TVect& offset, TVect TFeatureOneVectPoint::*result);
};

class TFeatureMultiLine : public TFeature {
public:
    // create: the start point (0, 0, 0) and the lines (w, 0, 0) and (0, d, 0) with w and d
    // the x and y of the owner's default size; "Preserve angle" on. The absolute points are
    // computed here; the owner hands the size to its element (RelVectToAbsPoint) once it
    // is constructed.
    TFeatureMultiLine(TModul* ownerModul, int32_t feaOffset, const TVect& defaultSize);
    ~TFeatureMultiLine() override;

    // Stored form: the base, the point list, an empty flag word, six reserve words.
    void LoadData(TZStream& s) override;
    void StoreFeature(TZStream& s) const override;
    void FlipEdit(const TMatrixx& flip) override;
    TFeatureSub* FeatureSubAt(int32_t feaSubOffset) override;

    bool GetHatSeitenTeil() const noexcept { return FVectPoints->FHatSeitenTeil; }
    bool GetHatBodenTeil() const noexcept { return FVectPoints->FHatBodenTeil; }
    double MultiLineLength_SI() const noexcept { return FVectPoints->FOverAllLength_SI; }
    // Advances the mover by the step (metres) and returns its move.
    TVect NextMoveVect(TFeatureMoverData& mover, double step_SI, double& drehRelevant_SI) const;
    TVect PFirstPoint() const { return FVectPoints->PFirstPoint(); }
    TVect PLastPoint() const { return FVectPoints->PLastPoint(); }
    void ResizeFeatureAbsolut(const TVect& oldSize, const TVect& newSize) {
        FVectPoints->ResizeFeatureAbsolut(oldSize, newSize);
    }

    static constexpr int32_t kFeaSubVectPoints = 0;
    std::array<uint32_t, 6> FMultiLineRes{};  // FMultiLineRes0 .. FMultiLineRes5
    std::unique_ptr<TFeatureVectPointList> FVectPoints;
};
