#pragma once
// What the straight flow elements (pump, valve, check valve, relief valve) share: a flow
// path from the start point to the end point with its own pipe shift register, whose
// length is the rounded distance of the points. Each kind gives its characteristic (the
// pressure difference a flow needs) and its flow computation.

#include <cmath>
#include <memory>

#include "core/SiUnits.h"
#include "core/ZStream.h"
#include "elements/process/ElRohrSeg.h"
#include "elements/process/RohrSchiebeReg.h"
#include "plant/ElStatik.h"
#include "plant/SimGlobals.h"

inline constexpr uint32_t LinFluidColor = 0x008080;
inline constexpr double KennlinienSkala = 1000000;  // pressure scale of the root finder, Pa

template <class Base>
class TLinFluidElement : public Base {
public:
    std::unique_ptr<TRohrSchiebeReg> SchiebeReg;

    bool IsRohrAehnlich() const override { return true; }
    TRohrSchiebeRegBase* GetRohrSchiebeReg() override { return SchiebeReg.get(); }

    // The pressure difference (Pa) the flow (m³/s) needs.
    virtual double Druck_vs_Fluss_SI(double fluss_SI) const = 0;
    virtual void BerechneNeuenFluss(int32_t neuFlussCount, double statDruck_SI, double& fluss_SI_tic) = 0;

    double Laenge_SI() const { return korvex::MyToSi(VectDistance(this->StartPoint, this->EndPoint)); }
    // The register learns the ends, the length and the flow computation again.
    void RefreshSchiebeReg() {
        if (!SchiebeReg) return;
        SchiebeReg->SetElement(this);
        SchiebeReg->NullStellenFinder.FFunktion = [this](double q) { return Druck_vs_Fluss_SI(q); };
        SchiebeReg->GetInfos(&this->FAbsPos, &this->StartPoint, &this->FAbsPos, &this->EndPoint, Laenge_SI(),
                             [this](int32_t n, double p, double& q) { BerechneNeuenFluss(n, p, q); });
        if (SchiebeReg->Anzahl() >= 2) SchiebeReg->Berechne_SegmentVolumen_GesamtVolumen_Querschnitt();
    }

    void ResizeLin(const TVect& p1, const TVect& p2) override {
        Base::ResizeLin(p1, p2);
        if (!this->GroupDummy) RefreshSchiebeReg();
    }
    // Midpoint of the two points, each coordinate halved towards zero.
    TVect GetHotSpot_Vmy() const {
        return {(this->StartPoint.kx + this->EndPoint.kx) / 2, (this->StartPoint.ky + this->EndPoint.ky) / 2,
                (this->StartPoint.kz + this->EndPoint.kz) / 2};
    }

    void JoinGlobalLists() override {
        Base::JoinGlobalLists();
        if (SchiebeReg) SchiebeReg->JoinList();
    }
    void EdiOnStartRohr() override {
        if (!this->FModulIsUnTot && SchiebeReg) SchiebeReg->OnStart();
    }
    void EdiMediumGeloescht(int32_t nr) override {
        if (SchiebeReg) SchiebeReg->MediumGeloescht(nr);
    }
    void RemoveAusLokalenListen(TModul* removed) override {
        Base::RemoveAusLokalenListen(removed);
        if (auto* el = korvex::ElOf(removed); el && SchiebeReg) SchiebeReg->TopfFlanschMeldetSichAb(el);
    }
    void ModulWerdeUnTot() override {
        if (SchiebeReg) {
            SchiebeReg->Abkoppeln();
            SchiebeReg->LeaveList();
        }
        Base::ModulWerdeUnTot();
    }
    void ModulWerdeLebendig() override {
        Base::ModulWerdeLebendig();
        if (SchiebeReg && !this->GroupDummy) SchiebeReg->JoinList();
    }

protected:
    // A new element: a line of the given length along x, the run colour, a new register.
    void InitLinFluid(int32_t length_my) {
        this->FVisImageRec = TImageTypeRec::OfType(itLine);
        this->StartPoint = {};
        this->EndPoint = {length_my, 0, 0};
        this->FSize = {length_my, 0, 0};
        this->SetVisColorRun(LinFluidColor);
        this->EdiNotSizeable();
        SchiebeReg = korvex::NewQuark<TRohrSchiebeReg>();
        RefreshSchiebeReg();
    }
    // The points and the register record.
    void StoreLinFluid(TZStream& s) {
        s.WriteVect(this->StartPoint);
        s.WriteVect(this->EndPoint);
        s.Put(*SchiebeReg);
    }
    void LoadLinFluid(TZStream& s) {
        this->FVisImageRec = TImageTypeRec::OfType(itLine);
        this->ReadGeometry(s, this->StartPoint, "Startpunkt");
        this->ReadGeometry(s, this->EndPoint, "Endpunkt");
        SchiebeReg = s.template GetAs<TRohrSchiebeReg>();
        this->EdiNotSizeable();
        RefreshSchiebeReg();
    }
    // The root finder's flow for the static pressure difference, from `startX` within
    // ±maxX (m³/s).
    double Solve(double startX, double maxX, double statDruck_SI) const {
        return SchiebeReg->NullStellenFinder.NullStelle(startX, maxX, KennlinienSkala, statDruck_SI, &SternData());
    }
};
