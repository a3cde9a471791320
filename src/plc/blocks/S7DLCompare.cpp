// Declaration comparison and the refresh of type uses.

#include "plc/blocks/S7DLCompare.h"

#include "core/TextUtils.h"
#include "plc/blocks/S7DLQueries.h"
#include "plc/blocks/S7DeklaB.h"
#include "plc/types/S7Line.h"

#include <cstdio>
#include <cstring>

namespace {

bool First4Differ(const TValueEx& a, const TValueEx& b) { return std::memcmp(a.V.data(), b.V.data(), 4) != 0; }
bool BytesDiffer(const TValueEx& a, const TValueEx& b, std::size_t n) {
    return std::memcmp(a.V.data(), b.V.data(), n) != 0;
}
std::size_t ValueBytes(TParaTypI c) { return c == DaATiTyp ? 8 : c == PointerTyp ? 6 : 10; }
bool IsSubCode(TParaTypI c) { return c == StructTyp || c == UdtTyp || c == ParaFBtyp || c == ParaSFBtyp; }
bool IsObsoleteArr(TParaTypI c) { return c == Arr2Typ || c == ArrStruTyp || c == ArrUdtTyp; }

// Section, byte, bit, name, type; the section only when asked.
bool HeadChanged(TS7DL& own, TS7DL& ori, TChgRec& chg, bool withSection) {
    if (withSection && own.FDeklaTyp != ori.FDeklaTyp) return chg.Ist(&own, &ori, chgDekla), true;
    if (own.ByteNr != ori.ByteNr) return chg.Ist(&own, &ori, chgByte), true;
    if (own.BitNr != ori.BitNr) return chg.Ist(&own, &ori, chgBit), true;
    if (own.FDeklaName != ori.FDeklaName) return chg.Ist(&own, &ori, chgName), true;
    if (!ParaTypEqual(own.FParaTyp, ori.FParaTyp)) return chg.Ist(&own, &ori, chgTyp), true;
    return false;
}

using ListCmp = bool (*)(TS7List&, TS7List&, TChgRec&);

// Two optional sublists compared with `cmp`.
bool SubDiffer(TS7List* a, TS7List* b, TChgRec& chg, ListCmp cmp) {
    if (!a || !b) return a != b;
    return cmp(*a, *b, chg);
}

bool DefiBody(TS7DL& own, TS7DL& ori, TChgRec& chg, ListCmp cmp) {
    const TParaTypI c = own.Code();
    if (c == DaATiTyp || c == PointerTyp || c == AnyTyp) {
        if (BytesDiffer(own.FDefault, ori.FDefault, ValueBytes(c))) return chg.Ist(&own, &ori, chgDef), true;
        return false;
    }
    if (c == Arr1Typ) {
        if (SubDiffer(own.ArraDeklaB.get(), ori.ArraDeklaB.get(), chg, cmp) ||
            SubDiffer(own.StruDekluB.get(), ori.StruDekluB.get(), chg, cmp))
            return chg.Ist(&own, &ori, chgArrTyp), true;
        if (own.FStringDef != ori.FStringDef) return chg.Ist(&own, &ori, chgDef), true;
        return false;
    }
    if (c == StringTyp) {
        if (own.FStringDef != ori.FStringDef) return chg.Ist(&own, &ori, chgDef), true;
        return false;
    }
    if (IsSubCode(c)) {
        if (SubDiffer(own.StruDekluB.get(), ori.StruDekluB.get(), chg, cmp))
            return chg.Ist(&own, &ori, chgStruct), true;
        return false;
    }
    if (c == EndStruTyp || IsObsoleteArr(c)) return false;
    if (First4Differ(own.FDefault, ori.FDefault)) return chg.Ist(&own, &ori, chgDef), true;
    return false;
}

int32_t TopStatAnz(const TS7List& l) { return StatAnz(l); }

}  // namespace

std::string ChgToStr(TChg c) {
    switch (c) {
    case chgUnknown: return "unknown";
    case chgDekla: return "Decla type";
    case chgName: return "Name";
    case chgByte: return "Byte no";
    case chgBit: return "Bit no";
    case chgTyp: return "Data type";
    case chgStruct: return "Struct";
    case chgArrBound: return "Array bounds";
    case chgArrTyp: return "Array type";
    case chgDef: return "Default";
    case chgVal: return "Value";
    case chgKom: return "Comment";
    case chgCount: return "Count";
    case chgDefi: return "Definition";
    case chgBauTyp: return "Block type";
    case chgBauNr: return "Block no";
    }
    return "undefined";
}

void TChgRec::Clear() {
    OwnDL = OriDL = nullptr;
    OwnCnt = OriCnt = -1;
}

void TChgRec::Ist(TS7DL* newDL, TS7DL* oriDL, TChg chg) {
    if (OwnDL || OriDL) return;
    OwnDL = newDL;
    OriDL = oriDL;
    Chg = chg;
}

void TChgRec::Ist(int32_t newCnt, int32_t oriCnt, TChg chg) {
    if (OwnCnt != -1) return;
    OwnCnt = newCnt;
    OriCnt = oriCnt;
    Chg = chg;
}

void TChgRec::Ist(TChg chg) {
    if (OwnDL || OriDL || OwnCnt != -1) return;
    Chg = chg;
}

std::string TChgRec::Info(bool erstAltDannNeu) const {
    try {
        auto summary = [](TS7DL* l) {
            char buf[128];
            std::snprintf(buf, sizeof buf, "%-7s%-12s%-30s", DeklaTypToStr(l->FDeklaTyp).c_str(),
                          l->ParaTypStr().c_str(), l->FDeklaName.c_str());
            return std::string(buf);
        };
        const std::string change = "\r\nÄnderung: " + ChgToStr(Chg);
        if (OwnDL && OriDL) {
            return erstAltDannNeu ? summary(OwnDL) + "\r\n" + summary(OriDL) + change
                                  : summary(OriDL) + "\r\n" + summary(OwnDL) + change;
        }
        if (OwnDL || OriDL) return summary(OwnDL ? OwnDL : OriDL) + change;
        if (Chg == chgCount) {
            char buf[80];
            std::snprintf(buf, sizeof buf, "New count: %d  Old count: %d", OwnCnt, OriCnt);
            return buf;
        }
        return "unspecified difference " + ChgToStr(Chg);
    } catch (...) {
        return "Exception in ChgRec.info";
    }
}

bool Changed(TS7DL& own, TS7DL& ori, TChgRec& chg) {
    if (HeadChanged(own, ori, chg, true)) return true;
    const TParaTypI c = own.Code();
    if (c == DaATiTyp || c == PointerTyp || c == AnyTyp) {
        if (BytesDiffer(own.FValue, ori.FValue, ValueBytes(c))) return chg.Ist(&own, &ori, chgVal), true;
        if (BytesDiffer(own.FDefault, ori.FDefault, ValueBytes(c))) return chg.Ist(&own, &ori, chgDef), true;
    } else if (c == Arr1Typ) {
        if (SubDiffer(own.ArraDeklaB.get(), ori.ArraDeklaB.get(), chg, S7ListChanged) ||
            SubDiffer(own.StruDekluB.get(), ori.StruDekluB.get(), chg, S7ListChanged))
            return chg.Ist(&own, &ori, chgArrTyp), true;
        if (own.FStringDef != ori.FStringDef) return chg.Ist(&own, &ori, chgDef), true;
    } else if (IsSubCode(c)) {
        if (SubDiffer(own.StruDekluB.get(), ori.StruDekluB.get(), chg, S7ListChanged))
            return chg.Ist(&own, &ori, chgStruct), true;
    } else if (c == StringTyp) {
        if (own.FStringDef != ori.FStringDef) return chg.Ist(&own, &ori, chgDef), true;
        if (own.FStringVal != ori.FStringVal) return chg.Ist(&own, &ori, chgVal), true;
    } else if (c != EndStruTyp && !IsObsoleteArr(c)) {
        if (First4Differ(own.FValue, ori.FValue)) return chg.Ist(&own, &ori, chgVal), true;
        if (First4Differ(own.FDefault, ori.FDefault)) return chg.Ist(&own, &ori, chgDef), true;
    }
    if (own.Kommentar() != ori.Kommentar()) return chg.Ist(&own, &ori, chgKom), true;
    return false;
}

bool DefiChanged(TS7DL& own, TS7DL& ori, TChgRec& chg) {
    return HeadChanged(own, ori, chg, true) || DefiBody(own, ori, chg, S7DefiChanged);
}

bool DefiChangedOhneDeklaType(TS7DL& own, TS7DL& ori, TChgRec& chg) {
    return HeadChanged(own, ori, chg, false) || DefiBody(own, ori, chg, S7DefiChangedOhneDeklaType);
}

bool StatChanged(TS7DL& own, TS7DL& ori, TChgRec& chg) {
    if (DefiChanged(own, ori, chg)) {
        chg.Ist(chgDefi);
        return true;
    }
    const TParaTypI c = own.Code();
    if (c == DaATiTyp || c == PointerTyp || c == AnyTyp) {
        if (BytesDiffer(own.FValue, ori.FValue, ValueBytes(c))) return chg.Ist(&own, &ori, chgVal), true;
    } else if (c == Arr1Typ) {
        if (SubDiffer(own.ArraDeklaB.get(), ori.ArraDeklaB.get(), chg, S7StatChanged) ||
            SubDiffer(own.StruDekluB.get(), ori.StruDekluB.get(), chg, S7StatChanged))
            return chg.Ist(&own, &ori, chgArrTyp), true;
    } else if (IsSubCode(c)) {
        if (SubDiffer(own.StruDekluB.get(), ori.StruDekluB.get(), chg, S7StatChanged))
            return chg.Ist(&own, &ori, chgStruct), true;
    } else if (c == StringTyp) {
        if (own.FStringVal != ori.FStringVal) return chg.Ist(&own, &ori, chgVal), true;
    } else if (c != EndStruTyp) {
        if (First4Differ(own.FValue, ori.FValue)) return chg.Ist(&own, &ori, chgVal), true;
    }
    if (own.Kommentar() != ori.Kommentar()) return chg.Ist(&own, &ori, chgKom), true;
    return false;
}

bool ParaTypenSame(const TS7DL& own, const TS7DL& ori) {
    if (!ParaTypEqual(own.FParaTyp, ori.FParaTyp)) return false;
    auto same = [](const TS7List* a, const TS7List* b) { return (!a || !b) ? a == b : ParaTypenSame(*a, *b); };
    if (own.Code() == Arr1Typ) return same(own.ArraDeklaB.get(), ori.ArraDeklaB.get());
    if (IsSubCode(own.Code())) return same(own.StruDekluB.get(), ori.StruDekluB.get());
    return true;
}

bool S7ListChanged(TS7List& own, TS7List& ori, TChgRec& chg) {
    if (own.Count() != ori.Count()) return true;
    for (std::size_t i = 0; i < own.Count(); ++i)
        if (Changed(*own.GetLine(i), *ori.GetLine(i), chg)) return true;
    return false;
}

bool S7StatChanged(TS7List& own, TS7List& ori, TChgRec& chg) {
    const int32_t n = StatAnz(own);
    if (n != StatAnz(ori)) return true;
    for (int32_t i = 0; i < n; ++i)
        if (StatChanged(*own.GetLine(static_cast<std::size_t>(i)), *ori.GetLine(static_cast<std::size_t>(i)), chg))
            return true;
    return false;
}

bool S7DefiChanged(TS7List& own, TS7List& ori, TChgRec& chg) {
    const int32_t n = StatAnz(own), m = StatAnz(ori);
    if (n != m) {
        chg.Ist(n, m, chgCount);
        chg.OriList = &ori;
        chg.OwnList = &own;
        return true;
    }
    for (int32_t i = 0; i < n; ++i)
        if (DefiChanged(*own.GetLine(static_cast<std::size_t>(i)), *ori.GetLine(static_cast<std::size_t>(i)), chg))
            return true;
    return false;
}

bool S7DefiChangedOhneDeklaType(TS7List& own, TS7List& ori, TChgRec& chg) {
    const int32_t n = own.FOwnerDL ? static_cast<int32_t>(own.Count()) : TopStatAnz(own);
    const int32_t m = StatAnz(ori);
    if (n != m) {
        chg.Ist(n, m, chgCount);
        chg.OriList = &ori;
        chg.OwnList = &own;
        return true;
    }
    for (int32_t i = 0; i < n; ++i)
        if (DefiChangedOhneDeklaType(*own.GetLine(static_cast<std::size_t>(i)),
                                     *ori.GetLine(static_cast<std::size_t>(i)), chg))
            return true;
    return false;
}

bool ParaTypenSame(const TS7List& own, const TS7List& ori) {
    if (own.Count() != ori.Count()) return false;
    for (std::size_t i = 0; i < own.Count(); ++i)
        if (!ParaTypenSame(*own.GetLine(i), *ori.GetLine(i))) return false;
    return true;
}

bool StatParaTypenSame(const TS7List& own, const TS7List& ori) {
    const int32_t n = StatAnz(own);
    if (n != StatAnz(ori)) return false;
    for (int32_t i = 0; i < n; ++i)
        if (!ParaTypenSame(*own.GetLine(static_cast<std::size_t>(i)), *ori.GetLine(static_cast<std::size_t>(i))))
            return false;
    return true;
}

bool CheckUdtUse(TS7DL& line, std::string_view udtName, TS7List& vorlage, TDeklaTyp& chgDeklaTyp) {
    switch (line.Code()) {
    case Arr1Typ: return !line.ArraDeklaB || CheckUdtUse(*line.ArraDeklaB, udtName, vorlage, chgDeklaTyp);
    case StructTyp: return !line.StruDekluB || CheckUdtUse(*line.StruDekluB, udtName, vorlage, chgDeklaTyp);
    case UdtTyp:
        if (ParaTypNameIs(line.FParaTyp, udtName)) {
            TChgRec chg;
            if (!line.StruDekluB || S7DefiChangedOhneDeklaType(*line.StruDekluB, vorlage, chg)) {
                chgDeklaTyp = line.FDeklaTyp;
                return false;
            }
            return true;
        }
        return !line.StruDekluB || CheckUdtUse(*line.StruDekluB, udtName, vorlage, chgDeklaTyp);
    default: return true;
    }
}

bool CheckUdtUse(TS7List& list, std::string_view udtName, TS7List& vorlage, TDeklaTyp& chgDeklaTyp) {
    chgDeklaTyp = NullDekla;
    bool ok = true;
    for (const auto& l : list) {
        TDeklaTyp found = NullDekla;
        if (!CheckUdtUse(*l, udtName, vorlage, found)) {
            ok = false;
            // An interface use outranks a static one; a TEMP use is not reported.
            const bool haveInterface = korvex::blocks::IsInputSection(chgDeklaTyp) ||
                                       korvex::blocks::IsOutputSection(chgDeklaTyp);
            if (found != TempDekla && !haveInterface) chgDeklaTyp = found;
        }
    }
    return ok;
}

namespace {

void ReplaceCopy(TS7DL& line, const TS7List& vorlage) {
    if (!line.StruDekluB) return;
    line.StruDekluB->ClearLines();
    line.StruDekluB->CopyLines(vorlage, moOhneTemps);
    line.SectionIntoTypeCopy();
}

}  // namespace

void RefreshUdtUse(TS7DL& line, std::string_view udtName, const TS7List& vorlage) {
    switch (line.Code()) {
    case Arr1Typ:
        if (line.ArraDeklaB) RefreshUdtUse(*line.ArraDeklaB, udtName, vorlage);
        return;
    case StructTyp:
        if (line.StruDekluB) RefreshUdtUse(*line.StruDekluB, udtName, vorlage);
        return;
    case UdtTyp:
        if (GetParaTypName(line.FParaTyp) == udtName) {
            ReplaceCopy(line, vorlage);
            if (line.FNurMuster) line.FMerkeMusterHasChanged = true;
        } else if (line.StruDekluB) {
            RefreshUdtUse(*line.StruDekluB, udtName, vorlage);
        }
        return;
    default: return;
    }
}

void RefreshUdtUse(TS7List& list, std::string_view udtName, const TS7List& vorlage) {
    for (const auto& l : list) RefreshUdtUse(*l, udtName, vorlage);
}

namespace {
bool IsInstanceOf(const TS7DL& line, TOpt bauTyp, uint16_t bauNr) {
    const TParaTypI c = line.Code();
    if (c != ParaFBtyp && c != ParaSFBtyp) return false;
    return ParaTypBlockOpt(line.FParaTyp) == bauTyp && line.FParaTyp.BauNr == bauNr;
}
}  // namespace

bool CheckParaFbUse(TS7DL& line, TOpt bauTyp, uint16_t bauNr, TS7List& vorlage) {
    if (!IsInstanceOf(line, bauTyp, bauNr)) return true;
    TChgRec chg;
    return line.StruDekluB && !S7DefiChangedOhneDeklaType(*line.StruDekluB, vorlage, chg);
}

bool CheckParaFbUse(TS7List& list, TOpt bauTyp, uint16_t bauNr, TS7List& vorlage) {
    for (const auto& l : list)
        if (!CheckParaFbUse(*l, bauTyp, bauNr, vorlage)) return false;
    return true;
}

void RefreshParaFbUse(TS7DL& line, TOpt bauTyp, uint16_t bauNr, const TS7List& vorlage) {
    if (IsInstanceOf(line, bauTyp, bauNr)) ReplaceCopy(line, vorlage);
}

void RefreshParaFbUse(TS7List& list, TOpt bauTyp, uint16_t bauNr, const TS7List& vorlage) {
    for (const auto& l : list) RefreshParaFbUse(*l, bauTyp, bauNr, vorlage);
}

bool DeklaCheckInstanzDB(TS7List& fbDekla, TS7List* dbDekla) {
    if (!dbDekla) return false;
    TChgRec chg;
    return !S7DefiChanged(fbDekla, *dbDekla, chg);
}

bool DeklaBDefiChanged(TS7DeklaB& own, TS7DeklaB& ori, TChgRec& chg) {
    if (own.FBauTyp != ori.FBauTyp) return chg.Chg = chgBauTyp, true;
    if (own.FBauNr != ori.FBauNr) return chg.Chg = chgBauNr, true;
    if (own.Count() != ori.Count()) {
        chg.Ist(static_cast<int32_t>(own.Count()), static_cast<int32_t>(ori.Count()), chgCount);
        return true;
    }
    return S7DefiChanged(own, ori, chg);
}

bool DeklaBIntfChanged(TS7DeklaB& own, TS7DeklaB& ori, TChgRec& chg) { return S7DefiChanged(own, ori, chg); }
