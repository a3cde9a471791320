#include "shell/MappedMemory.h"

#include <memory>

#include "core/Location.h"
#include "core/MessageBoxes.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "couplings/MappedMemoryAreas.h"
#include "shell/ExternalProgram.h"
#include "shell/MainFormCore.h"
#include "signals/Schnittstelle.h"

namespace korvex::shell {

bool TMappedMemory::Open() {
    FWanted = true;
    if (FOpen) return true;
    // Both directions must fit their exchange region of the mapping.
    if (const std::string why = couplings::MappedMemoryAreasTooLarge(); !why.empty()) {
        ErrorBox(why);
        return false;
    }
    TSchnittstelle& image = Schnittstelle();
    if (!image.CreateMappedFile()) return false;
    FOpen = true;
    couplings::SetMappedMemoryExchange(true);
    // The external program paces the plant from now on, at real time.
    FCore.Commands().EigenerTreiber = true;
    FCore.Commands().AEchteZeitExecute();
    // The PLC starts from the shared image: overall reset, its program loaded again, and
    // the project checked against what is bound now.
    for (uint32_t m : {msg::CmSpsUrloeschen, msg::CMSpsQuickLoad, msg::CmKonsistenzCheck})
        FCore.Dispatch({m, 0, 0, nullptr});
    if (!image.ExternesProgramm.empty())
        StartExternalProgram(FCore.Projekt().ProjektDir(), image.ExternesProgramm, FCore.ProgramFolder(),
                             [this](const std::string& why) { ReportStartFailure(why); });
    return true;
}

void TMappedMemory::Close(bool resetPlc) {
    FWanted = false;
    if (!FOpen) return;
    FOpen = false;
    couplings::SetMappedMemoryExchange(false);
    FCore.Commands().EigenerTreiber = false;
    Schnittstelle().CloseMappedFile();
    if (resetPlc) FCore.Dispatch({msg::CmSpsReset, 0, MappedMemoryCloseTag, nullptr});
}

void TMappedMemory::ReportStartFailure(const std::string& why) {
    // The coupling stays open; the user is sent to where the program's name is set.
    LocationMessageDlg(why, "#141204_1830", mtWarning,
                       std::make_shared<TLocationOptions>(msg::CmHptOptions, "Extras|Options|Externe SPS", 6,
                                                          msg::CmHptOptionsExtern),
                       "Change external programm here:", mbOKOnly);
}

}  // namespace korvex::shell
