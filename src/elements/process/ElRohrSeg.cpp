/*
 * Keeps a straight pipe segment's end points, line type and length in step, and ties its editing,
 * moving and removal to the pipe that owns it. A resize or a move of the segment changes the
 * points through the base class and then reports to the pipe with WurdeResized, so that the
 * neighbours follow. FResizeAktiv marks a change in progress that must not be reported. Segments
 * whose own form is open stand in one shared list and leave it when the form closes or the segment
 * is destroyed.
 */
#include "elements/process/ElRohrSeg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/ScopeGuard.h"
#include "core/SiUnits.h"
#include "core/ZStream.h"
#include "elements/process/ElRohr.h"

namespace {
// One micrometre: DefineLength never sets less, so a segment whose ends coincide still has a
// length above zero.
constexpr double MinLength_SI = 1e-6;
constexpr uint32_t SegmentColor = 0x008080;
}  // namespace

TElRohrSeg::TElRohrSeg() { FVisImageRec = TImageTypeRec::OfType(itLine); }

// The list holds bare pointers, so a dying segment must take itself out.
TElRohrSeg::~TElRohrSeg() { EditedSegmList().EndOfEdit(this); }

TEditedSegmList& EditedSegmList() {
    static TEditedSegmList list;
    return list;
}

void TEditedSegmList::Add(TElRohrSeg* seg) {
    if (seg && !Contains(seg)) FSegs.push_back(seg);
}

void TEditedSegmList::EndOfEdit(const TElRohrSeg* seg) { std::erase(FSegs, seg); }

bool TEditedSegmList::Contains(const TElRohrSeg* seg) const {
    return std::find(FSegs.begin(), FSegs.end(), seg) != FSegs.end();
}

void TElRohrSeg::EdiSegmStart() {
    // The base is called directly, because the override would hand the request to the pipe while
    // this segment has no form. Only a form that did open enters the list.
    TElStatik::EdiModulStart(nullptr);
    if (ModulEditMask) EditedSegmList().Add(this);
}

void TElRohrSeg::EdiSegmOk() { EdiModulOk(); }

int32_t TElRohrSeg::EditSelf() {
    FEditNext = false;
    EdiSelectGenauMich();
    EdiSegmStart();
    return 0;
}

void TElRohrSeg::EdiModulStart(const TLocation* loc) {
    if (Rohr && !ModulEditMask)
        Rohr->EdiModulStart(loc);
    else
        TElStatik::EdiModulStart(loc);
}

void TElRohrSeg::EdiModulCancel() {
    TElStatik::EdiModulCancel();
    EditedSegmList().EndOfEdit(this);
}

void TElRohrSeg::InitDefaults() {
    TElStatik::InitDefaults();
    FVisImageRec = TImageTypeRec::OfType(itLine);
    FSize = {DefaultLinLaenge_my, 0, 0};
    StartPoint = {};
    EndPoint = {FSize.kx, 0, 0};
    lbType = lbSimpX;
    lbLength_SI = korvex::MyToSi(FSize.kx);
    SetVisColorRun(SegmentColor);
    EdiNotSizeable();
    FVisIsLabel = false;
}

TModul* TElRohrSeg::EdiEdithElem() { return Rohr ? static_cast<TModul*>(Rohr) : this; }

bool TElRohrSeg::IsSohnVon(const TModul* parent) const {
    if (!Rohr) return false;
    return parent == Rohr || Rohr->IsSohnVon(parent);
}

void TElRohrSeg::Store(TZStream& s) {
    TElStatik::Store(s);
    s.WriteVect(StartPoint);
    s.WriteVect(EndPoint);
    s.WriteDWord(ElRohrSegReserve1);
    s.WriteDWord(ElRohrSegReserve2);
}

void TElRohrSeg::Load(TZStream& s) {
    TElStatik::Load(s);
    ReadGeometry(s, StartPoint, "Startpunkt");
    ReadGeometry(s, EndPoint, "Endpunkt");
    if (StreamFileVersion >= 69) {
        ElRohrSegReserve1 = s.ReadDWord();
        ElRohrSegReserve2 = s.ReadDWord();
    }
    FVisImageRec = TImageTypeRec::OfType(itLine);
    FVisIsLabel = false;
    // Type and length are not in the record, so they are derived again from the points just read.
    DefineAll();
}

void TElRohrSeg::DefineType() {
    // Tested in the order x, y, z, so coinciding points count as lbSimpX. From (0, 0, 0) to (0,
    // 300000, 0) only y differs, which gives lbSimpY.
    const TVect& a = StartPoint;
    const TVect& b = EndPoint;
    if (a.ky == b.ky && a.kz == b.kz)
        lbType = lbSimpX;
    else if (a.kx == b.kx && a.kz == b.kz)
        lbType = lbSimpY;
    else if (a.kx == b.kx && a.ky == b.ky)
        lbType = lbSimpZ;
    else
        lbType = lbDiff;
}

void TElRohrSeg::DefineLength() {
    const double dx = double(EndPoint.kx) - StartPoint.kx, dy = double(EndPoint.ky) - StartPoint.ky,
                 dz = double(EndPoint.kz) - StartPoint.kz;
    switch (lbType) {
        case lbSimpX: lbLength_SI = korvex::MyToSi(std::fabs(dx)); break;
        case lbSimpY: lbLength_SI = korvex::MyToSi(std::fabs(dy)); break;
        case lbSimpZ: lbLength_SI = korvex::MyToSi(std::fabs(dz)); break;
        case lbDiff: lbLength_SI = korvex::MyToSi(std::sqrt(dx * dx + dy * dy + dz * dz)); break;
    }
    lbLength_SI = std::max(lbLength_SI, MinLength_SI);
}

void TElRohrSeg::ResizeLin(const TVect& p1, const TVect& p2) {
    {
        // The inner block lowers the flag before the pipe is told, even if the base throws; a flag
        // left up would keep RunMoveRelativ from reporting.
        FResizeAktiv = true;
        const korvex::ScopeExit done([this] { FResizeAktiv = false; });
        TElStatik::ResizeLin(p1, p2);
        DefineAll();
    }
    if (Rohr) Rohr->WurdeResized(this);
}

void TElRohrSeg::RunMoveRelativ(const TVect& v) {
    TElStatik::RunMoveRelativOhneBrueder(v);
    if (!FResizeAktiv && Rohr) Rohr->WurdeResized(this);
}

void TElRohrSeg::RunMoveRelativOhneBrueder(const TVect& v) {
    FResizeAktiv = true;
    TElStatik::RunMoveRelativOhneBrueder(v);
    FResizeAktiv = false;
}

void TElRohrSeg::MacheModulUnTot() {
    if (Rohr)
        Rohr->MacheModulUnTot();
    else
        TElStatik::MacheModulUnTot();
}
