/*
 * Holds one table of keyword texts as a macro that applies a caller's macro X to each row, so that
 * whatever is expanded from it shares the same rows. A row gives a function name and then four
 * texts in the fixed order English, German, French, Spanish. The functions declared from it have
 * the signature of TAntrDeklaName::KeyWord, so a table of names can hold their addresses and fetch
 * the text at the moment of use, which lets it follow a language switch. AnyForm takes such an
 * address, not a text, to say which keyword is meant, and tests a name against its forms.
 */
#pragma once
// The keywords under which element scripts name the numbered properties of elements and
// drives ("#Element.SPEED_SOLL"). One function per keyword gives it in the user-interface
// language: the English form for English, French and Spanish (with the few French and
// Spanish exceptions of the table), the German form for German and any other setting.

#include <string>

// name, English, German, French, Spanish
#define KORVEX_METH_KEYWORDS(X)                                                                    \
    X(SetpointSpeed, "SETPOINT_SPEED", "SPEED_SOLL", "SETPOINT_SPEED", "SETPOINT_SPEED")          \
    X(CurrentSpeed, "CURRENT_SPEED", "SPEED_IST", "CURRENT_SPEED", "CURRENT_SPEED")               \
    X(CurrSpeedGrdS, "CURR_SPEED_GRD_S", "SPEED_IST_GRD_S", "CURR_SPEED_GRD_S", "CURR_SPEED_GRD_S") \
    X(ResetPosition, "RESETPOSITION", "RESETPOSITION", "RESETPOSITION", "RESETPOSITION")          \
    X(Synchron, "SYNCHRON", "SYNCHRON", "SYNCHRON", "SYNCHRON")                                   \
    X(Reset, "RESET", "RESET", "RESET", "RESET")                                                  \
    X(Direction, "DIRECTION", "RICHTUNG", "DIRECTION", "DIRECTION")                               \
    X(SizeXR, "SIZE_X_R", "SIZE_X_R", "SIZE_X_R", "SIZE_X_R")                                     \
    X(SizeYR, "SIZE_Y_R", "SIZE_Y_R", "SIZE_Y_R", "SIZE_Y_R")                                     \
    X(SizeZT, "SIZE_Z_T", "SIZE_Z_T", "SIZE_Z_T", "SIZE_Z_T")                                     \
    X(RailForward, "RAIL_FORWARD", "SCHIENE_VOR", "RAIL_FORWARD", "RAIL_FORWARD")                 \
    X(RailBackward, "RAIL_BACKWARD", "SCHIENE_ZURUECK", "RAIL_BACKWARD", "RAIL_BACKWARD")         \
    X(StartPos, "STARTPOS", "STARTPOS", "STARTPOS", "STARTPOS")                                   \
    X(StartPosAct, "STARTPOS_ACT", "STARTPOS_AKT", "STARTPOS_ACT", "STARTPOS_ACT")                \
    X(CurrentAngle, "CURRENT_ANGLE", "WINKEL_IST", "CURRENT_ANGLE", "CURRENT_ANGLE")              \
    X(Runs, "RUNS", "LAEUFT", "RUNS", "RUNS")                                                     \
    X(Block, "BLOCK", "BLOCK", "BLOCK", "BLOCK")                                                  \
    X(BlockForw, "BLOCK_FORW", "BLOCK_VOR", "BLOCK_FORW", "BLOCK_FORW")                           \
    X(BlockBack, "BLOCK_BACK", "BLOCK_ZUR", "BLOCK_BACK", "BLOCK_BACK")                           \
    X(SpeedPassive, "SPEED_PASSIVE", "SPEED_PASSIV", "SPEED_PASSIVE", "SPEED_PASSIVE")            \
    X(RepeatRate, "REPEAT_RATE", "WIEDERHOL_RATE", "REPEAT_RATE", "REPEAT_RATE")                  \
    X(Hooked, "HOOKED", "GEGRIFFEN", "HOOKED", "HOOKED")                                          \
    X(ResetChain, "RESET_CHAIN", "RESET_KETTE", "RESET_CHAIN", "RESET_CHAIN")                     \
    X(Target, "TARGET", "ZIEL", "TARGET", "TARGET")                                               \
    X(EraseDyns, "ERASE_DYNS", "LOESCHE_DYNS", "ERASE_DYNS", "ERASE_DYNS")                        \
    X(Filling, "FILLING", "FUELLUNG", "FILLING", "FILLING")                                       \
    X(Position, "POSITION", "POSITION", "POSITION", "POSITION")                                   \
    X(Ramp, "RAMP", "RAMPE", "RAMP", "RAMPA")                                                     \
    X(CurrentPosition, "CURRENT_POSITION", "POSITION_IST", "CURRENT_POSITION", "CURRENT_POSITION") \
    X(CurPosMod360, "CUR_POS_MOD_360", "POS_IST_MOD_360", "CUR_POS_MOD_360", "CUR_POS_MOD_360")   \
    X(CurPosTurns, "CUR_POS_TURNS", "POS_IST_UMDR", "CUR_POS_TURNS", "CUR_POS_TURNS")             \
    X(PositionReached, "POSITION_REACHED", "POSITION_ERREICHT", "POSITION_REACHED", "POSITION_REACHED") \
    X(ProtectionSwitch, "PROTECTION_SWITCH", "SCHUTZSCHALTER", "PROTECTION_SWITCH", "PROTECTION_SWITCH") \
    X(SumValue, "SUM_VALUE", "SUMME_WERT", "SUM_VALUE", "SUM_VALUE")                              \
    X(RampUp, "RAMP_UP", "STARTRAMPE", "RAMP_UP", "RAMP_UP")                                      \
    X(RampDown, "RAMP_DOWN", "STOPRAMPE", "RAMP_DOWN", "RAMP_DOWN")                               \
    X(DynSizeX, "DYN_SIZE_X", "DYN_SIZE_X", "DYN_SIZE_X", "DYN_SIZE_X")                           \
    X(DynSizeY, "DYN_SIZE_Y", "DYN_SIZE_Y", "DYN_SIZE_Y", "DYN_SIZE_Y")                           \
    X(DynSizeZ, "DYN_SIZE_Z", "DYN_SIZE_Z", "DYN_SIZE_Z", "DYN_SIZE_Z")                           \
    X(StackThickness, "STACK_THICKNESS", "STAPEL_DICKE", "STACK_THICKNESS", "STACK_THICKNESS")    \
    X(DynColor, "DYN_COLOR", "DYN_COLOR", "DYN_COLOR", "DYN_COLOR")                               \
    X(DynLines3D, "DYN_LINES3D", "DYN_LINES3D", "DYN_LINES3D", "DYN_LINES3D")                     \
    X(DynSolid3D, "DYN_SOLID3D", "DYN_SOLID3D", "DYN_SOLID3D", "DYN_SOLID3D")                     \
    X(Lines3D, "LINES3D", "LINES3D", "LINES3D", "LINES3D")                                        \
    X(Solid3D, "SOLID3D", "SOLID3D", "SOLID3D", "SOLID3D")                                        \
    X(GenerateDyn, "GENERATE_DYN", "GENERATE_DYN", "GENERATE_DYN", "GENERATE_DYN")                \
    X(DestroyDyn, "DESTROY_DYN", "DESTROY_DYN", "DESTROY_DYN", "DESTROY_DYN")                     \
    X(MergeDyn, "MERGE_DYN", "VERSCHMELZE_DYN", "MERGE_DYN", "MERGE_DYN")                         \
    X(Covered, "COVERED", "BEDECKT", "COUVERT", "CUBIERTO")                                       \
    X(LastBoxFilled, "LAST_BOX_FILLED", "LAST_BOX_FILLED", "LAST_BOX_FILLED", "LAST_BOX_FILLED")  \
    X(EsStop, "ES_STOP", "ES_STOP", "ES_STOP", "ES_STOP")                                         \
    X(EsRef, "ES_REF", "ES_REF", "ES_REF", "ES_REF")                                              \
    X(Offset, "OFFSET", "OFFSET", "OFFSET", "OFFSET")                                             \
    X(Length, "LENGTH", "LAENGE", "LENGTH", "LENGTH")                                             \
    X(DistToMid, "DIST_TO_MID", "DIST_MITTE", "DIST_TO_MID", "DIST_TO_MID")                       \
    X(StoreData, "STORE_DATA", "STORE_DATA", "STORE_DATA", "STORE_DATA")                          \
    X(ResetTeta, "RESET_TETA", "RESET_TETA", "RESET_TETA", "RESET_TETA")                          \
    X(SetTeta, "SET_TETA", "SET_TETA", "SET_TETA", "SET_TETA")                                    \
    X(DynColorW, "DYN_COLOR_W", "DYN_COLOR_W", "DYN_COLOR_W", "DYN_COLOR_W")                      \
    X(DynBarCodeW, "DYN_BARCODE_W", "DYN_BARCODE_W", "DYN_BARCODE_W", "DYN_BARCODE_W")            \
    X(BarCodeW, "BARCODE_W", "BARCODE_W", "BARCODE_W", "BARCODE_W")                               \
    X(DynBarCode, "DYN_BARCODE", "DYN_BARCODE", "DYN_BARCODE", "DYN_BARCODE")                     \
    X(BarCode, "BARCODE", "BARCODE", "BARCODE", "BARCODE")                                        \
    X(PosX, "POS_X", "POS_X", "POS_X", "POS_X")                                                   \
    X(PosY, "POS_Y", "POS_Y", "POS_Y", "POS_Y")                                                   \
    X(PosZ, "POS_Z", "POS_Z", "POS_Z", "POS_Z")                                                   \
    X(SizeX, "SIZE_X", "SIZE_X", "SIZE_X", "SIZE_X")                                              \
    X(SizeY, "SIZE_Y", "SIZE_Y", "SIZE_Y", "SIZE_Y")                                              \
    X(SizeZ, "SIZE_Z", "SIZE_Z", "SIZE_Z", "SIZE_Z")                                              \
    X(FromX, "FROM_X", "FROM_X", "FROM_X", "FROM_X")                                              \
    X(FromY, "FROM_Y", "FROM_Y", "FROM_Y", "FROM_Y")                                              \
    X(FromZ, "FROM_Z", "FROM_Z", "FROM_Z", "FROM_Z")                                              \
    X(ToX, "TO_X", "TO_X", "TO_X", "TO_X")                                                        \
    X(ToY, "TO_Y", "TO_Y", "TO_Y", "TO_Y")                                                        \
    X(ToZ, "TO_Z", "TO_Z", "TO_Z", "TO_Z")                                                        \
    X(Color, "COLOR", "COLOR", "COLOR", "COLOR")                                                  \
    X(Aligned, "ALIGNED", "AUSGERICHTET", "ALIGNED", "ALIGNED")                                   \
    X(VirtualTime, "VIRTUAL_TIME", "VIRTUAL_TIME", "VIRTUAL_TIME", "VIRTUAL_TIME")                \
    X(HotSpotOffset, "HOTSPOT_OFFSET", "HOTSPOT_OFFSET", "HOTSPOT_OFFSET", "HOTSPOT_OFFSET")      \
    X(HotSpot, "HOTSPOT", "HOTSPOT", "HOTSPOT", "HOTSPOT")                                        \
    X(Clamping, "CLAMPING", "KLAMMERT", "CLAMPING", "CLAMPING")                                   \
    X(Clamped, "CLAMPED", "GEKLAMMERT", "CLAMPED", "CLAMPED")                                     \
    X(TimeRatio, "TIME_RATIO", "TIME_RATIO", "TIME_RATIO", "TIME_RATIO")                          \
    X(TimeRatioSetpoint, "TIME_RATIO_SETPOINT", "TIME_RATIO_SETPOINT", "TIME_RATIO_SETPOINT", "TIME_RATIO_SETPOINT") \
    X(SimulationRate, "SIMULATION_RATE", "SIMULATION_RATE", "SIMULATION_RATE", "SIMULATION_RATE") \
    X(RealRate, "REAL_RATE", "REAL_RATE", "REAL_RATE", "REAL_RATE")

namespace korvex::kw {
// Turns a row into a declaration and drops its four texts: X(Covered, "COVERED", "BEDECKT",
// "COUVERT", "CUBIERTO") becomes std::string Covered(); and nothing more. The texts take effect
// only where the table is expanded with a macro that uses them. The unused parameters must still
// be listed, because a macro call with a different number of arguments does not compile. The first
// column has to be a valid C++ identifier, as it becomes the function's name.
#define KORVEX_METH_KEYWORD_FN(name, en, de, fr, es) std::string name();
// A new row gets its declaration here without another edit, but needs a trailing backslash unless
// it is the last one, since the macro ends at the first line without it. Keep the texts in upper
// case with umlauts as letter pairs (LAENGE, FUELLUNG), because they are matched against
// upper-case names. Where French or Spanish has no form of its own the row repeats the English
// text; the exceptions are Ramp (RAMPA) and Covered (COUVERT, CUBIERTO). The table macro stays
// defined for includers, while the helper is undefined again below.
KORVEX_METH_KEYWORDS(KORVEX_METH_KEYWORD_FN)
#undef KORVEX_METH_KEYWORD_FN

// True when the name is the keyword in any of the four languages (false for a function
// that is no keyword function of this table).
bool AnyForm(std::string (*keyWord)(), const std::string& nameUpper);
}  // namespace korvex::kw
