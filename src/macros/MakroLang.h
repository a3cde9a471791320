#pragma once
// The machinery every macro statement and expression shares: the statement base classes,
// the statement list and its runner, the keyword registries, the lexical rules and the
// preparation of a macro text for the parser.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TMakroList;
class TMkExpression;

// The split tokens of one macro line: 0 the keyword as written, 1..8 the parameters, 9 and
// 10 stay empty.
using TParaArr = std::array<std::string, 11>;
using TMakroLines = std::vector<std::string>;

class TMakroAtom {
public:
    TMakroAtom(TMakroList* owner, std::string keyword);
    virtual ~TMakroAtom();
    TMakroAtom(const TMakroAtom&) = delete;
    TMakroAtom& operator=(const TMakroAtom&) = delete;

    // Takes line `lidx`, splits it, advances `lidx` past it.
    virtual void ParseAtom(const TMakroLines& lines, int32_t& lidx);
    virtual void DoAfterParseAtom() {}
    virtual void Run() = 0;
    // The keyword the statement was registered under.
    const std::string& CommandStr() const noexcept { return FKeyword; }

    // The list walks outwards to the statement that takes CONTINUE (ALLMODUL) or TERMINATE
    // (a TASK block).
    virtual bool TakesContinue() const { return false; }
    virtual bool TakesTerminate() const { return false; }
    virtual void TerminateTask() {}

    TMakroList* FOwnerList;
    TParaArr FParas;
    std::unique_ptr<TMakroList> FCommands1;  // the body, the THEN part
    std::unique_ptr<TMakroList> FCommands2;  // the ELSE part

protected:
    // Keyword and up to eight tokens; a keyword other than CommandStr raises
    // "#140714_1727\r\nInternal Error: " + the line.
    void SplitLine(const std::string& line);

private:
    std::string FKeyword;
};

// A statement without body.
class TMakroSimple : public TMakroAtom {
public:
    using TMakroAtom::TMakroAtom;
};

// A statement whose body runs to the line "<keyword>_END".
class TMakroBlock : public TMakroAtom {
public:
    using TMakroAtom::TMakroAtom;
    void ParseAtom(const TMakroLines& lines, int32_t& lidx) override;
    void Run() override;
};

class TMakroList {
public:
    explicit TMakroList(TMakroAtom* owner) : FMakroOwner(owner) {}
    TMakroList(const TMakroList&) = delete;
    TMakroList& operator=(const TMakroList&) = delete;

    // Reads statements until an end keyword, ELSE or the end of the lines (not consumed).
    void ParseList(const TMakroLines& lines, int32_t& lidx);
    // Runs the statements in order; an exception of one is swallowed and the next runs. Ends
    // early after CONTINUE or on the abort request; a stopped macro leaves it at once.
    void Run();
    void ExecuteContinue();
    void Terminate();

    size_t Count() const noexcept { return FItems.size(); }
    TMakroAtom* GetMakroAtom(size_t i) const { return FItems.at(i).get(); }
    void Add(std::unique_ptr<TMakroAtom> atom) { FItems.push_back(std::move(atom)); }

    std::atomic<bool> FEntryOrdersContinue{false};
    TMakroAtom* FMakroOwner;

private:
    std::vector<std::unique_ptr<TMakroAtom>> FItems;
};

// ---- registries ----

using TMakroFactory = std::function<std::unique_ptr<TMakroAtom>(TMakroList* owner, const std::string& keyword)>;
using TMkFactory = std::function<std::unique_ptr<TMkExpression>(const TParaArr& paras, int32_t idx)>;

// A keyword already present raises "#140714_0934\r\nInternalError".
void RegisterMakroKeyword(const std::string& keyword, TMakroFactory factory);
// RegisterMakroKeyword, and keyword + "_END" becomes an end keyword.
void RegisterMakroBlockKeyword(const std::string& keyword, TMakroFactory factory);
const TMakroFactory* FindMakroClass(const std::string& keyword);
bool IsMakroEndKeyword(const std::string& word);
// A keyword already present raises "#140715_0648\r\nInternalError".
void RegisterMkExpression(const std::string& keyword, TMkFactory factory);
const TMkFactory* FindMkExpressionClass(const std::string& keyword);
// Keywords in registration order (the keyword help).
std::vector<std::string> MakroKeywords();
std::vector<std::string> MkExpressionKeywords();

// The keyword help of an unknown keyword: the window side installs what shows it (sorted);
// without a window nothing is shown.
extern std::function<void(std::vector<std::string> keywords)> ShowKeywordHelpHook;
void ShowMakroKeywordHelp();
void ShowMkExpressionHelp();

// ---- lexical rules ----

// Lines split at every line break, comments ("//" to the end of the line) cut, empty and
// blank lines dropped; leading blanks stay.
TMakroLines PrepareMakroSource(const TMakroLines& lines);
// Skip blanks, then the identifier / the parameter token at `pos` (0-based; moves on).
std::string ReadMakroIdent(const std::string& line, size_t& pos);
std::string ReadMakroToken(const std::string& line, size_t& pos);
std::string PeekMakroKeyword(const TMakroLines& lines, int32_t lidx);

// ASCII letters compare without case, everything else as it stands.
bool SameMakroText(const std::string& a, const std::string& b);
std::string UpperMakroText(std::string s);

namespace korvex::macros {

// Sleeps `ms` of real time, cut short when the macro is stopped (then EMakroStopped).
void MakroSleep(int32_t ms);
// Raises EMakroStopped when the macro or the calling task thread was told to stop.
void CheckMakroStop();
bool MakroStopRequested();

// Unwinds a stopped macro through every statement list; deliberately no std::exception,
// so that the lists, which swallow the errors of statements, let it pass.
struct EMakroStopped {};

// The stop request of the thread that runs statements (program or task thread).
void SetThreadStopFlag(const std::atomic<bool>* flag);

// Statement lists nest (blocks in blocks, a CALL runs the procedure's list): the text may
// nest its blocks this deep at most, and a run stops when its lists, calls included, go
// deeper; a procedure that calls itself ends there instead of overflowing the stack.
inline constexpr int32_t MaxMakroDepth = 256;
// How deep the calling thread's statement lists run now (0: at the program's top level).
int32_t MakroRunDepth();
// A task thread starts at the depth of the CALL that started it.
void SetMakroRunDepth(int32_t depth);

// Stops the whole run as failed: the line goes to the report, every macro thread stops at
// its next check (this one at once, by EMakroStopped) and the run's verdict is "failed"
// whatever the report counts.
[[noreturn]] void FailMakroRun(const std::string& reportLine);
// Why the current run failed; empty while it has not.
std::string MakroRunFailure();

// The last progress message (ms of the steady clock), shared by all running lists.
void MaybePostProgress();

}  // namespace korvex::macros
