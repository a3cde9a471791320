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
// The record names a picture type the views know (a damaged record names another).
inline bool ImageTypeKnown(const TImageTypeRec& r) noexcept { return r.IType <= itPieSliceX; }

// The sub types that elements set on their own pictures (stored numbers).
enum TImageSubType1 : uint8_t {
    st1None = 0, st1XAchse = 1, st1YAchse = 2, st1ZAchse = 3, st1Bogen4 = 4, st1Bogen8 = 5,
    st1Xp = 8, st1Xm = 9, st1Yp = 10, st1Ym = 11, st1Zm = 12, st1Zp = 13
};
enum TImageSubType2 : uint8_t {
    st2None = 0, st2XAchse = 9, st2YAchse = 10, st2ZAchse = 11, st2_NO = 12, st2_SO = 13, st2_SW = 14, st2_NW = 15,
    st2Bog00 = 16, st2Bog10 = 17, st2Bog11 = 18, st2Bog01 = 19,
    st2Bow000 = 20, st2Bow045, st2Bow090, st2Bow135, st2Bow180, st2Bow225, st2Bow270, st2Bow315
};

// The direction of a wedge: a straight wedge across x or y, or a main axis (p plus, m
// minus) with the sense of its slope on the other axis.
enum TKeilRichtung : uint8_t { krNone, krX, krXpYp, krXpYm, krXmYp, krXmYm, krY, krYpXp, krYpXm, krYmXp, krYmXm };

// Directions of belts and curves (stored as one byte): eight compass directions, four
// 90-degree bends and eight bows.
enum TFBDirection : uint8_t {
    fdNone, fdRight, fdRightDown, fdDown, fdLeftDown, fdLeft, fdLeftUp, fdUp, fdRightUp,
    fdBog00, fdBog10, fdBog11, fdBog01,
    fdBow000, fdBow045, fdBow090, fdBow135, fdBow180, fdBow225, fdBow270, fdBow315
};

// The curve type of a monorail: a base type and three sub types, one byte each.
struct TEhbType {
    uint8_t BaseType = 0;
    uint8_t SubType1 = 0;
    uint8_t SubType2 = 0;
    uint8_t SubType3 = 0;
    bool Equal(const TEhbType& other) const noexcept { return *this == other; }
    bool operator==(const TEhbType&) const = default;
};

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
