/*
 * Keeps the open editors in two lists of plain pointers, FEditors for code blocks and FData for
 * data blocks, types and structured text, and does not delete them itself. Callers see one index
 * range: code editors first, data editors from Count() on. IndexOfBau and OpenEditor yield such an
 * index, and it holds only until an editor is added or removed. Add and Remove rebuild FTable as
 * well, which is what GiveOpenBau reads outside the main thread.
 */
#include "plc/editors/S7EditorList.h"

#include <algorithm>
#include <exception>

#include "core/AsciiText.h"
#include "core/MessageBoxes.h"
#include "core/RunModes.h"
#include "core/TextUtils.h"
#include "plc/blocks/S7Bau.h"
#include "plc/cpu/S7CpuU.h"

namespace korvex::editors {

TS7EditorList::~TS7EditorList() = default;

void TS7EditorList::RebuildTable() {
    std::vector<TOpenBlock> table;
    for (TS7EditorCore* e : FEditors)
        if (TS7Bau* b = e->Bau()) table.push_back({b->GetBauTyp(), b->GetBauNr(), b});
    // The editors are asked before the lock is taken, so a reader on another thread waits only for
    // the swap of the finished table.
    std::lock_guard<std::mutex> g(FTableLock);
    FTable = std::move(table);
}

void TS7EditorList::Add(TS7EditorCore* editor) {
    // Null and a second registration are ignored, so an editor that its window has registered
    // already can be passed again.
    if (!editor || std::find(FEditors.begin(), FEditors.end(), editor) != FEditors.end()) return;
    FEditors.push_back(editor);
    RebuildTable();
}

void TS7EditorList::Remove(TS7EditorCore* editor) {
    FEditors.erase(std::remove(FEditors.begin(), FEditors.end(), editor), FEditors.end());
    RebuildTable();
}

void TS7EditorList::AddData(IDataEditor* editor) {
    if (editor && std::find(FData.begin(), FData.end(), editor) == FData.end()) FData.push_back(editor);
}

void TS7EditorList::RemoveData(IDataEditor* editor) { FData.erase(std::remove(FData.begin(), FData.end(), editor), FData.end()); }

IDataEditor* TS7EditorList::DataAt(int32_t index) const {
    // With 3 code editors, index 4 gives i = 1, the second data editor, while index 2 gives -1 and
    // so nullptr.
    const int32_t i = index - Count();
    return i >= 0 && i < DataCount() ? FData[static_cast<std::size_t>(i)] : nullptr;
}

void TS7EditorList::RefreshDBWatch() {
    // The loop runs over a copy, because a refresh that registers or removes an editor would
    // invalidate iterators into FData. Each editor has its own try, so one failure does not keep
    // the rest from refreshing.
    for (IDataEditor* e : std::vector<IDataEditor*>(FData)) {
        try {
            e->RefreshWatch();
        } catch (const std::exception& ex) {
            TraceMsg(std::string("#261227_1020 ") + ex.what());
        }
    }
}

TS7EditorCore* TS7EditorList::Find(TOpt kind, uint16_t nr) const {
    for (TS7EditorCore* e : FEditors)
        if (e->Bau() && e->Bau()->GetBauTyp() == kind && e->Bau()->GetBauNr() == nr) return e;
    return nullptr;
}

// The first match in list order wins, by number or by name, so an earlier code editor with the
// right name beats a later one with the right number. A blank bauSym matches no name, and a code
// editor that throws is traced and passed over.
int32_t TS7EditorList::IndexOfBau(const std::string& bauSym, TOpt kind, uint16_t nr) {
    for (std::size_t i = 0; i < FEditors.size(); ++i) {
        try {
            TS7Bau* b = FEditors[i]->Bau();
            if (!b || b->GetBauTyp() != kind) continue;
            if (b->GetBauNr() == nr) return static_cast<int32_t>(i);
            if (!RemoveBlanks(bauSym).empty() && (bauSym == b->ShortName() || bauSym == b->FDeklaB->SymBauName()))
                return static_cast<int32_t>(i);
        } catch (const std::exception&) {
            TraceMsg("#110714_1001So etwas nicht auf sich beruhen lassen!");
        }
    }
    for (std::size_t i = 0; i < FData.size(); ++i) {
        IDataEditor* e = FData[i];
        if (e->EditorKind() != kind) continue;
        // Types and structured text are compared by name alone when one is given and by number
        // otherwise; data blocks go by number in either case.
        const bool byName = kind == UDTOpt || IsStKind(kind) ? !RemoveBlanks(bauSym).empty() : false;
        if (byName ? korvex::SameTextAscii(e->EditorName(), bauSym) : e->EditorNr() == nr)
            return Count() + static_cast<int32_t>(i);
    }
    return -1;
}

int32_t TS7EditorList::OpenEditor(TOpt kind, uint16_t nr, const std::string& fileName, int32_t nwNr0,
                                  int32_t zNr) {
    if (kind == DB_Opt || kind == UDTOpt || IsStKind(kind)) {
        if (!MakeDataEditor) return -1;
        IDataEditor* d = nullptr;
        try {
            // A structured-text block is opened by its file.
            d = MakeDataEditor(kind, nr, kind == UDTOpt ? ExtractBareName(fileName) : IsStKind(kind) ? fileName : std::string());
        } catch (const std::exception& ex) {
            ErrorBox(ex.what());
            return -1;
        }
        if (!d) return -1;
        AddData(d);
        // For structured text nwNr0 is a character position, and 0 or less leaves the caret alone.
        if (IsStKind(kind) && nwNr0 > 0) d->EditorGotoCharPos(nwNr0);
        return Count() + static_cast<int32_t>(std::find(FData.begin(), FData.end(), d) - FData.begin());
    }
    switch (kind) {
    case FB_Opt: case SFBOpt: case FC_Opt: case SFCOpt: case OB_Opt: break;
    default:
        // Data blocks, user types and structured text have editors of their own.
        TraceMsg("#120403_0657 Unbekannter Bausteintyp " + std::string(OptName(kind)));
        return -1;
    }
    if (!MakeEditor) return -1;
    TS7EditorCore* e = nullptr;
    try {
        e = MakeEditor(kind, nr);
    } catch (const std::exception& ex) {
        ErrorBox(ex.what());
        return -1;
    }
    if (!e) return -1;
    const auto it = std::find(FEditors.begin(), FEditors.end(), e);
    if (it == FEditors.end()) Add(e);
    // A network number of -1 opens the editor without moving it, and zNr is then ignored too.
    if (nwNr0 != -1 && e->Bau()) {
        if (e->Watching()) ClearWatchEntries(e->Bau()->WatchArr, kWatchEntries);
        e->SetNetzNr_0(nwNr0);
        e->SetZNr(zNr);
    }
    return static_cast<int32_t>(std::find(FEditors.begin(), FEditors.end(), e) - FEditors.begin());
}

void TS7EditorList::ShowEditor(int32_t index) {
    if (index >= 0 && index < Count()) Item(index)->View().ShowEditorWindow();
    if (IDataEditor* d = DataAt(index)) d->ShowEditorWindow();
}

bool TS7EditorList::SearchOpenText(int32_t index, TSearchDaten& data) {
    IDataEditor* d = DataAt(index);
    return d && d->EditorSearch(data);
}

void TS7EditorList::CloseItem(int32_t index) {
    if (index >= 0 && index < Count()) Item(index)->View().CloseEditorWindow();
    if (IDataEditor* d = DataAt(index)) d->CloseEditorWindow();
}

void TS7EditorList::MarkLocation(int32_t index, TLocation& location) {
    if (index >= 0 && index < Count()) Item(index)->MarkLocation(location);
    if (IDataEditor* d = DataAt(index)) d->EditorMarkLocation(location);
}

TCustomBaustein* TS7EditorList::GiveOpenBau(TOpt kind, uint16_t nr) {
    if (!korvex::IsVclThread()) {
        // Outside the main thread no window is touched: the table of the open blocks answers.
        std::lock_guard<std::mutex> g(FTableLock);
        for (const TOpenBlock& b : FTable)
            if (b.Kind == kind && b.Nr == nr) return b.Bau;
        return nullptr;
    }
    TS7EditorCore* e = Find(kind, nr);
    if (!e) return nullptr;
    e->AktualisiereBau();
    return e->Bau();
}

bool TS7EditorList::AnyModified() {
    for (TS7EditorCore* e : FEditors)
        if (e->BauModified() || e->BauNetzModified()) return true;
    for (IDataEditor* d : FData)
        if (d->EditorModified()) return true;
    return false;
}

void TS7EditorList::SaveAll() {
    for (TS7EditorCore* e : FEditors) {
        // GetDaten must run before SaveToFile, or the file would miss what was typed since the
        // last takeover. A failed save aborts the whole run: earlier editors stay saved, later
        // ones and all data editors are not reached.
        e->GetDaten();
        if (TS7Bau* b = e->Bau()) {
            if (!b->SaveToFile()) throw korvex::EAbort();
            // The text shown is what was saved: the editor has no unsaved change left.
            e->View().MemoText().SetModified(false);
        }
    }
    for (IDataEditor* d : std::vector<IDataEditor*>(FData)) d->EditorSave();
}

void TS7EditorList::CloseAll() {
    // Closing a window takes it out of the list.
    while (!FEditors.empty()) {
        TS7EditorCore* e = FEditors.front();
        e->View().FreeEditorWindow();
        // If the window already took itself out, this leaves FEditors as it is; otherwise it
        // shortens the list, without which the loop would not end.
        Remove(e);
    }
    while (!FData.empty()) {
        IDataEditor* d = FData.front();
        d->FreeEditorWindow();
        RemoveData(d);
    }
}

void TS7EditorList::SymbolsChanged() {
    for (TS7EditorCore* e : std::vector<TS7EditorCore*>(FEditors)) e->SymbolsChanged();
}

void TS7EditorList::RefreshPBWatch() {
    // Read once, so one pass judges all editors by the same CPU state. With the CPU stopped,
    // editors that are watching are skipped and the others still refresh.
    const bool stopped = CpuStopped();
    for (TS7EditorCore* e : std::vector<TS7EditorCore*>(FEditors))
        if (!stopped || !e->Watching()) e->S7EditorRefreshWatch();
}

void TS7EditorList::AllWatch(bool on) {
    for (TS7EditorCore* e : std::vector<TS7EditorCore*>(FEditors)) e->AktivateWatch(on);
}

bool TS7EditorList::AnyWatching() const {
    return std::any_of(FEditors.begin(), FEditors.end(), [](TS7EditorCore* e) { return e->Watching(); });
}

}  // namespace korvex::editors
