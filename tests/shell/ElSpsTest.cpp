// The external-CPU element without a second instance: its images laid out by the project's
// UDTs, the names modules use to address them, what it stores, and a connection attempt on a
// folder that is not there.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "ShellFixture.h"
#include "core/Meldungen.h"
#include "core/ZStream.h"
#include "core/ZStreamErrors.h"
#include "elements/material/ElSps.h"
#include "plant/ModulFactory.h"
#include "plant/PlantLists.h"
#include "plc/blocks/UdtList.h"
#include "signals/IntfPtr.h"
#include "signals/MethInfo.h"

namespace {

using Members = std::vector<std::pair<const char*, const char*>>;

class ElSps : public shell_test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        Folder = MakeProject("Sps");
        In.emplace(Folder);
        // Inputs: Start 0.0, Stop 0.1, Speed at 2 (4 bytes); a data block image: X 0.0,
        // Level at 2; ten bytes of words: the third at byte 4.
        Udt("UIn", {{"Start", "BOOL"}, {"Stop", "BOOL"}, {"Speed", "INT"}});
        Udt("U7", {{"X", "BOOL"}, {"Level", "INT"}});
        Udt("U10", {{"a", "INT"}, {"b", "INT"}, {"c", "INT"}, {"d", "INT"}, {"e", "INT"}});
        Sps = korvex::CreateElement<TElSps>();
        Sps->LocalDb(0).SetEditUdtName("UIn");
        Sps->LocalDb(1).SetEditUdtName("U10");
        Sps->LocalDb(2).FExternDbNr = 7;
        Sps->LocalDb(2).SetEditUdtName("U7");
    }
    void TearDown() override {
        In.reset();
        ShellFixture::TearDown();
    }
    static void Udt(const char* name, const Members& members) {
        TUdt* udt = UdtList().CreateUserDefinedTypeBySym(name);
        for (const auto& [member, type] : members) udt->DekloB()->AddNewLine(member, StatDekla, type);
        udt->DekloB()->UpdateMainDekla();
    }
    static std::vector<uint8_t> Stored(TElSps& el) {
        TZStream out;
        out.WriteOpenMemory();
        out.Put(el);
        out.Close();
        return out.TakeBytes();
    }
    static std::unique_ptr<TElSps> Loaded(std::vector<uint8_t> bytes) {
        TZStream in;
        in.ReadOpenMemory(std::move(bytes));
        auto back = in.GetAs<TElSps>();
        in.Close();
        return back;
    }

    std::filesystem::path Folder;
    std::optional<korvex::test::CurrentFolderScope> In;
    TElSps* Sps = nullptr;
};

TEST_F(ElSps, ImagesTakeTheSizeOfTheirUdtAndTheElementIsAPlantCpu) {
    EXPECT_EQ(Sps->LocalDb(0).Len(), 4);
    EXPECT_EQ(Sps->LocalDb(1).Len(), 10);
    EXPECT_EQ(Sps->LocalDb(2).Len(), 4);
    EXPECT_EQ(Sps->LocalDb(3).Len(), 0) << "no UDT, no image";
    EXPECT_TRUE(PlantLists().CpuElementList.ContainsModul(Sps));
}

// Modules of this CPU name the images "E.<member>", "A.<member>" or "<DB>.<member>".
TEST_F(ElSps, NamesResolveToMembersOfTheImagesUdt) {
    const struct {
        const char* Name;
        bool Found;
        uint16_t DbNr;
        uint16_t Byte, Bit;
        TOpt Kind;
    } cases[] = {
        {"E.START", true, 0xFFFF, 0, 0, CPXOpt},
        {"E.STOP", true, 0xFFFF, 0, 1, CPXOpt},
        {"E.SPEED", true, 0xFFFF, 2, 0, CPWOpt},
        {"A.C", true, 0xFFFE, 4, 0, CPWOpt},
        {"7.X", true, 7, 0, 0, CPXOpt},
        {"7.LEVEL", true, 7, 2, 0, CPWOpt},
        {"Q.X", false, 0, 0, 0, O__Opt},       // no such head
        {"8.X", false, 0, 0, 0, O__Opt},       // no image exchanged with DB 8
        {"E.NOSUCH", false, 0, 0, 0, O__Opt},  // no such member
        {"E", false, 0, 0, 0, O__Opt},
    };
    for (const auto& c : cases) {
        TMethRec rec;
        const bool found = Sps->CpuDeklaNameToOper(c.Name, rec);
        EXPECT_EQ(found, c.Found) << c.Name;
        if (!found || !c.Found) continue;
        EXPECT_EQ(rec.Adrs.DBNr, c.DbNr) << c.Name;
        EXPECT_EQ(rec.Adrs.ByteNr, c.Byte) << c.Name;
        EXPECT_EQ(rec.Adrs.BitNr, c.Bit) << c.Name;
        EXPECT_EQ(rec.Adrs.Opt, c.Kind) << c.Name;
    }
}

// An accessor points into the image with the process image's downward addressing.
TEST_F(ElSps, AccessorsAddressTheImageFromItsTop) {
    TLocalDb& out = Sps->LocalDb(1);
    uint8_t* top = out.Top();
    const struct {
        TAdrs Adrs;
        int32_t Err;
        ptrdiff_t Below;  // bytes below the top
        int32_t Size;
        uint32_t Mask;
    } cases[] = {
        {{0, 4, 0xFFFE, CPWOpt, 0}, 0, 5, 2, 0},  // the word at byte 4 covers bytes 4 and 5
        {{3, 1, 0xFFFE, CPXOpt, 0}, 0, 1, 1, 0x08},
        {{0, 6, 0xFFFE, CPDOpt, 0}, 0, 9, 4, 0},
        {{0, 8, 0xFFFE, CPDOpt, 0}, 1101221, 0, 0, 0},  // beyond the image's 10 bytes
        {{0, 0, 9, CPBOpt, 0}, 1101221, 0, 0, 0},       // no image for DB 9
        {{0, 0, 0xFFFE, DY_Opt, 0}, 1101220, 0, 0, 0},  // no CPU kind
    };
    for (const auto& c : cases) {
        int32_t err = -1;
        TIntfPtr p;
        Sps->GiveCpuIntf(c.Adrs, err, p);
        EXPECT_EQ(err, c.Err) << c.Adrs.ByteNr;
        if (c.Err != 0) {
            EXPECT_EQ(p.V, nullptr);
            continue;
        }
        EXPECT_EQ(p.V, top - c.Below) << c.Adrs.ByteNr;
        EXPECT_EQ(p.Size, c.Size);
        if (c.Mask != 0) {
            EXPECT_EQ(p.Mask, c.Mask);
        }
    }
    // Written through the word accessor, read back as image bytes 4 (high) and 5 (low).
    int32_t err = 0;
    TIntfPtr w;
    Sps->GiveCpuIntf({0, 4, 0xFFFE, CPWOpt, 0}, err, w);
    w.V[1] = 0x12;
    w.V[0] = 0x34;
    EXPECT_EQ(out.Byte(4), 0x12);
    EXPECT_EQ(out.Byte(5), 0x34);
}

TEST_F(ElSps, StoredWithItsImagesAndOptions) {
    Sps->FElSpsProjektName = "/tmp/partner";
    Sps->FPseudoMpiAdr = 42;
    Sps->FAutoStartStop = true;
    Sps->InFace().FZqDbNr = 10;
    Sps->InFace().FSpsDbNr = 12;
    Sps->InFace().FUseFace = true;
    Sps->InFace().FReserve6 = {"r"};
    Sps->FDbQNr = 5;
    Sps->FUseDbQ = true;
    Sps->FReloadAllCodeBlocks = true;
    Sps->LocalDb(0).SetByte(0, 0x10);
    Sps->LocalDb(0).SetByte(3, 0x7F);
    Sps->LocalDb(0).FUseLocalDb = true;
    auto back = Loaded(Stored(*Sps));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->FElSpsProjektName, "/tmp/partner");
    EXPECT_EQ(back->FPseudoMpiAdr, 42);
    EXPECT_TRUE(back->FAutoStartStop);
    EXPECT_FALSE(back->FAutoConnect);
    EXPECT_EQ(back->InFace().FZqDbNr, 10);
    EXPECT_EQ(back->InFace().FSpsDbNr, 12);
    EXPECT_TRUE(back->InFace().FUseFace);
    EXPECT_EQ(back->InFace().FReserve6, std::vector<std::string>{"r"});
    EXPECT_EQ(back->OutFace().FBezeichnung, "Kommunikation (Ausgang)");
    EXPECT_EQ(back->FDbQNr, 5);
    EXPECT_TRUE(back->FUseDbQ);
    EXPECT_TRUE(back->FReloadAllCodeBlocks);
    EXPECT_FALSE(back->FReloadAllDataBlocks);
    ASSERT_EQ(back->LocalDb(0).Len(), 4);
    EXPECT_EQ(back->LocalDb(0).Byte(0), 0x10);
    EXPECT_EQ(back->LocalDb(0).Byte(3), 0x7F);
    EXPECT_EQ(back->LocalDb(2).FExternDbNr, 7);
    EXPECT_EQ(back->LocalDb(2).FUdtName, "U7");
    // After loading, an image whose UDT grew starts anew with zeros; an unchanged one keeps
    // its bytes.
    TUdt* grown = UdtList().GetUserDefinedType("UIn");
    grown->DekloB()->AddNewLine("Extra", StatDekla, "INT");
    grown->DekloB()->UpdateMainDekla();
    back->LocalDb(2).SetByte(1, 0x55);
    for (int32_t i = 0; i < ElSpsLocalDbCount; ++i) back->LocalDb(i).InitLocalDb();
    ASSERT_EQ(back->LocalDb(0).Len(), 6);
    EXPECT_EQ(back->LocalDb(0).Byte(0), 0);
    EXPECT_EQ(back->LocalDb(2).Byte(1), 0x55);
}

// A stored image length beyond an area or below zero is a damaged file, not an allocation.
TEST_F(ElSps, AStoredImageLengthOutsideItsRangeIsRefused) {
    const std::vector<uint8_t> good = Stored(*Sps);
    // The first image's length follows its number, names and the ignored 32-bit zero; the
    // stored UDT name "UIn" and its 4-byte length identify the place.
    const std::vector<uint8_t> marker{'U', 'I', 'n', 4, 0, 0, 0};
    auto at = std::search(good.begin(), good.end(), marker.begin(), marker.end());
    ASSERT_NE(at, good.end());
    const size_t lenAt = static_cast<size_t>(at - good.begin()) + 3;
    for (uint32_t len : {0x10001u, 0xFFFFFFFFu, 0x7FFFFFFFu}) {
        std::vector<uint8_t> bad = good;
        for (int i = 0; i < 4; ++i) bad[lenAt + static_cast<size_t>(i)] = static_cast<uint8_t>(len >> (8 * i));
        EXPECT_THROW(Loaded(bad), korvex::EStreamCorrupt) << len;
    }
    EXPECT_NO_THROW(Loaded(good));
}

TEST_F(ElSps, AutoConnectToAFolderThatIsNotThereReportsAndStaysUnconnected) {
    Sps->FAutoConnect = true;
    Sps->FElSpsProjektName = (Folder / "missing").string();
    Sps->EdiDoAfterLoad();
    EXPECT_FALSE(Sps->IsConnected());
    bool reported = false;
    for (const auto& m : korvex::MeldungenSnapshot())
        reported |= m.Text.find("Projekt " + Sps->FElSpsProjektName + " für die externe CPU existiert nicht.") !=
                    std::string::npos;
    EXPECT_TRUE(reported);
    EXPECT_EQ(Sps->GetCPU(), Sps) << "the element is its own CPU";
}

}  // namespace
