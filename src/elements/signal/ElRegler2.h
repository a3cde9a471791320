#pragma once
// The slider: shows a numeric PLC input as the position of a track bar and lets the user
// set it with the mouse while the plant runs. The range is in PLC units; floating-point
// types step by FStep. The track bar (main thread) only reports a position; Tn6 writes it.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

#include "plant/ElAmorphAdr.h"
#include "plant/FieldList.h"
#include "plc/types/OperandRecords.h"

class TIntfInfo;
struct TAdrs;

enum TTrackBarOrientation : uint8_t { trHorizontal, trVertical };

// The value types of the form's radio group, by item index (11 stands for atOkto; any other
// index gives atSWord), and the item of a type (any other type shows item 4).
TAmorphType Regler2TypeOfItem(int32_t item) noexcept;
int32_t Regler2ItemOfType(TAmorphType t) noexcept;

class TElRegler2 : public TElAmorphAdr {
public:
    TElRegler2();
    KORVEX_STORED_FIELDS(TElRegler2, TElAmorphAdr);
    void IntfInfoNames(TIntfInfoPhase phase) override;
    void EdiDoAfterLoad() override;
    // Unless display-only: the PLC value is clamped into the range.
    void EdiOnStart() override;
    void EdiProcessCreateOpts(const TElCreateOpts& opts) override;
    // The position the track bar reported, written through the signal's typed setter.
    void Tic6() override;
    TVect EdiCreatePxlSize() const override { return {130, 30, 30}; }
    // Dropped into a 2D view: long along the view's horizontal axis, or along its vertical
    // one for a vertical slider.
    void EdiDoAfterFirstDrop(TBlickRichtung richtung) override;
    // The view direction of the plant's first window when it is a 2D window (the shell
    // answers it; none without windows).
    static inline std::function<std::optional<TBlickRichtung>()> FirstViewDirection;

    // The slider that replaces an old one: in its place in the tree, the old address with
    // the old range and orientation, INT when the old one held integers, else WORD.
    static TElRegler2* CreateAusRegler1(TElStatik& old, bool isInteger, double max, double min,
                                        TTrackBarOrientation orientation, const TAdrs& oldAdr);

    TIntfInfo* IntfRegler() const;
    // Also turns the size to the new direction in the first window's plane.
    void SetOrientation(TTrackBarOrientation o);
    // The range fitted to the signal's type (warning "#110714_1610" when it changed), then
    // the step normalised: FStep within 0.0001 .. 1, FRealFaktor = 1 / FStep, and for ranges
    // above 10000 one track-bar position per FRealDivisor PLC units.
    void FitRangeToType();
    void NormaliseStep();

    // The current PLC value as a track-bar position, and the track bar's bounds.
    int64_t PlcValToPosition() const;
    int64_t TrackMin() const;
    int64_t TrackMax() const;
    // The track bar's report (main thread): a horizontal bar's position as it is, a
    // vertical one's mirrored (the bar grows downwards, the value upwards).
    void ReglerChange(int64_t trackPosition);

    TTrackBarOrientation FOrientation = trHorizontal;
    double FReglerMax = 10.0;
    double FReglerMin = 0.0;
    double FStep = 1.0;
    uint8_t ElRegler2ReserveB1 = 0;
    uint16_t ElRegler2ReserveW1 = 0;
    uint32_t ElRegler2Reserve2 = 0;
    int32_t FRealFaktor = 1;
    int32_t FRealDivisor = 1;
    bool FNurAnzeige = false;
    // Set by the track bar in the main thread, taken by Tic6 in the simulation thread.
    std::atomic<int32_t> FPosition_von_Image{0};
    std::atomic<bool> FChanged_von_Image{false};
};

// The old slider of plants stored by older program versions; replaced by a TElRegler2
// once the plant is loaded.
class TElRegler : public TElAmorphAdr {
public:
    void IntfInfoNames(TIntfInfoPhase phase) override;
    // Before version 82 the signal in its old layout first.
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;
    void EdiDoAfterLoad() override;
    void DoAltZuNeu() override;

    bool IsInteger = false;
    TTrackBarOrientation Orientation = trHorizontal;
    int32_t FMax = 0;
    int32_t FMin = 0;
};
