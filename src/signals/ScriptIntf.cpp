#include "signals/ScriptIntf.h"

#include "core/Location.h"
#include "core/MakroException.h"

namespace {

std::function<void(TModul&)> GRecompile;

// The caption of a script-line signal by the line's operand kind; empty: no signal.
const char* ScriptCaption(TOpt o) {
    switch (o) {
        case A__Opt: case AB_Opt: case AD_Opt: case AW_Opt: case DD_Opt: case DW_Opt: case DX_Opt: case DY_Opt:
        case E__Opt: case EB_Opt: case ED_Opt: case EW_Opt: case IXSOpt: case IBSOpt: case IWSOpt: case IDSOpt:
        case M__Opt: case MB_Opt: case MD_Opt: case MW_Opt: case YO_Opt: case PiOOpt: case PqOOpt: case PmOOpt:
        case PEBOpt: case PEWOpt: case PEDOpt: case PABOpt: case PAWOpt: case PADOpt: case YX_Opt: case YB_Opt:
        case YW_Opt: case YD_Opt: case ViXOpt: case ViBOpt: case ViWOpt: case ViDOpt: case FiXOpt: case FiBOpt:
        case FiWOpt: case FiDOpt: case AO_Opt: case EO_Opt: case MO_Opt: case DO_Opt: case IOSOpt: case ErrOpt:
        case PAOOpt: case PEOOpt: case ViOOpt: case FiOOpt:
            return "Script";
        case CPOOpt: case CPXOpt: case CPBOpt: case CPWOpt: case CPDOpt:
            return "Script ext.CPU";
        case ElXOpt: case ElBOpt: case ElWOpt: case ElDOpt: case ElOOpt:
            return "Script-Elem";
        default:
            // The bit, byte, word and double-word kinds of the six CoDeSys areas.
            if (o >= CiXOpt && o <= PmDOpt) {
                const int k = (o - CiXOpt) % 6;  // X, B, W, D, S, A within each area
                if (k <= 3) return "Script";
            }
            return "";
    }
}

}  // namespace

namespace korvex {
void SetScriptRecompile(std::function<void(TModul&)> recompile) { GRecompile = std::move(recompile); }
}  // namespace korvex

void TS7LineIntf::ArguChanged(int32_t errCode) {
    if (FS7Line != nullptr) {
        FS7Line->Arga = FSyms;
        if (FAdrs.Opt == ErrOpt) FS7Line->ErrNo = errCode;
    }
    if (FOwnerModul != nullptr && GRecompile) GRecompile(*FOwnerModul);
}

std::shared_ptr<TLocation> TS7LineIntf::MyLocation() const {
    return std::make_shared<TLocationScript>(FLineNr, 0, FOwnerModul);
}

void TS7LineIntf::MyLocation(korvex::TLocationList& list, const std::string& sym) const {
    (void)sym;
    list.push_back(MyLocation());
}

TS7LineIntf* TScriptInfoList::AddScriptIntf(const std::string& arguTok, TS7Line* line, int32_t lineNr) {
    if (line == nullptr) return nullptr;
    const std::string caption = ScriptCaption(line->O);
    if (caption.empty()) return nullptr;
    auto s = std::make_unique<TS7LineIntf>(FOwnerModul, [caption] { return caption; });
    TAmorphType found = atNone;
    s->CheckArgu(arguTok, found);
    s->SetAmorphType(found);
    try {
        s->SetArgu(arguTok);
    } catch (const EIntfInfoError&) {
        line->ErrNo = 30021;
    }
    s->FS7Line = line;
    s->FLineNr = lineNr;
    s->SetUsed(true);
    FItems.push_back(std::move(s));
    return FItems.back().get();
}

TS7LineIntf* TScriptInfoList::ScriptInfo(const TS7Line* line) const {
    for (const auto& s : FItems)
        if (s->S7Line() == line) return s.get();
    return nullptr;
}
