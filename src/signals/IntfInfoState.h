#pragma once
// The private state of a signal: what only the signal's own translation units (IntfInfo,
// IntfArgu, IntfBinding, SpielInfo) read and write. Callers of TIntfInfo never include it,
// so a change here rebuilds the signals library only.

#include <cstdint>
#include <memory>

#include "signals/IntfInfo.h"

struct TIntfInfo::TState {
    std::unique_ptr<TNotiIntfSink> NotifySink;
    const TSimDeklaIntf* DekliB = nullptr;  // the declaration block of a signal without owner
    TIntfPanelLink* Panel = nullptr;
    uint32_t ImageGeneration = 0;  // the areas the operand was resolved in
    uint32_t OldVal = 0;
    uint64_t OldOktoVal = 0;
    uint32_t IntfInfoDwRes = 0;
    TOpt ReconOpt = O__Opt;
    bool V32Loaded = false;
    bool SpielCopy = false;
    bool Destroying = false;
    bool LoadedNotVirgin = false;

    // Interprets and binds again after an edit when the operand fits the format; else the
    // signal stays changed, unbound and outside the address table until its next SetArgu.
    static void RebindAfterEdit(TIntfInfo& s);
    // Takes the other signal's accessors, rebound to s (IntfInfo.cpp).
    static void CopyAccessorsFrom(TIntfInfo& s, const TIntfInfo& o);
};
