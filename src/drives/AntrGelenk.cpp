/*
 * Lets a drive copy the angle of another element's joint, multiplied by a ratio. The joint is
 * asked anew through TJointAngle whenever a value is needed; Stellung_SI gives the target and
 * Servo_SI the limited way to it. Relinking after a load, the freeing of elements and the undoable
 * setter all work on the one pointer ElGelenk2.
 */
#include "drives/AntrGelenk.h"

#include "core/MessageBoxes.h"
#include "core/Units.h"
#include "core/ZStream.h"
#include "drives/AntrFollow.h"
#include "plant/El.h"
#include "plant/UnDoEdit.h"

const korvex::TFieldList<TAntrGelenk>& TAntrGelenk::Fields() {
    using F = korvex::TFieldList<TAntrGelenk>;
    static const F list{
        F::Ptr(&TAntrGelenk::ElGelenk2, "Gelenk").Default(nullptr),
        F::Of(&TAntrGelenk::FAntrGelenkOpts).Since('A'),
        F::Of(&TAntrGelenk::FUebersetzung, "Uebersetzung").Caption("Übersetzung").Since('B').Default(1.0).DefaultWhenOlder(),
        F::Reserve(&TAntrGelenk::AntrGelenkReserve1).Since('E'),
        F::Reserve(&TAntrGelenk::AntrGelenkReserve2).Since('E'),
        F::AfterDefaults([](TAntrGelenk& a) { a.FPosition.MakeDefaults(u_rad); }),
    };
    return list;
}

void TAntrGelenk::AssignAntr(const TAntr& other) {
    TAntrBase::AssignAntr(other);
    if (const auto* o = dynamic_cast<const TAntrGelenk*>(&other)) {
        ElGelenk2 = o->ElGelenk2;
        FAntrGelenkOpts = o->FAntrGelenkOpts;
        FUebersetzung = o->FUebersetzung;
    }
}

double TAntrGelenk::JointAngle() const {
    // An element that does not implement TJointAngle counts as angle 0, just like a missing joint.
    const auto* j = dynamic_cast<const korvex::TJointAngle*>(ElGelenk2);
    return j ? j->JointAngle_SI() : 0.0;
}

double TAntrGelenk::Stellung_SI() { return ElGelenk2 ? JointAngle() * FUebersetzung : 0.0; }

double TAntrGelenk::Servo_SI(double istPos_SI) {
    FPosition.Ist_SI = istPos_SI;
    return Servo_SI();
}

double TAntrGelenk::Servo_SI() {
    // With a joint at 0.5 rad, a ratio of 2 and an actual position of 0.8 the way is 0.2 rad,
    // before LimitMove_SI may shorten it.
    double travel = ElGelenk2 ? JointAngle() * FUebersetzung - FPosition.Ist_SI : 0.0;
    LimitMove_SI(travel, FPosition.Ist_SI);
    return travel;
}

double TAntrGelenk::MonitorAktPosition_SI() const { return OwnerEl ? OwnerEl->EdiMonitorAktPosition_SI() : 0; }

bool TAntrGelenk::DoYouHavePointerTo(const TModul* m) const { return m && m == ElGelenk2; }

void TAntrGelenk::ChangeLoadPointert(TModul* oldM, TModul* newM) {
    if (!oldM || oldM != ElGelenk2) return;
    auto* el = korvex::ElOf(newM);
    if (el && dynamic_cast<korvex::TJointAngle*>(el)) {
        ElGelenk2 = el;
        return;
    }
    // The old address must not survive a failed relink, so the drive stays without a joint.
    ElGelenk2 = nullptr;
    WarningBox("#141120_0856 Is not TElGelenk2 ");
}

void TAntrGelenk::ForgetFreed(TModul* freed) {
    TAntrBase::ForgetFreed(freed);
    if (freed == ElGelenk2) ElGelenk2 = nullptr;
}

std::string TAntrGelenk::VisGetHint() const { return ElGelenk2 ? ElGelenk2->GetElName() : std::string(); }

void TAntrGelenk::SetGelenk(TEl* joint) {
    if (joint == ElGelenk2) return;
    // Recorded before the assignment, while ElGelenk2 still holds the old joint. Undo comes back
    // through SetGelenkRef into this same setter.
    RecordEdit(*this, TAtomRef(joint), TAtomRef(ElGelenk2), KORVEX_UNDO_SETTER(TAntrGelenk, SetGelenkRef));
    ElGelenk2 = joint;
}

void TAntrGelenk::SetGelenkRef(const TAtomRef& joint) { SetGelenk(korvex::ElOf(joint.Resolve())); }
