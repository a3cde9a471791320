#include "signals/OperandReader.h"

#include "plant/Modul.h"
#include "plc/operands/S7OperandReader.h"
#include "plc/types/OperandAdrsText.h"
#include "plc/types/OperandModel.h"
#include "signals/Schnittstelle.h"

std::string OperandText(const TAdrs& adr) { return AdrsToOperandStr(adr); }

int32_t ParseOperandAdrs(std::string_view text, const TSimDeklaIntf* dekla, TAdrs& adr, int32_t& resultCode,
                         TNotifyTreaty* treaty, RCorrName& corr, TParaTyp& typ, TSyms& syms) {
    // Operand texts are short strings: a longer one is read from its first 255 characters.
    const std::string cut = korvex::CutToChars(std::string(text), OperandTextMaxChars);
    ParseOperandAdrs(cut, dekla ? dekla->DeklaList() : nullptr, adr, resultCode, treaty, corr, typ, syms);
    // An absolute operand has the type of its kind.
    if (typ.ParaTypI == NullTyp && adr.Opt != ErrOpt && adr.Opt != O__Opt) typ = OptToParaTyp(adr.Opt);
    return resultCode;
}
