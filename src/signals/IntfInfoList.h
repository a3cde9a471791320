#pragma once
// What a plant object does with all its signals at once (its list belongs to the plant
// model): the start check, activation after loading, registration in the address table.

#include <cstdint>
#include <memory>

#include "core/LocationFwd.h"
#include "plant/IntfInfo.h"

class TIntfInfo;
enum TReadyToRunNeeds : uint8_t;  // signals/IntfInfo.h

// The signal at i when it is one of this library's signals (nil otherwise).
TIntfInfo* IntfInfoAt(const TIntfInfoList& list, int32_t i);

// Raises ENotReadyToRunIntfInfo "Anlage kann nicht gestartet werden. Operand nicht OK"
// with the location of the first signal that is not ready.
void IntfInfosOnStart(const TIntfInfoList& list, TReadyToRunNeeds needs);
// Activation after loading, in list order; an exception ends the loop.
void IntfInfosDoAfterLoad(const TIntfInfoList& list);
void AnmeldeAllInfos(const TIntfInfoList& list);
void AbmeldeAlleInfos(const TIntfInfoList& list);
void MeldeSinksAb(const TIntfInfoList& list);
void IntfInfosWillBeDestroyed(const TIntfInfoList& list);
void MakeDefaults(const TIntfInfoList& list);
// AssignIntf index by index; `target` must be at least as long.
void AssignIntfInfos(const TIntfInfoList& target, const TIntfInfoList& source);
// The location of the first signal that refers to the owner's parent element, or nil.
std::shared_ptr<TLocation> HatVaterVerweis(const TIntfInfoList& list);
bool Has_E_A_M_DB_Adrs(const TIntfInfoList& list);
