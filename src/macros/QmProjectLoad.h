#pragma once
// A test run asks the main thread to load a project folder (main-form message 3276) and
// waits for the project-loaded event. The main thread sets the event whatever the load
// did, also when it raised; the runner waits a bounded time and reports a failed or
// unanswered load instead of waiting for ever.

#include <chrono>
#include <mutex>
#include <string>

namespace korvex::macros {

// The payload of 3276: what to load, and what came of it (written by the main thread
// before it sets the event).
class TQmLoadProjectRequest {
public:
    TQmLoadProjectRequest(std::string folder, std::string macroFile, bool openLog = false)
        : Folder(std::move(folder)), MacroFile(std::move(macroFile)), OpenLog(openLog) {}
    const std::string Folder;
    const std::string MacroFile;  // empty: none
    // A test run's load: the macro log of the loaded project is opened (QmLogOpen) before
    // its macro can write to it.
    const bool OpenLog;

    void SetResult(bool loaded, std::string error) const;
    bool Loaded() const;
    std::string Error() const;

private:
    mutable std::mutex FLock;
    mutable bool FLoaded = false;
    mutable std::string FError;
};

// Posts the request and waits at most `bound` for the event. False, with the reason in
// `error` (also written to the test log), when the load failed or no answer came in time.
bool QmLoadProjectAndWait(const std::string& folder, const std::string& macroFile, std::chrono::milliseconds bound,
                          std::string& error, bool openLog = false);

}  // namespace korvex::macros
