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

std::string FormCaption(const TFormDecl& decl, const TModul& m) {
    if (!decl.Caption.empty()) return decl.Caption;
    const TModulTypeInfo* info = TypeOf(m);
    const std::string type = info ? info->DisplayName : m.EdiElemName();
    if (info && info->IsDrive) {
        auto& self = const_cast<TModul&>(m);
        const TModul* owner = self.EdiEdithElem();
        return owner && owner != &m ? type + "   " + owner->GetElName() : type;
    }
    return m.GetElName().empty() ? type : type + " - " + m.GetElName();
}

int32_t FormHelpContext(const TFormDecl& decl, const TModul& m) {
    if (m.GroupDummy && decl.GroupHelpContext >= 0) return decl.GroupHelpContext;
    if (decl.HelpContext >= 0) return decl.HelpContext;
    const TModulTypeInfo* info = TypeOf(m);
    return info ? info->HelpContext : m.EdiHelpContext();
}

}  // namespace korvex::forms
