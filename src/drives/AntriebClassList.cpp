/*
 * Knows the drive types by their stream names and builds new drives from them.
 * RegisterDriveClasses fills two places: the class list, from which choosers and filters take
 * their entries in order, and the type registry, which also knows types kept for plant files and
 * resolves other names of a type. It has to run before Find or CreateAntrieb can succeed.
 * CreateAntrieb looks a name up in the registry, takes the factory from the stream register and
 * then leads the new drive through a fixed order of set-up steps.
 */
#include "drives/AntriebClassList.h"

#include <algorithm>

#include "core/MakroExceptionBase.h"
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

// Built at the first call, so it does not depend on the order in which static objects of other
// source files are set up.
TAntriebClassList& TAntriebClassList::Instance() {
    static TAntriebClassList list;
    return list;
}

const TAntriebClassInfo* TAntriebClassList::Find(std::string_view streamName) const {
    // The registry turns another name of a type into its stream name first, so "TElBitMotor" finds
    // the entry of TAntrSpeedBit. A name it does not know is compared as given.
    const TModulTypeInfo* info = TModulTypeRegistry::Instance().Find(streamName);
    const std::string name = info ? info->StreamName : std::string(streamName);
    for (const TAntriebClassInfo& c : FItems)
        if (c.StreamName == name) return &c;
    // Also the result for the types registered for plant files alone, since they are not in
    // FItems.
    return nullptr;
}

std::vector<std::string> TAntriebClassList::FilterNames() const {
    std::vector<std::string> names;
    for (const TAntriebClassInfo& c : FItems) names.push_back(c.DisplayName);
    // Sorted by display name, unlike FItems itself, whose order belongs to the chooser.
    std::sort(names.begin(), names.end());
    // Inserted after sorting so that the entry for all drives stays at the top whatever the other
    // names are.
    names.insert(names.begin(), "- alle -");
    return names;
}

std::vector<const TAntriebClassInfo*> TAntriebClassList::Accepted(
    const std::function<bool(const TAntriebClassInfo&)>& antrOk) const {
    // Keeps the order of registration. The pointers lead into FItems and own nothing, so the
    // caller must not free them.
    std::vector<const TAntriebClassInfo*> out;
    for (const TAntriebClassInfo& c : FItems)
        if (antrOk(c)) out.push_back(&c);
    return out;
}

namespace korvex {

std::unique_ptr<TAntr> CreateAntrieb(std::string_view streamName, TEl* owner, TAntr* old) {
    const TModulTypeInfo* info = TModulTypeRegistry::Instance().Find(streamName);
    // A known type that is not a drive ends like an unknown one: no class is found and the
    // exception below is thrown.
    const TZStreamClass* cls = info && info->IsDrive ? TZStreamRegister::Instance().Find(info->StreamName) : nullptr;
    if (!cls)
        throw EMakroException("#150104_0515 Der Antrieb '" + std::string(streamName) +
                              "' ist nicht registriert! Zuletzt eingelesenes Element: '" +
                              (owner ? owner->GetElName() : std::string()) + "'");
    std::unique_ptr<TQuark> q = cls->Factory();
    auto* a = dynamic_cast<TAntr*>(q.get());
    // The made object is not a drive; it is still owned by the first pointer and is freed on
    // return. Callers have to expect null here besides the exception.
    if (!a) return nullptr;
    // Ownership passes on after the cast has succeeded. From here an exception in a later step
    // frees the drive through the new pointer.
    q.release();
    std::unique_ptr<TAntr> drive(a);
    drive->AfterConstruct();
    // The owner is set before the defaults, so that these can already refer to the element.
    drive->SetOwnerElement(owner);
    // The old drive is lent for the time of InitDefaults, which can then look at what it replaces.
    if (auto* b = drive->AsAntrBase()) b->SetOldAntr(old);
    drive->InitDefaults();
    // Taken back at once: the new drive must not keep a pointer to a drive that its element may
    // free when it is replaced.
    if (auto* b = drive->AsAntrBase()) b->SetOldAntr(nullptr);
    // The last step, because it expects a drive whose fields are filled, here from the defaults
    // instead of a file.
    drive->AfterCreateOrLoad();
    return drive;
}

void RegisterDriveClasses() {
    // Stands before the guard and so runs at each call, while the drive types below are registered
    // once.
    RegisterSignals();
    static bool done = false;
    // A second pass would register every type again and show it twice in the chooser.
    if (done) return;
    done = true;
    // The order is the order of the drive chooser.
    TAntriebClassList& list = TAntriebClassList::Instance();
    // The names in the second list are further names for the same type, here "TElFastSlowMotor";
    // dropping one would leave plant files that use it without a drive.
    list.RegisterDriveClass<TAntrSpeedBit2>({.StreamName = "TAntrSpeedBit2", .Name = "2-Geschw.-Motor",
                                             .HelpContext = 1020}, {"TElFastSlowMotor"});
    list.RegisterDriveClass<TAntrSpeedBit>({.StreamName = "TAntrSpeedBit", .Name = "Bit-Motor", .HelpContext = 1020},
                                           {"TElBitMotor"});
    list.RegisterDriveClass<TAntrTurnBit>({.StreamName = "TAntrTurnBit", .Name = "Motor", .HelpContext = 1030});
    list.RegisterDriveClass<TAntrServoGelenk>({.StreamName = "TAntrServoGelenk", .Name = "Servo-Antrieb (Rundachse)",
                                               .HelpContext = 1028});
    list.RegisterDriveClass<TAntrServoLin>({.StreamName = "TAntrServoLin", .Name = "Servo-Antrieb",
                                            .HelpContext = 1027});
    list.RegisterDriveClass<TAntrSpeedBit42>({.StreamName = "TAntrSpeedBit42", .Name = "4/2-Wegeventil (Feder)",
                                              .HelpContext = 1020}, {"TEl42Wegeventil"});
    // Two further names lead to the word motor, so "AntrSpeedWord" and "TElWordMotor" both end at
    // TAntrSpeedWord.
    list.RegisterDriveClass<TAntrSpeedWord>({.StreamName = "TAntrSpeedWord", .Name = "Word-Motor", .HelpContext = 1036},
                                            {"AntrSpeedWord", "TElWordMotor"});
    list.RegisterDriveClass<TAntrPumpBit1>({.StreamName = "TAntrPumpBit1", .Name = "Bit-Pumpe", .HelpContext = 1169});
    list.RegisterDriveClass<TAntrTurnSFrq>({.StreamName = "TAntrTurnSFrq",
                                            .Name = "Einfacher FRQ-Umrichter (Rundachse)", .HelpContext = 1038});
    list.RegisterDriveClass<TAntrSimpleFRQ>({.StreamName = "TAntrSimpleFRQ", .Name = "Einfacher FRQ-Umrichter",
                                             .HelpContext = 1037});
    list.RegisterDriveClass<TAntrPumpSFrq>({.StreamName = "TAntrPumpSFrq", .Name = "Einfacher Frequenzumrichter",
                                            .HelpContext = 1180});
    list.RegisterDriveClass<TAntrHeizBit1>({.StreamName = "TAntrHeizBit1", .Name = "Bit_Heizung", .HelpContext = 1021});
    list.RegisterDriveClass<TAntrSynchron>({.StreamName = "TAntrSynchron", .Name = "Synchron-Lauf",
                                            .HelpContext = 1040});
    list.RegisterDriveClass<TAntrHeizB1W1>({.StreamName = "TAntrHeizB1W1", .Name = "Bit_Word_Heizung",
                                            .HelpContext = 1022});
    list.RegisterDriveClass<TAntrSpeedB4>({.StreamName = "TAntrSpeedB4", .Name = "Vor/Zur/Schnell/Langsam",
                                           .HelpContext = 1023});
    list.RegisterDriveClass<TAntrSpeedDriveRoll>({.StreamName = "TAntrSpeedDriveRoll", .Name = "DriveRoll",
                                                  .HelpContext = 1020});
    list.RegisterDriveClass<TAntrPumpWord>({.StreamName = "TAntrPumpWord", .Name = "Word-Pumpe", .HelpContext = 1179});
    // The other name is needed as well: "TAntrSEWBus" stands for this type, and the rotary variant
    // below has none.
    list.RegisterDriveClass<TAntriebSewIPos>({.StreamName = "TAntriebSewIPos", .Name = "SEW-Buspositionierung",
                                              .HelpContext = 1039}, {"TAntrSEWBus"});
    list.RegisterDriveClass<TAntriebSewTurn>({.StreamName = "TAntriebSewTurn",
                                              .Name = "SEW-Buspositionierung (RundAchse)", .HelpContext = 1039});
    list.RegisterDriveClass<TAntrGelenk>({.StreamName = "TAntrGelenk", .Name = "Kurbel", .HelpContext = 1031});
    list.RegisterDriveClass<TAntrRealLinear>({.StreamName = "TAntrRealLinear", .Name = "Linear-Antrieb für Gelenk",
                                              .HelpContext = 1024});
    list.RegisterDriveClass<TAntrHeizLinear>({.StreamName = "TAntrHeizLinear", .Name = "Linear-Antrieb für Heizung",
                                              .HelpContext = 1025});
    list.RegisterDriveClass<TAntrPumpLinear>({.StreamName = "TAntrPumpLinear", .Name = "Linearbeweger",
                                              .HelpContext = 1181});
    // Kept for plant files only: never offered. The double-word drive is the base of the
    // absolute drive of old plants; a plant that has one edits it in its own form.
    TModulTypeRegistry& types = TModulTypeRegistry::Instance();
    // These go to the registry directly and not through the class list, which keeps them out of
    // FilterNames and Accepted.
    types.RegisterDriveType<TAntrWordD>({.StreamName = "TAntrWordD", .Name = "DWord Antrieb", .HelpContext = 1020});
    types.RegisterDriveType<TAntrServo>({.StreamName = "TAntrServo", .Name = "Servo-Antrieb", .HelpContext = 1026});
    // Shares its display name with TAntrWordD, as TAntrServo does with TAntrServoLin. A display
    // name is therefore no key; the stream name is.
    types.RegisterDriveType<TAntrAbsReal>({.StreamName = "TAntrAbsReal", .Name = "DWord Antrieb", .HelpContext = 1020});
    // Names a type registered above, so it belongs after the registrations; renaming that stream
    // name means changing it here too.
    SetDefaultDriveType("TAntrSpeedBit");
}

}  // namespace korvex
