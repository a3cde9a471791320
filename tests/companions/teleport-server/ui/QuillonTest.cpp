// Quillon as a process of its own on a free loopback port; the teleport elements are plain
// sockets of the test that register, configure and send as elements do.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "companions/teleport-server/TeleServer.h"
#include "core/XStream.h"
#include "couplings/TeleProtocol.h"
#include "QuillonProcess.h"

#ifdef KORVEX_QUILLON

namespace {

using namespace korvex::couplings;
using Bytes = std::vector<uint8_t>;

Bytes ReplyOf(uint8_t command) {
    const auto r = TeleReply(command);
    return {r.begin(), r.end()};
}

// A telegram of `command` with `payload` bytes of payload.
Bytes Telegram(uint8_t command, size_t payload, uint8_t fill = 0x11) {
    TXStream x;
    TeleBegin(x, command);
    for (size_t i = 0; i < payload; ++i) x.WriteByte(static_cast<uint8_t>(fill + i));
    TeleEnd(x);
    return {x.Telegram().begin(), x.Telegram().end()};
}

using quillon_test::Element;
using quillon_test::Quillon;

class QuillonRun : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(Server.Port, 0) << "Quillon did not start"; }
    Quillon Server;
};

TEST_F(QuillonRun, PairsNamesWithoutRegardToCaseAndRelaysBothWays) {
    Element sender(Server.Port), receiver(Server.Port);
    sender.Register("Line1", true);
    receiver.Register("LINE1", false);
    EXPECT_EQ(receiver.Reply(), ReplyOf(tcPartnerFound));
    EXPECT_EQ(sender.Reply(), ReplyOf(tcPartnerFound));
    const Bytes product = Telegram(tcProduct, 130), values = Telegram(tcValues, 1, 0);
    sender.Send(product);
    EXPECT_EQ(receiver.Receive(product.size()), product);
    receiver.Send(values);
    EXPECT_EQ(sender.Receive(values.size()), values);
    EXPECT_EQ(values.size(), 7u);
}

// The sender's configuration waits for the receiver; a newer one replaces it, and it
// arrives before the receiver's partner reply.
TEST_F(QuillonRun, PendingConfigurationReachesTheReceiverFirst) {
    Element sender(Server.Port);
    sender.Register("Line1", true);
    sender.Send(Telegram(tcConfig, 20, 0x01));
    const Bytes second = Telegram(tcConfig, 20, 0x40);
    sender.Send(second);
    const Bytes values = Telegram(tcValues, 1, 0);
    sender.Send(values);
    EXPECT_EQ(sender.Reply(), ReplyOf(tcNoPartner));
    Element receiver(Server.Port);
    receiver.Register("line1", false);
    EXPECT_EQ(receiver.Receive(second.size()), second);
    EXPECT_EQ(receiver.Reply(), ReplyOf(tcPartnerFound));
    EXPECT_EQ(sender.Reply(), ReplyOf(tcPartnerFound));
}

TEST_F(QuillonRun, SecondSenderIsRefusedUnlessForced) {
    Element first(Server.Port), receiver(Server.Port);
    first.Register("Line1", true);
    receiver.Register("Line1", false);
    ASSERT_EQ(receiver.Reply(), ReplyOf(tcPartnerFound));
    ASSERT_EQ(first.Reply(), ReplyOf(tcPartnerFound));

    Element refused(Server.Port);
    refused.Register("LINE1", true);
    EXPECT_EQ(refused.Reply(), ReplyOf(tcNameExists));
    EXPECT_TRUE(refused.ClosedByServer());

    // Forced from this computer: the first goes, its partner is told and paired anew.
    Element forced(Server.Port);
    forced.Register("Line1", true, true);
    EXPECT_TRUE(first.ClosedByServer());
    EXPECT_EQ(receiver.Reply(), ReplyOf(tcPartnerGone));
    EXPECT_EQ(receiver.Reply(), ReplyOf(tcPartnerFound));
    EXPECT_EQ(forced.Reply(), ReplyOf(tcPartnerFound));
}

// The stream is framed by the length field: a telegram split over writes, and two in one
// write, are relayed whole and apart.
TEST_F(QuillonRun, FramesByLengthNotByRead) {
    Element sender(Server.Port), receiver(Server.Port);
    sender.Register("Line1", true);
    receiver.Register("Line1", false);
    ASSERT_EQ(receiver.Reply(), ReplyOf(tcPartnerFound));
    ASSERT_EQ(sender.Reply(), ReplyOf(tcPartnerFound));
    const Bytes a = Telegram(tcProduct, 1500, 0x20), b = Telegram(tcValues, 12, 0x30);
    sender.Send(Bytes(a.begin(), a.begin() + 3));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the two writes arrive apart
    sender.Send(Bytes(a.begin() + 3, a.end()));
    Bytes both = b;
    both.insert(both.end(), b.begin(), b.end());
    sender.Send(both);
    EXPECT_EQ(receiver.Receive(a.size()), a);
    EXPECT_EQ(receiver.Receive(b.size()), b);
    EXPECT_EQ(receiver.Receive(b.size()), b);
}

TEST_F(QuillonRun, OutOfStepStreamClosesItsConnection) {
    struct Case {
        const char* What;
        Bytes Head;
    } cases[] = {
        {"length 5", {TeleStart, 5, 0, 0, 0, tcValues}},
        {"length 3000", {TeleStart, 0xB8, 0x0B, 0, 0, tcValues}},
        {"no start byte", {0x18, 6, 0, 0, 0, tcValues}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Element e(Server.Port);
        e.Register("Line" + std::string(c.What), true);
        e.Send(c.Head);
        EXPECT_TRUE(e.ClosedByServer());
    }
    // The server goes on for the others.
    Element other(Server.Port);
    other.Send(Telegram(tcValues, 1, 0));
    EXPECT_EQ(other.Reply(), ReplyOf(tcNoPartner));
}

// Connections that never register (a flood from this computer) cannot shut the doors out:
// beyond the bound of one address the oldest idle one is closed, and a door that connects
// then still registers and is paired.
TEST_F(QuillonRun, IdleConnectionsMakeRoomForDoors) {
    std::vector<std::unique_ptr<Element>> idle;
    for (size_t i = 0; i < korvex::teleport::MaxIdlePerPeer; ++i) {
        idle.push_back(std::make_unique<Element>(Server.Port));
        ASSERT_TRUE(idle.back()->Connected);
    }
    // The door's connection closes the oldest idle one; registered, it counts no more.
    Element sender(Server.Port);
    sender.Register("Line1", true);
    sender.Send(Telegram(tcValues, 1, 0));
    EXPECT_EQ(sender.Reply(), ReplyOf(tcNoPartner));
    EXPECT_TRUE(idle[0]->ClosedByServer());
    Element receiver(Server.Port);
    receiver.Register("Line1", false);
    EXPECT_EQ(receiver.Reply(), ReplyOf(tcPartnerFound));
    EXPECT_EQ(sender.Reply(), ReplyOf(tcPartnerFound));
    EXPECT_FALSE(idle[1]->Readable()) << "closed though the door had registered";
}

// A receiver that reads nothing: the server closes it once its unread bytes reach the bound,
// at the write (its memory does not grow with what the sender sends), and tells the sender.
TEST_F(QuillonRun, AReceiverThatReadsNothingIsClosedAndTheSenderTold) {
    Element sender(Server.Port), receiver(Server.Port);
    sender.Register("Line1", true);
    receiver.Register("Line1", false);
    ASSERT_EQ(sender.Reply(), ReplyOf(tcPartnerFound));
    const Bytes product = Telegram(tcProduct, 1990);
    // The kernel's buffers on the way take some megabytes first (a few for each socket);
    // beyond them and the bound the server must have closed the receiver, whatever time its
    // checks of the connections take.
    const size_t bound = size_t{32} << 20;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    size_t sent = 0;
    bool told = false;
    while (!told && sent < bound && std::chrono::steady_clock::now() < until) {
        sender.Send(product);
        sent += product.size();
        if (sender.Readable()) told = sender.Reply() == ReplyOf(tcPartnerGone);
    }
    EXPECT_TRUE(told) << sent << " bytes sent, the sender was not told";
    // The receiver's buffered bytes and then the end: the server closed it.
    Bytes drained;
    do drained = receiver.Receive(1 << 20, 2000);
    while (!drained.empty());
    EXPECT_TRUE(receiver.ClosedByServer() || !receiver.Readable());
}

}  // namespace

#endif
