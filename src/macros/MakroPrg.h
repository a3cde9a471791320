#pragma once
// The macro interpreter: the program block, procedures and tasks with their tables, the
// core statements, the program thread and the task threads, and the life of a run (start,
// progress, abort, end) with the messages by which it talks to the main form.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "macros/MakroLang.h"

class TMakroTask;

class TMakroPrg : public TMakroBlock {
public:
    explicit TMakroPrg(TMakroList* owner = nullptr) : TMakroBlock(owner, "MAKROPRG") {}
    // Top statements with the abort check before each; tasks stopped at the end.
    void Run() override;
};

class TMakroProcedure : public TMakroBlock {
public:
    using TMakroBlock::TMakroBlock;
    void DoAfterParseAtom() override;
    void Run() override {}
    void RunProcedure() { FCommands1->Run(); }
};

// Repeats the task body in a thread of its own, 5 ms apart, until told to stop. The body
// runs one level below `startDepth`, the depth of the CALL that started it, so that tasks
// starting each other without end stop at the depth limit as procedures do.
class TMakroTaskThread {
public:
    TMakroTaskThread(TMakroList& commands, int32_t startDepth);
    ~TMakroTaskThread();  // stops the thread and waits for its end
    TMakroTaskThread(const TMakroTaskThread&) = delete;
    TMakroTaskThread& operator=(const TMakroTaskThread&) = delete;
    void Terminate() { FTerminated = true; }
    bool Finished() const { return FFinished; }

private:
    TMakroList& FCommands;
    std::atomic<bool> FTerminated{false};
    std::atomic<bool> FFinished{false};
    std::thread FThread;
};

class TMakroTask : public TMakroBlock {
public:
    using TMakroBlock::TMakroBlock;
    ~TMakroTask() override;
    void DoAfterParseAtom() override;
    void Run() override {}
    bool TakesTerminate() const override { return true; }
    void TerminateTask() override { Terminate(); }
    // Starts a new thread on the body (an older one of this task is stopped first) below the
    // depth of the calling CALL.
    void RunTask(int32_t callerDepth);
    void Terminate();
    bool Running();  // a thread of the task has not ended yet

private:
    std::mutex FLock;
    std::vector<std::unique_ptr<TMakroTaskThread>> FMakroTaskThreads;  // the last is the current one
};

// Procedure and task tables: lookups ignore the case of A..Z and give the first match.
class TProcedureList {
public:
    void RegisterProcedure(const std::string& name, TMakroProcedure* p);
    TMakroProcedure* GiveProcedure(const std::string& name);
    void Own(std::unique_ptr<TMakroAtom> block);  // a block loaded by EXTERNAL
    void Clear();

private:
    std::mutex FLock;
    std::vector<std::pair<std::string, TMakroProcedure*>> FItems;
    std::vector<std::unique_ptr<TMakroAtom>> FOwned;
};

class TTaskList {
public:
    void RegisterTask(const std::string& name, TMakroTask* t);
    TMakroTask* GiveTask(const std::string& name);
    void TerminateAllTasks();
    bool AnyRunning();
    void Own(std::unique_ptr<TMakroAtom> block);
    void Clear();

private:
    std::mutex FLock;
    std::vector<std::pair<std::string, TMakroTask*>> FItems;
    std::vector<std::unique_ptr<TMakroAtom>> FOwned;
};

TProcedureList& ProcedureList();
TTaskList& TaskList();

// Registers the core statements (program start, once).
void RegisterMakroCoreStatements();

namespace korvex::macros {

// A macro text made ready to run: variables emptied, tables new, the program parsed. Parse
// errors raise and leave no program.
std::unique_ptr<TMakroPrg> ParseMakroProgram(const TMakroLines& lines);
// The unit files (EXTERNAL) the last parse read: each once, however often it was named.
size_t MakroUnitsRead();

// The program thread: waits the start delay, runs the program, sends 3270 (WParam 2) and
// 3271, sets QmMakroEndEvent. QmMakroRunning is set while the object lives.
class TMakroThread {
public:
    explicit TMakroThread(TMakroPrg& prg, std::chrono::milliseconds startDelay = std::chrono::milliseconds(1000));
    ~TMakroThread();  // waits for the end of the thread
    TMakroThread(const TMakroThread&) = delete;
    TMakroThread& operator=(const TMakroThread&) = delete;
    bool Finished() const { return FFinished; }

private:
    TMakroPrg& FMakroPrg;
    std::atomic<bool> FFinished{false};
    std::thread FThread;
};

// The Abort of the macro window: every macro list stops at its next check (waits included),
// "#141112_1101 Makro Aborted by User" goes to the report, and the events that a macro or its
// watcher may wait on are set.
void AbortMakro();
// Before a new run: the stop of an earlier abort is lifted.
void ResetMakroAbort();

}  // namespace korvex::macros
