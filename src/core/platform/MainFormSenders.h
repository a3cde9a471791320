#pragma once
// One-line senders of the main-form messages that many windows use, so that a window
// reaches the main form without knowing it. Each sends synchronously (the caller waits for
// the handler). A sender object travels as its address in WParam; texts and operands as
// the payload.

#include <cstdint>
#include <memory>
#include <string>

namespace korvex::platform {

void SendCmShowElemTree(const void* element, bool flag);                // 3080
void SendCmSetOriginText(const std::string& text);                      // 3082
// `operObj`: a TOperObj holding a copy of the operand (the handler frees it).
void SendCmShowAdressenTabelle(std::shared_ptr<const void> operObj);    // 3083
void SendCmShowQuerverweise(std::shared_ptr<const void> operObj);       // 3084
void SendCmShowSymbolTabelle(std::shared_ptr<const void> operObj);      // 3085
void SendCmShowAliasTable(const std::string& tagName);                  // 3086
void SendCmBausteinOeffnen(const void* sender);                         // 3087
void SendCmALangsamer(const void* sender);                              // 3102
void SendCmASchneller(const void* sender);                              // 3103
void SendCmAEchteZeit(const void* sender);                              // 3104
bool AskTopDockVisible();                                               // 3145
bool AskHauptStatusBarVisible();                                        // 3146
void SendCmISymbolleisteClick(const void* sender);                      // 3147
void SendCmMIStatusleisteClick(const void* sender);                     // 3148
void SendCmHptMsgBar1Text(int32_t field, const std::string& text);      // 3229
void SendCmHptMsgBar2Text(int32_t field, const std::string& text);      // 3230
void SendCmHptTbDeklarationEnabled(bool enabled);                       // 3248
void SendCmHptMiSymboltabelleClick(const void* sender);                 // 3249
void SendCmHptMiQuerverweiseClick(const void* sender);                  // 3250
void SendCmHptMiResetSpsClick(const void* sender);                      // 3251
void SendCmHptMiSpsUrloeschenClick(const void* sender);                 // 3252
void SendCmMiCpuEigenschaftenClick(const void* sender);                 // 3253
// `caption`: the clicked entry of a block history menu ("&0 OB1.S7").
int64_t SendCmHptBausteinHistoryClick(const std::string& caption);      // 3254
void SendCmHptMiSpsDruckenClick(const void* sender);                    // 3255
void SendCmHptMiBausteineImAsClick(const void* sender);                 // 3256
void SendCmHptMiBausteinNeuClick(const void* sender);                   // 3257
int64_t SendCmHptCsDestroying();                                        // 3258
void SendCmMiEditScriptClick(const void* sender);                       // 3262

}  // namespace korvex::platform
