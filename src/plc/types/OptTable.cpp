#include "plc/types/OptTable.h"

namespace korvex::plctypes {

// clang-format off
const TOptInfo OptInfo[TOptCount] = {
    {"O__Opt", 0, mbAllg, NullTyp, "", "", 0, 0, nullptr},  // 0
    {"A__Opt", 1, mbAusg, BoolTyp, "A", "Q", 3, 3, nullptr},  // 1
    {"AB_Opt", 8, mbAusg, ByteTyp, "AB", "QB", 2, 2, nullptr},  // 2
    {"AD_Opt", 32, mbAusg, DWordTyp, "AD", "QD", 2, 2, nullptr},  // 3
    {"AW_Opt", 16, mbAusg, WordTyp, "AW", "QW", 2, 2, nullptr},  // 4
    {"BC_Opt", 0, mbAllg, NullTyp, "", "", 0, 0, nullptr},  // 5
    {"Bo_Opt", 0, mbAllg, NullTyp, "", "", 0, 0, nullptr},  // 6
    {"By_Opt", 0, mbAllg, NullTyp, "", "", 0, 0, nullptr},  // 7
    {"DB_Opt", 0, mbAllg, NullTyp, "DB", "DB", 2, 2, nullptr},  // 8
    {"SDBOpt", 0, mbAllg, NullTyp, "SDB", "SDB", 1, 1, nullptr},  // 9
    {"BDBOpt", 16, mbInst, WordTyp, "BDB", "BDB", 1, 1, nullptr},  // 10
    {"CDBOpt", 16, mbFunc, WordTyp, "CDB", "CDB", 1, 1, nullptr},  // 11
    {"DD_Opt", 32, mbDaten, DWordTyp, "DBD", "DBD", 1, 1, nullptr},  // 12
    {"DI_Opt", 16, mbAllg, NullTyp, "DI", "DI", 2, 2, nullptr},  // 13
    {"DW_Opt", 16, mbDaten, WordTyp, "DBW", "DBW", 1, 1, nullptr},  // 14
    {"DX_Opt", 1, mbDaten, BoolTyp, "DBX", "DBX", 1, 1, nullptr},  // 15
    {"DY_Opt", 8, mbDaten, ByteTyp, "DBB", "DBB", 1, 1, nullptr},  // 16
    {"E__Opt", 1, mbEing, BoolTyp, "E", "I", 3, 3, nullptr},  // 17
    {"EB_Opt", 8, mbEing, ByteTyp, "EB", "IB", 2, 2, nullptr},  // 18
    {"ED_Opt", 32, mbEing, DWordTyp, "ED", "ID", 2, 2, nullptr},  // 19
    {"EW_Opt", 16, mbEing, WordTyp, "EW", "IW", 2, 2, nullptr},  // 20
    {"FB_Opt", 0, mbAllg, NullTyp, "FB", "FB", 2, 2, nullptr},  // 21
    {"SFBOpt", 0, mbAllg, NullTyp, "SFB", "SFB", 1, 1, nullptr},  // 22
    {"FC_Opt", 0, mbAllg, NullTyp, "FC", "FC", 2, 2, nullptr},  // 23
    {"SFCOpt", 0, mbAllg, NullTyp, "SFC", "SFC", 1, 1, nullptr},  // 24
    {"FX_Opt", 1, mbFunc, BoolTyp, "FX", "FX", 2, 2, nullptr},  // 25
    {"FY_Opt", 8, mbFunc, ByteTyp, "FY", "FY", 2, 2, nullptr},  // 26
    {"FW_Opt", 16, mbFunc, WordTyp, "FW", "FW", 2, 2, nullptr},  // 27
    {"FD_Opt", 32, mbFunc, DWordTyp, "FD", "FD", 2, 2, nullptr},  // 28
    {"IXSOpt", 1, mbInst, BoolTyp, "DIX", "DIX", 1, 1, nullptr},  // 29
    {"IXAltOpt", 0, mbAllg, NullTyp, nullptr, nullptr, -1, -1, nullptr},  // 30
    {"IBSOpt", 8, mbInst, ByteTyp, "DIB", "DIB", 1, 1, nullptr},  // 31
    {"IBAltOpt", 0, mbAllg, NullTyp, nullptr, nullptr, -1, -1, nullptr},  // 32
    {"IWSOpt", 16, mbInst, WordTyp, "DIW", "DIW", 1, 1, nullptr},  // 33
    {"IWAltOpt", 0, mbAllg, NullTyp, nullptr, nullptr, -1, -1, nullptr},  // 34
    {"IDSOpt", 32, mbInst, DWordTyp, "DID", "DID", 1, 1, nullptr},  // 35
    {"IDAltOpt", 0, mbAllg, NullTyp, nullptr, nullptr, -1, -1, nullptr},  // 36
    {"KonOpt", 0, mbAllg, NullTyp, nullptr, nullptr, -1, -1, nullptr},  // 37
    {"In_Opt", 0, mbAllg, IntTyp, "", "", 0, 0, nullptr},  // 38
    {"LblOpt", 0, mbAllg, NullTyp, "LBL", "LBL", 1, 1, nullptr},  // 39
    {"LD_Opt", 32, mbLocal, DWordTyp, "LD", "LD", 1, 1, nullptr},  // 40
    {"Lo_Opt", 0, mbAllg, NullTyp, "L#", "L#", 0, 0, nullptr},  // 41
    {"LW_Opt", 16, mbLocal, WordTyp, "LW", "LW", 1, 1, nullptr},  // 42
    {"LX_Opt", 1, mbLocal, BoolTyp, "L", "L", 2, 2, nullptr},  // 43
    {"LY_Opt", 8, mbLocal, ByteTyp, "LB", "LB", 1, 1, nullptr},  // 44
    {"M__Opt", 1, mbMerk, BoolTyp, "M", "M", 3, 3, nullptr},  // 45
    {"MB_Opt", 8, mbMerk, ByteTyp, "MB", "MB", 2, 2, nullptr},  // 46
    {"MD_Opt", 32, mbMerk, DWordTyp, "MD", "MD", 2, 2, nullptr},  // 47
    {"MW_Opt", 16, mbMerk, WordTyp, "MW", "MW", 2, 2, nullptr},  // 48
    {"OB_Opt", 0, mbAllg, NullTyp, "OB", "OB", 2, 2, nullptr},  // 49
    {"Re_Opt", 32, mbAllg, NullTyp, "", "", 0, 0, nullptr},  // 50
    {"Wo_Opt", 16, mbAllg, NullTyp, "W#16#", "W#16#", 0, 0, nullptr},  // 51
    {"DWoOpt", 32, mbAllg, NullTyp, nullptr, nullptr, -1, -1, nullptr},  // 52
    {"S5TOpt", 16, mbAllg, S5TimeTyp, "S5T#", "S5T#", 0, 0, nullptr},  // 53
    {"T__Opt", 16, mbAllg, TimerTyp, "T", "T", 2, 2, nullptr},  // 54
    {"XB_Opt", 0, mbAllg, NullTyp, "XB", "XB", 2, 2, nullptr},  // 55
    {"Z__Opt", 16, mbAllg, CounterTyp, "Z", "C", 2, 2, nullptr},  // 56
    {"ZauOpt", 0, mbAllg, NullTyp, nullptr, nullptr, -1, -1, nullptr},  // 57
    {"BIEOpt", 1, mbAllg, NullTyp, "BIE", "BR", 0, 0, nullptr},  // 58
    {"OV_Opt", 1, mbAllg, NullTyp, "OV", "OV", 0, 0, nullptr},  // 59
    {"OS_Opt", 1, mbAllg, NullTyp, "OS", "OS", 0, 0, nullptr},  // 60
    {"OR_Opt", 1, mbAllg, NullTyp, "OR", "OR", 0, 0, nullptr},  // 61
    {"g0_Opt", 1, mbAllg, NullTyp, ">0", ">0", 0, 0, nullptr},  // 62
    {"k0_Opt", 1, mbAllg, NullTyp, "<0", "<0", 0, 0, nullptr},  // 63
    {"ug0Opt", 1, mbAllg, NullTyp, "<>0", "<>0", 0, 0, nullptr},  // 64
    {"gg0Opt", 1, mbAllg, NullTyp, ">=0", ">=0", 0, 0, nullptr},  // 65
    {"kg0Opt", 1, mbAllg, NullTyp, "<=0", "<=0", 0, 0, nullptr},  // 66
    {"gl0Opt", 1, mbAllg, NullTyp, "==0", "==0", 0, 0, nullptr},  // 67
    {"UO_Opt", 1, mbAllg, NullTyp, "UO", "UO", 0, 0, nullptr},  // 68
    {"IT_Opt", 16, mbInst, TimerTyp, "IT", "IT", 1, 1, nullptr},  // 69
    {"IZ_Opt", 16, mbInst, CounterTyp, "IZ", "IZ", 1, 1, nullptr},  // 70
    {"FT_Opt", 16, mbFunc, TimerTyp, "FT", "FT", 1, 1, nullptr},  // 71
    {"FZ_Opt", 16, mbFunc, CounterTyp, "FZ", "FZ", 1, 1, nullptr},  // 72
    {"TRUOpt", 1, mbAllg, NullTyp, "TRUE", "TRUE", 0, 0, nullptr},  // 73
    {"FALOpt", 1, mbAllg, NullTyp, "FALSE", "FALSE", 0, 0, nullptr},  // 74
    {"AnyOpt", 0, mbAllg, NullTyp, "ANY", "ANY", 0, 0, nullptr},  // 75
    {"Du_Opt", 0, mbAllg, NullTyp, "2#", "2#", 0, 0, nullptr},  // 76
    {"AR1Opt", 0, mbAllg, NullTyp, "AR1", "AR1", 0, 0, nullptr},  // 77
    {"AR2Opt", 0, mbAllg, NullTyp, "AR2", "AR2", 0, 0, nullptr},  // 78
    {"PoiOpt", 0, mbAllg, NullTyp, "P#", "P#", 0, 0, nullptr},  // 79
    {"SymOpt", 0, mbAllg, NullTyp, nullptr, nullptr, -1, -1, nullptr},  // 80
    {"OmXOpt", 1, mbOmr, BoolTyp, "OmX", "OmX", 1, 1, nullptr},  // 81
    {"OmBOpt", 8, mbOmr, NullTyp, "OmB", "OmB", 1, 1, nullptr},  // 82
    {"OmWOpt", 16, mbOmr, WordTyp, "OmW", "OmW", 1, 1, nullptr},  // 83
    {"OmDOpt", 32, mbOmr, DWordTyp, "OmD", "OmD", 1, 1, nullptr},  // 84
    {"YO_Opt", 64, mbTemp, OktoTyp, nullptr, nullptr, -1, -1, nullptr},  // 85
    {"LOkOpt", 64, mbLocal, OktoTyp, "LO", "LO", 1, 1, nullptr},  // 86
    {"PiOOpt", 64, mbCds3I, OktoTyp, "%IO", "%IO", 0, 0, nullptr},  // 87
    {"PqOOpt", 64, mbCds3Q, OktoTyp, "%QO", "%QO", 0, 0, nullptr},  // 88
    {"PmOOpt", 64, mbCds3M, OktoTyp, "%MO", "%MO", 0, 0, nullptr},  // 89
    {"AROOpt", 64, mbAllg, OktoTyp, nullptr, nullptr, -1, -1, "O"},  // 90
    {"CPOOpt", 64, mbCPU, OktoTyp, "CPO", "CPO", 0, 0, nullptr},  // 91
    {"LReOpt", 64, mbAllg, NullTyp, "LR#", "LR#", 0, 0, nullptr},  // 92
    {"OktOpt", 64, mbAllg, NullTyp, "O#16#", "O#16#", 0, 0, nullptr},  // 93
    {"OmOOpt", 64, mbOmr, OktoTyp, "OmO", "OmO", 1, 1, nullptr},  // 94
    {"VD_Opt", 0, mbAllg, NullTyp, "VD", "VD", 2, 2, nullptr},  // 95
    {"VW_Opt", 0, mbAllg, NullTyp, "VW", "VW", 2, 2, nullptr},  // 96
    {"BFBOpt", 16, mbInst, WordTyp, nullptr, nullptr, -1, -1, nullptr},  // 97
    {"CFBOpt", 16, mbFunc, WordTyp, nullptr, nullptr, -1, -1, nullptr},  // 98
    {"BFCOpt", 16, mbInst, WordTyp, nullptr, nullptr, -1, -1, nullptr},  // 99
    {"CFCOpt", 16, mbFunc, WordTyp, nullptr, nullptr, -1, -1, nullptr},  // 100
    {"C__Opt", 16, mbAllg, NullTyp, "C#", "C#", 0, 0, nullptr},  // 101
    {"VATOpt", 0, mbAllg, NullTyp, "VAT", "VAT", 1, 1, nullptr},  // 102
    {"PX_Opt", 0, mbAllg, NullTyp, "P", "P", 1, 1, nullptr},  // 103
    {"PEBOpt", 8, mbEing, ByteTyp, "PEB", "PIB", 1, 1, nullptr},  // 104
    {"PEWOpt", 16, mbEing, WordTyp, "PEW", "PIW", 1, 1, nullptr},  // 105
    {"PEDOpt", 32, mbEing, DWordTyp, "PED", "PID", 1, 1, nullptr},  // 106
    {"PABOpt", 8, mbAusg, ByteTyp, "PAB", "PQB", 1, 1, nullptr},  // 107
    {"PAWOpt", 16, mbAusg, WordTyp, "PAW", "PQW", 1, 1, nullptr},  // 108
    {"PADOpt", 32, mbAusg, DWordTyp, "PAD", "PQD", 1, 1, nullptr},  // 109
    {"CH_Opt", 8, mbAllg, CharTyp, "CHAR", "CHAR", 0, 0, nullptr},  // 110
    {"DT_Opt", 64, mbAllg, DaATiTyp, "DT#", "DT#", 0, 0, nullptr},  // 111
    {"DatOpt", 16, mbAllg, DateTyp, "DATE#", "DATE#", 0, 0, nullptr},  // 112
    {"S7TOpt", 32, mbAllg, S7TimeTyp, "T#", "T#", 0, 0, nullptr},  // 113
    {"UDTOpt", 0, mbAllg, UdtTyp, "UDT", "UDT", 0, 0, nullptr},  // 114
    {"DArOpt", 0, mbDaten, Arr1Typ, "ARRAY in DB", "ARRAY in DB", 1, 1, nullptr},  // 115
    {"IArOpt", 0, mbInst, Arr1Typ, "ARRAY in IDB", "ARRAY in IDB", 1, 1, nullptr},  // 116
    {"FArOpt", 0, mbFunc, Arr1Typ, "ARRAY im Interface", "ARRAY im Interface", 1, 1, nullptr},  // 117
    {"LArOpt", 0, mbLocal, Arr1Typ, "Lokales ARRAY", "Lokales ARRAY", 0, 0, "Lokales Array "},  // 118
    {"DStOpt", 0, mbDaten, StructTyp, "STRUCT in DB", "STRUCT in DB", 0, 0, "Struktur in DB "},  // 119
    {"IStOpt", 0, mbInst, StructTyp, "STRUCT in IDB", "STRUCT in IDB", 0, 0, "Struktur in IDB "},  // 120
    {"FStOpt", 0, mbFunc, StructTyp, "STRUCT im Interface", "STRUCT im Interface", 0, 0, "Struktur im Interface "},  // 121
    {"LStOpt", 0, mbLocal, StructTyp, "Lokale STRUCT", "Lokale STRUCT", 0, 0, "Lokale Struktur "},  // 122
    {"EStOpt", 0, mbAllg, NullTyp, nullptr, nullptr, -1, -1, nullptr},  // 123
    {"Y__Opt", 0, mbTemp, NullTyp, "??", "??", 1, 1, nullptr},  // 124
    {"YX_Opt", 1, mbTemp, BoolTyp, "?X", "?X", 1, 1, nullptr},  // 125
    {"YB_Opt", 8, mbTemp, ByteTyp, "?B", "?B", 1, 1, nullptr},  // 126
    {"YW_Opt", 16, mbTemp, WordTyp, "?W", "?W", 1, 1, nullptr},  // 127
    {"YD_Opt", 32, mbTemp, DWordTyp, "?D", "?D", 1, 1, nullptr},  // 128
    {"ARXOpt", 1, mbAllg, BoolTyp, "", "", 1, 1, nullptr},  // 129
    {"ARBOpt", 8, mbAllg, ByteTyp, "B", "B", 0, 0, nullptr},  // 130
    {"ARWOpt", 16, mbAllg, WordTyp, "W", "W", 0, 0, nullptr},  // 131
    {"ARDOpt", 32, mbAllg, DWordTyp, "D", "D", 0, 0, nullptr},  // 132
    {"DBLOpt", 16, mbAllg, NullTyp, "DBLG", "DBLG", 1, 1, nullptr},  // 133
    {"DBNOpt", 16, mbAllg, NullTyp, "DBNO", "DBNO", 1, 1, nullptr},  // 134
    {"DILOpt", 16, mbAllg, NullTyp, "DILG", "DILG", 1, 1, nullptr},  // 135
    {"DINOpt", 16, mbAllg, NullTyp, "DINO", "DINO", 1, 1, nullptr},  // 136
    {"ViXOpt", 1, mbVater, BoolTyp, "VIX", "VIX", 0, 0, nullptr},  // 137
    {"ViBOpt", 8, mbVater, ByteTyp, "VIB", "VIB", 0, 0, nullptr},  // 138
    {"ViWOpt", 16, mbVater, WordTyp, "VIW", "VIW", 0, 0, nullptr},  // 139
    {"ViDOpt", 32, mbVater, DWordTyp, "VID", "VID", 0, 0, nullptr},  // 140
    {"ElXOpt", 1, mbElem, BoolTyp, "ELX", "ELX", 0, 0, nullptr},  // 141
    {"ElBOpt", 8, mbElem, ByteTyp, "ELB", "ELB", 0, 0, nullptr},  // 142
    {"ElWOpt", 16, mbElem, WordTyp, "ELW", "ELW", 0, 0, nullptr},  // 143
    {"ElDOpt", 32, mbElem, DWordTyp, "ELD", "ELD", 0, 0, nullptr},  // 144
    {"FiXOpt", 1, mbFriend, BoolTyp, "FIX", "FIX", 0, 0, nullptr},  // 145
    {"FiBOpt", 8, mbFriend, ByteTyp, "FIB", "FIB", 0, 0, nullptr},  // 146
    {"FiWOpt", 16, mbFriend, WordTyp, "FIW", "FIW", 0, 0, nullptr},  // 147
    {"FiDOpt", 32, mbFriend, DWordTyp, "FID", "FID", 0, 0, nullptr},  // 148
    {"AO_Opt", 64, mbAusg, OktoTyp, "AO", "QO", 3, 2, nullptr},  // 149
    {"EO_Opt", 64, mbEing, OktoTyp, "EO", "IO", 2, 2, nullptr},  // 150
    {"MO_Opt", 64, mbMerk, OktoTyp, "MO", "MO", 2, 2, nullptr},  // 151
    {"DO_Opt", 64, mbDaten, OktoTyp, "DBO", "DBO", 1, 1, nullptr},  // 152
    {"IOSOpt", 64, mbInst, OktoTyp, "DIO", "DIO", 1, 1, nullptr},  // 153
    {"ErrOpt", 0, mbAllg, NullTyp, "ERROR", "ERROR", 0, 0, nullptr},  // 154
    {"SemOpt", 0, mbAllg, NullTyp, nullptr, nullptr, -1, -1, nullptr},  // 155
    {"TODOpt", 32, mbAllg, TODTyp, "TOD#", "TOD#", 0, 0, nullptr},  // 156
    {"IPoOpt", 48, mbInst, PointerTyp, "P#", "P#", 0, 0, nullptr},  // 157
    {"FPoOpt", 48, mbFunc, PointerTyp, "P#", "P#", 0, 0, nullptr},  // 158
    {"DPoOpt", 48, mbDaten, PointerTyp, "P#", "P#", 0, 0, nullptr},  // 159
    {"LPoOpt", 48, mbLocal, PointerTyp, "P#", "P#", 0, 0, nullptr},  // 160
    {"IDTOpt", 64, mbInst, DaATiTyp, "IDT", "IDT", -1, -1, nullptr},  // 161
    {"FDTOpt", 64, mbFunc, DaATiTyp, "FDT", "FDT", -1, -1, nullptr},  // 162
    {"DDTOpt", 64, mbDaten, DaATiTyp, "DDT", "DDT", -1, -1, nullptr},  // 163
    {"LDTOpt", 64, mbLocal, DaATiTyp, "LDT", "LDT", -1, -1, nullptr},  // 164
    {"DAnOpt", 0, mbDaten, AnyTyp, "ANY in DB", "ANY in DB", 1, 1, nullptr},  // 165
    {"IAnOpt", 0, mbInst, AnyTyp, "ANY in IDB", "ANY in IDB", 1, 1, nullptr},  // 166
    {"FAnOpt", 0, mbFunc, AnyTyp, "ANY FC Interface", "ANY FC Interface", 1, 1, nullptr},  // 167
    {"LAnOpt", 0, mbLocal, AnyTyp, "Lokaler ANY", "Lokaler ANY", 1, 1, nullptr},  // 168
    {"PAOOpt", 64, mbAusg, OktoTyp, "PAO", "PQO", 1, 1, nullptr},  // 169
    {"XAnOpt", 0, mbAllg, NullTyp, nullptr, nullptr, -1, -1, nullptr},  // 170
    {"NieOpt", 0, mbAllg, NullTyp, nullptr, nullptr, -1, -1, nullptr},  // 171
    {"CPXOpt", 1, mbCPU, BoolTyp, "CPX", "CPX", 0, 0, nullptr},  // 172
    {"CPBOpt", 8, mbCPU, ByteTyp, "CPB", "CPB", 0, 0, nullptr},  // 173
    {"CPWOpt", 16, mbCPU, WordTyp, "CPW", "CPW", 0, 0, nullptr},  // 174
    {"CPDOpt", 32, mbCPU, DWordTyp, "CPD", "CPD", 0, 0, nullptr},  // 175
    {"PEOOpt", 64, mbEing, OktoTyp, "PEO", "PIO", 1, 1, nullptr},  // 176
    {"CgvOpt", 0, mbAllg, NullTyp, nullptr, nullptr, -1, -1, "CGV"},  // 177
    {"FO_Opt", 64, mbFunc, OktoTyp, "FO", "FO", 2, 2, nullptr},  // 178
    {"OBSOpt", 0, mbAllg, NullTyp, "OB", "OB", 0, 0, nullptr},  // 179
    {"FBSOpt", 0, mbAllg, NullTyp, "FB", "FB", 0, 0, nullptr},  // 180
    {"FCSOpt", 0, mbAllg, NullTyp, "FC", "FC", 0, 0, nullptr},  // 181
    {"IUDOpt", 0, mbInst, UdtTyp, "UDT in IDB", "UDT in IDB", 1, 1, nullptr},  // 182
    {"FUDOpt", 0, mbFunc, UdtTyp, "UDT FC Interface", "UDT FC Interface", 1, 1, nullptr},  // 183
    {"LUDOpt", 0, mbLocal, UdtTyp, "UDT in Lokaldaten", "UDT in Lokaldaten", 1, 1, nullptr},  // 184
    {"DUDOpt", 0, mbDaten, UdtTyp, "UDT in DB", "UDT in DB", 0, 0, "UDT im DB "},  // 185
    {"STWOpt", 0, mbAllg, WordTyp, "STW", "STW", 0, 0, nullptr},  // 186
    {"BSBOpt", 0, mbInst, WordTyp, nullptr, nullptr, -1, -1, nullptr},  // 187
    {"CSBOpt", 0, mbFunc, WordTyp, nullptr, nullptr, -1, -1, nullptr},  // 188
    {"BSCOpt", 0, mbInst, WordTyp, nullptr, nullptr, -1, -1, nullptr},  // 189
    {"CSCOpt", 0, mbFunc, WordTyp, nullptr, nullptr, -1, -1, nullptr},  // 190
    {"BSDOpt", 0, mbInst, WordTyp, nullptr, nullptr, -1, -1, nullptr},  // 191
    {"CSDOpt", 0, mbFunc, WordTyp, nullptr, nullptr, -1, -1, nullptr},  // 192
    {"IFBOpt", 0, mbInst, ParaFBtyp, "Lokal FB", "Lokal FB", 1, 1, nullptr},  // 193
    {"ISFOpt", 0, mbInst, ParaSFBtyp, "Lokal SFB", "Lokal SFB", 1, 1, nullptr},  // 194
    {"ISROpt", 8, mbInst, StringTyp, nullptr, nullptr, -1, -1, nullptr},  // 195
    {"FSROpt", 8, mbFunc, StringTyp, nullptr, nullptr, -1, -1, nullptr},  // 196
    {"LSROpt", 8, mbLocal, StringTyp, nullptr, nullptr, -1, -1, nullptr},  // 197
    {"DSROpt", 8, mbDaten, StringTyp, nullptr, nullptr, -1, -1, nullptr},  // 198
    {"LG_Opt", 0, mbAllg, NullTyp, "L", "L", 1, 1, nullptr},  // 199
    {"DG_Opt", 0, mbAllg, NullTyp, "DBX", "DBX", 1, 1, nullptr},  // 200
    {"IG_Opt", 0, mbAllg, NullTyp, "DIX", "DIX", 1, 1, nullptr},  // 201
    {"FG_Opt", 0, mbAllg, NullTyp, "FX", "FX", 1, 1, nullptr},  // 202
    {"ByKOpt", 16, mbAllg, NullTyp, "B#(", "B#(", 0, 0, nullptr},  // 203
    {"DuBOpt", 0, mbAllg, NullTyp, "2#", "2#", 0, 0, nullptr},  // 204
    {"DuWOpt", 0, mbAllg, NullTyp, "2#", "2#", 0, 0, nullptr},  // 205
    {"SIBOpt", 0, mbAllg, NullTyp, nullptr, nullptr, -1, -1, "SIB"},  // 206
    {"SUDOpt", 0, mbAllg, NullTyp, nullptr, nullptr, -1, -1, nullptr},  // 207
    {"ByDOpt", 32, mbAllg, NullTyp, "B#(", "B#(", 0, 0, nullptr},  // 208
    {"BpBOpt", 0, mbAllg, NullTyp, nullptr, nullptr, -1, -1, nullptr},  // 209
    {"NewOpt", 0, mbAllg, NullTyp, nullptr, nullptr, -1, -1, nullptr},  // 210
    {"CiXOpt", 1, mbCds2I, BoolTyp, "%IX", "%IX", 0, 0, nullptr},  // 211
    {"CiBOpt", 8, mbCds2I, ByteTyp, "%IB", "%IB", 0, 0, nullptr},  // 212
    {"CiWOpt", 16, mbCds2I, WordTyp, "%IW", "%IW", 0, 0, nullptr},  // 213
    {"CiDOpt", 32, mbCds2I, DWordTyp, "%ID", "%ID", 0, 0, nullptr},  // 214
    {"CiSOpt", 0, mbAllg, NullTyp, nullptr, nullptr, -1, -1, nullptr},  // 215
    {"CiAOpt", 0, mbAllg, NullTyp, nullptr, nullptr, -1, -1, nullptr},  // 216
    {"CqXOpt", 1, mbCds2Q, BoolTyp, "%QX", "%QX", 0, 0, nullptr},  // 217
    {"CqBOpt", 8, mbCds2Q, ByteTyp, "%QB", "%QB", 0, 0, nullptr},  // 218
    {"CqWOpt", 16, mbCds2Q, WordTyp, "%QW", "%QW", 0, 0, nullptr},  // 219
    {"CqDOpt", 32, mbCds2Q, DWordTyp, "%QD", "%QD", 0, 0, nullptr},  // 220
    {"CqSOpt", 0, mbAllg, NullTyp, nullptr, nullptr, -1, -1, nullptr},  // 221
    {"CqAOpt", 0, mbAllg, NullTyp, nullptr, nullptr, -1, -1, nullptr},  // 222
    {"CmXOpt", 1, mbCds2M, BoolTyp, "%MX", "%MX", 0, 0, nullptr},  // 223
    {"CmBOpt", 8, mbCds2M, ByteTyp, "%MB", "%MB", 0, 0, nullptr},  // 224
    {"CmWOpt", 16, mbCds2M, WordTyp, "%MW", "%MW", 0, 0, nullptr},  // 225
    {"CmDOpt", 32, mbCds2M, DWordTyp, "%MD", "%MD", 0, 0, nullptr},  // 226
    {"CmSOpt", 0, mbAllg, NullTyp, nullptr, nullptr, -1, -1, nullptr},  // 227
    {"CmAOpt", 0, mbAllg, NullTyp, nullptr, nullptr, -1, -1, nullptr},  // 228
    {"PiXOpt", 1, mbCds3I, BoolTyp, "%IX", "%IX", 0, 0, nullptr},  // 229
    {"PiBOpt", 8, mbCds3I, ByteTyp, "%IB", "%IB", 0, 0, nullptr},  // 230
    {"PiWOpt", 16, mbCds3I, WordTyp, "%IW", "%IW", 0, 0, nullptr},  // 231
    {"PiDOpt", 32, mbCds3I, DWordTyp, "%ID", "%ID", 0, 0, nullptr},  // 232
    {"PiSOpt", 0, mbAllg, NullTyp, nullptr, nullptr, -1, -1, nullptr},  // 233
    {"PiAOpt", 0, mbAllg, NullTyp, nullptr, nullptr, -1, -1, nullptr},  // 234
    {"PqXOpt", 1, mbCds3Q, BoolTyp, "%QX", "%QX", 0, 0, nullptr},  // 235
    {"PqBOpt", 8, mbCds3Q, ByteTyp, "%QB", "%QB", 0, 0, nullptr},  // 236
    {"PqWOpt", 16, mbCds3Q, WordTyp, "%QW", "%QW", 0, 0, nullptr},  // 237
    {"PqDOpt", 32, mbCds3Q, DWordTyp, "%QD", "%QD", 0, 0, nullptr},  // 238
    {"PqSOpt", 0, mbAllg, NullTyp, nullptr, nullptr, -1, -1, nullptr},  // 239
    {"PqAOpt", 0, mbAllg, NullTyp, nullptr, nullptr, -1, -1, nullptr},  // 240
    {"PmXOpt", 1, mbCds3M, BoolTyp, "%MX", "%MX", 0, 0, nullptr},  // 241
    {"PmBOpt", 8, mbCds3M, ByteTyp, "%MB", "%MB", 0, 0, nullptr},  // 242
    {"PmWOpt", 16, mbCds3M, WordTyp, "%MW", "%MW", 0, 0, nullptr},  // 243
    {"PmDOpt", 32, mbCds3M, DWordTyp, "%MD", "%MD", 0, 0, nullptr},  // 244
    {"PmSOpt", 0, mbAllg, NullTyp, nullptr, nullptr, -1, -1, nullptr},  // 245
    {"PmAOpt", 0, mbAllg, NullTyp, nullptr, nullptr, -1, -1, nullptr},  // 246
    {"ViOOpt", 64, mbVater, OktoTyp, "VIO", "VIO", 0, 0, nullptr},  // 247
    {"ElOOpt", 64, mbElem, OktoTyp, "ELO", "ELO", 0, 0, nullptr},  // 248
    {"FiOOpt", 64, mbFriend, OktoTyp, "FIO", "FIO", 0, 0, nullptr},  // 249
    {"OgvOpt", 0, mbAllg, NullTyp, nullptr, nullptr, -1, -1, nullptr},  // 250
};
// clang-format on

const FamilyRow* FamilyOf(TMemBereich area) noexcept {
    static const FamilyRow eing{{E__Opt, EB_Opt, EW_Opt, ED_Opt, EO_Opt}};
    static const FamilyRow ausg{{A__Opt, AB_Opt, AW_Opt, AD_Opt, AO_Opt}};
    static const FamilyRow merk{{M__Opt, MB_Opt, MW_Opt, MD_Opt, MO_Opt}};
    static const FamilyRow daten{{DX_Opt, DY_Opt, DW_Opt, DD_Opt, DO_Opt}};
    static const FamilyRow inst{{IXSOpt, IBSOpt, IWSOpt, IDSOpt, IOSOpt}};
    static const FamilyRow func{{FX_Opt, FY_Opt, FW_Opt, FD_Opt, FO_Opt}};
    static const FamilyRow local{{LX_Opt, LY_Opt, LW_Opt, LD_Opt, LOkOpt}};
    static const FamilyRow vater{{ViXOpt, ViBOpt, ViWOpt, ViDOpt, ViOOpt}};
    static const FamilyRow frnd{{FiXOpt, FiBOpt, FiWOpt, FiDOpt, FiOOpt}};
    static const FamilyRow elem{{ElXOpt, ElBOpt, ElWOpt, ElDOpt, ElOOpt}};
    static const FamilyRow c2i{{CiXOpt, CiBOpt, CiWOpt, CiDOpt, O__Opt}};
    static const FamilyRow c2q{{CqXOpt, CqBOpt, CqWOpt, CqDOpt, O__Opt}};
    static const FamilyRow c2m{{CmXOpt, CmBOpt, CmWOpt, CmDOpt, O__Opt}};
    static const FamilyRow c3i{{PiXOpt, PiBOpt, PiWOpt, PiDOpt, PiOOpt}};
    static const FamilyRow c3q{{PqXOpt, PqBOpt, PqWOpt, PqDOpt, PqOOpt}};
    static const FamilyRow c3m{{PmXOpt, PmBOpt, PmWOpt, PmDOpt, PmOOpt}};
    switch (area) {
    case mbEing: return &eing;
    case mbAusg: return &ausg;
    case mbMerk: return &merk;
    case mbDaten: return &daten;
    case mbInst: return &inst;
    case mbFunc: return &func;
    case mbLocal: return &local;
    case mbVater: return &vater;
    case mbFriend: return &frnd;
    case mbElem: return &elem;
    case mbCds2I: return &c2i;
    case mbCds2Q: return &c2q;
    case mbCds2M: return &c2m;
    case mbCds3I: return &c3i;
    case mbCds3Q: return &c3q;
    case mbCds3M: return &c3m;
    default: return nullptr;
    }
}

}  // namespace korvex::plctypes
