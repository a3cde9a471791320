#pragma once
// Changes of the CPU's block memory that the main thread makes while the simulation thread
// runs the CPU (a value typed into a data block, a DB created or deleted from a window, a
// block downloaded) must not race the running code. The main thread makes them only while
// the CPU thread waits for it: during a request of the CPU thread (compile on demand, a
// data block to load) and in the scan's download step, which hands the waiting jobs to the
// main thread and waits until they are done. Outside a running simulation they run at once.

#include <functional>

namespace korvex::cpu {

// True while the thread that runs the CPU waits for the main thread's answer.
bool CpuParked() noexcept;

// Marks the CPU as waiting for the scope (set by whoever serves the CPU thread's request).
class TCpuParkScope {
public:
    TCpuParkScope();
    ~TCpuParkScope();
    TCpuParkScope(const TCpuParkScope&) = delete;
    TCpuParkScope& operator=(const TCpuParkScope&) = delete;

private:
    bool FWas;
};

// True when the caller may change block memory now: the plant does not run, the CPU waits
// for the main thread and the caller is the main thread, or the caller is the thread that
// runs the CPU.
bool CpuMemoryFree();

// Runs the job at once when CpuMemoryFree(), else queues it for the next download step.
void RunWhileCpuIdle(std::function<void()> job);
bool HasIdleJobs();
// Runs the queued jobs in their order (the main thread while the CPU waits); a job that
// raises is reported to the trace and the others still run.
void RunIdleJobs();
// Drops the queued jobs (a cleared program).
void ClearIdleJobs();

}  // namespace korvex::cpu
