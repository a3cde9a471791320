/*
 * Hands a project load from the calling thread to the main thread and turns the answer into true
 * or a reason in words. The request travels in the message, the main thread stores the outcome in
 * it under its lock, and the shared event wakes the caller.
 */
#include "macros/QmProjectLoad.h"

#include <memory>

#include "core/RunModes.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "macros/MakroRunState.h"

namespace korvex::macros {

void TQmLoadProjectRequest::SetResult(bool loaded, std::string error) const {
    std::lock_guard<std::mutex> guard(FLock);
    FLoaded = loaded;
    FError = std::move(error);
}

bool TQmLoadProjectRequest::Loaded() const {
    std::lock_guard<std::mutex> guard(FLock);
    return FLoaded;
}

std::string TQmLoadProjectRequest::Error() const {
    std::lock_guard<std::mutex> guard(FLock);
    return FError;
}

bool QmLoadProjectAndWait(const std::string& folder, const std::string& macroFile, std::chrono::milliseconds bound,
                          std::string& error, bool openLog) {
    // Shared ownership keeps the request alive for an answer that comes after the wait has been
    // given up.
    auto request = std::make_shared<const TQmLoadProjectRequest>(folder, macroFile, openLog);
    auto& loadedEvent = QmEvents().QmProjectLoadedEvent;
    // Reset before the post; afterwards it could erase an answer already given.
    loadedEvent.Reset();
    if (!platform::MainFormQueue().Post({msg::CmQmLoadProject, 0, 0, request})) {
        error = "Projekt '" + folder + "': das Hauptfenster nimmt keine Nachrichten an";
    } else if (!loadedEvent.WaitFor(bound)) {
        error = "Projekt '" + folder + "' wurde nicht in " + std::to_string(bound.count() / 1000) + " s geladen";
    } else if (!request->Loaded()) {
        error = "Projekt '" + folder + "' nicht geladen";
        if (const std::string why = request->Error(); !why.empty()) error += ": " + why;
    } else {
        return true;
    }
    LogTestText(error);
    return false;
}

}  // namespace korvex::macros
