#pragma once
// What a request/answer coupling tells of its partner's health in the message list, once per
// event: a partner that leaves a request unanswered for the answer time-out has gone silent
// (told once, and once more when it answers again); a frame that is refused is told once,
// and the next refusal only after a good answer came between. Each call returns the text to
// add to the list, or "" when there is nothing new to tell. Thread-safe.

#include <cstdint>
#include <mutex>
#include <string>

namespace korvex::couplings {

class TPeerWatch {
public:
    // `who` begins every text ("Omron NJ Linie: 192.168.250.1:9600").
    explicit TPeerWatch(std::string who = {}) : FWho(std::move(who)) {}
    void SetWho(std::string who);

    // A request went out at `nowMs`; the oldest one not answered counts.
    void Asked(int64_t nowMs);
    // An answer that fits came.
    std::string Answered();
    // The oldest unanswered request is older than `timeoutMs`.
    std::string CheckSilence(int64_t nowMs, int32_t timeoutMs);
    std::string Refused(const std::string& why);
    // Starts anew (a new connection).
    void Reset();

    bool Silent() const;

private:
    mutable std::mutex FLock;
    std::string FWho;
    int64_t FOldestAskedMs = -1;
    bool FSilent = false;
    bool FRefusalTold = false;
};

}  // namespace korvex::couplings
