/*
 * Tests the process image when it lies in shared memory that several processes use.
 * CreateMappedFile moves the global area pointers from the program's heap into the mapping and
 * claims a participant slot; the end of the image object moves them back. Around that, the tests
 * cover signals and pointers held across the switch, the common virtual time, slots of ended
 * processes and mappings made by someone else. Partners are played by a helper program, by
 * short-lived child processes and by headers written by hand. Every test works under a fresh
 * mapping name.
 */
#include "signals/MapViewHeader.h"
#include "signals/Schnittstelle.h"
#include "signals/IntfInfoList.h"

#include "plant/Modul.h"
#include "support/SignalState.h"
#include "support/Signals.h"

#include "core/platform/Process.h"
#include "core/platform/SharedMemory.h"
#include "support/Messages.h"
#include "support/Wait.h"
#include "core/ScopeGuard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <random>
#include <thread>
#include <atomic>
#include <memory>
#include <string>

namespace {

// Process id and random number keep test runs that go on at the same time, or leftovers of an
// aborted run, from meeting under one name.
std::string UniqueName() {
    std::random_device rd;
    return "KORVEX_TEST_" + std::to_string(korvex::platform::CurrentProcessId()) + "_" + std::to_string(rd());
}

// Runs the helper program to its end and returns its exit code, or -1 when it did not exit
// normally, for example through a signal. vt is the virtual time it leaves in its slot; slot is
// the slot it is meant for.
int RunPeer(const std::string& name, const std::string& vt, int slot = 1) {
    const std::string cmd =
        std::string("\"") + KORVEX_SIGNALS_PEER + "\" " + name + " " + vt + " " + std::to_string(slot);
    const int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// Each test shares the image under a fresh name; the local image object puts the heap
// areas back when it ends.
class SharedImage : public ::testing::Test {
protected:
    void SetUp() override {
        FOldName = korvex::SharedMappingName();
        korvex::SharedMappingName() = UniqueName();
        // Remembers the heap address of the inputs while no mapping exists; tests compare with it
        // to see whether the areas came back.
        FHeapE = EAdr;
    }
    void TearDown() override {
        korvex::SharedMappingName() = FOldName;
    }
    std::string FOldName;
    uint8_t* FHeapE = nullptr;
};

TEST_F(SharedImage, FirstProcessIsMasterAndPeerSharesTheAreas) {
    {
        // Has to come before CreateMappedFile, since the master writes the step into the header
        // when it sets the mapping up.
        korvex::SetMappedTimeStep(50);
        TSchnittstelle image;
        ASSERT_TRUE(image.CreateMappedFile()) << image.LastMappingError();
        EXPECT_TRUE(image.Master);
        EXPECT_EQ(image.SelfTeilNehmerNummer, 0);
        const TMapViewHeader& h = *image.MappedHeader;
        uint32_t magic = 0;
        // Reads the first four raw bytes, so the position of the magic number in the mapping is
        // checked too, not just the value of a field.
        std::memcpy(&magic, image.MappedHeader, 4);
        EXPECT_EQ(magic, 0xFA0317C8u);
        EXPECT_EQ(h.Version, 1u);
        EXPECT_EQ(h.GesamtLen, 0x30000u);
        EXPECT_EQ(h.TimeStep, 50u);
        EXPECT_EQ(h.VirtualTime, 0u);
        // Inputs, outputs and flags in this order, each 64 KB. The outputs lie first in memory at
        // 0x10000, behind the space of the header. The total length of 0x30000 counts the three
        // areas without that space.
        const uint32_t want[3][2] = {{0x20000, 0x10000}, {0x10000, 0x10000}, {0x30000, 0x10000}};
        for (int d = 0; d < 3; ++d) {
            EXPECT_EQ(h.Views[d].Offset, want[d][0]);
            EXPECT_EQ(h.Views[d].Size, want[d][1]);
        }
        EXPECT_EQ(h.Views[3].Offset, 0u);
        EXPECT_EQ(h.Teilnehmer[0].Handle, korvex::platform::CurrentProcessId());
        EXPECT_EQ(h.Teilnehmer[0].Claimed1, 1u);
        EXPECT_EQ(h.Teilnehmer[0].Claimed2, 1u);
        EXPECT_EQ(std::u16string(h.Teilnehmer[0].Ident), u"Korvex V 4.0");
        auto* base = reinterpret_cast<uint8_t*>(image.MappedHeader);
        // Byte 0 is the top cell of its area: 0x10000 + 0xFFFF = 0x1FFFF for the outputs, and
        // 0x3FFFF for the flags.
        EXPECT_EQ(ImageByte(AAdr, 0), base + 0x1FFFF);
        EXPECT_EQ(ImageByte(MAdr, 0), base + 0x3FFFF);
        EXPECT_EQ(EAdrTop, base + 0x2FFFF);
        // The heap address is kept in the image, so that its end can restore it.
        EXPECT_EQ(image.SaveEAdr, FHeapE);
        // The master sends through Common1. A participant sends through Common2, as the slot test
        // shows.
        EXPECT_EQ(CommonSend, image.MappedHeader->Common1);

        *ImageByte(EAdr, 0) |= 1;
        CommonSend[0] = 0x11;
        // The call returns after the peer has ended, so its values can be read without waiting.
        // Its handle still stands in slot 1, as nobody has cleaned up yet.
        ASSERT_EQ(RunPeer(korvex::SharedMappingName(), "0"), 0);
        EXPECT_EQ(*ImageByte(AAdr, 0), 0x5A);
        EXPECT_EQ(CommonReceive[0], 0x77);
        EXPECT_NE(h.Teilnehmer[1].Handle, 0u);
    }
    EXPECT_EQ(EAdr, FHeapE);  // heap areas back
}

class TImageOwner : public TModul {
public:
    TImageOwner() { SetElNameDirect("Sensor"); }
    std::string EdiElemName() const override { return "Testelement"; }
};

// A signal bound while the image was still the program's own keeps writing there unless
// the plant's start resolves it again: after the start its bit reaches the shared areas,
// and after the mapping closed it writes the program's own areas again.
TEST_F(SharedImage, SignalsBoundBeforeTheMappingReachItAfterTheStart) {
    korvex::test::SignalReset::Reset();
    TImageOwner owner;
    TIntfInfoList list;
    // Bound here to the heap areas, since no mapping exists yet.
    TIntfInfo* s = static_cast<TIntfInfo*>(list.Add(korvex::test::BoundSignal(owner, atBit, "E 3.2")));
    uint8_t* heapE = EAdr;
    {
        TSchnittstelle image;
        ASSERT_TRUE(image.CreateMappedFile()) << image.LastMappingError();
        ASSERT_NE(EAdr, heapE);
        // The start resolves the signal's pointer again. Without this step the write below would
        // go to the heap cell.
        IntfInfosOnStart(list, rrWarningsAllowed);
        s->PokeValue(1);
        EXPECT_TRUE(korvex::test::ImageBit(EAdr, 3, 2)) << "the shared input area";
        EXPECT_FALSE(korvex::test::ImageBit(heapE, 3, 2)) << "not the program's own";
    }
    ASSERT_EQ(EAdr, heapE);
    IntfInfosOnStart(list, rrWarningsAllowed);
    // Writes 0 before 1, so the bit found set afterwards comes from this last write.
    s->PokeValue(0);
    s->PokeValue(1);
    EXPECT_TRUE(korvex::test::ImageBit(EAdr, 3, 2)) << "the program's own areas again";
    // The heap areas outlive the test, so the bit is taken back.
    korvex::test::SetImageBit(EAdr, 3, 2, false);
    korvex::test::SignalReset::Reset();
}

// Whatever still points into the views when the image ends (the CPU's area registers, a
// signal not started since, a scan reading the inputs) keeps valid memory with the last
// values: reading and writing there never faults.
TEST_F(SharedImage, EndingTheImageLeavesHeldPointersValid) {
    korvex::test::SignalReset::Reset();
    uint8_t* cpuETop = nullptr;
    // The listener stands for the CPU, which keeps its own copy of the area tops. It is told when
    // the areas move.
    korvex::SetImageAreasListener([&](uint8_t* eTop, uint8_t*, uint8_t*) { cpuETop = eTop; });
    // The listener refers to a local variable. The guard removes it on every way out, including
    // the return of a failed ASSERT.
    korvex::ScopeExit noListener([] { korvex::SetImageAreasListener({}); });
    TImageOwner owner;
    TIntfInfoList list;
    TIntfInfo* s = static_cast<TIntfInfo*>(list.Add(korvex::test::BoundSignal(owner, atBit, "A 4.3")));
    std::atomic<bool> stop{false};
    std::atomic<uint32_t> reads{0};
    std::thread scan;
    {
        auto image = std::make_unique<TSchnittstelle>();
        ASSERT_TRUE(image->CreateMappedFile()) << image->LastMappingError();
        IntfInfosOnStart(list, rrWarningsAllowed);
        s->PokeValue(1);
        *cpuETop = 0x3C;  // input byte 0 through the CPU's register
        // Copied into the thread by value: the scan keeps reading the address inside the mapping
        // even when the listener changes cpuETop at the end of the image.
        const uint8_t* watched = cpuETop;
        scan = std::thread([&, watched] {
            while (!stop.load()) {
                // Counts just the reads that find the value written before, so a growing counter
                // proves both valid memory and unchanged content.
                if (std::atomic_ref<const uint8_t>(*watched).load() == 0x3C) reads.fetch_add(1);
            }
        });
        // Waits until the scan has read at least once, so that the image really ends under a
        // running reader.
        ASSERT_TRUE(korvex::test::WaitFor([&] { return reads.load() > 0; }));
        image.reset();
    }
    const uint32_t seen = reads.load();
    // More than ten further reads after the end show that the scan goes on, beyond one that may
    // have been under way.
    ASSERT_TRUE(korvex::test::WaitFor([&] { return reads.load() > seen + 10; })) << "the scan reads on";
    stop = true;
    scan.join();
    EXPECT_EQ(*cpuETop, 0x3C) << "the last value";
    uint32_t v = 0;
    s->PeekValue(v);
    EXPECT_NE(v, 0u) << "the signal reads its last value";
    // Writing through the old pointer must not fault either. The exchange areas, in contrast, are
    // withdrawn and null.
    s->PokeValue(0);
    EXPECT_EQ(CommonSend, nullptr);
    korvex::test::SignalReset::Reset();
}

TEST_F(SharedImage, VirtualTimeWaitsForLiveParticipantsOnly) {
    TSchnittstelle image;
    korvex::SetMappedTimeStep(100);
    ASSERT_TRUE(image.CreateMappedFile());
    TMapViewHeader& h = *image.MappedHeader;
    h.VirtualTime = 100;
    // Reports this process's own time in its slot. The time moves on by one step of 100 when every
    // live participant has reached the present one.
    image.UpdateRemoteVT(100);
    // Slot 1: a live participant (this process) at 90.
    h.Teilnehmer[1].Handle = korvex::platform::CurrentProcessId();
    h.Teilnehmer[1].ReachedVT = 90;
    // Slot 1 has reached 90 of 100, so the time stays at 100. Once it reports 100, the next call
    // gives 200.
    EXPECT_EQ(image.GetNewVT(), 100u);
    h.Teilnehmer[1].ReachedVT = 100;
    EXPECT_EQ(image.GetNewVT(), 200u);
    // A participant that left: its slot is freed and the time goes on.
    ASSERT_EQ(RunPeer(korvex::SharedMappingName(), "150", 2), 0);
    image.UpdateRemoteVT(200);
    h.Teilnehmer[1].ReachedVT = 200;
    int peerSlot = -1;
    // Starts at 2, because slot 0 is this process and slot 1 was filled by hand.
    for (int i = 2; i < 16; ++i)
        if (h.Teilnehmer[i].Handle != 0) peerSlot = i;
    ASSERT_EQ(peerSlot, 2);
    EXPECT_EQ(h.Teilnehmer[2].ReachedVT, 150u);
    EXPECT_EQ(image.GetNewVT(), 300u);
    // The slot was still taken before the call; GetNewVT is what freed it.
    EXPECT_EQ(h.Teilnehmer[2].Handle, 0u);
}

// A slot still naming a process that ended is free: the next one to open the image claims
// the first slot that is free or dead, and leaves the slots of live processes alone; with
// every slot held by a live process it gets none, and no exchange areas.
TEST_F(SharedImage, SlotOfAnEndedProcessIsClaimedAgain) {
    // Makes a process id that is known to have ended. The child leaves with _exit, so none of the
    // test program's exit handlers run in it. waitpid collects it, since an uncollected child
    // would still count as existing.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const uint32_t dead = static_cast<uint32_t>(child);
    ASSERT_FALSE(korvex::platform::ProcessExists(dead));
    const uint32_t me = korvex::platform::CurrentProcessId();
    struct Case {
        const char* what;
        // -1 means that the case has no such slot; in claimed it means that no slot is obtained.
        int deadSlot, freeSlot, claimed;
    } cases[] = {
        {"dead slot among live ones", 9, -1, 9},
        {"dead last slot", 15, -1, 15},
        {"dead slot before a free one", 3, 7, 3},
        {"free slot before a dead one", 12, 5, 5},
        {"all live", -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        korvex::SharedMappingName() = UniqueName();
        TSchnittstelle first;
        ASSERT_TRUE(first.CreateMappedFile()) << first.LastMappingError();
        TMapViewHeader& h = *first.MappedHeader;
        // Slot 0 belongs to the first image. The other slots are filled with this process's id as
        // a live holder, except for the dead one and the free one of the case.
        for (int i = 1; i < MapTeilnehmerCount; ++i)
            h.Teilnehmer[i].Handle = i == c.deadSlot ? dead : i == c.freeSlot ? 0 : me;
        TSchnittstelle next;
        ASSERT_TRUE(next.CreateMappedFile()) << next.LastMappingError();
        EXPECT_FALSE(next.Master);
        // The handle alone cannot show the claim, as the live slots bear the same id. The number
        // kept by the image does.
        EXPECT_EQ(next.SelfTeilNehmerNummer, c.claimed);
        for (int i = 0; i < MapTeilnehmerCount; ++i) {
            // A dead slot behind the claimed one is left for the next.
            const uint32_t want = i == c.claimed ? me : i == c.deadSlot ? dead : i == c.freeSlot ? 0 : me;
            EXPECT_EQ(h.Teilnehmer[i].Handle, want) << "slot " << i;
        }
        if (c.claimed >= 0) {
            EXPECT_EQ(std::u16string(h.Teilnehmer[c.claimed].Ident), u"Korvex V 4.0");
            EXPECT_EQ(CommonSend, next.MappedHeader->Common2) << "the exchange area of a participant";
        } else {
            // The first image had set these pointers, so the one that got no slot must have
            // cleared them.
            EXPECT_EQ(CommonSend, nullptr);
            EXPECT_EQ(CommonReceive, nullptr);
        }
    }
}

TEST_F(SharedImage, SecondOpenInTheSameProcessIsNoMaster) {
    TSchnittstelle image;
    ASSERT_TRUE(image.CreateMappedFile());
    // Gives up the handle but not the views: the area pointers go on pointing into the mapping,
    // and the flag written next is found there after opening again.
    image.CloseMappedFile();
    EXPECT_FALSE(image.MappedHandle);
    *ImageByte(MAdr, 3) = 0x42;  // the views stay in force
    ASSERT_TRUE(image.CreateMappedFile());
    EXPECT_FALSE(image.Master);
    EXPECT_EQ(image.SelfTeilNehmerNummer, 1);
    EXPECT_EQ(*ImageByte(MAdr, 3), 0x42);
    // The second open finds the area pointers already in the mapping. Were it to save those, the
    // end of the image would restore a view instead of the heap.
    EXPECT_EQ(image.SaveEAdr, FHeapE);
}

TEST_F(SharedImage, ForeignMappingsAreRefused) {
    struct Case {
        const char* what;
        size_t size;
        uint32_t magic, version, view0Size;
        // Part of the error text that must appear; for a bad header it names the value or the view
        // that was found wrong.
        const char* error;
    } cases[] = {
        {"wrong magic", MappedFileSize, 0x12345678, 1, 0x10000, "Kennung 0x12345678"},
        {"wrong version", MappedFileSize, MapViewKennung, 2, 0x10000, "Version 2"},
        {"short view", MappedFileSize, MapViewKennung, 1, 0x100, "View 0"},
        {"wrong size", 0x1000, MapViewKennung, 1, 0x10000, "0931"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        korvex::SharedMappingName() = UniqueName();
        // Holds a mapping whose header differs from a valid one in a single point per case. It
        // lives to the end of the loop pass, so the image meets an existing mapping.
        auto foreign = korvex::platform::SharedMemory::Create(korvex::SharedMappingName(), c.size, [&](void* d, size_t) {
            auto* h = static_cast<TMapViewHeader*>(d);
            h->Kennung = c.magic;
            h->Version = c.version;
            h->GesamtLen = MapViewGesamtLen;
            h->Views[0] = {MapOffsetE, c.view0Size, {}};
            h->Views[1] = {MapOffsetA, 0x10000, {}};
            h->Views[2] = {MapOffsetM, 0x10000, {}};
        });
        TSchnittstelle image;
        EXPECT_FALSE(image.CreateMappedFile());
        EXPECT_NE(image.LastMappingError().find(c.error), std::string::npos) << image.LastMappingError();
        // A refusal must leave the program on its own areas.
        EXPECT_EQ(EAdr, FHeapE);
        EXPECT_FALSE(image.MappedHandle);
    }
}

}  // namespace

namespace {

// What a partner that takes no lock leaves in place of a mapping: the object with the header
// it wrote, nobody holding it. Korvex uses it when the header is valid, refuses it naming it
// otherwise, and removes it in neither case.
TEST_F(SharedImage, AnImageThatNobodyHoldsIsUsedAsItStandsAndLeftToItsMaker) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    struct Case {
        const char* what;
        uint32_t magic;
        // Decides who is master: with a live process in slot 1, here the parent of the test, the
        // image joins as a participant. With an ended process or none it takes over as master.
        uint32_t participant;  // slot 1
        bool used, master;
    } cases[] = {
        {"a live participant", MapViewKennung, static_cast<uint32_t>(::getppid()), true, false},
        {"its participants gone", MapViewKennung, static_cast<uint32_t>(child), true, true},
        {"no participant", MapViewKennung, 0, true, true},
        {"another layout", 0x0BADF00D, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Created anew for each case, so the messages are counted from zero.
        korvex::test::RecordingMessages boxes;
        korvex::SharedMappingName() = UniqueName();
        const std::string path = "/" + korvex::SharedMappingName();
        // Made directly with the system call and without Korvex's own lock. O_EXCL makes sure that
        // the object is new.
        const int fd = ::shm_open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        // Growing the object fills it with zeros, so the slots and fields not set below are empty.
        ASSERT_EQ(::ftruncate(fd, MappedFileSize), 0);
        void* map = ::mmap(nullptr, MappedFileSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        ASSERT_NE(map, MAP_FAILED);
        ::close(fd);
        auto* h = static_cast<TMapViewHeader*>(map);
        h->Kennung = c.magic;
        h->Version = MapViewVersion;
        h->GesamtLen = MapViewGesamtLen;
        h->Views[0] = {MapOffsetE, 0x10000, {}};
        h->Views[1] = {MapOffsetA, 0x10000, {}};
        h->Views[2] = {MapOffsetM, 0x10000, {}};
        h->Teilnehmer[1].Handle = c.participant;
        {
            TSchnittstelle image;
            EXPECT_EQ(image.CreateMappedFile(), c.used) << image.LastMappingError();
            if (c.used) {
                EXPECT_EQ(image.Master, c.master);
                *ImageByte(MAdr, 7) = 0x3C;
                // Looks through the partner's own mapping, so the flag byte must have reached the
                // same memory: byte 7 lies 7 below the top of the flag area.
                EXPECT_EQ(static_cast<uint8_t*>(map)[MapOffsetM + 0xFFFF - 7], 0x3C) << "the partner's own areas";
            } else {
                EXPECT_EQ(boxes.Count("\"" + korvex::SharedMappingName() + "\" ist kein Prozessabbild"), 1);
            }
        }
        // Unlinking succeeds just when the name still exists, which proves that the image did not
        // remove it when it ended.
        EXPECT_EQ(::shm_unlink(path.c_str()), 0) << "still there for its maker";
        ::munmap(map, MappedFileSize);
    }
}

TEST_F(SharedImage, AreasStayWhereTheCheckedHeaderPutThemAndACutMappingIsReported) {
    korvex::test::RecordingMessages boxes;
    // Holds the mapping for the whole test, so the image joins it and does not become master.
    auto master = korvex::platform::SharedMemory::Create(korvex::SharedMappingName(), MappedFileSize, [](void* d, size_t) {
        auto* h = static_cast<TMapViewHeader*>(d);
        h->Kennung = MapViewKennung;
        h->Version = MapViewVersion;
        h->GesamtLen = MapViewGesamtLen;
        h->Views[0] = {MapOffsetE, 0x10000, {}};
        h->Views[1] = {MapOffsetA, 0x10000, {}};
        h->Views[2] = {MapOffsetM, 0x10000, {}};
    });
    TSchnittstelle image;
    ASSERT_TRUE(image.CreateMappedFile());
    ASSERT_FALSE(image.Master);
    uint8_t* const base = reinterpret_cast<uint8_t*>(image.MappedHeader);
    EXPECT_EQ(EAdr, base + MapOffsetE);
    // The other side rewrites the header after our check: the areas must not follow it.
    static_cast<TMapViewHeader*>(master.Data())->Views[0].Offset = 0x7FFFFFF0;
    // Mapping the views again must use the offsets taken when the header was checked. The value
    // now in the header would point far outside the mapping.
    image.MapViews();
    EXPECT_EQ(EAdr, base + MapOffsetE);

    // Opens the same object by name and cuts it to 4096 bytes. All three areas then lie behind its
    // end, where an access normally raises SIGBUS.
    const int fd = ::shm_open(("/" + korvex::SharedMappingName()).c_str(), O_RDWR, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 4096), 0);
    ::close(fd);
    // The read yields 0 instead of ending the process, and from then on the image reports the
    // mapping as truncated.
    EXPECT_EQ(*ImageByte(EAdr, 0), 0) << "no SIGBUS";
    EXPECT_TRUE(image.MappingTruncated());
    // With a truncated mapping there is no common time and the result is 0. The second call shows
    // that the message is not repeated.
    EXPECT_EQ(image.GetNewVT(), 0u);
    EXPECT_EQ(image.GetNewVT(), 0u);
    EXPECT_EQ(boxes.Count("wurde von einem anderen Programm verkleinert"), 1) << "said once";
}

}  // namespace
