#pragma once
// A plant for the fluid tests: every class registered once, a message service that records
// every box, a fresh origin, process image and media table per test, a simulation that the
// tests step by hand (one wake-up is one scan), and builders of tanks, flanges, pipes,
// pumps and valves.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/MessageBoxes.h"
#include "core/RunModes.h"
#include "core/platform/MessageQueue.h"
#include "drives/AntrPumpHeiz.h"
#include "drives/AntriebClassList.h"
#include "elements/material/ElSpiegel.h"
#include "elements/process/ElDiode.h"
#include "elements/process/ElFlansch.h"
#include "elements/process/ElPumpe.h"
#include "elements/process/ElRohr.h"
#include "elements/process/ElTopf.h"
#include "elements/process/Medium.h"
#include "elements/process/ProcessRegister.h"
#include "plant/AnlageFluids.h"
#include "plant/ElUrsprung.h"
#include "plant/ModulFactory.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "plant/UnDo.h"
#include "signals/BitList.h"
#include "signals/IntfInfo.h"
#include "signals/Schnittstelle.h"
#include "support/PlantStream.h"

namespace process_test {

class TRecordingMessages : public korvex::IMessageService {
public:
    TRecordingMessages() { korvex::SetMessageService(this); }
    ~TRecordingMessages() override { korvex::SetMessageService(nullptr); }
    int32_t ShowDialog(const RMessageDialogPack& pack) override {
        Texts.push_back(pack.RMessage);
        return korvex::mrOk;
    }
    std::optional<korvex::TScreenRect> MainFormRect() override { return std::nullopt; }
    korvex::TScreenPoint CursorPos() override { return {}; }
    bool Has(const std::string& part) const {
        for (const auto& t : Texts)
            if (t.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> Texts;
};

inline void RegisterOnce() {
    // Registers the libraries below it as well; repeating it changes nothing.
    korvex::RegisterProcessElements();
}

// The total volume of every medium in the containers and register cells of the plant.
struct TBilanz {
    std::array<double, MedienAnzahl> Medium{};
    bool Gueltig = true;  // no NaN and no negative volume anywhere
    const TAtom* Erster = nullptr;  // the owner of the first mixture that is not
    double ErsterWert = 0;
    double Total() const {
        double t = 0;
        for (double v : Medium) t += v;
        return t;
    }
};

// A record in the layout of an older file: the static part of `El` as that file holds it, for
// version 'R' its signal list in that version's signal layout, then what `Own` writes. Its
// head names the element's own class, so the reader takes it for one.
class TOldRecord : public TQuark {
public:
    TOldRecord(TElStatik& el, int32_t version, std::function<void(TZStream&)> own)
        : El(el), Version(version), Own(std::move(own)) {}
    std::string ZStreamName() const override { return El.ZStreamName(); }
    void Store(TZStream& s) override {
        if (ElemVer >= 0) {
            // The element version follows the plant object's part.
            TZStream scratch;
            scratch.WriteOpenMemory("scratch");
            const std::size_t from = scratch.FilePos();
            El.TModul::Store(scratch);
            FElemVerAt = s.FilePos() + (scratch.FilePos() - from);
        }
        if (Base)
            Base(s);
        else
            El.TElStatik::Store(s);
        if (Version == 'R') korvex::test::WriteSignalsR(s, El);
        Own(s);
    }
    // The record read into the plant as a file of its version is read; the element is the
    // plant's.
    template <class T>
    T* Read() {
        TZStream out;
        out.WriteOpenMemory("plant");
        out.Put(*this);
        out.Close();
        auto bytes = out.TakeBytes();
        if (ElemVer >= 0) {
            // The record claims an older element version than the class writes.
            EXPECT_LE(FElemVerAt + 4, bytes.size());
            if (FElemVerAt + 4 > bytes.size()) return nullptr;
            int32_t stored = 0;
            std::memcpy(&stored, bytes.data() + FElemVerAt, 4);
            EXPECT_EQ(stored, El.AktElemVer()) << "the element version's place";
            std::memcpy(bytes.data() + FElemVerAt, &ElemVer, 4);
        }
        // Files before 'S' hold no solid shapes.
        if (Version < 'S') korvex::test::DropSolidShapes(bytes);
        const int32_t was = StreamFileVersion;
        StreamFileVersion = Version;
        std::vector<TEl*> read;
        try {
            TZStream in;
            in.ReadOpenMemory(std::move(bytes), "plant");
            read = korvex::ReadElementRecords(in);
        } catch (...) {
            StreamFileVersion = was;
            throw;
        }
        StreamFileVersion = was;
        EXPECT_EQ(read.size(), 1u);
        return read.empty() ? nullptr : dynamic_cast<T*>(read.front());
    }

    TElStatik& El;
    int32_t Version;
    std::function<void(TZStream&)> Own;
    int32_t ElemVer = -1;  // the element version the record claims; -1: the class's own
    std::function<void(TZStream&)> Base;  // the parts before `Own`; none: the static part

private:
    std::size_t FElemVerAt = 0;
};

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterOnce();
        korvex::UnDoEnabled = true;
        Schnittstelle().ResetMem(0);
        AdrTable().DeleteAll();
        DefaultAdrTable().DeleteAll();
        FOldVersion = StreamFileVersion;
        StreamFileVersion = 'S';
        MedienTabelle().FreeMedien();
        FluidSettings().Nennweite_mm = 20;
        FluidSettings().FluidPrecision = 1e-6;
        Origin = NewElUrsprung();
        auto& q = korvex::platform::MainFormQueue();
        q.Reopen();
        q.SetHandler([](const korvex::platform::MainFormMessage&) -> int64_t { return 0; });
        Sim = std::make_unique<TSimulation>();
        Sim->SleepFor = [](std::chrono::nanoseconds) {};
        TSimGlobals& sg = SimGlobals();
        sg.PutScanTime(100);
        sg.FSBase = 100;  // one wake-up is one scan interval
        sg.PutRVRatio(1.0f);
        sg.FVirtualTime = 0;
    }
    void TearDown() override {
        Sim.reset();
        SimGlobals().PutStatus(::Stop);
        korvex::platform::MainFormQueue().Drain();
        korvex::platform::MainFormQueue().SetHandler({});
        korvex::ClearPlant();
        MedienTabelle().FreeMedien();
        AdrTable().DeleteAll();
        DefaultAdrTable().DeleteAll();
        StreamFileVersion = FOldVersion;
    }

    static TMedium* Medium(double dichte, const std::string& name = {}) {
        TMedium* m = MedienTabelle().NewMedium();
        m->Dichte_kg_m3 = dichte;
        if (!name.empty()) m->MediumName = name;
        return m;
    }

    // A tank of the box (micrometres) holding `menge` m³ of medium `nr`.
    TElTopf* Tank(const std::string& name, TVect pos, TVect size, double menge = 0, int32_t nr = 0) {
        auto* t = korvex::CreateElement<TElTopf>();
        t->SetElName(name);
        t->SetAbsPosOhneLastMove(pos);
        t->SetSize(size);
        if (menge != 0) t->AddEinenAnteil(nr, menge);
        t->BerechneNeueDichte();
        UnDoList().Clear();
        return t;
    }
    TElFlansch* Flange(const std::string& name, TVect pos, TVect size = {100000, 100000, 100000}) {
        auto* f = korvex::CreateElement<TElFlansch>();
        f->SetElName(name);
        f->SetAbsPosOhneLastMove(pos);
        f->SetSize(size);
        UnDoList().Clear();
        return f;
    }
    // A straight pipe of one segment from a to b.
    TElRohr* Pipe(const std::string& name, TVect a, TVect b) {
        auto* r = korvex::CreateElement<TElRohr>();
        r->SetElName(name);
        r->LinList.front()->ResizeLin(a, b);
        UnDoList().Clear();
        return r;
    }
    template <class T>
    T* Line(const std::string& name, TVect a, TVect b) {
        auto* el = korvex::CreateElement<T>();
        el->SetElName(name);
        el->ResizeLin(a, b);
        UnDoList().Clear();
        return el;
    }
    // The bit pump drive of a pump or valve, with its flow, switched by an output bit.
    static TAntrPumpBit1* PumpDrive(TElPumpe* p, double flow_SI_s, const std::string& bit) {
        auto* d = dynamic_cast<TAntrPumpBit1*>(p->GetRunAntrieb1());
        EXPECT_NE(d, nullptr);
        d->SetMaxSpeed_SI_s(flow_SI_s);
        d->StartRampe.SetA_SI(1e6);
        d->StopRampe.SetA_SI(1e6);
        d->IntfPumpe->SetUsed(true);
        d->IntfPumpe->SetArgu(bit);
        return d;
    }
    static void SetOutputBit(uint32_t byte, uint32_t bit, bool on) {
        uint8_t* p = ImageByte(AAdr, byte, 1);
        *p = static_cast<uint8_t>(on ? (*p | (1u << bit)) : (*p & ~(1u << bit)));
    }

    // The start steps of the simulation (pipe ends, elements) without its thread.
    void Prepare() { Sim->PrepareStartSimulation(); }
    void Scan() {
        SimGlobals().PutStatus(::Run);
        Sim->DoWakeUp();
    }

    static TBilanz Bilanz() {
        TBilanz b;
        auto add = [&b](const TMischung& m) {
            if (!m.IstGueltig() && b.Gueltig) {
                b.Gueltig = false;
                b.Erster = m.FMischOwner;
                b.ErsterWert = m.FMenge_m3;
            }
            for (int32_t i = 0; i < MedienAnzahl; ++i) b.Medium[static_cast<std::size_t>(i)] += m.GetAnteil(i);
        };
        for (TEl* el : PlantLists().TopfFlanschListe)
            if (TMischung* m = el->GetMischung()) add(*m);
        for (TRohrSchiebeRegBase* r : RohrSchiebeRegListe().Items()) {
            auto* reg = static_cast<TRohrSchiebeReg*>(r);
            for (int32_t i = 0; i < reg->Anzahl(); ++i) add(*reg->GetMischung(i));
            add(reg->Misch_SI);
        }
        return b;
    }

    TRecordingMessages Messages;
    TElUrsprung* Origin = nullptr;
    std::unique_ptr<TSimulation> Sim;
    int32_t FOldVersion = 0;
};

}  // namespace process_test
