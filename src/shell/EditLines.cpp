/*
 * Keeps the guide lines of one selected element and rebuilds them when the selection, its friend
 * or its master changes. TEditLines decides which lines exist; each line class picks its other end
 * and computes its two points when asked. The free functions at the end forward to the one shared
 * TEditLines object. The switches are read at each query, so they need no rebuild.
 */
#include "shell/EditLines.h"

#include "core/Atom.h"
#include "core/MakroExceptionBase.h"
#include "plant/AnlageGlob.h"
#include "plant/ElStatik.h"
#include "plant/ElUrsprung.h"
#include "plant/ModulFactory.h"

namespace {

// Red sits in the low byte: 255 is 0x0000FF, 32768 is 0x008000 and 12632256 is 0xC0C0C0.
constexpr uint32_t kSilver = 12632256, kGreen = 32768, kRed = 255;

// Lines are made without the id that new plant objects draw: they are never stored, and
// the plant file's id counter must not move because an element was selected.
template <class T>
std::unique_ptr<T> NewLine(TEl* start) {
    // Runs the creation steps by hand. The start element comes last, and the virtual call lets the
    // anchor, friend and master lines look up their other end.
    auto line = std::make_unique<T>();
    line->AfterConstruct();
    line->AfterCreateOrLoad();
    line->SetStartElement(start);
    return line;
}

}  // namespace

TElEditLine::TElEditLine() {
    FVisFilter = 65535;
    FImageOffsetPxl = 0;
}

bool TElEditLine::Verwendet() const { return FStartElement && FTreffElement && OptionOn(); }

// The base raises instead of leaving these pure, so a line class that forgets to override them
// compiles and fails at the first query.
TVect TElEditLine::StartElemVect() const { throw EMakroException("#150130_1718 "); }
TVect TElEditLine::TreffElemVect() const { throw EMakroException("#150130_1719 "); }

TElEditLineAnker::TElEditLineAnker() { FVisColor = kSilver; }

void TElEditLineAnker::SetStartElement(TEl* el) {
    FStartElement = el;
    // A null element clears both ends, and Verwendet() is then false.
    FTreffElement = el ? el->EdiVaterFunc() : nullptr;
}

TVect TElEditLineAnker::StartElemVect() const {
    // Both ends are used unchecked here and in the other point functions; ask Verwendet() first.
    const TEl& s = *FStartElement;
    // Being turnable is tested first and wins over the image type.
    if (s.FRunTurnable) return s.GetMidPos();
    if (s.FVisImageRec.IType == 2) return s.AbsStartPoint();
    return s.FAbsPos;
}

TVect TElEditLineAnker::TreffElemVect() const {
    // The element says which anchor spot it uses, the father where that spot lies.
    return FTreffElement->GetEdiAnkerPos(FStartElement->EdiAnkerPunkt());
}

bool TElEditLineAnker::OptionOn() const { return EditLineOptions().Anker; }

TVect TElEditLineMitte::StartElemVect() const { return FStartElement->GetMidPos(); }
TVect TElEditLineMitte::TreffElemVect() const { return FTreffElement->GetMidPos(); }

TElEditLineFriend::TElEditLineFriend() { FVisColor = kGreen; }

void TElEditLineFriend::SetStartElement(TEl* el) {
    FStartElement = el;
    FTreffElement = el ? el->GetFriend() : nullptr;
}

bool TElEditLineFriend::OptionOn() const { return EditLineOptions().FriendLine; }

TElEditLineFrand::TElEditLineFrand() {
    FVisColor = kRed;
    FImageOffsetPxl = 2;
}

bool TElEditLineFrand::OptionOn() const { return EditLineOptions().FrandsLine; }

TElEditLineMaster::TElEditLineMaster() { FVisColor = kGreen; }

void TElEditLineMaster::SetStartElement(TEl* el) {
    FStartElement = el;
    FTreffElement = el ? el->GetMaster() : nullptr;
}

bool TElEditLineMaster::OptionOn() const { return EditLineOptions().MasterLine; }

TEditLineOptions& EditLineOptions() {
    static TEditLineOptions options;
    return options;
}

// ---------------------------------------------------------------- TEditLines

void TEditLines::SetSelectedElement(TEl* el) {
    // Selecting the same element again does nothing, so a changed friend would go unnoticed here;
    // FriendChanged works around this test.
    if (el == FSelectedElem) return;
    // Stored even if no line follows, so that FriendChanged can try again for this element.
    FSelectedElem = el;
    ClearLines();
    if (!el) return;
    try {
        if (el->IsDynamik()) return;
    } catch (const std::exception&) {
        // An element that cannot say whether it is dynamic gets no lines.
        return;
    }
    auto* st = korvex::StatikOf(el);
    if (!st || el->IsMark() || el->FModulIsUnTot || el == Ursprung() || AnlageGlob().Selected.Count() > 1) return;
    FLines.push_back(NewLine<TElEditLineAnker>(st));
    // The plant's origin counts as no friend, and below as no master.
    if (st->FFriend && st->FFriend != Ursprung()) FLines.push_back(NewLine<TElEditLineFriend>(st));
    for (TEl* frand : st->EdiFrandsFunc()) {
        auto line = NewLine<TElEditLineFrand>(st);
        line->SetTreffElement(frand);
        // Only this kind can occur several times for one element, and only its lines get an id
        // here.
        TAllAtomIds::NewId(*line);
        FLines.push_back(std::move(line));
    }
    if (st->FMaster && st->FMaster != Ursprung()) FLines.push_back(NewLine<TElEditLineMaster>(st));
}

// Destroys the lines, so pointers taken from Lines() end here. The selected element stays
// remembered.
void TEditLines::ClearLines() { FLines.clear(); }

void TEditLines::FriendChanged() {
    TEl* shown = FSelectedElem;
    if (!shown) return;
    // Forgotten first, or the equality test in SetSelectedElement would return at once.
    FSelectedElem = nullptr;
    SetSelectedElement(shown);
}

void TEditLines::MasterChanged() { FriendChanged(); }

void TEditLines::SimChangedProp() {
    for (auto& line : FLines) line->SimChangedProp();
}

TEditLines& EditLines() {
    static TEditLines lines;
    return lines;
}

void EditLinesSetSelected(TEl* el) { EditLines().SetSelectedElement(el); }
void EditLinesFriendChanged() { EditLines().FriendChanged(); }
void EditLinesMasterChanged() { EditLines().MasterChanged(); }
void RefreshEditLines() { EditLines().SimChangedProp(); }
void EditLinesClear() { EditLines().ClearLines(); }

void RegisterEditLineClasses() {
    auto& reg = TModulTypeRegistry::Instance();
    reg.RegisterRuntimeType<TElEditLineAnker>({.Name = "Hilfslinie"});
    reg.RegisterRuntimeType<TElEditLineFriend>({.Name = "Hilfslinie"});
    reg.RegisterRuntimeType<TElEditLineFrand>({.Name = "Hilfslinie"});
    reg.RegisterRuntimeType<TElEditLineMaster>({.Name = "Hilfslinie"});
}
