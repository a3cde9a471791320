/*
 * Parses macro text into a tree of statements and runs it. Registration has to fill the keyword
 * tables first; TMakroList::ParseList then finds the factory for each statement by its keyword and
 * lets the new statement take its own lines, so blocks recurse into their own lists. Running walks
 * the same tree: a list swallows ordinary exceptions statement by statement, while EMakroStopped
 * unwinds it. The global stop flag, the failure text and the progress time are shared by all
 * threads; nesting depth and the task's stop flag are kept per thread.
 */
#include "macros/MakroLang.h"

#include <chrono>
#include <mutex>
#include <thread>

#include "core/MakroExceptionBase.h"
#include "core/RunModes.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "macros/MakroRunState.h"

namespace {

template <class Factory>
struct Registry {
    std::mutex Lock;
    std::vector<std::pair<std::string, Factory>> Entries;  // registration order
    // The pointer outlives the lock and points into Entries, so it holds only until a later Add
    // makes the vector grow.
    const Factory* Find(const std::string& keyword) {
        std::lock_guard<std::mutex> g(Lock);
        for (const auto& [k, f] : Entries)
            if (SameMakroText(k, keyword)) return &f;
        return nullptr;
    }
    // Check and insert share one lock, so two threads cannot both add a keyword; "Call" after
    // "CALL" is refused, since case does not count.
    bool Add(const std::string& keyword, Factory f) {
        std::lock_guard<std::mutex> g(Lock);
        for (const auto& e : Entries)
            if (SameMakroText(e.first, keyword)) return false;
        Entries.emplace_back(keyword, std::move(f));
        return true;
    }
    std::vector<std::string> Keywords() {
        std::lock_guard<std::mutex> g(Lock);
        std::vector<std::string> k;
        for (const auto& e : Entries) k.push_back(e.first);
        return k;
    }
};

Registry<TMakroFactory>& Statements() {
    static Registry<TMakroFactory> r;
    return r;
}
Registry<TMkFactory>& Functions() {
    static Registry<TMkFactory> r;
    return r;
}
std::vector<std::string>& EndKeywords() {
    static std::vector<std::string> k;
    return k;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsIdentChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsTokenChar(char c) { return IsIdentChar(c) || c == '$' || c == '%' || c == '<' || c == '>'; }

void SkipBlanks(const std::string& line, size_t& pos) {
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
}

std::atomic<bool> gStopAll{false};
// Null on a thread that has set no flag of its own; such a thread obeys gStopAll alone.
thread_local const std::atomic<bool>* tThreadStop = nullptr;
thread_local int32_t tRunDepth = 0;
thread_local int32_t tParseDepth = 0;
std::mutex gFailureLock;
std::string gFailure;

// One more level of nested lists for the calling thread while it lives.
class DepthScope {
public:
    explicit DepthScope(int32_t& depth) : FDepth(depth) { ++FDepth; }
    // Runs on exceptions too, so the thread's count is right again after a failed parse or a
    // stopped run.
    ~DepthScope() { --FDepth; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;
    // Level 256 still passes, level 257 does not.
    bool Exceeded() const { return FDepth > korvex::macros::MaxMakroDepth; }

private:
    int32_t& FDepth;
};

// The procedure or task a list belongs to ("PROCEDURE P"), else the block's keyword.
std::string ListOwnerText(const TMakroList& list) {
    // The search goes from the innermost owner outwards; a list without an owner reports MAKROPRG.
    const TMakroAtom* first = list.FMakroOwner;
    for (const TMakroAtom* a = first; a; a = a->FOwnerList ? a->FOwnerList->FMakroOwner : nullptr)
        if (SameMakroText(a->CommandStr(), "PROCEDURE") || SameMakroText(a->CommandStr(), "TASK"))
            return a->CommandStr() + " " + a->FParas[1];
    return first ? first->CommandStr() : std::string("MAKROPRG");
}

std::atomic<int64_t> gLastProgressMs{0};

}  // namespace

bool SameMakroText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        // Only ASCII a to z is folded ('a' 97 becomes 65), so the result does not depend on the
        // locale and umlauts must match exactly.
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

std::string UpperMakroText(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

// ---- statements ----

TMakroAtom::TMakroAtom(TMakroList* owner, std::string keyword)
    : FOwnerList(owner),
      FCommands1(std::make_unique<TMakroList>(this)),
      FCommands2(std::make_unique<TMakroList>(this)),
      FKeyword(std::move(keyword)) {}

TMakroAtom::~TMakroAtom() = default;

void TMakroAtom::SplitLine(const std::string& line) {
    size_t pos = 0;
    const std::string keyword = ReadMakroIdent(line, pos);
    if (!SameMakroText(keyword, FKeyword)) throw EMakroException("#140714_1727\r\nInternal Error: " + line);
    FParas = {};
    FParas[0] = keyword;
    // A character that cannot belong to a token yields an empty one and pos stays on it: in "CALL
    // A, B" the comma leaves parameters 2 to 8 empty. Text behind the eighth token is ignored.
    for (int i = 1; i <= 8; ++i) FParas[i] = ReadMakroToken(line, pos);
}

void TMakroAtom::ParseAtom(const TMakroLines& lines, int32_t& lidx) {
    SplitLine(lines.at(static_cast<size_t>(lidx)));
    ++lidx;
    DoAfterParseAtom();
}

void TMakroBlock::ParseAtom(const TMakroLines& lines, int32_t& lidx) {
    SplitLine(lines.at(static_cast<size_t>(lidx)));
    // Step past the head line before the body is parsed, else the block would find itself as its
    // own first statement.
    ++lidx;
    FCommands1->ParseList(lines, lidx);
    if (static_cast<size_t>(lidx) >= lines.size())
        throw EMakroException("#140714_0924\r\nInternal Error: " + CommandStr() + "_END missing");
    size_t pos = 0;
    // ParseList also stops at ELSE and at another block's end line; only this block's own end word
    // closes it, so crossed blocks fail here.
    if (!SameMakroText(ReadMakroIdent(lines[static_cast<size_t>(lidx)], pos), CommandStr() + "_END"))
        throw EMakroException("#140714_0924\r\nInternal Error");
    ++lidx;
    DoAfterParseAtom();
}

void TMakroBlock::Run() { FCommands1->Run(); }

// ---- lists ----

void TMakroList::ParseList(const TMakroLines& lines, int32_t& lidx) {
    // Blocks parse by recursion: a text of blocks in blocks without end must not take the stack.
    DepthScope depth(tParseDepth);
    // At the end of the text there is no statement left to nest and no line to quote, so the depth
    // does not matter.
    if (depth.Exceeded() && static_cast<size_t>(lidx) < lines.size())
        throw EMakroException("#261228_0901\r\nBlocks nested deeper than " +
                              std::to_string(korvex::macros::MaxMakroDepth) + ": " + lines[static_cast<size_t>(lidx)]);
    while (static_cast<size_t>(lidx) < lines.size()) {
        const std::string keyword = PeekMakroKeyword(lines, lidx);
        // The line stays unread: the statement that owns this list decides whether it is its own
        // end or its ELSE.
        if (IsMakroEndKeyword(keyword) || SameMakroText(keyword, "ELSE")) return;
        const TMakroFactory* factory = FindMakroClass(keyword);
        if (!factory) {
            ShowMakroKeywordHelp();
            throw EMakroException("#140714_1509\r\nNot registered Token: " + keyword);
        }
        std::unique_ptr<TMakroAtom> atom = (*factory)(this, keyword);
        TMakroAtom* a = atom.get();
        // The list takes ownership before the statement parses its lines; `a` stays valid because
        // only the pointer moves, not the statement.
        FItems.push_back(std::move(atom));
        a->ParseAtom(lines, lidx);
    }
}

void TMakroList::Run() {
    using namespace korvex::macros;
    DepthScope depth(tRunDepth);
    if (depth.Exceeded())
        FailMakroRun("#261228_0900 Call depth " + std::to_string(MaxMakroDepth) + " exceeded in " + ListOwnerText(*this) +
                     ": the macro stops");
    // The same list may run again; a CONTINUE of an earlier pass must not end this one.
    FEntryOrdersContinue = false;
    const size_t count = FItems.size();
    for (size_t i = 0; i < count; ++i) {
        CheckMakroStop();
        MaybePostProgress();
        try {
            FItems[i]->Run();
        } catch (const std::exception&) {
            // The statement is abandoned; what belongs to the report noted itself.
            continue;
        }
        if (FEntryOrdersContinue || QmAbortRequest) break;
    }
}

// Climbs from list to owner until a statement takes the CONTINUE, and marks the list it came from;
// without such a statement the call does nothing.
void TMakroList::ExecuteContinue() {
    if (!FMakroOwner) return;
    if (FMakroOwner->TakesContinue()) {
        FEntryOrdersContinue = true;
        return;
    }
    if (FMakroOwner->FOwnerList) FMakroOwner->FOwnerList->ExecuteContinue();
}

// Climbs the same way, but the statement that takes it acts itself through TerminateTask().
void TMakroList::Terminate() {
    if (!FMakroOwner) return;
    if (FMakroOwner->TakesTerminate()) {
        FMakroOwner->TerminateTask();
        return;
    }
    if (FMakroOwner->FOwnerList) FMakroOwner->FOwnerList->Terminate();
}

// ---- registries ----

void RegisterMakroKeyword(const std::string& keyword, TMakroFactory factory) {
    // A statement's CommandStr is its registered keyword, whatever case the line wrote.
    TMakroFactory bound = [keyword, factory = std::move(factory)](TMakroList* owner, const std::string&) {
        return factory(owner, keyword);
    };
    if (!Statements().Add(keyword, std::move(bound))) throw EMakroException("#140714_0934\r\nInternalError");
}

void RegisterMakroBlockKeyword(const std::string& keyword, TMakroFactory factory) {
    // Registers first: a duplicate throws here, before its end word could be added a second time.
    RegisterMakroKeyword(keyword, std::move(factory));
    EndKeywords().push_back(keyword + "_END");
}

const TMakroFactory* FindMakroClass(const std::string& keyword) { return Statements().Find(keyword); }

bool IsMakroEndKeyword(const std::string& word) {
    for (const std::string& k : EndKeywords())
        if (SameMakroText(k, word)) return true;
    return false;
}

void RegisterMkExpression(const std::string& keyword, TMkFactory factory) {
    if (!Functions().Add(keyword, std::move(factory))) throw EMakroException("#140715_0648\r\nInternalError");
}

const TMkFactory* FindMkExpressionClass(const std::string& keyword) { return Functions().Find(keyword); }

std::vector<std::string> MakroKeywords() { return Statements().Keywords(); }
std::vector<std::string> MkExpressionKeywords() { return Functions().Keywords(); }

std::function<void(std::vector<std::string>)> ShowKeywordHelpHook;

void ShowMakroKeywordHelp() {
    if (ShowKeywordHelpHook) ShowKeywordHelpHook(MakroKeywords());
}
void ShowMkExpressionHelp() {
    if (ShowKeywordHelpHook) ShowKeywordHelpHook(MkExpressionKeywords());
}

// ---- lexical rules ----

TMakroLines PrepareMakroSource(const TMakroLines& lines) {
    TMakroLines out;
    for (const std::string& text : lines) {
        // A line break inside a line starts a new line, as a text list read back from a file.
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find_first_of("\r\n", start);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(start, end - start);
            // The cut does not look at angle brackets: "//" inside <...> ends the line too.
            if (const size_t c = line.find("//"); c != std::string::npos) line.erase(c);
            if (line.find_first_not_of(" \t") != std::string::npos) out.push_back(std::move(line));
            if (end >= text.size()) break;
            // CR LF counts as one break: in "A\r\nB" the CR is at 1 and the next line starts at 3.
            start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
        }
    }
    return out;
}

std::string ReadMakroIdent(const std::string& line, size_t& pos) {
    SkipBlanks(line, pos);
    const size_t start = pos;
    while (pos < line.size() && IsIdentChar(line[pos])) ++pos;
    return line.substr(start, pos - start);
}

std::string ReadMakroToken(const std::string& line, size_t& pos) {
    SkipBlanks(line, pos);
    const size_t start = pos;
    while (pos < line.size() && IsTokenChar(line[pos])) {
        // Text in angle brackets belongs to the token, blanks included: "A<b c>D e" reads as "A<b
        // c>D". Without a closing bracket the token takes the rest of the line.
        if (line[pos] == '<') {
            const size_t close = line.find('>', pos + 1);
            pos = close == std::string::npos ? line.size() : close + 1;
        } else {
            ++pos;
        }
    }
    return line.substr(start, pos - start);
}

std::string PeekMakroKeyword(const TMakroLines& lines, int32_t lidx) {
    size_t pos = 0;
    return ReadMakroIdent(lines.at(static_cast<size_t>(lidx)), pos);
}

namespace korvex::macros {

bool MakroStopRequested() { return gStopAll.load() || (tThreadStop && tThreadStop->load()); }

void CheckMakroStop() {
    if (MakroStopRequested()) throw EMakroStopped{};
}

void MakroSleep(int32_t ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        // Checked before the time, so even a sleep of 0 ms notices a stop.
        CheckMakroStop();
        const auto now = std::chrono::steady_clock::now();
        if (now >= end) return;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(end - now, std::chrono::milliseconds(1)));
    }
}

// Only the pointer is kept: the flag must live as long as the thread runs statements, or be
// replaced by null first.
void SetThreadStopFlag(const std::atomic<bool>* flag) { tThreadStop = flag; }

int32_t MakroRunDepth() { return tRunDepth; }
void SetMakroRunDepth(int32_t depth) { tRunDepth = depth; }

void SetStopAll(bool stop) {
    gStopAll = stop;
    // A stop keeps the failure text so that it can still be read; lifting the stop clears it for
    // the next run.
    if (stop) return;
    std::lock_guard<std::mutex> g(gFailureLock);
    gFailure.clear();
}

void FailMakroRun(const std::string& reportLine) {
    {
        // An empty text means "no failure", so reportLine must not be empty. The lock ends before
        // the logging and stopping, so code reached from there can call MakroRunFailure without a
        // deadlock.
        std::lock_guard<std::mutex> g(gFailureLock);
        // The first failure is the run's; threads that fail after it only stop.
        if (!gFailure.empty()) throw EMakroStopped{};
        gFailure = reportLine;
    }
    LogTestText(reportLine);
    StopMakroThreads();
    throw EMakroStopped{};
}

std::string MakroRunFailure() {
    std::lock_guard<std::mutex> g(gFailureLock);
    return gFailure;
}

void MaybePostProgress() {
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    int64_t last = gLastProgressMs.load();
    // The exchange succeeds for only one of several threads that read the same time, so one
    // message goes out. With last at 5000, a now of 6000 posts nothing and 6001 does.
    if (now - last > 1000 && gLastProgressMs.compare_exchange_strong(last, now))
        korvex::platform::MainFormQueue().Post({korvex::msg::CmShowMakroReport, 0, 0, {}});
}

}  // namespace korvex::macros
