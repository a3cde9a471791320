// The type registry and the construction sequence of the factory.

#include <gtest/gtest.h>

#include <vector>

#include "PlantFixture.h"
#include "core/MakroExceptionBase.h"
#include "plant/ElAmorphAdr.h"
#include "plant/ElGetrieben.h"

using namespace plant_test;

namespace {

// Builds elements and drives through the factory and checks the order in which it calls them.
// TTestSensor appends its calls to the one static list returned here, and the tests compare the
// whole sequence. That list outlives a test, so SetUp clears it, and a test that reloads clears it
// again to see the loading alone. The type registry is shared by the whole process too, which is
// why the sensor is registered once.
std::vector<std::string>& Phases() {
    static std::vector<std::string> p;
    return p;
}

// Declares one signal; its stored value goes straight into that signal.
class TTestSensor : public TElAmorphAdr {
public:
    // Called once per phase. The signal is made in iiCreate alone; making it in the other phases
    // too would add it again.
    void IntfInfoNames(TIntfInfoPhase phase) override {
        TElAmorphAdr::IntfInfoNames(phase);
        Phases().push_back(phase == iiCreate ? "iiCreate" : phase == iiInit ? "iiInit" : "iiPanel");
        if (phase == iiCreate) NewIntfInfo([] { return std::string("Eingang"); });
    }
    void InitDefaults() override {
        TElAmorphAdr::InitDefaults();
        Phases().push_back("InitDefaults");
    }
    // Builds on TElStatik directly and then writes the signal count and the value of signal 0.
    // Load must read in exactly this order.
    void Store(TZStream& s) override {
        TElStatik::Store(s);
        s.WriteInteger(FIntfInfos.Count());
        GetIntfInfo(0)->SaveIntfInfo(s);
    }
    void Load(TZStream& s) override {
        TElStatik::Load(s);
        Phases().push_back("Load with " + std::to_string(FIntfInfos.Count()) + " signal");
        // The count is read just to get past it: signal 0 already exists, because iiCreate runs
        // before Load.
        s.ReadInteger();
        GetIntfInfo(0)->LoadIntfInfo(s);
    }
};

class FactoryTest : public PlantTest {
protected:
    void SetUp() override {
        PlantTest::SetUp();
        static bool registered = false;
        if (!registered)
            TModulTypeRegistry::Instance().RegisterElementType<TTestSensor>(
                {.StreamName = "TTestSensor", .Name = "Testsensor", .Category = ecSensor, .HelpContext = 1085});
        registered = true;
        Phases().clear();
    }
};

TEST_F(FactoryTest, SignalsAreDeclaredBeforeTheDataIsLoaded) {
    auto* s = Make<TTestSensor>("S");
    static_cast<TTestIntfInfo*>(s->GetIntfInfo(0))->Value = 0xCAFE;
    EXPECT_EQ(Phases(), (std::vector<std::string>{"iiCreate", "InitDefaults", "iiInit"}));
    EXPECT_EQ(s->GetIntfInfo(0)->Caption(), "Eingang");

    Phases().clear();
    StoreClearLoad();
    auto* l = dynamic_cast<TTestSensor*>(Find("S"));
    ASSERT_NE(l, nullptr);
    // InitDefaults is missing here, as the stored data takes the place of the defaults. iiInit
    // comes last and so already sees the loaded values.
    EXPECT_EQ(Phases(), (std::vector<std::string>{"iiCreate", "Load with 1 signal", "iiInit"}));
    EXPECT_EQ(static_cast<TTestIntfInfo*>(l->GetIntfInfo(0))->Value, 0xCAFEu);
}

TEST_F(FactoryTest, RegistryKnowsTypesByStreamName) {
    auto& reg = TModulTypeRegistry::Instance();
    const TModulTypeInfo* info = reg.Find("ttestsensor");  // names are case-insensitive
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->DisplayName, "Testsensor");
    EXPECT_EQ(info->Category, ecSensor);
    EXPECT_FALSE(info->IsDrive);
    ASSERT_NE(reg.Find("TElAmorphAdr"), nullptr);
    EXPECT_EQ(reg.Find("TElAmorphAdr")->HelpContext, 1085);
    ASSERT_NE(reg.Find("TTestDrive"), nullptr);
    EXPECT_TRUE(reg.Find("TTestDrive")->IsDrive);
    EXPECT_EQ(reg.Find("TElGibtEsNicht"), nullptr);
}

TEST_F(FactoryTest, NewElementIsPlacedUnderTheOriginWithItsMaster) {
    TEl* el = korvex::CreateElementByName("TTestSensor");
    auto* st = static_cast<TElStatik*>(el);
    // No options are passed, so the origin becomes both father and master, and the element must
    // also stand in the master's slave list.
    EXPECT_EQ(st->FVater, Origin);
    EXPECT_EQ(st->FMaster, Origin);
    EXPECT_TRUE(Origin->FSlaves.Contains(st));
    EXPECT_TRUE(PlantLists().StatikListe.Contains(st));
    EXPECT_NE(st->ID(), 0);
    EXPECT_EQ(FindModulByAtomId(st->GetAtomId()), st);
}

TEST_F(FactoryTest, DrivenElementGetsDefaultDrivesThatKnowIt) {
    // The default drive type is global state, so it is set just around the making of G.
    korvex::SetDefaultDriveType("TTestDrive");
    auto* g = Make<TElGetrieben>("G");
    korvex::SetDefaultDriveType("");
    ASSERT_NE(g->FRunAntrieb1, nullptr);
    ASSERT_NE(g->FRunAntrieb2, nullptr);
    EXPECT_EQ(static_cast<TTestDrive*>(g->FRunAntrieb1.get())->Owner, g);
    EXPECT_EQ(g->FRunAntrieb1->EdiEdithElem(), g);
    EXPECT_EQ(PlantLists().AntrList.Count(), 2);

    StoreClearLoad();
    auto* l = dynamic_cast<TElGetrieben*>(Find("G"));
    ASSERT_NE(l, nullptr);
    ASSERT_NE(l->FRunAntrieb2, nullptr);
    // TTestDrive::Store adds Speed but no owner to the record, so loading has to tell each drive
    // its element anew. Two entries in the drive list afterwards mean that the old drives have
    // left it.
    EXPECT_EQ(static_cast<TTestDrive*>(l->FRunAntrieb2.get())->Owner, l);
    EXPECT_EQ(PlantLists().AntrList.Count(), 2);
}

TEST_F(FactoryTest, WrongKindsAndUnknownNamesAreRefused) {
    EXPECT_THROW(korvex::CreateElementByName("TElGibtEsNicht"), EMakroException);
    // This name is registered, but as a drive; the element and drive calls each refuse the other
    // kind.
    EXPECT_THROW(korvex::CreateElementByName("TTestDrive"), EMakroException);
    EXPECT_THROW(korvex::CreateDriveByName("TElStatik"), EMakroException);
    // The origin alone is left, so a refused creation leaves no half-made element in the lists.
    EXPECT_EQ(PlantLists().AlleElemente.Count(), 1);
}

TEST_F(FactoryTest, SignalWithoutSignalClassIsAnError) {
    korvex::SetIntfInfoMaker({});
    EXPECT_THROW(korvex::CreateElementByName("TTestSensor"), EMakroException);
    // RegisterTestClasses sets the maker once per process and would not do it again, so the test
    // has to put it back for those that follow.
    korvex::SetIntfInfoMaker([](TModul&, TLanguageDependentName caption) -> std::unique_ptr<TIntfInfoBase> {
        return std::make_unique<TTestIntfInfo>(std::move(caption));
    });
}

}  // namespace
