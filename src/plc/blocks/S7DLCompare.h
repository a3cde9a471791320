#pragma once
// Comparison of declaration lines and lists, the record of the first difference found, and
// the check and refresh of the uses of a user-defined type or FB interface.

#include "plc/blocks/S7DL.h"

#include <string>
#include <string_view>

enum TChg : uint8_t {
    chgUnknown, chgDekla, chgName, chgByte, chgBit, chgTyp, chgStruct, chgArrBound, chgArrTyp, chgDef, chgVal,
    chgKom, chgCount, chgDefi, chgBauTyp, chgBauNr,
};
std::string ChgToStr(TChg c);

// The first difference found; later ones do not overwrite it.
struct TChgRec {
    TS7DL* OwnDL = nullptr;  // not owned
    TS7DL* OriDL = nullptr;  // not owned
    int32_t OwnCnt = -1;
    int32_t OriCnt = -1;
    TS7List* OriList = nullptr;
    TS7List* OwnList = nullptr;
    TChg Chg = chgUnknown;

    void Clear();
    void Ist(TS7DL* newDL, TS7DL* oriDL, TChg chg);
    void Ist(int32_t newCnt, int32_t oriCnt, TChg chg);
    void Ist(TChg chg);
    std::string Info(bool erstAltDannNeu) const;
};

// Lines: true on a difference, recorded in `chg`.
bool Changed(TS7DL& own, TS7DL& ori, TChgRec& chg);
bool StatChanged(TS7DL& own, TS7DL& ori, TChgRec& chg);
bool DefiChanged(TS7DL& own, TS7DL& ori, TChgRec& chg);
bool DefiChangedOhneDeklaType(TS7DL& own, TS7DL& ori, TChgRec& chg);
bool ParaTypenSame(const TS7DL& own, const TS7DL& ori);

// Lists.
bool S7ListChanged(TS7List& own, TS7List& ori, TChgRec& chg);
bool S7StatChanged(TS7List& own, TS7List& ori, TChgRec& chg);
bool S7DefiChanged(TS7List& own, TS7List& ori, TChgRec& chg);
bool S7DefiChangedOhneDeklaType(TS7List& own, TS7List& ori, TChgRec& chg);
bool ParaTypenSame(const TS7List& own, const TS7List& ori);
bool StatParaTypenSame(const TS7List& own, const TS7List& ori);

// Uses of a type or FB. `chgDeklaTyp` reports the section of the use that no longer fits.
bool CheckUdtUse(TS7DL& line, std::string_view udtName, TS7List& vorlage, TDeklaTyp& chgDeklaTyp);
bool CheckUdtUse(TS7List& list, std::string_view udtName, TS7List& vorlage, TDeklaTyp& chgDeklaTyp);
void RefreshUdtUse(TS7DL& line, std::string_view udtName, const TS7List& vorlage);
void RefreshUdtUse(TS7List& list, std::string_view udtName, const TS7List& vorlage);
bool CheckParaFbUse(TS7DL& line, TOpt bauTyp, uint16_t bauNr, TS7List& vorlage);
bool CheckParaFbUse(TS7List& list, TOpt bauTyp, uint16_t bauNr, TS7List& vorlage);
void RefreshParaFbUse(TS7DL& line, TOpt bauTyp, uint16_t bauNr, const TS7List& vorlage);
void RefreshParaFbUse(TS7List& list, TOpt bauTyp, uint16_t bauNr, const TS7List& vorlage);

// Declarations of blocks.
bool DeklaCheckInstanzDB(TS7List& fbDekla, TS7List* dbDekla);
bool DeklaBDefiChanged(TS7DeklaB& own, TS7DeklaB& ori, TChgRec& chg);
bool DeklaBIntfChanged(TS7DeklaB& own, TS7DeklaB& ori, TChgRec& chg);
