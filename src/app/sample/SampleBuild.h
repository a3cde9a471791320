#pragma once
// What the sample projects share: a new project folder made, filled through the model and
// saved by the project's own save without backups; elements placed and their signals bound;
// code blocks written line by line in STL and compiled.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "core/MakroException.h"
#include "plant/ElGetrieben.h"
#include "plant/ModulFactory.h"
#include "plc/types/DeklaTyp.h"
#include "plc/types/OperandModel.h"
#include "plc/types/StlCommand.h"

class TAntrSpeedBit;
class TIntfInfo;
class TS7Bau;
class TEl;

namespace korvex::shell {
class TMainFormCore;
}

namespace korvex::app::sample {

// "E 0.1", "A 2.0" ...
std::string Bit(const char* area, uint32_t byte, uint32_t bit);

// The signal is used and names the operand (an address or a symbol).
void BindSignal(TIntfInfo* signal, const std::string& operand);

// A new element of class T below `father` (the origin when nil), named, at `pos` with `size`
// (micrometres).
template <class T>
T* Place(const char* name, TVect pos, TVect size, TEl* father = nullptr) {
    TElCreateOpts opts;
    opts.FVater = father;
    auto* el = korvex::CreateElement<T>(father ? &opts : nullptr);
    el->SetElName(name);
    el->SetAbsPosOhneLastMove(pos);
    el->SetSize(size);
    el->Tic1();  // the box it starts from is its own
    return el;
}

// The element's drive of kind D made a drive with a brake: at most `speed` (per second, in the
// drive's unit), full speed and standstill within one scan.
template <class D>
D* BrakedDrive(TElGetrieben* el, double speed) {
    auto* d = dynamic_cast<D*>(el->GetRunAntrieb1());
    if (!d) throw EMakroException(el->GetElName() + " has no drive of its kind");
    d->SetMaxSpeed_SI_s(speed);
    d->StartRampe.SetA_SI(10);
    d->StopRampe.AssignSlaveRampe(d->StartRampe);
    return d;
}

// The element's bit motor, braked as above, running forward on `operand`.
TAntrSpeedBit* BitMotor(TElGetrieben* el, double speed, const std::string& operand);

// One STL line: the command, its operand, the label in front of it.
struct TStl {
    TCom C;
    std::string Operand = {};
    std::string Label = {};
};

using TInterface = std::vector<std::tuple<const char*, TDeklaTyp, const char*>>;

// A new code block of the kind and number with its title, its interface (name, section,
// type) and its lines in one network; marked changed, so that the project's save writes it.
TS7Bau* CodeBlock(TOpt kind, uint16_t nr, const std::string& title, const TInterface& interface,
                  const std::vector<TStl>& lines);

// Compiles the block; raises with its name and the error when it does not compile.
void Compile(TS7Bau& b);

// The first 2D window of the project opens at the place and size (pixels of the main
// window's client area) and with the zoom (micrometres per pixel), looking at the top left
// of the play space, which becomes `space` (micrometres).
struct TFirstWindow {
    int32_t Left = 0, Top = 0, Width = 600, Height = 400;
    int32_t Zoom_my_pxl = 10000;
    TVect Space{10000000, 8000000, 3000000};
};
void SetFirstWindow(const TFirstWindow& w);

// Makes `folder` (new or empty) the project of `core`, lets `build` fill the plant and the
// program and saves the project. Raises with the reason when the folder holds files or a
// part cannot be made or saved.
void MakeProject(shell::TMainFormCore& core, const std::filesystem::path& folder, const std::function<void()>& build);

}  // namespace korvex::app::sample
