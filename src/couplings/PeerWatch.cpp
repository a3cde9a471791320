/*
 * Keeps the time of the oldest open request and two "already told" flags under one mutex; Answered
 * clears all three, which lets CheckSilence and Refused speak again.
 */
#include "couplings/PeerWatch.h"

namespace korvex::couplings {

void TPeerWatch::SetWho(std::string who) {
    std::lock_guard lock(FLock);
    FWho = std::move(who);
}

void TPeerWatch::Asked(int64_t nowMs) {
    std::lock_guard lock(FLock);
    // Later requests do not move the time, so steady polling cannot hide a silent partner.
    if (FOldestAskedMs < 0) FOldestAskedMs = nowMs;
}

std::string TPeerWatch::Answered() {
    std::lock_guard lock(FLock);
    FOldestAskedMs = -1;
    FRefusalTold = false;
    if (!FSilent) return {};
    FSilent = false;
    return FWho + ": Partner antwortet wieder";
}

std::string TPeerWatch::CheckSilence(int64_t nowMs, int32_t timeoutMs) {
    std::lock_guard lock(FLock);
    // Asked at 5000 with a time-out of 1000: nothing at 6000, the text at 6001.
    if (FSilent || FOldestAskedMs < 0 || nowMs - FOldestAskedMs <= timeoutMs) return {};
    FSilent = true;
    return FWho + ": keine Antwort in " + std::to_string(timeoutMs) + " ms (Zeitüberschreitung)";
}

std::string TPeerWatch::Refused(const std::string& why) {
    std::lock_guard lock(FLock);
    if (FRefusalTold) return {};
    FRefusalTold = true;
    return FWho + ": Antwort verworfen: " + why;
}

void TPeerWatch::Reset() {
    std::lock_guard lock(FLock);
    FOldestAskedMs = -1;
    FSilent = false;
    FRefusalTold = false;
}

bool TPeerWatch::Silent() const {
    std::lock_guard lock(FLock);
    return FSilent;
}

}  // namespace korvex::couplings
