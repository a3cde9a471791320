/*
 * Supplies the plant, the element and the helpers that the feature tests share. Before each test
 * the fixture empties the plant and puts a fresh origin element into it; tests then make elements
 * whose two features call back into them as their owner. The number given to a feature at
 * construction is the one FeatureAt answers to, which is how undo steps find the feature again.
 * The remaining helpers turn features into bytes or point lists, so that whole states can be
 * compared at once.
 */
#pragma once
// A plant with an element kind of the tests that holds a poly-line and a flush-alignment
// feature, as movers and generators hold theirs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ZStream.h"
#include "elements/features/FeatureBuendig.h"
#include "elements/features/FeatureMultiLine.h"
#include "plant/ElStatik.h"
#include "plant/ElUrsprung.h"
#include "plant/ModulFactory.h"
#include "plant/PlantLists.h"
#include "plant/UnDo.h"
#include "support/PlantState.h"
#include "support/PlantStream.h"

namespace views_test {

class TFeatureTestEl : public TElStatik, public korvex::IFeatureOwner {
public:
    static constexpr int32_t kFeaMultiLine = 0;
    static constexpr int32_t kFeaBuendig = 1;

    // The vector is the far corner of the first path, in micrometres: the test path starts as one
    // line of 1000000 along x and one of 500000 along y.
    TFeatureMultiLine FMultiLine{this, kFeaMultiLine, {1000000, 500000, 0}};
    TFeatureBuendig FBuendig{this, kFeaBuendig};

    void InitDefaults() override {
        TElStatik::InitDefaults();
        // The absolute points are derived from the relative vectors, so this has to run before a
        // test reads positions from a new element.
        FMultiLine.FVectPoints->RelVectToAbsPoint();
    }
    void Store(TZStream& s) override {
        TElStatik::Store(s);
        FMultiLine.StoreFeature(s);
        FBuendig.StoreFeature(s);
    }
    // Reads in the order in which Store writes; the stream is sequential, so a swap in one of the
    // two would hand each feature the other's bytes.
    void Load(TZStream& s) override {
        TElStatik::Load(s);
        FMultiLine.LoadFeature(s);
        FBuendig.LoadFeature(s);
    }
    TFeature* FeatureAt(int32_t feaOffset) override {
        if (feaOffset == kFeaMultiLine) return &FMultiLine;
        if (feaOffset == kFeaBuendig) return &FBuendig;
        return nullptr;
    }
    void FeatureIndexChanged(int32_t newIndex) override { LastIndex = newIndex; }
    void FeatureReRegisterBilder() override {
        ++ReRegistered;
        // Counting alone would cut the chain: the inherited call has to go on so that the order
        // for new pictures reaches the view queues.
        IFeatureOwner::FeatureReRegisterBilder();
    }

    TFeatureVectPointList& Points() { return *FMultiLine.FVectPoints; }
    // Starts at a value no test reports, so a call that never came can be told from a real index.
    int32_t LastIndex = -2;
    int32_t ReRegistered = 0;
};

class FeatureTest : public ::testing::Test {
protected:
    void SetUp() override {
        korvex::test::PlantReset::Reset();
        // Registration lasts for the whole process while the fixture is built anew for each test,
        // so it must happen once.
        static bool registered = false;
        if (!registered) {
            registered = true;
            korvex::RegisterPlantClasses();
            TModulTypeRegistry::Instance().RegisterElementType<TFeatureTestEl>(
                {.StreamName = "TFeatureTestEl", .Name = "FeatureTestEl"});
        }
        NewElUrsprung();
    }
    void TearDown() override { korvex::test::PlantReset::Reset(); }

    TFeatureTestEl* Make(const std::string& name = "F") {
        auto* el = korvex::CreateElement<TFeatureTestEl>();
        el->SetElName(name);
        // Creating and naming may leave steps behind; clearing them lets tests count from zero.
        UnDoList().Clear();
        return el;
    }

    // The element after a save and a load of the plant.
    static TFeatureTestEl* StoreClearLoad(const std::string& name = "F") {
        // Reloading builds new objects, so callers go on with the returned pointer. It is null
        // when the name is not found or belongs to another element type.
        for (TEl* el : korvex::test::StoreClearRead())
            if (el->GetElName() == name) return dynamic_cast<TFeatureTestEl*>(el);
        return nullptr;
    }

    static std::vector<uint8_t> StoredForm(const TFeature& f) {
        TZStream s;
        s.WriteOpenMemory("feature");
        f.StoreFeature(s);
        s.Close();
        return s.TakeBytes();
    }

    static std::vector<TVect> Rel(TFeatureVectPointList& list) {
        std::vector<TVect> out;
        // Point 0 is the start of the path and not the end of a line, so the result has one entry
        // less than that of Abs.
        for (int32_t i = 1; i < list.Count(); ++i) out.push_back(list.GetPoint(i)->FRelVect);
        return out;
    }
    static std::vector<TVect> Abs(TFeatureVectPointList& list) {
        std::vector<TVect> out;
        for (int32_t i = 0; i < list.Count(); ++i) out.push_back(list.GetPoint(i)->FAbsPoint);
        return out;
    }
};

}  // namespace views_test
