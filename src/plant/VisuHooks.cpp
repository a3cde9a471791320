/*
 * Holds the view queues pointer; release and acquire show readers everything written before it was
 * installed.
 */
#include "plant/VisuHooks.h"

#include <atomic>

namespace korvex {

namespace {
std::atomic<IVisuQueues*> GQueues{nullptr};
}

void SetVisuQueues(IVisuQueues* queues) noexcept { GQueues.store(queues, std::memory_order_release); }
IVisuQueues* VisuQueues() noexcept { return GQueues.load(std::memory_order_acquire); }

}  // namespace korvex
