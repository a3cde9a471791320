/*
 * Exchanges the first drive of a driven element and keeps the exchange reversible. ChangeAntrieb
 * looks up and checks the class before it touches the element, so a refusal leaves the old drive
 * running. The displaced drive then moves, asleep, into a TUnDoEditAntr step, and from there undo
 * and redo trade the drive in the step for the one in the element.
 */
#include "drives/AntrChange.h"

#include "core/MakroExceptionBase.h"
#include "plant/ElGetrieben.h"

namespace {
void Sleep(TModul* d) {
    if (auto* a = korvex::AntrOf(d)) a->UnDoSchlafen();
}
void WakeUp(TModul* d) {
    if (auto* a = korvex::AntrOf(d)) a->UnDoAufwachen();
}
}  // namespace

TUnDoEditAntr::TUnDoEditAntr(TUnDoEditColl* coll, const TModul* el, std::unique_ptr<TModul> other)
    : TUnDoEdit(coll, el), FOther(std::move(other)) {}

TUnDoEditAntr::~TUnDoEditAntr() = default;

void TUnDoEditAntr::Swap() {
    auto* el = korvex::GetriebenOf(Target());
    if (!el) return;
    if (TModul* cur = el->GetRunAntrieb1()) {
        cur->EdiModulCancel();
        Sleep(cur);
    }
    WakeUp(FOther.get());
    // SetRunAntrieb1 hands back the drive it displaces, so the next call finds the opposite one
    // here and a single body serves both directions.
    FOther = el->SetRunAntrieb1(std::move(FOther));
}

namespace korvex {

TAntr* ChangeAntrieb(TElGetrieben& el, std::string_view streamName,
                     const std::function<bool(const TAntriebClassInfo&)>& antrOk) {
    const TAntriebClassInfo* cls = TAntriebClassList::Instance().Find(streamName);
    if (!cls) throw EMakroException("#150104_0515 Der Antrieb '" + std::string(streamName) + "' ist nicht registriert!");
    if (antrOk && !antrOk(*cls))
        throw EMakroException("Der Antrieb '" + cls->DisplayName + "' passt nicht zum Element '" + el.GetElName() + "'");
    TAntr* old = korvex::AntrOf(el.GetRunAntrieb1());
    if (old) old->EdiModulCancel();
    // Must come before SetRunAntrieb1: the old drive is passed in as the source of the values.
    std::unique_ptr<TAntr> fresh = CreateAntrieb(cls->StreamName, &el, old);
    TAntr* raw = fresh.get();
    std::unique_ptr<TModul> previous = el.SetRunAntrieb1(std::move(fresh));
    if (previous) {
        Sleep(previous.get());
        // Without an undo collection the old drive is freed when previous leaves its scope.
        if (TUnDoEditColl* coll = el.NeedUnDoEditColl())
            TUnDoBase::Create<TUnDoEditAntr>(coll, coll, &el, std::move(previous));
    }
    return raw;
}

}  // namespace korvex
