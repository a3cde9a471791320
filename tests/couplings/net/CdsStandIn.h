#pragma once
// A CoDeSys controller's side of the flag-block exchange on a loopback port: it takes each
// input block and answers with its output block, whole, split in two, or with the start of
// the next answer glued on.

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "ListenSocket.h"

namespace korvex::test {

// The controller's side: reads input blocks of `in` bytes, answers each with `out` bytes
// (byte 0 the number of the block, the rest its first input byte).
class ControllerStandIn {
public:
    using Bytes = std::vector<uint8_t>;
    enum class TMode { Whole, Split, Overlong };
    ControllerStandIn(size_t in, size_t out, TMode mode) : In(in), Out(out), Mode(mode) {
        uint16_t bound = 0;
        FListen = net_test::ListenTcp("127.0.0.1", 0, 4, bound);
        Port = bound;
        FThread = std::thread([this] { Run(); });
    }
    ~ControllerStandIn() {
        FStop = true;
        FThread.join();
        ::close(FListen);
    }
    uint16_t Port = 0;
    std::atomic<int32_t> Blocks{0};
    std::atomic<uint8_t> LastFirstByte{0};
    std::atomic<bool> Silent{false};  // blocks are read and not answered

private:
    bool ReadN(int s, uint8_t* p, size_t n) {
        size_t have = 0;
        while (have < n) {
            if (FStop) return false;
            pollfd f{s, POLLIN, 0};
            if (::poll(&f, 1, 20) <= 0) continue;
            const ssize_t r = ::recv(s, p + have, n - have, 0);
            if (r <= 0) return false;
            have += static_cast<size_t>(r);
        }
        return true;
    }
    void Put(int s, const Bytes& b) { (void)::send(s, b.data(), b.size(), MSG_NOSIGNAL); }
    void Run() {
        int s = -1;
        while (!FStop && s < 0) s = net_test::AcceptWithin(FListen, 20);
        if (s < 0) return;
        Bytes block(In);
        uint8_t n = 0;
        while (ReadN(s, block.data(), In)) {
            ++Blocks;
            LastFirstByte = block[0];
            Bytes ans(Out, block[0]);
            ans[0] = ++n;
            if (Silent) continue;
            if (Mode == TMode::Whole) {
                Put(s, ans);
            } else if (Mode == TMode::Split) {
                Put(s, Bytes(ans.begin(), ans.begin() + static_cast<long>(Out / 2)));
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                Put(s, Bytes(ans.begin() + static_cast<long>(Out / 2), ans.end()));
            } else {
                // The answer and the first 4 bytes of the next arrive together.
                if (n == 1) {
                    Bytes two = ans;
                    Bytes next(Out, block[0]);
                    next[0] = static_cast<uint8_t>(n + 1);
                    two.insert(two.end(), next.begin(), next.begin() + 4);
                    Put(s, two);
                    FRest.assign(next.begin() + 4, next.end());
                    ++n;
                } else if (!FRest.empty()) {
                    Put(s, FRest);
                    FRest.clear();
                } else {
                    Put(s, ans);
                }
            }
        }
        ::close(s);
    }
    size_t In, Out;
    TMode Mode;
    Bytes FRest;
    int FListen = -1;
    std::thread FThread;
    std::atomic<bool> FStop{false};
};

}  // namespace korvex::test
