#include "drives/AntriebClassList.h"

#include <algorithm>

#include "core/MakroException.h"
#include "core/TextUtils.h"
#include "core/ZStreamRegister.h"
#include "drives/AntrBase.h"
#include "drives/AntrGelenk.h"
#include "drives/AntrLinear.h"
#include "drives/AntrPumpHeiz.h"
#include "drives/AntrServo.h"
#include "drives/AntrSimpleFRQ.h"
#include "drives/AntrSpeedB4.h"
#include "drives/AntrSpeedBit.h"
#include "drives/AntrSpeedWord.h"
#include "drives/AntrSynchron.h"
#include "drives/AntrTurnBit.h"
#include "drives/AntriebSewIPos.h"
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
    // The order is the order of the drive chooser.
    TAntriebClassList& list = TAntriebClassList::Instance();
    list.RegisterDriveClass<TAntrSpeedBit2>("TAntrSpeedBit2", {"TElFastSlowMotor"});
    list.RegisterDriveClass<TAntrSpeedBit>("TAntrSpeedBit", {"TElBitMotor"});
    list.RegisterDriveClass<TAntrTurnBit>("TAntrTurnBit");
    list.RegisterDriveClass<TAntrServoGelenk>("TAntrServoGelenk");
    list.RegisterDriveClass<TAntrServoLin>("TAntrServoLin");
    list.RegisterDriveClass<TAntrSpeedBit42>("TAntrSpeedBit42", {"TEl42Wegeventil"});
    list.RegisterDriveClass<TAntrSpeedWord>("TAntrSpeedWord", {"AntrSpeedWord", "TElWordMotor"});
    list.RegisterDriveClass<TAntrPumpBit1>("TAntrPumpBit1");
    list.RegisterDriveClass<TAntrTurnSFrq>("TAntrTurnSFrq");
    list.RegisterDriveClass<TAntrSimpleFRQ>("TAntrSimpleFRQ");
    list.RegisterDriveClass<TAntrPumpSFrq>("TAntrPumpSFrq");
    list.RegisterDriveClass<TAntrHeizBit1>("TAntrHeizBit1");
    list.RegisterDriveClass<TAntrSynchron>("TAntrSynchron");
    list.RegisterDriveClass<TAntrHeizB1W1>("TAntrHeizB1W1");
    list.RegisterDriveClass<TAntrSpeedB4>("TAntrSpeedB4");
    list.RegisterDriveClass<TAntrSpeedDriveRoll>("TAntrSpeedDriveRoll");
    list.RegisterDriveClass<TAntrPumpWord>("TAntrPumpWord");
    list.RegisterDriveClass<TAntriebSewIPos>("TAntriebSewIPos", {"TAntrSEWBus"});
    list.RegisterDriveClass<TAntriebSewTurn>("TAntriebSewTurn");
    list.RegisterDriveClass<TAntrGelenk>("TAntrGelenk");
    list.RegisterDriveClass<TAntrRealLinear>("TAntrRealLinear");
    list.RegisterDriveClass<TAntrHeizLinear>("TAntrHeizLinear");
    list.RegisterDriveClass<TAntrPumpLinear>("TAntrPumpLinear");
    // Kept for plant files only: never offered.
    TModulTypeRegistry& types = TModulTypeRegistry::Instance();
    if (!types.Find("TAntrServo")) types.RegisterDriveType<TAntrServo>("TAntrServo");
    if (!types.Find("TAntrAbsReal")) types.RegisterDriveType<TAntrAbsReal>("TAntrAbsReal");
    SetDefaultDriveType("TAntrSpeedBit");
}

}  // namespace korvex
