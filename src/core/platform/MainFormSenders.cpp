/*
 * Packs requests to the main form into numbered messages and passes them to MainFormQueue, which
 * holds the handler that answers them. An address, number or switch travels in WParam, a text or
 * operand as a shared payload. On the queue's owner thread the handler runs inside the call; on
 * another thread the caller blocks until the queue is drained or closed.
 */
#include "core/platform/MainFormSenders.h"

#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"

namespace korvex::platform {

namespace {

// The defaults let a message without arguments be sent by its number alone. The result is the
// handler's, and an exception it throws comes out of the sender's call.
int64_t Send(uint32_t msg, int64_t wParam = 0, int64_t lParam = 0, std::shared_ptr<const void> payload = {}) {
    return MainFormQueue().Send({msg, wParam, lParam, std::move(payload)});
}
// The message carries only the number and does not keep the object alive, so the object must exist
// until the send returns.
int64_t Of(const void* sender) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(sender)); }
// The copy on the heap belongs to the payload, so a handler that keeps the payload can use the
// text after the send has returned. The type is erased here; the handler must cast back to const
// std::string.
std::shared_ptr<const void> Text(const std::string& text) { return std::make_shared<const std::string>(text); }

}  // namespace

// Here true travels as -1 in LParam, not as 1, so the receiver has to test for nonzero.
void SendCmShowElemTree(const void* element, bool flag) { Send(msg::CmShowElemTree, Of(element), flag ? -1 : 0); }
void SendCmSetOriginText(const std::string& text) { Send(msg::CmSetOriginText, 0, 0, Text(text)); }
// Hands the caller's reference on; the operand itself is not copied here.
void SendCmShowAdressenTabelle(std::shared_ptr<const void> operObj) { Send(msg::CmShowAdressenTabelle, 0, 0, std::move(operObj)); }
void SendCmShowQuerverweise(std::shared_ptr<const void> operObj) { Send(msg::CmShowQuerverweise, 0, 0, std::move(operObj)); }
void SendCmShowSymbolTabelle(std::shared_ptr<const void> operObj) { Send(msg::CmShowSymbolTabelle, 0, 0, std::move(operObj)); }
void SendCmShowAliasTable(const std::string& tagName) { Send(msg::CmShowAliasTable, 0, 0, Text(tagName)); }
void SendCmBausteinOeffnen(const void* sender) { Send(msg::CmBausteinOeffnen, Of(sender)); }
void SendCmALangsamer(const void* sender) { Send(msg::CmALangsamer, Of(sender)); }
void SendCmASchneller(const void* sender) { Send(msg::CmASchneller, Of(sender)); }
void SendCmAEchteZeit(const void* sender) { Send(msg::CmAEchteZeit, Of(sender)); }
// Any nonzero answer counts as true. A closed queue or an empty handler answers 0, which reads as
// false.
bool AskTopDockVisible() { return Send(msg::CMAskTopDockVisible) != 0; }
bool AskHauptStatusBarVisible() { return Send(msg::CMAskHauptStatusBarVisible) != 0; }
void SendCmISymbolleisteClick(const void* sender) { Send(msg::CmISymbolleisteClick, Of(sender)); }
void SendCmMIStatusleisteClick(const void* sender) { Send(msg::CmMIStatusleisteClick, Of(sender)); }
// The field number is widened with its sign, so -1 would arrive as -1.
void SendCmHptMsgBar1Text(int32_t field, const std::string& text) { Send(msg::CmHptMsgBar1Text, field, 0, Text(text)); }
void SendCmHptMsgBar2Text(int32_t field, const std::string& text) { Send(msg::CmHptMsgBar2Text, field, 0, Text(text)); }
void SendCmHptTbDeklarationEnabled(bool enabled) { Send(msg::CmHptTbDeklarationEnabled, enabled ? 1 : 0); }
void SendCmHptMiSymboltabelleClick(const void* sender) { Send(msg::CmHptMiSymboltabelleClick, Of(sender)); }
void SendCmHptMiQuerverweiseClick(const void* sender) { Send(msg::CmHptMiQuerverweiseClick, Of(sender)); }
void SendCmHptMiResetSpsClick(const void* sender) { Send(msg::CmHptMiResetSpsClick, Of(sender)); }
void SendCmHptMiSpsUrloeschenClick(const void* sender) { Send(msg::CmHptMiSpsUrloeschenClick, Of(sender)); }
void SendCmMiCpuEigenschaftenClick(const void* sender) { Send(msg::CmMiCpuEigenschaftenClick, Of(sender)); }
// Returns the handler's answer; 0 can also mean that the queue was closed.
int64_t SendCmHptBausteinHistoryClick(const std::string& caption) { return Send(msg::CmHptBausteinHistoryClick, 0, 0, Text(caption)); }
void SendCmHptMiSpsDruckenClick(const void* sender) { Send(msg::CmHptMiSpsDruckenClick, Of(sender)); }
void SendCmHptMiBausteineImAsClick(const void* sender) { Send(msg::CmHptMiBausteineImAsClick, Of(sender)); }
void SendCmHptMiBausteinNeuClick(const void* sender) { Send(msg::CmHptMiBausteinNeuClick, Of(sender)); }
int64_t SendCmHptCsDestroying() { return Send(msg::CmHptCsDestroying); }
void SendCmMiEditScriptClick(const void* sender) { Send(msg::CmMiEditScriptClick, Of(sender)); }

}  // namespace korvex::platform
