// Hot helpers of the simulation scan and of the views: matrix turns and products for every
// turnable element per tick, vector lengths of the physics, the picture hit test, and the
// number texts that the live value panels refresh; the object stream of plant files and
// the bounded reader under every binary format.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Atom.h"
#include "core/BoundedReader.h"
#include "core/NumText.h"
#include "core/Units.h"
#include "core/VectU.h"
#include "core/ZStream.h"

namespace {

void BM_MatrixMulVect(benchmark::State& state) {
    TMatrixx m;
    m.TurnZ(0.3);
    m.TurnX(0.2);
    TVect v{123456, -654321, 1000};
    for (auto _ : state) {
        v = m.Mul(v);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_MatrixMulVect);

void BM_MatrixTurn(benchmark::State& state) {
    TMatrixx m;
    for (auto _ : state) {
        m.TurnZ(0.001);
        benchmark::DoNotOptimize(m.E);
    }
}
BENCHMARK(BM_MatrixTurn);

void BM_VectLength(benchmark::State& state) {
    std::vector<TVect> vs;
    for (int i = 0; i < 1024; ++i) vs.push_back({i * 997, -i * 131, i * 7});
    for (auto _ : state) {
        int64_t sum = 0;
        for (const TVect& v : vs) sum += VectLength(v);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(vs.size()));
}
BENCHMARK(BM_VectLength);

void BM_SegmentHit2D(benchmark::State& state) {
    const TVec2 a{10, 20}, b{400, 310};
    TVec2 p{200, 160};
    for (auto _ : state) {
        p.x = (p.x + 1) & 511;
        benchmark::DoNotOptimize(SegmentHit2D(a, b, p, 3));
    }
}
BENCHMARK(BM_SegmentHit2D);

void BM_SingleText(benchmark::State& state) {
    float f = 1.5e-7f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SingleText(f));
        f += 1.0f;
    }
}
BENCHMARK(BM_SingleText);

void BM_SiToUnitValue(benchmark::State& state) {
    double si = 1.25;
    for (auto _ : state) {
        benchmark::DoNotOptimize(korvex::SiToUnitValue(u_U_min, si));
        si += 0.5;
    }
}
BENCHMARK(BM_SiToUnitValue);

// ---- object stream: a plant-sized stream of records with references, written and read in
// memory (the file step is one copy either way).

class TBenchAtom : public TAtom {
public:
    std::string Name;
    TVect Pos;
    double Speed = 0;
    TBenchAtom* Partner = nullptr;
    std::vector<TBenchAtom*> Friends;
    void Load(TZStream& s) override {
        TAtom::Load(s);
        Name = s.ReadString();
        s.ReadVect(Pos);
        Speed = s.ReadReal();
        s.GetPtr(Partner);
        s.GetList(Friends);
    }
    void Store(TZStream& s) override {
        TAtom::Store(s);
        s.WriteString(Name);
        s.WriteVect(Pos);
        s.WriteReal(Speed);
        s.PutPtr(Partner);
        s.PutList(Friends);
    }
};

std::vector<std::unique_ptr<TBenchAtom>> MakeBenchAtoms(std::size_t n) {
    RegisterZStreamClass<TBenchAtom>("TElBenchAtom");
    std::vector<std::unique_ptr<TBenchAtom>> atoms;
    for (std::size_t i = 0; i < n; ++i) {
        atoms.push_back(std::make_unique<TBenchAtom>());
        atoms.back()->Name = "Förderband_" + std::to_string(i);
        atoms.back()->Pos = {static_cast<int32_t>(i) * 1000, 2000, -3000};
    }
    for (std::size_t i = 0; i < n; ++i) {
        atoms[i]->Partner = atoms[(i + 7) % n].get();
        atoms[i]->Friends = {atoms[(i + 1) % n].get(), atoms[(i + n - 1) % n].get()};
    }
    return atoms;
}

std::vector<uint8_t> WriteBenchStream(std::vector<std::unique_ptr<TBenchAtom>>& atoms) {
    TZStream s;
    s.WriteOpenMemory();
    s.WriteStreamFileVersion();
    for (auto& a : atoms) s.Put(*a);
    s.Close();
    return s.TakeBytes();
}

void BM_ZStreamWrite(benchmark::State& state) {
    auto atoms = MakeBenchAtoms(static_cast<std::size_t>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto data = WriteBenchStream(atoms);
        bytes = data.size();
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ZStreamWrite)->Arg(10000);

void BM_ZStreamRead(benchmark::State& state) {
    auto atoms = MakeBenchAtoms(static_cast<std::size_t>(state.range(0)));
    const auto data = WriteBenchStream(atoms);
    for (auto _ : state) {
        TZStream s;
        s.ReadOpenMemory(data);
        s.ReadStreamFileVersion();
        std::vector<std::unique_ptr<TQuark>> loaded;
        loaded.reserve(atoms.size());
        while (!s.EOS()) loaded.push_back(s.Get());
        s.Close();
        benchmark::DoNotOptimize(loaded.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ZStreamRead)->Arg(10000);

void BM_BoundedReaderIntegers(benchmark::State& state) {
    std::vector<uint8_t> data(4 * 65536, 0x5A);
    for (auto _ : state) {
        korvex::BoundedReader r(data);
        uint32_t sum = 0;
        while (!r.AtEnd()) sum += r.U32();
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_BoundedReaderIntegers);

}  // namespace
