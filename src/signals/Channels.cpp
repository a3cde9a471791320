/*
 * Keeps the four coupling slots and runs the operations that go over them: the scan's send and
 * receive, load and save, and the steps behind the channel dialog. A type name becomes a coupling
 * in CreateChannel, which asks MakeCoupling and hands the result to the list, its only owner; the
 * other functions borrow the pointer through GetIntf and skip or refuse an empty slot. In the scan
 * a failure halts the plant through the hooks or their defaults. SwitchChannel and
 * ChannelStateText instead turn a coupling's standard exceptions into a plain result for the
 * dialog.
 */
#include "signals/Channels.h"

#include "core/Meldungen.h"

#include <chrono>
#include <thread>

#include "core/FormatText.h"
#include "core/RunModes.h"
#include "core/MessageBoxes.h"
#include "core/Settings.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "plant/AnlageGlob.h"

using korvex::mrYes;

namespace {

// One shared set of hooks, built on first use. SetChannelHaltHooks replaces both members together,
// so a member left empty in the new set goes back to its default below.
korvex::TChannelHaltHooks& Hooks() {
    static korvex::TChannelHaltHooks hooks;
    return hooks;
}

void SchnellHalt() {
    if (Hooks().SchnellHalt)
        Hooks().SchnellHalt();
    else
        TAnlageGlob::SchnellHalt();
}

void StopAnlage() {
    if (Hooks().StopAnlage)
        Hooks().StopAnlage();
    else  // posted: the simulation thread must not wait for the main form here
        korvex::platform::MainFormQueue().Post({korvex::msg::CmStopAnlage, 0, 0, nullptr});
}

const char* const NoAnswerText[ChannelCount] = {
    "#081031_2045\r\nKeine Antwort von Schnittstelle_1",
    "#081031_2046\r\nKeine Antwort von Schnittstelle_2",
    "#081031_2047\r\nKeine Antwort von Schnittstelle_3",
    "#081031_2048\r\nKeine Antwort von Schnittstelle_4",
};

// Keys count from 0 while the messages count from 1: index 2 is stored under IntfType2 and
// reported as Schnittstelle_3.
std::string TypeKey(int32_t i) { return "IntfType" + std::to_string(i); }

}  // namespace

namespace korvex {

void SetChannelHaltHooks(TChannelHaltHooks hooks) { Hooks() = std::move(hooks); }

}  // namespace korvex

TExternSchnittstelle_Raw* TSchnittstellenList::GetIntf(int32_t index) const {
    // The pointer is borrowed: SetIntf on the same slot or Clear destroys the object behind it.
    return index >= 0 && index < ChannelCount ? FItems[static_cast<size_t>(index)].get() : nullptr;
}

void TSchnittstellenList::SetIntf(int32_t index, std::unique_ptr<TExternSchnittstelle_Raw> coupling) {
    // The list takes the coupling over in either case; with an index out of range it is destroyed
    // when the call returns.
    if (index >= 0 && index < ChannelCount) FItems[static_cast<size_t>(index)] = std::move(coupling);
}

void TSchnittstellenList::CloseAll() {
    for (auto& c : FItems)
        if (c) c->CloseForm();
}

void TSchnittstellenList::Clear() {
    for (auto& c : FItems) c.reset();
}

TSchnittstellenList& SchnittstellenList() {
    static TSchnittstellenList list;
    return list;
}

// Channels send in index order and the first exception ends the round: if channel 1 throws, 2 and
// 3 send nothing in this call. The plant is then halted, its stop requested, and the exception
// passed on.
void SendAllChannels() {
    try {
        for (int32_t i = 0; i < ChannelCount; ++i)
            if (auto* c = SchnittstellenList().GetIntf(i)) c->Send();
    } catch (...) {
        SchnellHalt();
        StopAnlage();
        throw;
    }
}

// Works in passes: every channel receives, open waits are noted, answers on their way get a second
// chance, and channels still waiting are reported. A missing answer halts the plant and shows a
// box but does not throw; an exception halts it and is passed on. Unlike sending, neither path
// calls StopAnlage.
void ReceiveAllChannels() {
    try {
        bool waiting[ChannelCount] = {};
        for (int32_t i = 0; i < ChannelCount; ++i)
            if (auto* c = SchnittstellenList().GetIntf(i)) c->Receive();
        for (int32_t i = 0; i < ChannelCount; ++i)
            if (auto* c = SchnittstellenList().GetIntf(i)) waiting[i] = c->WaitForReceive.load();
        // An answer that reached its link before this phase is no missing answer, however fast
        // the scans run: the scan waits (a bounded time) until the main thread, which reads
        // the links, has handed it over, and takes it. The main thread itself cannot wait so.
        if (!korvex::IsVclThread())
            for (int32_t i = 0; i < ChannelCount; ++i) {
                auto* c = SchnittstellenList().GetIntf(i);
                if (!waiting[i] || !c || !c->AnswerOnItsWay()) continue;
                // The limit is per channel, so four late channels can hold the scan for about 800
                // ms. The steady clock keeps it independent of changes to the system time.
                const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
                while (c->WaitForReceive.load() && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::microseconds(100));
                // Takes what was handed over during the wait. The flag is read again afterwards,
                // so a channel that is still waiting stays marked for the report below.
                c->Receive();
                waiting[i] = c->WaitForReceive.load();
            }
        for (int32_t i = 0; i < ChannelCount; ++i) {
            if (!waiting[i]) continue;
            // Halt first, so that stopping the plant does not depend on the message box.
            SchnellHalt();
            ErrorBox(NoAnswerText[i]);
        }
    } catch (...) {
        SchnellHalt();
        throw;
    }
}

void NotifyChannelsStatus(uint8_t status) {
    for (int32_t i = 0; i < ChannelCount; ++i)
        if (auto* c = SchnittstellenList().GetIntf(i)) c->OnAnlageStatusChange(status);
}

bool CreateChannel(int32_t index, const std::string& typName) {
    if (index < 0 || index >= ChannelCount) return false;
    // Made before the slot is touched: when no maker is found, the former coupling stays in place.
    auto coupling = korvex::MakeCoupling(typName, index);
    if (!coupling) return false;
    SchnittstellenList().SetIntf(index, std::move(coupling));
    return true;
}

void LoadChannels() {
    TZqIniFile* ini = korvex::ZqIniFile();
    if (ini == nullptr) return;
    // Without the key all four channels are read. With 2, only channels 0 and 1 are set and the
    // other slots keep what they hold.
    int32_t n = ini->ReadInteger(korvex::ChannelSection, "IntfCount", ChannelCount);
    if (n > ChannelCount) {
        // Only four channels exist; entries beyond them are not read.
        WarningBox("\"IntfCount\" = " + std::to_string(n) + " in \"SchnittstellenV2\": nur " +
                   std::to_string(ChannelCount) + " Kanäle werden geladen");
        n = ChannelCount;
    }
    for (int32_t i = 0; i < n; ++i) {
        // Neither "Unused" nor the "nv" that StoreChannels writes for an empty slot is a name
        // RegisterCouplingType accepts, so no maker is found and the slot is emptied.
        const std::string name = ini->ReadString(korvex::ChannelSection, TypeKey(i), "Unused");
        if (!CreateChannel(i, name)) SchnittstellenList().SetIntf(i, nullptr);
    }
    // A second pass, so that every slot is filled before the first Load runs. A coupling whose
    // Load throws is reported and stays in its slot, and the remaining channels still load.
    for (int32_t i = 0; i < n; ++i) {
        auto* c = SchnittstellenList().GetIntf(i);
        if (c == nullptr) continue;
        try {
            c->Load();
        } catch (const std::exception&) {
            ErrorBox("#110717_1252\r\nFehler beim Laden der Schnittstelle" + c->EdName);
        }
    }
}

void StoreChannels() {
    TZqIniFile* ini = korvex::ZqIniFile();
    if (ini == nullptr) return;
    {
        // The block ends this update scope before the couplings are stored, since the base Store
        // opens its own scope on the same ini.
        TZqIniFile::TUpdateScope batch(*ini);
        ini->WriteInteger(korvex::ChannelSection, "IntfCount", ChannelCount);
        for (int32_t i = 0; i < ChannelCount; ++i) {
            auto* c = SchnittstellenList().GetIntf(i);
            ini->WriteString(korvex::ChannelSection, TypeKey(i), c ? c->TypName() : "nv");
        }
        batch.Save();
    }
    for (int32_t i = 0; i < ChannelCount; ++i) {
        auto* c = SchnittstellenList().GetIntf(i);
        if (c == nullptr || c->StoresItself()) continue;
        // What an open page shows is what is saved, whichever way the save came.
        if (c->FormVisible()) {
            // A page that cannot be read leaves only a message; Store still runs, with the fields
            // as they then stand.
            try {
                c->GetData();
            } catch (const std::exception& e) {
                AddMeldung("Schnittstelle " + c->EdName + ": " + e.what());
            }
        }
        c->Store();
    }
}

void FreeChannels() { SchnittstellenList().Clear(); }

void DeactivateChannels() {
    for (int32_t i = 0; i < ChannelCount; ++i)
        if (auto* c = SchnittstellenList().GetIntf(i)) {
            // The coupling is switched off but keeps its slot; FreeChannels is what destroys it.
            c->SetAktiv(false);
            c->CloseForm();
        }
}

void ShutDownChannels() {
    for (int32_t i = 0; i < ChannelCount; ++i)
        if (auto* c = SchnittstellenList().GetIntf(i)) c->ShutDown();
}

void ChannelsToFront() {
    for (int32_t i = 0; i < ChannelCount; ++i)
        if (auto* c = SchnittstellenList().GetIntf(i); c && c->FormVisible()) c->MoveFormTo(100, 100);
}

uint8_t ActiveChannelsMask() {
    // Channels 0 and 2 active: 1 | 4 gives 5.
    uint8_t mask = 0;
    for (int32_t i = 0; i < ChannelCount; ++i)
        if (auto* c = SchnittstellenList().GetIntf(i); c && c->GetAktiv()) mask = static_cast<uint8_t>(mask | (1u << i));
    return mask;
}

void ChannelSetDataFromMakro(int32_t index, const TSetIoKonfigRec& rec) {
    auto* c = SchnittstellenList().GetIntf(index);
    // An index outside 0..3 ends here too, as GetIntf returns null for it.
    if (c == nullptr) {
        ErrorBox(korvex::FormatText("Kanal %d der Schnittstelle V2.0 ist nicht eingerichtet", {index + 1}));
        return;
    }
    c->SetDataFromMakro(rec);
}

// Returns the state reached, not the one requested: a Verbinden that comes back without an
// exception still gives false if the coupling is not active. GetData lies inside the try, so when
// reading the page throws, no connection is attempted.
bool SwitchChannel(int32_t index, bool on) {
    auto* c = SchnittstellenList().GetIntf(index);
    if (c == nullptr) return false;
    try {
        if (on) {
            // What an open page shows is what connects (its fields may not have been left).
            if (c->FormVisible()) c->GetData();
            c->Verbinden();
        } else {
            c->Trennen();
        }
    } catch (const std::exception& e) {
        // Not passed on: the dialog says why and shows the box as the coupling is.
        ErrorBox(e.what());
        return false;
    }
    try {
        return c->GetAktiv();
    } catch (const std::exception&) {
        return false;  // a coupling that cannot say is off
    }
}

bool RemoveChannel(int32_t index) {
    if (SchnittstellenList().GetIntf(index) == nullptr) return false;
    if (MessageDlgNearCursor("Schnittstelle wirklich entfernen?", korvex::mtConfirmation, korvex::mbYesNo, mrYes) !=
        mrYes)
        return false;
    SchnittstellenList().SetIntf(index, nullptr);
    return true;
}

bool EditChannel(int32_t index, const std::string& chosenType) {
    auto* c = SchnittstellenList().GetIntf(index);
    if (c != nullptr) {
        if (!chosenType.empty() && chosenType != c->TypName()) {
            const std::string q = korvex::FormatText("Vorhandene Schnittstelle vom Typ %s wirklich verwerfen?",
                                                     {c->TypName()});
            if (MessageDlgNearCursor(q, korvex::mtConfirmation, korvex::mbYesNo, mrYes) != mrYes) return false;
            // Frees the old coupling before the new one is made, so the two never exist together;
            // c must not be used after this. If the new type cannot be made, the channel stays
            // empty.
            SchnittstellenList().SetIntf(index, nullptr);
            if (!CreateChannel(index, chosenType)) return false;
        }
    } else {
        if (chosenType.empty() || !CreateChannel(index, chosenType)) return false;
        // Only a coupling made for an empty channel reads its settings from the ini; a replacement
        // goes to its page without Load.
        SchnittstellenList().GetIntf(index)->Load();
    }
    // Fetched again because c is null or already freed after a creation.
    SchnittstellenList().GetIntf(index)->Edit();
    return true;
}

std::string ChannelStateText(int32_t index, bool& aktiv) {
    // Set first, so that the box shows "off" for an empty channel and when GetAktiv throws.
    aktiv = false;
    auto* c = SchnittstellenList().GetIntf(index);
    if (c == nullptr) return "Unused";
    try {
        aktiv = c->GetAktiv();
    } catch (const std::exception&) {
        // The dialog shows what it can.
    }
    return c->EdName;
}
