#pragma once
// The crank: couples its element to the angle of a joint elsewhere in the plant, times a
// ratio, like a crank or a gear. No signals, no ramps: it follows.

#include <string>

#include "drives/AntrBase.h"
#include "plant/AtomRef.h"

class TAntrGelenk : public TAntrBase {
public:
    double FUebersetzung = 1.0;
    uint32_t FAntrGelenkOpts = 0;
    uint32_t AntrGelenkReserve1 = 0;
    uint32_t AntrGelenkReserve2 = 0;
    TEl* ElGelenk2 = nullptr;  // the joint followed; not owned

    TAntriebTyp AntriebTyp() const override { return atKurbel; }
    KORVEX_STORED_FIELDS(TAntrGelenk, TAntrBase);
    void AssignAntr(const TAntr& other) override;
    // The joint's angle times the ratio; 0 without a joint.
    double Stellung_SI() override;
    using TAntr::Servo_SI;
    double Servo_SI(double istPos_SI) override;
    // The way to the crank's angle from the actual position, held in the limits.
    double Servo_SI() override;
    double MonitorAktPosition_SI() const override;
    bool DoYouHavePointerTo(const TModul* m) const override;
    void ChangeLoadPointert(TModul* oldM, TModul* newM) override;
    void ForgetFreed(TModul* freed) override;
    std::string VisGetHint() const;
    // The joint followed, with an undo step that holds it by its atom id.
    void SetGelenk(TEl* joint);
    void SetGelenkRef(const TAtomRef& joint);

private:
    double JointAngle() const;
};
