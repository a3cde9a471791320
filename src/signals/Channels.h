#pragma once
// The four coupling channels: each empty or holding one coupling. The simulation thread
// serves them in every scan (receive in the read phase, send in the write phase); loading,
// saving and the channel dialog run in the main thread.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "signals/Coupling.h"

inline constexpr int32_t ChannelCount = 4;

class TSchnittstellenList {
public:
    // The coupling of a channel or nil (nil for indices outside 0..3).
    TExternSchnittstelle_Raw* GetIntf(int32_t index) const;
    // Replaces (and frees) what the channel held; indices outside 0..3 are ignored.
    void SetIntf(int32_t index, std::unique_ptr<TExternSchnittstelle_Raw> coupling);
    // Closes the forms of all four channels.
    void CloseAll();
    void Clear();

private:
    std::array<std::unique_ptr<TExternSchnittstelle_Raw>, ChannelCount> FItems;
};

TSchnittstellenList& SchnittstellenList();

void SendAllChannels();
void ReceiveAllChannels();
void NotifyChannelsStatus(uint8_t status);
// From / to section "SchnittstellenV2" of the project ini (nothing while no project is open).
void LoadChannels();
void StoreChannels();
void FreeChannels();
void DeactivateChannels();
void ShutDownChannels();
void ChannelsToFront();
// Bit i set: channel i holds an active coupling.
uint8_t ActiveChannelsMask();
void ChannelSetDataFromMakro(int32_t index, const TSetIoKonfigRec& rec);
// A new coupling of the type in the channel (the former one freed); false when the type
// cannot be made.
bool CreateChannel(int32_t index, const std::string& typName);

// ---- what the channel dialog does (the dialog itself is a form of the shell) ----
// "Aktiv" ticked or cleared: Verbinden or Trennen; their exceptions are not passed on. The
// result is what the box shows afterwards (GetAktiv; false for an empty channel).
bool SwitchChannel(int32_t index, bool on);
// "---" chosen: asks "Schnittstelle wirklich entfernen?"; Yes frees the coupling (true).
bool RemoveChannel(int32_t index);
// "Edit" with the chosen type ("" for "---"): keeps, replaces (after asking) or creates the
// channel's coupling and opens its settings page. False when nothing is edited (an empty
// channel with "---", or the replacement was declined).
bool EditChannel(int32_t index, const std::string& chosenType);
// The row's label text ("Unused" for an empty channel) and the "Aktiv" box.
std::string ChannelStateText(int32_t index, bool& aktiv);

namespace korvex {

// How the channel manager stops the plant when a channel fails in the scan. The defaults:
// the simulation's quick halt, and the stop command (3046) posted to the main form (the
// simulation thread must not wait for the main form).
struct TChannelHaltHooks {
    std::function<void()> SchnellHalt;
    std::function<void()> StopAnlage;
};
void SetChannelHaltHooks(TChannelHaltHooks hooks);

inline constexpr const char* ChannelSection = "SchnittstellenV2";

}  // namespace korvex
