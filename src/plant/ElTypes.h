#pragma once
// Small records and enumerations of plant objects that forms, views and elements share.
// Ordinals are the stored ones.

#include <cstdint>
#include <string>

class TEl;
class TLocation;

// Fix kind of one axis of an element's anchor point. Minus = left, front, bottom; plus =
// right, back, top.
enum TAnkerTyp : uint8_t { ftMinus = 0, ftMitte = 1, ftPlus = 2, ftNone = 3, ftGray = 4 };

struct TAnkerRec {
    TAnkerTyp XFix = ftMinus;
    TAnkerTyp YFix = ftMinus;
    TAnkerTyp ZFix = ftMinus;
    uint8_t ResB = 0;
    uint32_t ResDW = 0;
    bool operator==(const TAnkerRec&) const = default;
};

// The solid an element is drawn as.
enum TImageType0 : uint8_t {
    itNull, itQuad, itLine, itCircle, itDrehDynALT, itDrehQuadALT, itKeinBild, itPlane, itXOktALTn,
    itYOktALTn, itZOktALTn, itXOktPlane, itYOktPlane, itZOktPlane, itKreuz, itKette, itBogen, itKeil,
    itCurve, itPyramid, itCapriSun, itCapriALTDreh, itMultiLine, itNewDreh, itOktALTn, itDrehALTOkt,
    itZylinder, itStumpf, itShip, itDiamond, itSimShape, itPieSlice, itPieSlice2, itPieSlice4,
    itPieSlice8, itPieSliceX
};

// The sub types are kept as their stored bytes; the views name the values they draw.
struct TImageTypeRec {
    uint8_t IType = itNull;
    uint8_t ISubType1 = 0;
    uint8_t ISubType2 = 0;
    uint8_t ISubType3 = 0;

    void Reset() { *this = TImageTypeRec{}; }
    static TImageTypeRec OfType(TImageType0 type, uint8_t subType1 = 0, uint8_t subType2 = 0) {
        TImageTypeRec r;
        r.IType = type;
        r.ISubType1 = subType1;
        r.ISubType2 = subType2;
        return r;
    }
    bool operator==(const TImageTypeRec&) const = default;
};

inline bool Differs(const TImageTypeRec& a, const TImageTypeRec& b) { return !(a == b); }

// Kinds of objects a sensor reacts to.
enum TSensClass : uint8_t {
    tscNormDyn, tscDrehDyn, tscKontDyn, tscMark, tscFluid, tscStatik, tscSensRes6, tscSensRes7
};
constexpr int TSensClassCount = 8;

struct TSensClassRec {
    bool FSensNormDyn = false;
    bool FSensDrehDyn = false;
    bool FSensKontDyn = false;
    bool FSensMark = false;
    bool FSynsFluid = false;
    bool FSensStatik = false;
    bool FSensRes6 = false;
    bool FSensRes7 = false;

    void Reset() { *this = TSensClassRec{}; }
    void InitAllFalse() { Reset(); }
    bool GetSens(TSensClass c) const;
    void SetSens(TSensClass c, bool value);
    bool GetValue(TSensClass c) const { return GetSens(c); }
    void SetValue(TSensClass c, bool value) { SetSens(c, value); }
    bool operator==(const TSensClassRec&) const = default;
    bool Differs(const TSensClassRec& other) const { return !(*this == other); }
};

// "Nase" instead of "Statik" when the static class stands for cams.
std::string SensClassName(TSensClass c, bool staticAsNose);

// Palette category of an element class.
enum TElemCategory : uint8_t { ecNone, ecSensor, ecActor, ecControl, ecFluid, ecMisc, ecDynamik };

// Contact behaviour of a bit element (stored as one byte); the property forms choose it too.
enum TSchalterTypV33 : uint8_t {
    stSchliesser = 0,  // normally open: actuated gives TRUE
    stOeffner = 1,     // normally closed: actuated gives FALSE
    stSchalter = 2,    // latching: each actuation toggles
    stKeiner = 3       // no contact behaviour
};

// Direction of continuous material along an axis (one byte).
enum TKontRichtung : uint8_t { XYZNone, XPlus, XMinus, YPlus, YMinus, ZPlus, ZMinus, XCenter, YCenter, ZCenter };

// View plane of a 2D window.
enum TBlickRichtung : uint8_t { brNone, brXY, brYZ, brXZ };

// One follow flag per view plane.
struct TRichtungen {
    bool XY = true;
    bool YZ = true;
    bool XZ = true;
    bool& operator[](TBlickRichtung r);
    bool operator[](TBlickRichtung r) const;
    bool operator==(const TRichtungen&) const = default;
};

// What a selection click picks up.
enum TSelClass : uint8_t { scStatik, scDynamik, scMarker };

// Options of an element that a program action creates (rather than the palette).
struct TElCreateOpts {
    TEl* FVater = nullptr;
    TEl* FFriend = nullptr;
    std::string FPreFix;
    std::string FIntfName;
    uint8_t FAmorphType = 0;
    TLocation* FSourceLocation = nullptr;
    bool FHasNewSize = false;
    int32_t FNewSize[3] = {0, 0, 0};

    void Reset() { *this = TElCreateOpts{}; }
};
