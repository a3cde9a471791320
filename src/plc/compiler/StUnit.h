#pragma once
// Base of the structured-text front end: a parse-tree node with the scanner primitives that
// every node kind shares (white space and comments, keywords, identifiers), messages into
// the compiler error list, and the emission of code cells. The root node owns the source,
// the code cells and the code counter; other nodes reach them through their parents.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/ErrList.h"
#include "plc/compiler/S7Compiler.h"
#include "plc/cpu/S7Step.h"

class TS7DL;
class TS7DeklaB;
class TDataType;
class TDefaultW;

// The source being compiled; z counts from 1.
struct TStSourceText {
    std::string T;
    int32_t z = 1;
};

// A tree-view entry of a node (the display of the parse tree).
struct TStTreeNode {
    std::string Text;
    class TSTunit* Data = nullptr;
    std::vector<std::unique_ptr<TStTreeNode>> Children;
};

// What the emission of operand cells needs of the running compile: the pointer kind of
// the operand, the word whose low 16 bits go into network markers, and the base offset of
// the non-TEMP variables.
struct TStCompileState {
    TPtrTyp PtrTyp = BooPtr;
    uint16_t LocWord = 0;
    int32_t BaseOffset = 0;
};
TStCompileState& StCompileState();
// The compiler error list of structured text, and the flag that the compile failed.
TErrList& StErrList();
bool& StCompileFailed();

class TSTunit {
public:
    explicit TSTunit(TSTunit* mutter);
    virtual ~TSTunit();
    TSTunit(const TSTunit&) = delete;
    TSTunit& operator=(const TSTunit&) = delete;

    virtual const char* ClassName() const { return "TSTunit"; }

    // Code cells; an ordinary node forwards to the root, which must provide them.
    virtual TS7Cell* CodeCells();
    virtual int32_t& CodeIndex();
    virtual void IncC();
    virtual void PutCell(const TS7Cell& cell);  // at the current index, then IncC

    virtual void parse();
    virtual void Compile();
    virtual void CompileOrg(TS7DeklaB* dekla);
    virtual TS7DeklaB* OrgDeklaB();
    virtual TStSourceText& StPrgText();
    virtual std::string Name();
    virtual const TDataType* DataType();
    virtual std::unique_ptr<TDefaultW> DefaultW();
    virtual TSTunit* Simplify() { return this; }
    TSTunit* GetRoot();

    void AddNode(TStTreeNode& parentNode);
    void NodeKomment(const std::string& text);
    std::string Str() { return Name(); }

    // Scanner primitives on StPrgText().
    void SkipSpace();
    bool DefKey(std::string_view defs, std::string_view limiters);
    bool DefKeyAll(std::string_view defs);
    void RIdentifier(int32_t& pos, std::string& result);
    bool IsKeyWord();
    static bool IsReservedWord(std::string_view upperWord);

    // Messages.
    void Err(const std::string& text, int32_t helpCtx);
    void Meld(const std::string& text, int32_t helpCtx);
    void MeldOhneLine(const std::string& text);
    void CF(const std::string& text, int32_t helpCtx);
    void CM(const std::string& text, int32_t helpCtx);
    void CFA(const std::string& text, int32_t helpCtx);

    // Code emission.
    void SetNetzNr();
    void CompileDeklaArgument(const TS7DL& dl);
    void CompileFCCallStackArgument(const TS7DL& dl, int32_t iv);

    TSTunit* FFMutter = nullptr;
    TSTunit* FFRoot = nullptr;
    TStTreeNode* MyTreeNode = nullptr;
    int32_t CZ = 0;

protected:
    [[noreturn]] void Abstract(const char* op) const;

private:
    char At(int32_t z);
};
