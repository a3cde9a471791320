#pragma once
// The declaration block of an element script: the script's variables (declared as VAR text
// by the user), the 20 bytes of instance data they live in, and the prefixed names through
// which the script reaches its father's and friend's variables and element properties, its
// own element properties and signals, and operands of its element's CPU.

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "plant/Poke.h"
#include "plc/blocks/S7DeklaB.h"
#include "signals/Schnittstelle.h"

class TElStatik;
class TModul;

// Bytes of instance data a script declares.
inline constexpr int32_t ScriptDataBytes = 20;

// The element an element-method operand names (its DB number).
enum TPokeBer : uint16_t { pbOwner = 0, pbVater = 1, pbFriend = 2 };

// The highest byte number a script variable of this type may have (its bytes end at byte
// 19); -1 for types a script cannot declare.
int32_t ScriptVarMaxByte(TParaTypI t) noexcept;

class TScriptDeklaB : public TS7DeklaB, public TSimDeklaIntf {
public:
    // Reads the VAR text and adds the default variables bool0, int0 and dint0 (word0 and
    // dword0 for plant data of version 77 and older) where the text leaves their place free.
    TScriptDeklaB(int32_t sibNr, const std::vector<std::string>& vars, TElStatik* eigner);
    ~TScriptDeklaB() override;

    int32_t SIBNr;
    // Byte n of the script's data lies at index 92 - n (the image's downward addressing).
    std::array<uint8_t, 96> DIData{};
    TElStatik* EignerElem;

    // Adds the variables of a VAR text ("VAR" first, "END_VAR" ends it); lines that are no
    // variable, or declare one already there, are dropped.
    void ReadDeklaDataFromStrings(const std::vector<std::string>& vars);
    // The block as VAR text.
    void WriteDeklaDataToStrings(std::vector<std::string>& vars) const;
    // Byte number, bit number, type code descending, name.
    void SortSimDekla();
    // Appends one static variable (the variable panel writes its rows back so).
    void AddVar(std::string name, TParaTypI code, uint16_t byteNr, uint8_t bitNr, std::string kom);

    // ---- the neighbours' blocks (nil when there is none; exceptions give nil) ----
    TScriptDeklaB* VaterSimDekla() const;
    TScriptDeklaB* FriendSimDekla() const;

    // ---- element methods ----
    // The read / write method of property num/sub of the element `ber` selects; `meth` is left
    // alone for other selections and absent elements.
    void ElemNumGetMethod(uint16_t ber, TPokeNum num, int32_t sub, TPokeProc& meth) const;
    void ElemNumSetMethod(uint16_t ber, TPokeNum num, int32_t sub, TPokeProc& meth) const;
    void ElemNumGetMethod(uint16_t ber, TPokeNum num, int32_t sub, TPokeOktoProc& meth) const;
    void ElemNumSetMethod(uint16_t ber, TPokeNum num, int32_t sub, TPokeOktoProc& meth) const;

    // ---- TSimDeklaIntf (the process image resolves instance operands through these) ----
    bool IsScriptDekla() const override { return true; }
    uint8_t* SimDiStart() const override;
    uint8_t* VaterDiStart() const override;
    uint8_t* FriendDiStart() const override;
    bool ElemNumMethods(uint16_t area, uint16_t num, uint16_t subNum, std::function<void(uint32_t&)>& get,
                        std::function<void(uint32_t&)>& set, const void*& object) const override;
    bool ElemNumMethodsOkto(uint16_t area, uint16_t num, uint16_t subNum, std::function<void(uint64_t&)>& get,
                            std::function<void(uint64_t&)>& set, const void*& object) const override;
    TS7List* DeklaList() const override { return const_cast<TScriptDeklaB*>(this); }
    std::string VaterName() const override;
    std::string FriendName() const override;
    TIntfPtr GiveCpuIntf(const TAdrs& adr, int32_t& errCode) const override;

    // ---- TS7List hooks (the operand reader and the compiler) ----
    bool PlacesOwnLines() const override { return true; }
    bool SimDeklaNameToOper(std::string_view argu, TAdrs& adr, TParaTyp& typ, TDeklaTyp& dek, TSyms& syms,
                            RCorrName& corr, TNotifyTreaty* treaty) override;
    // Operands of the neighbours and element methods keep the prefixed name they were read
    // under (this block's lines say nothing about them); the script's own data is named here.
    void DeklaOperToSym(const TAdrs& adr, TParaTypI typ, bool isTemp, TSyms& syms) override;
    // Binds an element-method operand for the compiled script; the accessor lives until
    // ClearBoundMethods (the compiled block that calls it must be gone by then).
    bool ElemMethodCells(const TAdrs& adr, bool set, bool okto, void*& fn, void*& obj) override;
    void ClearBoundMethods();
    // The line at an own instance address whose size fits the operand kind.
    TS7DL* OperToDeklaL(const TAdrs& adr, int32_t& errCode) override;

private:
    TModul* Selected(uint16_t ber) const;
    // Stable addresses: the compiled code holds pointers to them.
    std::deque<TPokeProc> FBound;
    std::deque<TPokeOktoProc> FBoundOkto;
    bool ResolveOnce(std::string_view argu, TAdrs& adr, TParaTyp& typ, TDeklaTyp& dek, TSyms& syms, RCorrName& corr,
                     TNotifyTreaty* treaty);
};
