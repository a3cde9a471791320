#include "app/sample/SampleBuild.h"

#include <memory>
#include <system_error>

#include "core/AsciiText.h"
#include "core/MakroException.h"
#include "drives/AntrSpeedBit.h"
#include "core/Projekt.h"
#include "core/ScopeGuard.h"
#include "core/Settings.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/S7DeklaB.h"
#include "plc/blocks/S7Netz.h"
#include "plc/compiler/CompileManager.h"
#include "plc/types/S7Line.h"
#include "shell/AnlageEdit.h"
#include "shell/MainFormCore.h"
#include "signals/IntfInfo.h"
#include "views/VisuGlobals.h"

namespace korvex::app::sample {

std::string Bit(const char* area, uint32_t byte, uint32_t bit) {
    return std::string(area) + " " + std::to_string(byte) + "." + std::to_string(bit);
}

void BindSignal(TIntfInfo* signal, const std::string& operand) {
    if (!signal) throw EMakroException("no signal for '" + operand + "'");
    signal->SetUsed(true);
    signal->SetArgu(operand);
}

TAntrSpeedBit* BitMotor(TElGetrieben* el, double speed, const std::string& operand) {
    auto* motor = BrakedDrive<TAntrSpeedBit>(el, speed);
    BindSignal(motor->IntfVor, operand);
    return motor;
}

TS7Bau* CodeBlock(TOpt kind, uint16_t nr, const std::string& title, const TInterface& interface,
                  const std::vector<TStl>& lines) {
    auto* b = static_cast<TS7Bau*>(CodeBausteinList().CreateCodeBaustein(kind, nr));
    b->BauKopf.Titel_o_UdtName = title;
    for (const auto& [name, d, type] : interface) b->FDeklaB->AddNewLine(name, d, type);
    b->FDeklaB->UpdateMainDekla();
    for (const TStl& s : lines) {
        auto l = std::make_unique<TS7Line>();
        l->C = s.C;
        l->Lbl = s.Label;
        l->Arga.FSym = s.Operand;
        b->an(0)->Add(std::move(l));
    }
    b->SetBauModified(true);
    return b;
}

void Compile(TS7Bau& b) {
    int32_t err = -1;
    CompileManager().CompileEinBau(b, err);
    if (err != 0)
        throw EMakroException(b.ShortName() + " does not compile (error " + std::to_string(err) + ")");
}

void SetFirstWindow(const TFirstWindow& w) {
    // The play space and the default zoom go into the plant file's header.
    VisuGlobals().SpielRaum = w.Space;
    VisuGlobals().DefaultZoom_my_pxl = w.Zoom_my_pxl;
    // The window's section of the project file, as the window itself writes it.
    TZqIniFile* ini = korvex::ZqIniFile();
    if (!ini) throw EMakroException("the project has no project file for its windows");
    const std::string sec = "011_000";
    ini->WriteInteger(sec, "Left", w.Left);
    ini->WriteInteger(sec, "Top", w.Top);
    ini->WriteInteger(sec, "width", w.Width);
    ini->WriteInteger(sec, "height", w.Height);
    ini->WriteInteger(sec, "Dimension", 1);
    ini->WriteInteger(sec, "GrafNum", 0);
    ini->WriteInteger(sec, "Zoom", w.Zoom_my_pxl);
    ini->WriteInteger(sec, "HScrollPos", 0);
    ini->WriteInteger(sec, "VScrollPos", 0);
    ini->WriteBool(sec, "ToOpen", true);
}

void MakeProject(shell::TMainFormCore& core, const std::filesystem::path& folder, const std::function<void()>& build) {
    // A new project still reads the settings of a "Projekt.ini" it finds; what the sample
    // holds must not depend on what the folder held before. Test macros, written by hand
    // beside the project, may stay.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (korvex::UpperAscii(e.path().extension().string()) != ".QMM")
            throw EMakroException("the folder '" + folder.string() +
                                  "' holds more than test macros: the sample is made in a new one");
    // The blocks' date stamps are the sample's own date, so that the files come out the same
    // on any day.
    constexpr double kSampleDate = 46383;  // 2026-12-27
    const korvex::TPinnedSaveDate sampleDate(kSampleDate);
    TProjekt& projekt = core.Projekt();
    if (!projekt.NewProjekt(folder.string()))
        throw EMakroException("the project folder '" + folder.string() + "' cannot be made");
    build();
    // A sample folder holds the project and no backups of it.
    shell::TAnlageEdit* edit = shell::AnlageEdit();
    korvex::ScopeExit restore([edit, backups = edit->CreateSanBackups] { edit->CreateSanBackups = backups; });
    edit->CreateSanBackups = false;
    projekt.Save();
}

}  // namespace korvex::app::sample
