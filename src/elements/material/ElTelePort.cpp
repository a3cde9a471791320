/*
 * Carries products and signal values between two partner doors through a TCP server. Socket events
 * only cut the byte stream into telegrams and queue them; Tic3, or StopTick while the plant
 * stands, takes them out and acts on them. Tic5b is the sending half: a sender door turns an
 * overlapping product into a telegram and removes it here, then a door of either kind sends its
 * values. Outgoing telegrams are built in the one buffer SDataOut under FSendLock, while
 * FQueueLock guards the incoming queue and FNamesLock the signal names.
 */
#include "elements/material/ElTelePort.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "core/MakroException.h"
#include "core/MessageBoxes.h"
#include "core/Projekt.h"
#include "core/RunModes.h"
#include "core/ScopeGuard.h"
#include "core/ZStream.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "core/platform/Process.h"
#include "couplings/TeleProtocol.h"
#include "couplings/Transports.h"
#include "elements/material/ElMarker.h"
#include "plant/AnlageGlob.h"
#include "plant/AtomRef.h"
#include "plant/SimulationU.h"
#include "plant/SimGlobals.h"
#include "plant/UnDoEdit.h"
#include "signals/AmorphType.h"
#include "signals/IntfInfo.h"

using namespace korvex::couplings;

namespace {

// The computer's name in the registration.
std::string ComputerName() {
    // The buffer starts zeroed and gethostname may fill all but its last byte, so the text stays
    // terminated even when a long name is cut. A failure gives an empty name.
    char name[256] = {};
    return ::gethostname(name, sizeof name - 1) == 0 ? std::string(name) : std::string();
}

// Gives null for an index without a signal or with one of another type, which is why the callers
// test the result.
TIntfInfo* Signal(const TModul& m, int32_t i) { return dynamic_cast<TIntfInfo*>(m.GetIntfInfo(i)); }

}  // namespace

TElTelePort::TElTelePort() {
    // Tn3 receives and Tn5b sends; without these entries neither half would take part in the scan.
    Tics.Include(Tn3);
    Tics.Include(Tn5b);
    for (int32_t i = 0; i < TelePortSignalCount; ++i) FNames[static_cast<size_t>(i)] = "NameOfValue_" + std::to_string(i);
}

TElTelePort::~TElTelePort() {
    // The client's events capture this, so the connection is closed before the members they use
    // are destroyed.
    DisconnectServer();
    RemoveFromList(SimGlobals().StopTicListe);
}

void TElTelePort::IntfInfoNames(TIntfInfoPhase phase) {
    TElAmorphAdr::IntfInfoNames(phase);
    if (phase == iiCreate) {
        // The caption is a function and not a fixed text, so a name that arrives later through
        // SetSignalName shows up without creating the signals again.
        for (int32_t i = 0; i < TelePortSignalCount; ++i) NewIntfInfo([this, i] { return SignalName(i); });
    } else if (phase == iiInit) {
        for (int32_t i = 0; i < TelePortSignalCount; ++i)
            if (TIntfInfo* s = Signal(*this, i)) s->InitBlind([this, i] { return SignalName(i); }, atBit, i < 5 ? mbAusg : mbEing);
    }
}

void TElTelePort::JoinGlobalLists() {
    TElAmorphAdr::JoinGlobalLists();
    AddToList(SimGlobals().StopTicListe);
}

// A door that is dead but not yet destroyed must no longer receive or be ticked, so this does the
// same as the destructor, only earlier.
void TElTelePort::ModulWerdeUnTot() {
    DisconnectServer();
    RemoveFromList(SimGlobals().StopTicListe);
    TElAmorphAdr::ModulWerdeUnTot();
}

const korvex::TFieldList<TElTelePort>& TElTelePort::Fields() {
    using F = korvex::TFieldList<TElTelePort>;
    static const F list{
        F::Step([](TElTelePort& t, TZStream& s) { s.WriteByte(t.FTelePortRicht); },
                [](TElTelePort& t, TZStream& s) {
                    // The position is taken before the read, so that the error points at the
                    // offending byte and not behind it.
                    const size_t at = s.FilePos();
                    const uint8_t richt = s.ReadByte();
                    if (richt > tpaEinAusgang) s.Corrupt("teleport kind " + std::to_string(richt), at);
                    t.FTelePortRicht = static_cast<TTelePortRicht>(richt);
                }),
        F::Of(&TElTelePort::FConnectionName, "ConnectionName").Caption("Connection Name"),
        F::Of(&TElTelePort::FServerAddr, "ServerAddr").Caption("Server TCP/IP Addr").Default("127.0.0.1"),
        F::Of(&TElTelePort::FAutoConnect, "AutoConnect").Caption("Autoconnect on load"),
        F::Of(&TElTelePort::FStartServer, "StartServer").Caption("Start Server on this Computer"),
        F::Of(&TElTelePort::FTuerActive, "TuerActive").Caption("Active").Default(true),
        F::Step(
            [](TElTelePort& t, TZStream& s) {
                // The names are stored without a count, so a change of TelePortSignalCount would
                // shift everything that follows in existing files.
                for (int32_t i = 0; i < TelePortSignalCount; ++i) s.WriteString(t.SignalName(i));
            },
            [](TElTelePort& t, TZStream& s) {
                for (int32_t i = 0; i < TelePortSignalCount; ++i) t.SetSignalName(i, s.ReadString());
            }),
        F::Step([](TElTelePort& t, TZStream& s) { t.FTelBaseData.Store(s); },
                [](TElTelePort& t, TZStream& s) {
                    // The base data is bound to this door before its contents are loaded into it.
                    t.FTelBaseData.Init(&t, 98797);
                    t.FTelBaseData.Load(s);
                }),
        F::Step([](TElTelePort& t, TZStream& s) { t.FChgBaseData.Store(s); },
                [](TElTelePort& t, TZStream& s) { t.FChgBaseData.Load(s); }),
        F::Reserve(&TElTelePort::TelePortRes),
        F::AfterDefaults([](TElTelePort& t) {
            t.FTelePortRicht = tpaSender;
            t.FConnectionName = t.ElName();
            t.FTelBaseData.Init(&t, 98798);
        }),
    };
    return list;
}

// Returns a copy made under the lock, so the caller never holds a reference into FNames while
// another thread renames the signal. SendConfig calls this while holding FSendLock, so code
// holding FNamesLock must not wait for FSendLock.
std::string TElTelePort::SignalName(int32_t i) const {
    if (i < 0 || i >= TelePortSignalCount) return {};
    std::lock_guard lock(FNamesLock);
    return FNames[static_cast<size_t>(i)];
}

void TElTelePort::SetSignalName(int32_t i, const std::string& name) {
    if (i < 0 || i >= TelePortSignalCount) return;
    std::lock_guard lock(FNamesLock);
    FNames[static_cast<size_t>(i)] = name;
}

// ---- the connection ----

void TElTelePort::EnsureClient() {
    // The client is made on first use and then kept. Without a transport factory it stays null,
    // and the methods that use it treat that as not connected.
    if (FClient) return;
    ITransportFactory* f = TransportFactory();
    if (!f) return;
    FClient = f->MakeTcpClient();
    FClient->SetReceiveLimit(static_cast<size_t>(TeleMaxSize));
    TTcpClientEvents ev;
    // Registration hangs on the connect event and not on ConnectServer, so it also happens when
    // nobody waits for the connection.
    ev.OnConnect = [this] {
        FConnectEvent = true;
        SendRegister();
    };
    ev.OnRead = [this] { SocketRead(); };
    ev.OnDisconnect = [this] {
        // A disconnect or an error also counts as an answer to the attempt and ends the waiting
        // loop in ConnectServer early.
        FConnectEvent = true;
        FPartnerDa = false;
    };
    ev.OnError = [this](TSocketErrorKind, int32_t) {
        FConnectEvent = true;
        FPartnerDa = false;
        if (!FTuerActive) return;
        // A failed automatic connection after loading stays silent, since nobody asked for it at
        // that moment. The flag is used up by this, so the next error is shown.
        if (FAutoConnectActive) {
            FAutoConnectActive = false;
            return;
        }
        if (!UnattendedMode()) ShowAtElement("#140216_1716\r\nError at TCP/IP-connection of teleport " + ElName());
    };
    FClient->SetEvents(std::move(ev));
}

void TElTelePort::ConnectServer(bool wait) {
    EnsureClient();
    if (!FClient || FClient->IsConnected()) return;
    // Cleared before Connect, because an event that fires during the call would otherwise be wiped
    // out and the loop below would wait in vain.
    FConnectEvent = false;
    // A port of 0 means that the door has none of its own and uses the common server port.
    FClient->Connect(FServerAddr, FServerPort != 0 ? FServerPort : TeleServerPort());
    // Waits at most ten rounds of ProcessEvents(100). Running out of rounds is not reported here;
    // callers see the outcome through IsConnected.
    for (int32_t i = 0; wait && i < 10 && !FConnectEvent; ++i) FClient->ProcessEvents(100);
}

void TElTelePort::DisconnectServer() {
    if (FClient) FClient->Close();
    FPartnerDa = false;
}

bool TElTelePort::IsConnected() const { return FClient && FClient->IsConnected(); }

// The caller holds FSendLock, because SDataOut is shared by all senders. The cursor gives the
// length to write. Without a connection the telegram is silently dropped.
void TElTelePort::SendOut() {
    if (IsConnected()) FClient->Write(SDataOut.Data.data(), SDataOut.Cursor());
}

void TElTelePort::SendRegister() {
    if (!IsConnected()) return;
    {
        // The inner block ends the lock before SendConfig, which takes FSendLock itself; held on,
        // a non-recursive mutex would block here.
        std::lock_guard lock(FSendLock);
        const std::string folder = ProjectFolder();
        // A door placed without a connection name registers under its element name.
        WriteRegistration(SDataOut,
                          {FConnectionName.empty() ? ElName() : FConnectionName, IsSender(), ElName(), std::filesystem::path(folder).filename().string(),
                           ComputerName()},
                          false);
        SendOut();
    }
    // The sender dictates names, types and use of the signals, so its configuration follows
    // directly after the registration.
    if (IsSender()) SendConfig();
}

void TElTelePort::SendConfig() {
    if (!IsSender()) return;
    std::lock_guard lock(FSendLock);
    TeleBegin(SDataOut, tcConfig);
    SDataOut.WriteByte(9);
    for (int32_t i = 0; i < 9; ++i) {
        const TIntfInfo* s = Signal(*this, i);
        // The index is turned to the partner's view: outputs and inputs change places, so signal 2
        // here is entry 7 there and signal 7 here is entry 2 there.
        SDataOut.WriteByte(static_cast<uint8_t>((i + 5) % 10));
        SDataOut.WriteString(SignalName(i));
        SDataOut.WriteOrdinal(s ? s->AmorphType() : atBit);
        SDataOut.WriteBoolean(s && s->Used());
    }
    TeleEnd(SDataOut);
    SendOut();
}

void TElTelePort::SendValues() {
    std::lock_guard lock(FSendLock);
    TeleBegin(SDataOut, tcValues);
    // The number of entries is known only after the loop, so a zero is written as a placeholder
    // and overwritten at this position. With signals 0 and 3 in use the count becomes 2 and the
    // entries carry the indices 5 and 8.
    const size_t countAt = SDataOut.Cursor();
    SDataOut.WriteByte(0);
    uint8_t count = 0;
    for (int32_t i = 0; i < 5; ++i) {
        TIntfInfo* s = Signal(*this, i);
        if (!s || !s->Used()) continue;
        SDataOut.WriteByte(static_cast<uint8_t>(i + 5));
        SDataOut.WriteOrdinal(s->AmorphType());
        switch (s->AmorphType()) {
            case atBit: SDataOut.WriteBoolean(s->GX()); break;
            case atUByte: SDataOut.WriteByte(s->GB()); break;
            case atSWord: SDataOut.WriteWord(s->GW()); break;
            case atSDWord: SDataOut.WriteInteger(static_cast<int32_t>(s->GD())); break;
            case atSingle: SDataOut.WriteSingle(s->GS()); break;
            case atANY: {
                const int32_t size = std::clamp(s->IntfPtr().Size, 0, TeleMaxSize);
                std::vector<uint8_t> bytes(static_cast<size_t>(size));
                if (size > 0) s->GA(bytes.data());
                // The size goes ahead of the bytes, because the receiver compares it with its own
                // before it reads on.
                SDataOut.WriteWord(static_cast<uint16_t>(size));
                for (uint8_t b : bytes) SDataOut.WriteByte(b);
                break;
            }
            case atOkto: SDataOut.WriteOkto(s->GO()); break;
            case atReal: SDataOut.WriteReal(s->GR()); break;
            default: throw EMakroException("#140130_1054\r\nNot implemented yet");
        }
        ++count;
    }
    SDataOut.Data[countAt] = count;
    TeleEnd(SDataOut);
    SendOut();
}

// Returns false, with nothing sent, when the product does not fit one telegram. True means that
// the telegram was handed to SendOut, not that the partner has taken the product.
bool TElTelePort::SendProduct(TElDyn& dyn) {
    std::lock_guard lock(FSendLock);
    TeleBegin(SDataOut, tcProduct);
    dyn.DynBaseData.SendData(SDataOut);
    // Positions travel relative to the door, so the two plants need no common origin. A centre at
    // x = 5200 in front of a door at 5000 is sent as 200 and appears at 300 at a partner door
    // standing at 100.
    SDataOut.WriteVect(VectMinus(dyn.GetCenter(), FAbsPos));
    SDataOut.WriteVect(dyn.GetSize());
    const int32_t markers = dyn.FMarkerList.Count();
    SDataOut.WriteInteger(markers);
    for (int32_t i = 0; i < markers; ++i)
        if (auto* m = korvex::MarkerOf(dyn.FMarkerList.GetMarker(i))) m->SendMarkerData(SDataOut, dyn.FAbsPos);
    if (SDataOut.Cursor() > static_cast<size_t>(TeleMaxSize)) return false;
    TeleEnd(SDataOut);
    SendOut();
    return true;
}

bool TElTelePort::StartServer() {
    // An existing connection shows that a server is already running, wherever it is, so no second
    // one is started.
    if (IsConnected()) return true;
    const std::filesystem::path folder = korvex::platform::ProgramFolder();
    try {
        korvex::platform::StartProcess(folder / "quillon", {}, folder);
        // True tells that the process was launched, not that it already accepts connections.
        return true;
    } catch (const std::exception&) {
        // Switches the option off, so that the door no longer claims to start a server that could
        // not be started.
        FStartServer = false;
        MessageDlgNearCursor("Quillon not found.\r\n Has to be located in the same directory as Korvex.", korvex::mtError,
                             korvex::mbOKOnly, korvex::mrOk);
        return false;
    }
}

// ---- receiving ----

bool TElTelePort::SocketRead() {
    if (!FClient) return true;
    std::vector<uint8_t> telegram;
    // One read event may bring several telegrams or only part of one, so the loop runs until the
    // rest is incomplete; that rest waits for the next event.
    for (;;) {
        const TTeleTake t = TakeTelegram(*FClient, telegram);
        if (t == TTeleTake::Incomplete) break;
        if (t == TTeleTake::OutOfStep) {
            // Once the start byte is not where it belongs, the telegram borders are lost and the
            // stream cannot be picked up again, so the connection is given up.
            DisconnectServer();
            ShowAtElement("#140218_1152\r\n$17 as first byte excepted");
            return false;
        }
        Push(std::move(telegram));
    }
    // With the plant stopped no Tic3 empties the queue, so the main form is asked for a stop tick,
    // which ends in StopTick.
    if (SimGlobals().Status() == TSimulationStatus::Stop)
        korvex::platform::MainFormQueue().Post({korvex::msg::CmAnlRefreshStopTicks, 0, 0, {}});
    return true;
}

// Expects a whole telegram: one start byte and a four-byte integer come first, so the command
// stands at index 5. The new values take the place of the waiting ones, so the queue holds at most
// one values telegram. A full queue drops any other new telegram.
void TElTelePort::Push(std::vector<uint8_t> telegram) {
    std::lock_guard lock(FQueueLock);
    if (telegram[5] == tcValues) {
        // While the scan waits only the newest values count.
        auto old = std::find_if(FQueue.rbegin(), FQueue.rend(), [](const auto& t) { return t[5] == tcValues; });
        if (old != FQueue.rend()) {
            *old = std::move(telegram);
            return;
        }
    }
    if (FQueue.size() < TelePortQueueLimit) FQueue.push_back(std::move(telegram));
}

size_t TElTelePort::QueuedTelegrams() const {
    std::lock_guard lock(FQueueLock);
    return FQueue.size();
}

void TElTelePort::ProcessTelegrams() {
    for (;;) {
        std::vector<uint8_t> telegram;
        {
            // The lock covers only the removal, so the socket can go on queuing while Handle
            // works, shows a message or creates a product.
            std::lock_guard lock(FQueueLock);
            if (FQueue.empty()) return;
            telegram = std::move(FQueue.front());
            FQueue.pop_front();
        }
        try {
            Handle(telegram);
        } catch (const std::exception& e) {
            // An error in one telegram closes the connection, but the loop goes on with the
            // telegrams that are already queued.
            DisconnectServer();
            ShowAtElement(e.what());
        }
    }
}

void TElTelePort::Handle(const std::vector<uint8_t>& telegram) {
    TXStream x(telegram);
    if (x.ReadByte() != TeleStart) throw EMakroException("#140218_1152\r\n$17 as first byte excepted");
    // The integer behind the start byte is read only to get past it to the command.
    x.ReadInteger();
    switch (x.ReadByte()) {
        case tcNameExists:
            DisconnectServer();
            if (FTuerActive) {
                TAnlageGlob::StopAnlage();
                ShowAtElement("#140216_1749\r\n" + EdiElemName() + " : " + ElName() + "\r\nConnection Name \"" +
                              FConnectionName +
                              "\" already exists!\r\nCheck if one partner is sender and\r\nthe other is receiver.");
            }
            break;
        case tcPartnerFound: FPartnerDa = true; break;
        case tcPartnerGone: FPartnerDa = false; break;
        case tcProduct:
            // Telegrams are also worked off in StopTick, but a product that arrives while the
            // plant is not running is dropped.
            if (SimGlobals().Status() == TSimulationStatus::Run) ReceiveProduct(x);
            break;
        case tcNoPartner:
            // Reported once per start: EdiOnStart clears the flag again.
            if (FTuerActive && !FNoPartnerGemeldet) {
                FNoPartnerGemeldet = true;
                InfoBox("#140216_1757\r\nTeleport " + FConnectionName + " :\r\nis not connected");
            }
            break;
        case tcConfig: ReceiveConfig(x); break;
        case tcValues: ReceiveValues(x); break;
        default: throw EMakroException("Unknown command");
    }
}

void TElTelePort::ReceiveConfig(TXStream& x) {
    const uint8_t count = x.ReadByte();
    for (uint8_t e = 0; e < count; ++e) {
        const uint8_t index = x.ReadByte();
        const std::string name = x.ReadString();
        const uint8_t type = x.ReadOrdinal();
        const bool used = x.ReadBoolean();
        // Tested only after all four fields have been read, so that a skipped entry leaves the
        // stream at the beginning of the next one.
        if (index >= TelePortSignalCount || type >= TAmorphTypeCount) continue;
        if (TIntfInfo* s = Signal(*this, index)) {
            s->SetAmorphType(static_cast<TAmorphType>(type));
            s->SetUsed(used);
            // Configured by its sender, the signal shows the sender's name for it.
            SetSignalName(index, name);
        }
    }
    RegisterPanels();
}

namespace {

// The open form of the door `ref` fills its transfer panels anew, while the scan is held;
// a scan that does not give way within its bound is waited for in the next round.
void RefillPanels(const TAtomRef& ref) {
    // The call runs later from the main queue, when the door may be gone or its form closed; the
    // reference is therefore resolved anew and nothing happens in those cases.
    auto* door = dynamic_cast<TElTelePort*>(ref.Resolve());
    if (!door || !door->ModulEditMask) return;
    TSimulation::THold hold(Simulation(), std::chrono::milliseconds(200));
    if (!hold.Granted()) {
        korvex::platform::MainFormQueue().PostCall([ref] { RefillPanels(ref); });
        return;
    }
    std::vector<std::string> controls;
    for (int32_t i : TelePortPanelSignals) {
        controls.push_back(TelePortPanelName(i));
        controls.push_back(TelePortNameEditName(i));
    }
    door->ModulEditMask->Refill(controls);
}

}  // namespace

void TElTelePort::RegisterPanels() {
    // The posted call carries a reference object instead of this, because the door may be deleted
    // before its turn comes.
    const TAtomRef ref(this);
    korvex::platform::MainFormQueue().PostCall([ref] { RefillPanels(ref); });
}

void TElTelePort::ReceiveValues(TXStream& x) {
    const uint8_t count = x.ReadByte();
    for (uint8_t e = 0; e < count; ++e) {
        const uint8_t index = x.ReadByte();
        const auto type = static_cast<TAmorphType>(x.ReadOrdinal());
        TIntfInfo* s = index < TelePortSignalCount ? Signal(*this, index) : nullptr;
        if (!s) throw EMakroException("140130_1839\r\nTeleports doesn't match");
        // Types must already agree, normally through an earlier configuration telegram. A mismatch
        // throws, which makes ProcessTelegrams disconnect; entries before it have already been
        // written.
        if (s->AmorphType() != type)
            throw EMakroException("140130_1840\r\nTeleports doesn't match:\r\n" + AmorphTypeName(type) + " <> " +
                                  AmorphTypeName(s->AmorphType()));
        switch (type) {
            case atBit: s->SX(x.ReadBoolean()); break;
            case atUByte: s->SB(x.ReadByte()); break;
            case atSWord: s->SW(x.ReadWord()); break;
            case atSDWord: s->SD(static_cast<uint32_t>(x.ReadInteger())); break;
            case atSingle: s->SS(x.ReadSingle()); break;
            case atANY: {
                const uint16_t k = x.ReadWord();
                const int32_t own = s->IntfPtr().Size;
                // SA gets only a pointer and no length, so the buffer must have exactly the size
                // of the signal's own area.
                if (k != own)
                    throw EMakroException("140217_0714\r\nTeleports doesn't match:\r\nANY size " + std::to_string(k) +
                                          " <> ANY size " + std::to_string(own));
                std::vector<uint8_t> bytes(k);
                for (uint8_t& b : bytes) b = x.ReadByte();
                if (k > 0) s->SA(bytes.data());
                break;
            }
            case atOkto: s->SO(x.ReadOkto()); break;
            case atReal: s->SR(x.ReadReal()); break;
            default: throw EMakroException("#140130_1120\r\nNot implemented yet");
        }
    }
}

// Reads the fields in the order in which SendProduct writes them; a change on one side needs the
// same change on the other.
void TElTelePort::ReceiveProduct(TXStream& x) {
    TDynBaseData base;
    base.Init(nullptr, 98773);
    base.ReceiveData(x);
    TVect centre{}, size{};
    x.ReadVect(centre);
    x.ReadVect(size);
    const int32_t markers = x.ReadInteger();
    // Each marker record is 28 bytes: more than the telegram holds is refused before anything is made.
    if (markers < 0 || static_cast<size_t>(markers) * 28 > x.Data.size() - x.Cursor())
        throw EMakroException("#140130_1121\r\nTeleport product with " + std::to_string(markers) + " markers in " +
                              std::to_string(x.Data.size()) + " bytes");
    TElDynamik* dyn = nullptr;
    try {
        // Releases the received base data on both ways out, whether the product is created or the
        // creation throws.
        korvex::ScopeExit release([&] { base.Release(); });
        dyn = korvex::CreateDynamik(VectPlus(centre, FAbsPos), size, base);
    } catch (const std::exception&) {
        return;  // a product that cannot be made here is dropped, as one made elsewhere
    }
    for (int32_t i = 0; i < markers; ++i) {
        TMarker* m = TMarker::Create(nullptr, dyn);
        // Marker positions are relative to the product, matching SendMarkerData, so the product
        // must exist before they are read.
        m->ReceMarkerData(x, dyn->FAbsPos);
        // The permission is global and is therefore raised only around this one call.
        korvex::MarkerAddErlaubt = true;
        dyn->FMarkerList.AddMarker_I(dyn, m);
        korvex::MarkerAddErlaubt = false;
    }
    FGenerateDyn = true;
}

void TElTelePort::ShowAtElement(const std::string& text) {
    // Location and text are captured by value and this is not, so the message can still be shown
    // after the door is gone. On the simulation thread it is posted, so that an open dialog does
    // not hold up the scan.
    auto location = MyLocation();
    auto show = [text, location] { LocationMessageDlgKey(text, korvex::mtError, korvex::mbOKOnly, location); };
    if (korvex::IsSimThread())
        korvex::platform::MainFormQueue().PostCall(show);
    else
        show();
}

// ---- scan ----

void TElTelePort::EdiOnStart() {
    TElAmorphAdr::EdiOnStart();
    FNoPartnerGemeldet = false;
    if (!IsConnected()) ConnectServer();
}

void TElTelePort::EdiDoAfterLoad() {
    TElAmorphAdr::EdiDoAfterLoad();
    // The server is launched before the connection attempt, which may need it.
    if (FStartServer) StartServer();
    if (FAutoConnect && !IsConnected()) {
        // Set before ConnectServer, because the error event that reads it may come during the
        // call.
        FAutoConnectActive = true;
        // Registered when the connection stands (its connect event).
        ConnectServer(false);
    }
}

void TElTelePort::StopTick() { ProcessTelegrams(); }

void TElTelePort::Tic3() {
    // Reset before the telegrams are handled: ReceiveProduct sets it again, so it tells whether a
    // product arrived in this scan.
    FGenerateDyn = false;
    ProcessTelegrams();
}

void TElTelePort::Tic5b() {
    FDestroyDyn = false;
    if (IsSender() && IsConnected()) {
        std::vector<TEl*> found;
        korvex::ProductSearch().OverlappingDyns(*this, found);
        for (TEl* e : found) {
            auto* dyn = korvex::DynOf(e);
            // The search delivers candidates; dead products and those whose box does not really
            // overlap the door are passed over.
            if (!dyn || dyn->FModulIsUnTot || !Overlapp(*dyn)) continue;
            if (SendProduct(*dyn)) {
                // The product leaves this plant only after SendProduct has accepted it, so one
                // that is too long stays here.
                dyn->MacheModulUnTot();
                FDestroyDyn = true;
            } else if (!std::exchange(FTooLongReported, true)) {
                // Kept in this plant: the product does not fit one telegram.
                ShowAtElement("#140130_1056\r\nTeleport " + FConnectionName + ": product with " +
                              std::to_string(dyn->FMarkerList.Count()) + " markers does not fit one telegram");
            }
            // At most one product is handled per scan.
            break;
        }
    }
    // Runs for senders and receivers alike, since values travel in both directions while products
    // go only from the sender.
    SendValues();
}
