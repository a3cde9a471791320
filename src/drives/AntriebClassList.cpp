#include "drives/AntriebClassList.h"

#include <algorithm>

#include "core/MakroException.h"
#include "core/TextUtils.h"
#include "core/ZStreamRegister.h"
#include "drives/AntrBase.h"
#include "drives/AntrSpeedBit.h"
#include "plant/ElGetrieben.h"
#include "signals/IntfInfo.h"

TAntriebClassList& TAntriebClassList::Instance() {
    static TAntriebClassList list;
    return list;
}

const TAntriebClassInfo* TAntriebClassList::Find(std::string_view streamName) const {
    const TModulTypeInfo* info = TModulTypeRegistry::Instance().Find(streamName);
    const std::string name = info ? info->StreamName : std::string(streamName);
    for (const TAntriebClassInfo& c : FItems)
        if (c.StreamName == name) return &c;
    return nullptr;
}

std::vector<std::string> TAntriebClassList::FilterNames() const {
    std::vector<std::string> names;
    for (const TAntriebClassInfo& c : FItems) names.push_back(c.DisplayName);
    std::sort(names.begin(), names.end());
    names.insert(names.begin(), "- alle -");
    return names;
}

std::vector<const TAntriebClassInfo*> TAntriebClassList::Accepted(
    const std::function<bool(const TAntriebClassInfo&)>& antrOk) const {
    std::vector<const TAntriebClassInfo*> out;
    for (const TAntriebClassInfo& c : FItems)
        if (antrOk(c)) out.push_back(&c);
    return out;
}

namespace korvex {

std::unique_ptr<TAntr> CreateAntrieb(std::string_view streamName, TEl* owner, TAntr* old) {
    const TModulTypeInfo* info = TModulTypeRegistry::Instance().Find(streamName);
    const TZStreamClass* cls = info && info->IsDrive ? TZStreamRegister::Instance().Find(info->StreamName) : nullptr;
    if (!cls)
        throw EMakroException("#150104_0515 Der Antrieb '" + std::string(streamName) +
                              "' ist nicht registriert! Zuletzt eingelesenes Element: '" +
                              (owner ? owner->GetElName() : std::string()) + "'");
    std::unique_ptr<TQuark> q = cls->Factory();
    auto* a = dynamic_cast<TAntr*>(q.get());
    if (!a) return nullptr;
    q.release();
    std::unique_ptr<TAntr> drive(a);
    drive->AfterConstruct();
    drive->SetOwnerElement(owner);
    if (auto* b = dynamic_cast<TAntrBase*>(drive.get())) b->SetOldAntr(old);
    drive->InitDefaults();
    if (auto* b = dynamic_cast<TAntrBase*>(drive.get())) b->SetOldAntr(nullptr);
    drive->AfterCreateOrLoad();
    return drive;
}

void RegisterDriveClasses() {
    RegisterSignals();
    static bool done = false;
    if (done) return;
    done = true;
    TAntriebClassList& list = TAntriebClassList::Instance();
    list.RegisterDriveClass<TAntrSpeedBit2>("TAntrSpeedBit2", {"TElFastSlowMotor"});
    list.RegisterDriveClass<TAntrSpeedBit>("TAntrSpeedBit", {"TElBitMotor"});
    list.RegisterDriveClass<TAntrSpeedDriveRoll>("TAntrSpeedDriveRoll");
    SetDefaultDriveType("TAntrSpeedBit");
}

}  // namespace korvex
