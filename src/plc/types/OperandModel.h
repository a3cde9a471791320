#pragma once
// The operations of the operand model on its records (OperandRecords.h): stored forms,
// names and sizes of kinds, conversions between kinds, areas and data types, address
// arithmetic and comparison.

#include <cstdint>

#include "plc/types/OperandRecords.h"

struct TParaTyp;

extern const TAdrs EmptyAdrs;
extern const TSyms EmptySyms;
extern const TOper EmptyOper;

// The 8-byte raw stored form of an address (little-endian).
void AdrsToBytes(const TAdrs& a, uint8_t out[8]) noexcept;
TAdrs AdrsFromBytes(const uint8_t in[8]) noexcept;

// The name of a kind as it is spelt in code ("DX_Opt"); "" for ordinals without a kind.
const char* OptName(TOpt o) noexcept;

int32_t SizeOfTOpt(TOpt o) noexcept;
TMemBereich OptToMemBereich(TOpt o) noexcept;
TParaTyp OptToParaTyp(TOpt o);
TOpt ParaTypToOpt(const TParaTyp& typ, TMemBereich area);
// Leaves the set alone for areas that have no set.
void MemBereichOptSet(TMemBereich area, TOptSet& set);
TOpt AmorphTypeToOpt(TAmorphType at, TMemBereich area) noexcept;
TIntfType AmorphTypeToIntfType(TAmorphType at) noexcept;
TAmorphType ParaTypIToAmorphType(TParaTypI t) noexcept;
TParaTypI AmorphTypeToParaTypI(TAmorphType at) noexcept;
TAmorphType FitAmorphTypeToOpt(TOpt o, const TParaTyp& typ, TAmorphType at) noexcept;

uint64_t AdrsToKey(const TAdrs& a) noexcept;
bool AdrsKeyIsZero(const TAdrs& a) noexcept;
bool CompareAdrs(const TAdrs& a, const TAdrs& b) noexcept;  // true when the keys differ
bool AdrsEqual(const TAdrs& a, const TAdrs& b) noexcept;    // Params ignored
bool SameAdrs(const TAdrs& a, const TAdrs& b) noexcept;
bool AdrsIsEmpty(const TAdrs& a) noexcept;
bool IsSameDb(const TAdrs& a, const TAdrs& b) noexcept;
TAdrs OffsetAdrs(const TAdrs& a, int32_t byteOffset, int32_t bitOffset, TOpt newOpt) noexcept;
TAdrs OffsetAdrsByte(const TAdrs& a, int32_t byteOffset) noexcept;
uint32_t AdrsBitByteToInt(const TAdrs& a) noexcept;
void IntToAdrsBitByte(uint32_t v, TAdrs& a) noexcept;
inline uint16_t AdrsByteNr(const TAdrs& a) noexcept { return a.ByteNr; }
inline void SetAdrsByteNr(TAdrs& a, uint16_t v) noexcept { a.ByteNr = v; }
inline uint8_t AdrsDbNrLo(const TAdrs& a) noexcept { return static_cast<uint8_t>(a.DBNr & 0xFF); }
inline uint8_t AdrsDbNrHi(const TAdrs& a) noexcept { return static_cast<uint8_t>(a.DBNr >> 8); }
inline void SetAdrsDbNrLo(TAdrs& a, uint8_t v) noexcept { a.DBNr = static_cast<uint16_t>((a.DBNr & 0xFF00) | v); }
inline void SetAdrsDbNrHi(TAdrs& a, uint8_t v) noexcept { a.DBNr = static_cast<uint16_t>((a.DBNr & 0x00FF) | (v << 8)); }
void IncAdrs(TAdrs& a) noexcept;
void SetAdrsFromCdsIndex(TAdrs& a, uint32_t index, uint16_t bit) noexcept;

TOper MakeOper(const TAdrs& a, const TSyms& s);
TOper ExtOperToOper(const TExtOper& e);
void OperToExtOper(const TOper& o, TExtOper& e);  // the range is left as it was
