// Copy, cut and paste of elements through object-stream files: the clipboard file
// "~copy.tmp" and element libraries (*.zqe). The system clipboard is never used.

#include <algorithm>
#include <filesystem>
#include <unordered_set>
#include <vector>

#include <unistd.h>

#include "core/Atom.h"
#include "core/FormatText.h"
#include "core/MakroExceptionBase.h"
#include "core/MessageBoxes.h"
#include "core/ScopeGuard.h"
#include "core/ZStream.h"
#include "core/ZStreamErrors.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "plant/AltZuNeu.h"
#include "plant/AnlageGlob.h"
#include "plant/ElStatik.h"
#include "plant/ElUrsprung.h"
#include "plant/ModulFactory.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "plant/UnDo.h"
#include "plant/UnDoElem.h"
#include "shell/AnlageEdit.h"
#include "signals/IntfInfoList.h"

namespace fs = std::filesystem;

namespace korvex::shell {

namespace {

// A clipboard or library file named without a folder lies in the project folder (a new
// project without one has none: the name then stays as given and is not found).
fs::path InProjectFolder(const std::string& fileName) {
    const fs::path p(fileName);
    const std::string folder = ProjectFolder();
    return p.is_relative() && !folder.empty() ? fs::path(folder) / p : p;
}

}  // namespace

std::string TAnlageEdit::ClipboardFile() const { return (fs::path(LibraryFolder) / "~copy.tmp").string(); }

void TAnlageEdit::Kopieren() {
    if (AnlageGlob().Selected.Count() == 0) {
        WarningBox("#110716_0630\r\nSie haben die Elemente, die in die Zwischenablage kopiert werden sollen, nicht "
                   "markiert");
        return;
    }
    CopySelected(ClipboardFile());
}

void TAnlageEdit::Einfuegen() {
    if (!fs::exists(ClipboardFile())) {
        WarningBox("#110716_0631\r\nEs sind keine Elemente zum Einfügen in der Zwischenablage");
        return;
    }
    Paste(ClipboardFile(), false);
}

bool TAnlageEdit::CopySelected(const std::string& fileName) {
    return CopyList(fileName, AnlageGlob().Selected.CopySelf());
}

bool TAnlageEdit::CutSelected(const std::string& fileName) {
    const TElemList list = AnlageGlob().Selected.CopySelf();
    if (!CopyList(fileName, list)) return false;
    DeleteList(list);
    return true;
}

bool TAnlageEdit::CopyList(const std::string& fileName, const TElemList& list) {
    const fs::path file = InProjectFolder(fileName);
    const fs::path folder = file.parent_path();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder) || access(folder.c_str(), W_OK) != 0) {
        ErrorBoxFmt("#110617_2225\r\nVerzeichnis %s existiert nicht oder es kann nicht darauf zugegriffen werden.",
                    {folder.string()});
        platform::MainFormQueue().Post({msg::CmHptOptionsVerz, 0, 0, nullptr});
        return false;
    }
    TElemList copy;
    for (TEl* el : list)
        if (el && !el->FModulIsUnTot) copy.Add(el);
    if (copy.Count() == 0) return false;
    TEl* first = copy.GetElement(0);
    if (!first->IsStatik() && !first->IsSemiDynamik()) return false;

    bool childOutside = false;
    for (TEl* el : copy)
        for (TEl* k = el->IsStatik() ? el->EdiSohnFunc() : nullptr; k && !childOutside; k = k->EdiSmaBroFunc())
            childOutside = !copy.Contains(k);
    int32_t kind = (CopyOpts == 0 || CopyOpts == 2) ? 1 : 0;
    if ((CopyOpts == 2 || CopyOpts == 3) && childOutside && AskCopyKind) kind = AskCopyKind(kind);
    if (kind < 0) return false;

    TZStream s;
    s.WriteOpenMemory(fileName);
    s.WriteStreamFileVersion();
    if (kind == 0) {
        for (TEl* el : copy) {
            if (auto* st = korvex::StatikOf(el)) {
                // A failing before-store step or orphan check must not stop the copy.
                try {
                    st->EdiDoBeforeStoreSelf();
                    st->EdiCheckVerwaisteSelf(copy);
                } catch (const std::exception&) {
                    // the element is copied as it stands
                }
            }
            s.Put(*el);
        }
    } else {
        TElemList roots;
        for (TEl* el : copy) {
            TEl* vater = el->EdiVaterFunc();
            bool underCopied = false;
            for (TEl* v = vater; v && !underCopied; v = v->EdiVaterFunc()) underCopied = copy.Contains(v);
            if (!underCopied) roots.Add(el);
        }
        TElemList subtree;
        for (TEl* r : roots)
            if (auto* st = korvex::StatikOf(r)) {
                std::vector<TElStatik*> sub;
                st->CollectSubtree(sub);
                for (TElStatik* e : sub) subtree.Add(e);
            } else {
                subtree.Add(r);
            }
        for (TEl* r : roots) {
            if (auto* st = korvex::StatikOf(r)) {
                try {
                    st->EdiCheckVerwaisteOhneBrueder(subtree);
                    st->EdiDoBeforeStoreOhneBrueder();
                } catch (const std::exception&) {
                    // a failing check must not stop the copy: the element is copied as it stands
                }
                st->SpeichereEl(s, true);
            } else {
                s.Put(*r);
            }
        }
    }
    s.Close();
    const std::vector<uint8_t>& bytes = s.Bytes();
    platform::SaveFileIfChanged(file,
                                std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return true;
}

void TAnlageEdit::PasteFromBibByFileName(const std::string& fileName) {
    SimGlobals().PutStatus(Stop);
    // The library file is pasted from a copy in the project folder; a new project without
    // a folder pastes the file itself.
    const std::string folder = ProjectFolder();
    if (folder.empty()) {
        Paste(fileName, true);
        return;
    }
    const fs::path copy = fs::path(folder) / "~copy.tmp";
    try {
        platform::SaveFileIfChanged(copy, platform::ReadWholeFile(InProjectFolder(fileName), PlantFileLimit));
    } catch (const std::exception& e) {
        ErrorBox(std::string(e.what()) + "\r\n" + fileName + "   oder\r\n" + copy.string() + "\r\n" +
                 "ist evtl. schreibgeschützt." + "\r\n" + ": \r\n");
        return;
    }
    Paste(copy.string(), true);
}

void TAnlageEdit::Paste(const std::string& fileName, bool fromLibrary, const std::function<void()>& undoMethod) {
    TAnlageGlob& ag = AnlageGlob();
    const bool onlyNeeded = ag.FNurNotwendige_xy && !ag.FNie_Anhaengen_xy;
    const bool bothOff = !ag.FNurNotwendige_xy && !ag.FNie_Anhaengen_xy;
    std::unordered_set<std::string> plantNames;
    if (onlyNeeded && Ursprung())
        for (auto& n : CreateNameList(Ursprung())) plantNames.insert(std::move(n));
    const TElemList selBefore = ag.Selected.CopySelf();

    const std::string raw = platform::ReadWholeFile(InProjectFolder(fileName), PlantFileLimit);
    TZStream s;
    s.ReadOpenMemory(std::vector<uint8_t>(raw.begin(), raw.end()), fs::path(fileName).filename().string());
    const int32_t oldVersion = StreamFileVersion;
    ScopeExit version([oldVersion] { StreamFileVersion = oldVersion; });
    int32_t fileVersion = 0;
    try {
        fileVersion = s.ReadStreamFileVersion();
    } catch (const EStreamFileVersion& e) {
        if (e.TooNew())
            throw EMakroException("Die Version der Datei ist neuer als die der Anwendung. Laden nicht möglich", 306);
        throw EMakroException("Die Datei ist veraltet. Laden nicht möglich", 305);
    }

    std::vector<TEl*> pasted;
    TElemList roots;
    {
        TUnDoBlockScope block;
        ++StreamLoadCounter;
        ScopeExit loadCount([] { --StreamLoadCounter; });
        const std::unordered_set<const TEl*> before(PlantLists().AlleElemente.begin(), PlantLists().AlleElemente.end());
        // Elements read from the file are taken out and freed again (undo records nothing in
        // this block, so no step refers to them).
        const auto dropNew = [&before] {
            std::vector<TEl*> added;
            for (TEl* el : PlantLists().AlleElemente.CopySelf())
                if (!before.count(el)) added.push_back(el);
            for (TEl* el : added) el->MacheModulUnTot();
            for (TEl* el : added) FreeElement(el);
        };
        try {
            pasted = ReadElementRecords(s);
        } catch (...) {
            // Nothing of a broken file stays in the plant.
            dropNew();
            throw;
        }
        for (TEl* el : pasted) {
            if (TAtomIdList::AtomIdIstDoppelt(*el)) TAllAtomIds::NewId(*el);
        }
        DoAltZuNeuListe(pasted);

        std::unordered_set<const TEl*> pastedSet(pasted.begin(), pasted.end());
        TEl* single = ag.Selected.Count() == 1 && ag.Selected.GetElement(0)->IsStatik() ? ag.Selected.GetElement(0)
                                                                                       : nullptr;
        TElStatik* newVater = single ? static_cast<TElStatik*>(single) : Ursprung();
        // A pasted element that cannot stand under the father it would get (a hanger anywhere but
        // on a monorail track) refuses the whole paste with its reason: nothing of it stays.
        try {
            for (TEl* el : pasted)
                if (auto* st = korvex::StatikOf(el); st && newVater && newVater != st && !pastedSet.count(st->FVater))
                    st->EdiPruefeVater(*newVater);
        } catch (...) {
            dropNew();
            throw;
        }
        for (TEl* el : pasted) {
            auto* st = korvex::StatikOf(el);
            if (!st) continue;
            try {
                if (onlyNeeded && plantNames.count(st->GetElName())) st->EdiNewNameAtPaste();
                if (!st->FMaster) st->SetRunMaster(Ursprung());
                const bool isRoot = !pastedSet.count(st->FVater);
                if (isRoot) {
                    roots.Add(st);
                    st->FEdiFixed = false;
                    st->RunChangeVater(newVater);
                    if (bothOff) st->EdiNewNameAtPaste();
                }
            } catch (const std::exception&) {
                // One element that cannot be named or linked stays pasted as it is.
            }
        }
    }
    if (undoMethod) undoMethod();
    TElemList pastedList;
    for (TEl* el : pasted) pastedList.Add(el);
    DoAfterLoad(pastedList, true, static_cast<bool>(undoMethod));

    // Shift the roots beside the selected element.
    TVect shift{};
    if (selBefore.Count() > 0 && roots.Count() > 0) {
        TEl* sel = selBefore.GetElement(0);
        TEl* root = roots.GetElement(0);
        const TVect sd = sel->DiaEckeFunc(), rd = root->DiaEckeFunc();
        for (TKoord a : {TKoord::kx, TKoord::ky, TKoord::kz})
            shift[a] = std::max(std::min(sd[a] - root->FAbsPos[a], 0), sel->FAbsPos[a] - rd[a]);
        shift.kz = 0;  // the first view shows the XY plane
    }
    if (ag.FEinfuegenVersatz && !fromLibrary) {
        shift.kx += Settings.GridSize;
        shift.ky += Settings.GridSize;
    }
    if (shift.kx != 0 || shift.ky != 0 || shift.kz != 0)
        for (TEl* r : roots) r->RunMoveRelativOhneBrueder(shift);

    // Placeholders.
    std::vector<std::string> vars;
    bool anyVars = false;
    for (TEl* el : pasted) anyVars = el->EdiFindVariables(vars) || anyVars;
    if (anyVars && AskPlaceholders) {
        std::vector<std::string> values;
        if (AskPlaceholders(vars, values))
            for (TEl* el : pasted) el->EdiExchangeVars(vars, values);
    }

    KonsistenzPruefen(pastedList);
    ClearSelected(false);
    for (TEl* r : roots) AddSelected(r);
    // One undo step: the creation of every root (with its subtree).
    if (!undoMethod) {
        auto coll = TUnDoColl::CreateDetached(&UnDoList());
        if (coll)
            for (TEl* r : roots) coll->AttachStep(std::make_unique<TUnDoCreate>(r));
        TUnDoColl::EndRecording(std::move(coll));
    }
    ag.FModified = true;
    (void)fileVersion;
    RebuildElementTree();
}

}  // namespace korvex::shell
