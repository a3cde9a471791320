/*
 * Keeps one process-wide poster behind a mutex and forwards each request to it; without a poster
 * the answer is false.
 */
#include "core/MainFormPost.h"

#include <mutex>

namespace korvex {
namespace {

std::mutex& PosterLock() {
    static std::mutex lock;
    return lock;
}

MainFormPoster& Poster() {
    static MainFormPoster poster;
    return poster;
}

}  // namespace

void SetMainFormPoster(MainFormPoster poster) {
    std::lock_guard<std::mutex> guard(PosterLock());
    Poster() = std::move(poster);
}

bool PostToMainForm(uint32_t msg, int64_t wParam, std::shared_ptr<const void> payload) {
    // Copied under the lock but called outside it, so a poster may itself call SetMainFormPoster
    // without a deadlock.
    MainFormPoster poster;
    {
        std::lock_guard<std::mutex> guard(PosterLock());
        poster = Poster();
    }
    return poster && poster(msg, wParam, std::move(payload));
}

}  // namespace korvex
