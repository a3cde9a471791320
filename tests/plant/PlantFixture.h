#pragma once
// A plant for tests: the plant classes registered once, a signal class of the tests, and
// clean plant globals with a fresh origin for every test.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "core/ZStream.h"
#include "plant/ElUrsprung.h"
#include "plant/IntfInfo.h"
#include "plant/ModulFactory.h"
#include "plant/PlantLists.h"
#include "plant/UnDo.h"
#include "support/PlantState.h"
#include "support/PlantStream.h"

namespace plant_test {

// A signal that stores one 32-bit value.
class TTestIntfInfo : public TIntfInfoBase {
public:
    explicit TTestIntfInfo(TLanguageDependentName caption) : FCaption(std::move(caption)) {}
    void SaveIntfInfo(TZStream& s) const override { s.WriteDWord(Value); }
    void LoadIntfInfo(TZStream& s) override { Value = s.ReadDWord(); }
    std::string Caption() const override { return FCaption ? FCaption() : std::string(); }
    void PeekValue(uint32_t& v) const override { v = Value; }
    void PokeValue(uint32_t v) override { Value = v; }
    uint32_t Value = 0;

private:
    TLanguageDependentName FCaption;
};

// A product: an element outside the tree.
class TTestProduct : public TEl {
public:
    bool IsDynamik() const override { return true; }
    TSelClass EdiSelectionClass() const override { return scDynamik; }
    void JoinGlobalLists() override {
        TEl::JoinGlobalLists();
        AddToList(PlantLists().NormDynListe);
    }
};

// A drive: joins the drive list.
class TTestDrive : public TModul {
public:
    TPokeNum IntfPokeNum() const override { return pnIntfAntrieb; }
    void SetOwnerElement(TEl* owner) override { Owner = owner; }
    TModul* EdiEdithElem() override { return Owner ? static_cast<TModul*>(Owner) : this; }
    TEl* Owner = nullptr;
    void JoinGlobalLists() override {
        TModul::JoinGlobalLists();
        AddToList(PlantLists().AntrList);
    }
    void Store(TZStream& s) override {
        TModul::Store(s);
        s.WriteInteger(Speed);
    }
    void Load(TZStream& s) override {
        TModul::Load(s);
        Speed = s.ReadInteger();
    }
    int32_t Speed = 0;
};

inline void RegisterTestClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    korvex::RegisterPlantClasses();
    TModulTypeRegistry::Instance().RegisterElementType<TTestProduct>(
        {.StreamName = "TTestProduct", .Name = "Testprodukt"});
    TModulTypeRegistry::Instance().RegisterDriveType<TTestDrive>({.StreamName = "TTestDrive", .Name = "Testantrieb"});
    korvex::SetIntfInfoMaker([](TModul&, TLanguageDependentName caption) -> std::unique_ptr<TIntfInfoBase> {
        return std::make_unique<TTestIntfInfo>(std::move(caption));
    });
}

class PlantTest : public ::testing::Test {
protected:
    void SetUp() override {
        korvex::test::PlantReset::Reset();
        RegisterTestClasses();
        Origin = NewElUrsprung();
    }
    void TearDown() override { korvex::test::PlantReset::Reset(); }

    // A static element below `vater` (the origin when none) with a name.
    template <class T = TElStatik>
    T* Make(const std::string& name, TEl* vater = nullptr) {
        TElCreateOpts opts;
        opts.FVater = vater;
        T* el = korvex::CreateElement<T>(&opts);
        el->SetElName(name);
        UnDoList().Clear();
        return el;
    }

    // Writes the origin's tree into memory, empties the plant and reads it back.
    void StoreClearLoad() {
        korvex::test::StoreClearRead();
        Origin = Ursprung();
    }

    // Closes the written stream, empties the plant and reads the records back.
    void ClearAndLoad(TZStream& out) {
        korvex::test::ClearAndRead(out);
        Origin = Ursprung();
    }

    static TElStatik* Find(const std::string& name) {
        for (TEl* el : PlantLists().StatikListe)
            if (el->GetElName() == name) return static_cast<TElStatik*>(el);
        return nullptr;
    }

    TElUrsprung* Origin = nullptr;
};

}  // namespace plant_test
