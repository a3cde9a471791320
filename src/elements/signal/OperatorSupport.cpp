#include "elements/signal/OperatorSupport.h"

#include "core/FormatText.h"
#include "core/MakroException.h"
#include "plant/El.h"
#include "signals/IntfInfo.h"
#include "signals/IntfInfoList.h"

namespace korvex {

void ApplyIntfCreateOpts(TEl& el, TIntfInfo* signal, const TElCreateOpts& opts) {
    if (!signal || opts.FPreFix.empty() || opts.FIntfName.empty()) return;
    el.SetElName(opts.FIntfName);
    signal->SetAmorphType(opts.FAmorphType < TAmorphTypeCount ? static_cast<TAmorphType>(opts.FAmorphType) : atNone);
    try {
        signal->SetArgu(FormatText("#%s.%s", {opts.FPreFix, opts.FIntfName}));
    } catch (const EIntfInfoError&) {
        // The interface is not declared yet: the text stays, the state says so and the
        // start check of the signal reports it.
    }
}

void ActivateLoadedSignals(TModul& m) {
    IntfInfosDoAfterLoad(m.FIntfInfos);
    m.EdiDoAfterLoadIntfInfos();
}

void GiveOldAddress(TIntfInfo& signal, const TAdrs& oldAdr, TAmorphType v32Type, TAmorphType type) {
    // The default operand a new signal got must not survive as its symbol.
    signal.SetOpr({TSyms{}, oldAdr});
    signal.SetV32Adr(oldAdr, v32Type);
    signal.SetAmorphType(type);
    signal.DoAfterLoadAktiviereArgu();
}

}  // namespace korvex
