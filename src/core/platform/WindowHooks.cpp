#include "core/platform/WindowHooks.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "core/platform/MessageQueue.h"

namespace korvex::platform {

namespace {

struct THooks {
    std::mutex Lock;
    std::map<std::string, std::shared_ptr<const WindowHook>, std::less<>> Hooks;
    std::shared_ptr<const std::function<void()>> Changed;
};

THooks& Hooks() {
    static THooks hooks;
    return hooks;
}

}  // namespace

void InstallWindowHook(std::string_view name, WindowHook hook) {
    THooks& h = Hooks();
    std::shared_ptr<const std::function<void()>> changed;
    {
        std::lock_guard<std::mutex> guard(h.Lock);
        if (hook)
            h.Hooks[std::string(name)] = std::make_shared<const WindowHook>(std::move(hook));
        else if (auto it = h.Hooks.find(name); it != h.Hooks.end())
            h.Hooks.erase(it);
        changed = h.Changed;
    }
    if (changed) (*changed)();
}

bool WindowHookInstalled(std::string_view name) {
    THooks& h = Hooks();
    std::lock_guard<std::mutex> guard(h.Lock);
    return h.Hooks.find(name) != h.Hooks.end();
}

std::optional<int64_t> RunWindowHook(std::string_view name, const MainFormMessage& m) {
    std::shared_ptr<const WindowHook> hook;
    {
        THooks& h = Hooks();
        std::lock_guard<std::mutex> guard(h.Lock);
        auto it = h.Hooks.find(name);
        if (it == h.Hooks.end()) return std::nullopt;
        hook = it->second;
    }
    // Outside the lock: the hook may install others.
    return (*hook)(m);
}

void SetWindowHooksChanged(std::function<void()> listener) {
    THooks& h = Hooks();
    std::lock_guard<std::mutex> guard(h.Lock);
    h.Changed = listener ? std::make_shared<const std::function<void()>>(std::move(listener)) : nullptr;
}

}  // namespace korvex::platform
