/*
 * Turns enumeration values into record fields and texts with plain switches: a sensor class picks
 * one flag or name, a view plane one follow flag. The sensor switches carry no default, so a
 * stored byte outside the enumerators, such as 8, reads as false, writes nothing and gives an
 * empty name. A new sensor class needs a case in all three.
 */
#include "plant/ElTypes.h"

bool TSensClassRec::GetSens(TSensClass c) const {
    switch (c) {
        case tscNormDyn: return FSensNormDyn;
        case tscDrehDyn: return FSensDrehDyn;
        case tscKontDyn: return FSensKontDyn;
        case tscMark: return FSensMark;
        case tscFluid: return FSynsFluid;
        case tscStatik: return FSensStatik;
        case tscSensRes6: return FSensRes6;
        case tscSensRes7: return FSensRes7;
    }
    return false;
}

void TSensClassRec::SetSens(TSensClass c, bool value) {
    switch (c) {
        case tscNormDyn: FSensNormDyn = value; break;
        case tscDrehDyn: FSensDrehDyn = value; break;
        case tscKontDyn: FSensKontDyn = value; break;
        case tscMark: FSensMark = value; break;
        case tscFluid: FSynsFluid = value; break;
        case tscStatik: FSensStatik = value; break;
        case tscSensRes6: FSensRes6 = value; break;
        case tscSensRes7: FSensRes7 = value; break;
    }
}

std::string SensClassName(TSensClass c, bool staticAsNose) {
    switch (c) {
        case tscNormDyn: return "NormDyn";
        case tscDrehDyn: return "DrehDyn";
        case tscKontDyn: return "KontDyn";
        case tscMark: return "Mark";
        case tscFluid: return "Fluid";
        case tscStatik: return staticAsNose ? "Nase" : "Statik";
        case tscSensRes6: return "SensRes6";
        case tscSensRes7: return "SensRes7";
    }
    return {};
}

bool& TRichtungen::operator[](TBlickRichtung r) {
    switch (r) {
        case brYZ: return YZ;
        case brXZ: return XZ;
        // A reference must bind to some member, so brNone gives XY here just as brXY does. On a
        // const record brNone answers false instead; the constness of the record picks the
        // overload, not reading or writing.
        default: return XY;
    }
}

bool TRichtungen::operator[](TBlickRichtung r) const {
    switch (r) {
        case brXY: return XY;
        case brYZ: return YZ;
        case brXZ: return XZ;
        default: return false;
    }
}
