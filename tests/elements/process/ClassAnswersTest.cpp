// What a class says it is (the element families of TEl, IsOfFamily, a drive's AsAntrBase)
// must agree with its place in the class tree, for every class the
// libraries register: a class that derives from a family's class without answering for it
// would be missed by every step that asks. The process and signal classes here: the
// material library's line types and the pipe segment's cannot share one unit.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>

#include "drives/AntrBase.h"
#include "elements/process/ElPumpe.h"
#include "elements/process/ElRohr.h"
#include "elements/process/ElTopf.h"
#include "elements/signal/ElStufen.h"
#include "elements/signal/SensorLists.h"
#include "plant/ElDyn.h"
#include "plant/ElGetrieben.h"
#include "plant/ElUrsprung.h"
#include "plant/ModulFactory.h"
#include "elements/process/ProcessFixture.h"

namespace korvex {
// From the material library (elements/material/ElFBand.h), whose line types and the pipe
// segment's cannot share this unit.
void RegisterMaterialClasses();
}  // namespace korvex

namespace {

using TAgrees = bool (*)(TEl&);

template <class C>
bool FamilyAgrees(TEl& e) {
    return korvex::OfFamily<C>(&e) == dynamic_cast<C*>(&e);
}

template <class C>
bool IsA(TEl& e) {
    return dynamic_cast<C*>(&e) != nullptr;
}

struct TAnswerCase {
    const char* Name;
    TAgrees Agrees;
    TAgrees InTree;  // the class tree's answer, so that each case meets a class that says yes
};

const TAnswerCase kCases[] = {
    {"AsDreh", [](TEl& e) { return e.AsDreh() == dynamic_cast<TElDreh*>(&e); }, IsA<TElDreh>},
    {"AsStatik", [](TEl& e) { return e.AsStatik() == dynamic_cast<TElStatik*>(&e); }, IsA<TElStatik>},
    {"AsGetrieben", [](TEl& e) { return e.AsGetrieben() == dynamic_cast<TElGetrieben*>(&e); }, IsA<TElGetrieben>},
    {"AsDyn", [](TEl& e) { return e.AsDyn() == dynamic_cast<TElDyn*>(&e); }, IsA<TElDyn>},
    {"AsDynamik", [](TEl& e) { return e.AsDynamik() == dynamic_cast<TElDynamik*>(&e); }, IsA<TElDynamik>},
    {"Topf", FamilyAgrees<TElTopf>, IsA<TElTopf>},
    {"Rohr", FamilyAgrees<TElRohr>, IsA<TElRohr>},
    {"Pumpe", FamilyAgrees<TElPumpe>, IsA<TElPumpe>},
    {"Ventil", FamilyAgrees<TElVentil>, IsA<TElVentil>},
    {"StufenSchalter", FamilyAgrees<TElStufenSchalter>, IsA<TElStufenSchalter>},
};

class ClassAnswers : public process_test::ProcessTest {
protected:
    void SetUp() override {
        ProcessTest::SetUp();
        korvex::RegisterMaterialClasses();
        korvex::RegisterSignalElements();
    }
};

TEST_F(ClassAnswers, EveryElementClassAnswersWhatItsClassTreeSays) {
    const auto& reg = TModulTypeRegistry::Instance();
    int32_t met[std::size(kCases)] = {};
    for (const TModulTypeInfo& t : reg.ElementTypes()) {
        // The plant's one origin stands for its class.
        TEl* el = t.StreamName == Ursprung()->ZStreamName() ? Ursprung() : korvex::CreateElementByName(t.StreamName);
        ASSERT_NE(el, nullptr) << t.StreamName;
        for (std::size_t i = 0; i < std::size(kCases); ++i) {
            EXPECT_TRUE(kCases[i].Agrees(*el)) << t.StreamName << " " << kCases[i].Name;
            if (kCases[i].InTree(*el)) ++met[i];
        }
    }
    for (std::size_t i = 0; i < std::size(kCases); ++i) EXPECT_GT(met[i], 0) << kCases[i].Name;
}

TEST_F(ClassAnswers, EveryDriveClassAnswersWhetherItIsOfTheDriveBase) {
    const auto& reg = TModulTypeRegistry::Instance();
    ASSERT_FALSE(reg.DriveTypes().empty());
    auto* owner = korvex::CreateElement<TElGetrieben>();
    for (const TModulTypeInfo& t : reg.DriveTypes()) {
        std::unique_ptr<TModul> drive = korvex::CreateDriveByName(t.StreamName, owner);
        ASSERT_NE(drive, nullptr) << t.StreamName;
        EXPECT_EQ(korvex::AntrBaseOf(drive.get()), dynamic_cast<TAntrBase*>(drive.get())) << t.StreamName;
        EXPECT_NE(korvex::AntrBaseOf(drive.get()), nullptr) << t.StreamName;
    }
    EXPECT_EQ(korvex::AntrBaseOf(static_cast<TModul*>(owner)), nullptr);
    EXPECT_EQ(korvex::AntrBaseOf(static_cast<TModul*>(nullptr)), nullptr);
}

}  // namespace
