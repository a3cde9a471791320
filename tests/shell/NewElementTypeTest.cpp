// Adding an element type (docs/ARCHITECTURE.md, "Add an element type"): a class of the
// test's own, registered from its descriptor, is offered by the palette, is dropped into the
// plant by the editor, and is saved with the project and loaded again; and every plant class
// the object stream can make answers from a descriptor of its own.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "ShellFixture.h"
#include "core/ZStream.h"
#include "core/ZStreamRegister.h"
#include "elements/signal/SensorLists.h"
#include "plant/ElAmorphAdr.h"
#include "plant/ModulFactory.h"
#include "plant/PlantLists.h"
#include "plant/UnDo.h"
#include "signals/IntfInfo.h"
#include "views/AvailElemTypes.h"

namespace {

using shell_test::ShellFixture;

// A signal lamp with a height of its own: one fixed bit signal and one stored value, the
// parts every element type has.
class TElTestLampe : public TElAmorphAdr {
public:
    void InitDefaults() override {
        TElAmorphAdr::InitDefaults();
        FHoehe_my = 25000;
    }
    void IntfInfoNames(TIntfInfoPhase phase) override {
        TElAmorphAdr::IntfInfoNames(phase);
        if (phase != iiCreate) return;
        NewIntfInfoDefault();
        if (TIntfInfo* s = korvex::SignalAt(*this, 0))
            s->InitUsed(korvex::Caption4("Lampe", "Lamp", "Lampe", "Lámpara"), atBit, mbAusg);
    }
    void Store(TZStream& s) override {
        TElAmorphAdr::Store(s);
        s.WriteInteger(FHoehe_my);
    }
    void Load(TZStream& s) override {
        TElAmorphAdr::Load(s);
        FHoehe_my = s.ReadInteger();
    }
    int32_t FHoehe_my = 0;
};

const TModulDescriptor kLampe{.StreamName = "TElTestLampe", .Name = "Testlampe",
                              .Explanation = "Zeigt ein Bit der SPS.", .Category = ecControl,
                              .HelpContext = 4711, .TreeImageIndex = 4, .FixedSignals = 1};

class NewElementType : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        TModulTypeRegistry::Instance().RegisterElementType<TElTestLampe>(kLampe);
    }
    static TElTestLampe* Lampe() {
        for (TEl* el : PlantLists().AlleElemente)
            if (auto* l = dynamic_cast<TElTestLampe*>(el); l && !l->FModulIsUnTot) return l;
        return nullptr;
    }
};

TEST_F(NewElementType, IsOfferedDroppedSavedAndLoadedFromItsDescriptor) {
    // The palette lists it on the tab of its category, with its name and explanation.
    const auto palette = korvex::views::TAvailElemTypesList::FromRegistry();
    const korvex::views::TItemInfo* item = palette.Find("TElTestLampe");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Caption(), "Testlampe");
    EXPECT_EQ(item->Info->Explanation, "Zeigt ein Bit der SPS.");
    EXPECT_EQ(item->HelpContext(), 4711);
    bool onItsTab = false;
    for (const auto& i : palette.ForTab(3, {})) onItsTab = onItsTab || i.ClassName() == "TElTestLampe";
    EXPECT_TRUE(onItsTab) << "an operator element belongs on \"&Bedienung\"";

    // Dropped into a project's plant as the 2D window drops a palette entry.
    const auto dir = MakeProject("Lampe");
    auto& core = MakeCore();
    korvex::shell::TAnlageEdit* edit = korvex::shell::AnlageEdit();
    ASSERT_NE(edit, nullptr);
    edit->NewAnlageEdit();
    edit->WriteAnlageFile((dir / "Anlage.SAN").string());
    ASSERT_TRUE(core.ProjektOeffnen(dir.string()));
    TEl* dropped = korvex::shell::AnlageEdit()->NewElemClass({100000, 200000, 0}, brXY, nullptr, "TElTestLampe",
                                                             nullptr, 0, 0);
    ASSERT_NE(dropped, nullptr);
    TElTestLampe* made = Lampe();
    ASSERT_EQ(made, dropped);
    EXPECT_EQ(made->EdiElemName(), "Testlampe");
    EXPECT_EQ(made->EdiExplanation(), "Zeigt ein Bit der SPS.");
    EXPECT_EQ(made->EdiHelpContext(), 4711);
    EXPECT_EQ(made->EdiElemCategory(), ecControl);
    EXPECT_EQ(made->EdiElemTreeImageIndex(), 4);
    EXPECT_EQ(made->FixedIntfInfos(), 1);
    EXPECT_EQ(made->ZStreamName(), "TElTestLampe");
    // Its signal is bound to its default operand at once, before any form was opened.
    const TIntfInfo* lamp = korvex::SignalAt(*made, 0);
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->ArguState(), asOK) << lamp->ArguText();
    {
        TUnDoBlockScope quiet;
        made->SetEdiElName("Lampe 1");
    }
    made->FHoehe_my = 31000;

    // Saved with the project and loaded again: the same class, name and value.
    core.AllesSpeichern();
    EXPECT_NE(korvex::test::TempFolder::ReadFrom(dir / "Anlage.SAN").find("TElTestLampe"), std::string::npos);
    made->FHoehe_my = 1;  // what the file holds must come back, not what the plant keeps
    ASSERT_TRUE(core.ProjektOeffnen(dir.string()));
    TElTestLampe* loaded = Lampe();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetElName(), "Lampe 1");
    EXPECT_EQ(loaded->FHoehe_my, 31000);
    EXPECT_EQ(loaded->FIntfInfos.Count(), 1);
    EXPECT_EQ(loaded->EdiElemName(), "Testlampe");
}

// A class registered by its stream name alone would answer with empty texts: every plant
// class the stream can make has its descriptor, under its own stream name.
TEST_F(NewElementType, EveryPlantClassTheStreamCanMakeHasItsDescriptor) {
    std::istringstream names(TZStreamRegister::Instance().DevelopSaveToText());
    std::string line;
    int32_t classes = 0;
    while (std::getline(names, line)) {
        const korvex::TZStreamClass* cls = TZStreamRegister::Instance().Find(line.substr(0, line.find('\t')));
        ASSERT_NE(cls, nullptr) << line;
        const std::unique_ptr<TQuark> obj = cls->Factory();
        const auto* modul = dynamic_cast<const TModul*>(obj.get());
        if (!modul) continue;
        ++classes;
        const TModulDescriptor* d = TModulTypeRegistry::Instance().FindDescriptor(typeid(*modul));
        ASSERT_NE(d, nullptr) << cls->Name << " is registered without a descriptor";
        EXPECT_EQ(d->StreamName, cls->Name);
        EXPECT_FALSE(modul->EdiElemName().empty()) << cls->Name;
    }
    EXPECT_GT(classes, 0);
}

}  // namespace
