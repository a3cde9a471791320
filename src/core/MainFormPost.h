#pragma once
// Requests of model code to the main form, by the numbers of the main-form messages.
// The program connects this to the main form's message queue at start-up; until then a
// request is refused (false) and the caller falls back to acting itself.

#include <cstdint>
#include <functional>
#include <memory>

namespace korvex {

// Numbers of the main-form messages that core posts.
enum TMainFormMsg : uint32_t {
    CmStartAnlage = 3040,        // WParam 3: automatic start of a loaded project
    CmStopSimuUnbedingt = 3045,  // ErrorBox after showing an error
    CmAnlageClearSelected = 3068,
    CmEdithSelected = 3088,      // payload: the location of the part to edit
    CmHptSaveIni = 3136,         // the main form saves its project-local settings
    CmHptOptions = 3164,         // WParam: the options page message (3165..3173, 3177)
    CmHptMsgDialog = 3179,       // payload: RMessageDialogPack
    CmException = 3277,          // payload: std::string, the text of a raised exception
    CmShowMessage = 3279,        // payload: std::string
    CmSchnellHalt = 3309,        // ErrorBox before showing an error
};

using MainFormPoster =
    std::function<bool(uint32_t msg, int64_t wParam, std::shared_ptr<const void> payload)>;

void SetMainFormPoster(MainFormPoster poster);
bool PostToMainForm(uint32_t msg, int64_t wParam = 0, std::shared_ptr<const void> payload = {});

}  // namespace korvex
