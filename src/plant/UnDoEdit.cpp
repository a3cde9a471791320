/*
 * Makes detached edit collections, builds the text of an edit step, and throws when a bound setter
 * meets an object of another class.
 */
#include "plant/UnDoEdit.h"

#include "core/MakroExceptionBase.h"

std::unique_ptr<TUnDoEditColl> TUnDoEditColl::CreateDetached(TUnDoOwner* owner, const TModul* m) {
    if (CreateForbidden(owner)) return nullptr;
    return std::make_unique<TUnDoEditColl>(owner, m);
}

std::string TUnDoEdit::ExplainMethod(const std::string& methodName) const {
    std::string text = TUnDoBase::Erklaerung() + " ";
    // The macro mark is tested before the target, so a step whose object is gone still shows it.
    if (korvex::MacroRunning) return text + "#141107_1644 Macro active";
    if (!Target() || methodName.empty()) return text + "Unknown Method";
    return text + methodName;
}

void RaiseUnDoSetterMismatch(const TModul& m) {
    throw EMakroException("Undo step does not fit its object " + m.Debug_Name());
}
