#pragma once
// The dyn mover: takes the products that reach the first point of its path, makes them
// rotatable and carries them along the poly-line at its drive's speed, turning them about
// the plant axes in proportion to the way travelled; at the end of the path it lets them
// go (by default as ordinary products again). As a jam tunnel its products keep a
// distance, and a signal can hold the first one at the exit.

#include <cstdint>
#include <memory>
#include <vector>

#include "elements/features/FeatureBuendig.h"
#include "elements/features/FeatureMultiLine.h"
#include "plant/ElGetrieben.h"
#include "plant/PolyLineMark.h"

class TIntfInfo;
class TElDyn;
class TElDynDreh;
struct TAntriebClassInfo;

class TElDynMover : public TElGetrieben, public korvex::IFeatureOwner, public korvex::IPolyLineMark {
public:
    TElDynMover();
    ~TElDynMover() override;
    static constexpr int32_t kFeaMultiLine = 0, kFeaBuendig = 1;
    static constexpr double DefaultScale_SI = 0.017453292519943295;  // one degree

    double FScale_SI = DefaultScale_SI;
    bool FStautunnel = false;
    bool FConvertToDynOnExit = true;
    bool FBoolRes0 = false, FBoolRes1 = false, FBoolRes2 = false;
    TVect FDynMoverVec0{}, FDynMoverVec1{};
    uint32_t FDynMoverRes[4]{};
    std::vector<TElDynDreh*> FDynDrehList;  // the queue, in order of entry
    TElDyn* FDynAtFirstPoint = nullptr;
    TVect FNormDynSavePos{};
    TElDynDreh* FDynBlockedAtExit = nullptr;
    TIntfInfo* IntfAktiv = nullptr;
    TIntfInfo* IntfTurnX = nullptr;
    TIntfInfo* IntfTurnY = nullptr;
    TIntfInfo* IntfTurnZ = nullptr;
    TIntfInfo* IntfExitBlocked = nullptr;
    std::unique_ptr<TFeatureMultiLine> FMultiLine;
    std::unique_ptr<TFeatureBuendig> FBuendig;

    void IntfInfoNames(TIntfInfoPhase phase) override;
    void InitDefaults() override;
    void JoinGlobalLists() override;
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;
    void EdiDoAfterLoad() override;
    void EdiResizeAbsolute(const TVect& v) override;
    void EdiFlip(const TMatrixx& flip) override;
    void RemoveAusLokalenListen(TModul* removed) override;
    void DynMeldetSichAb(TEl* dyn) override;
    double EdiMonitorAktPosition_SI() const override;
    std::string EdiDefaultAntrieb() const override { return "TAntrSpeedBit"; }
    TVect EdiCreatePxlSize() const override { return {50, 50, 50}; }
    static bool AntrOk(const TAntriebClassInfo& cls);
    void Tic3() override;
    TFeature* FeatureAt(int32_t feaOffset) override {
        return feaOffset == kFeaMultiLine ? static_cast<TFeature*>(FMultiLine.get())
                                          : (feaOffset == kFeaBuendig ? FBuendig.get() : nullptr);
    }

    std::vector<TVect> VisPolyLine() const override;
    // The line the path editor has selected.
    int32_t VisMarkedPolyLine() const override;
    korvex::TPolyLineParts VisPolyLineParts() const override;
    // The form closes: no line stays marked.
    void EdiModulCancel() override;
    int32_t QueueCount() const noexcept { return static_cast<int32_t>(FDynDrehList.size()); }
    // The entry point: the element's position plus the path's first point.
    TVect EntryPoint() const;
    void SetStauTunnel(bool v);           // undoable
    void SetConvertToDynOnExit(bool v);   // undoable
    void SetScale_SI(double v);           // undoable; the turn signals follow

private:
    void ApplyScale();
    void Capture();
    void Enqueue(TElDynDreh& d);
};
