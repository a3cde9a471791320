#include "controls/forms/FormRegistry.h"

#include "core/AsciiText.h"
#include "plant/ModulFactory.h"

namespace korvex::forms {

TFormRegistry& TFormRegistry::Instance() {
    static TFormRegistry reg;
    return reg;
}

void TFormRegistry::Register(std::string_view streamName, TFormDecl decl) {
    FForms.insert_or_assign(UpperAscii(std::string(streamName)), std::move(decl));
}

const TFormDecl* TFormRegistry::Find(std::string_view streamName) const {
    const auto it = FForms.find(UpperAscii(std::string(streamName)));
    return it == FForms.end() ? nullptr : &it->second;
}

const TFormDecl& TFormRegistry::FormFor(const TModul& m) const {
    if (const TFormDecl* d = Find(m.ZStreamName())) return *d;
    return m.IsStatik() ? StatikFormDecl() : ModulFormDecl();
}

namespace {

const TModulTypeInfo* TypeOf(const TModul& m) { return TModulTypeRegistry::Instance().Find(m.ZStreamName()); }

}  // namespace

namespace {

// A caption that is a form's class name ("ReiterBahnForm", "FMangelTempForm", "KastenForm2"):
// no title a user reads.
bool IsFormClassName(const std::string& caption) {
    std::size_t end = caption.size();
    while (end > 0 && caption[end - 1] >= '0' && caption[end - 1] <= '9') --end;
    return end > 4 && caption.find(' ') == std::string::npos && caption.compare(end - 4, 4, "Form") == 0;
}

}  // namespace

std::string FormCaption(const TFormDecl& decl, const TModul& m) {
    const TModulTypeInfo* info = TypeOf(m);
    const std::string type = info ? info->DisplayName : m.EdiElemName();
    // A drive's form is titled with its type's display name ("Einfacher Frequenzumrichter"),
    // three blanks and the name of the element it drives, whatever its declaration says.
    if (info && info->IsDrive) {
        auto& self = const_cast<TModul&>(m);
        const TModul* owner = self.EdiEdithElem();
        return owner && owner != &m ? type + "   " + owner->GetElName() : type;
    }
    if (!decl.Caption.empty() && !IsFormClassName(decl.Caption)) return decl.Caption;
    return "Edit " + type;
}

int32_t FormHelpContext(const TFormDecl& decl, const TModul& m) {
    if (m.GroupDummy && decl.GroupHelpContext >= 0) return decl.GroupHelpContext;
    if (decl.HelpContext >= 0) return decl.HelpContext;
    const TModulTypeInfo* info = TypeOf(m);
    return info ? info->HelpContext : m.EdiHelpContext();
}

}  // namespace korvex::forms
