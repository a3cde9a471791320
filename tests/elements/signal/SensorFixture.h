#pragma once
// A plant with the signal elements registered, clean plant, sensor and signal globals with
// a fresh origin for every test; products and scans of 100 virtual ms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/Atom.h"
#include "core/ZStream.h"
#include "elements/signal/SensorLists.h"
#include "plant/ElDyn.h"
#include "plant/ElUrsprung.h"
#include "plant/ModulFactory.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "plant/UnDo.h"
#include "signals/BitList.h"
#include "signals/IntfInfo.h"
#include "signals/IntfInfoList.h"
#include "signals/Schnittstelle.h"
#include "support/PlantStream.h"
#include "support/SensorState.h"
#include "support/Signals.h"

namespace sensor_test {

using korvex::test::Bind;
using korvex::test::ImageBit;
using korvex::test::ImageDWord;
using korvex::test::ImageValue;
using korvex::test::ImageWord;
using korvex::test::SetImageBit;
using korvex::test::SetImageDWord;
using korvex::test::SetImageWord;
using korvex::test::SensorReset;

// Program version of files that need no conversion of their sensor classes.
inline constexpr uint32_t NewWriter = 0x520F0000;

class SensorTest : public ::testing::Test {
protected:
    static void RegisterOnce();
    void SetUp() override {
        SensorReset::Reset();
        RegisterOnce();
        korvex::StreamWriterVersion = NewWriter;
        Origin = NewElUrsprung();
    }
    void TearDown() override { SensorReset::Reset(); }

    template <class T>
    T* Make(const std::string& name) {
        TElCreateOpts opts;
        T* el = korvex::CreateElement<T>(&opts);
        el->SetElName(name);
        UnDoList().Clear();
        return el;
    }

    // A product with its lowest corner at `pos`.
    TElDynamik* Product(const TVect& pos, const TVect& size, bool insensitive = false) {
        TDynBaseData b;
        b.Init(nullptr, 0);
        b.DynInSensitiv = insensitive;
        TElDynamik* d =
            korvex::CreateDynamik({pos.kx + size.kx / 2, pos.ky + size.ky / 2, pos.kz + size.kz / 2}, size, b);
        d->FAbsPos = pos;
        d->FSize = size;
        return d;
    }

    // The next scan's time (sensors refresh their product index once per time step).
    static void NextScan() { SimGlobals().FVirtualTime += SimGlobals().ScanTime(); }

    // An empty plant with a fresh origin for the next case of a table.
    void FreshPlant() {
        korvex::ClearPlant();
        korvex::test::ResetSensorState();
        Origin = NewElUrsprung();
    }

    // Writes the origin's tree, empties the plant and reads it back as `version`.
    void StoreClearLoad(int32_t version = 83) {
        TZStream out;
        out.WriteOpenMemory("plant");
        Ursprung()->SpeichereEl(out, true);
        out.Close();
        auto bytes = out.TakeBytes();
        if (version < 'S') DropSolidShapes(bytes);
        korvex::ClearPlant();
        korvex::SensorLists().Clear();
        TZStream in;
        in.ReadOpenMemory(std::move(bytes), "plant");
        StreamFileVersion = version;
        korvex::ReadElementRecords(in);
        StreamFileVersion = korvex::kStreamFileVersionCurrent;
        Origin = Ursprung();
    }

    static void DropSolidShapes(std::vector<uint8_t>& bytes) { korvex::test::DropSolidShapes(bytes); }

    template <class T = TEl>
    static T* Find(const std::string& name) {
        for (TEl* el : PlantLists().AlleElemente)
            if (el->GetElName() == name) return dynamic_cast<T*>(el);
        return nullptr;
    }

    TElUrsprung* Origin = nullptr;
};

}  // namespace sensor_test
