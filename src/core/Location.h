#pragma once
// Locations: navigable places of errors and messages (a block, network and line, a
// declaration line, a symbol-table row, an element, drive or script, a dialog page ...).
// Model code creates them; the GUI implements the jump (ILocationNavigator).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/LocationFwd.h"
#include "core/MsgDlgTypes.h"

class TModul;  // element or drive (plant model)
class TS7DL;   // declaration line (PLC blocks)

enum TLocationBereich : uint8_t {
    lbNone,
    lbS7Editor,
    lbDeklaB,
    lbDBEditor,
    lbUdtEditor,
    lbCgvDeklaB,
    lbOgvDeklaB,
    lbGraf2DFormProp,
    lbModul,
    lbElement,
    lbAntrieb,
    lbScript,
    lbElemTree,
    lbSymEditor,
    lbBauStein,
    lbAliasTable,
    lbDirectory,
    lbGrafXd,
    lbGraf2d,
    lbGraf3d,
    lbExternSchnitt,
    lbOptionsForm,
};

// Names a PLC block. LBauTyp is the operand kind (TOpt) of the block as its ordinal, so
// that core does not depend on the PLC types.
struct TBauLocInfo {
    std::string LBauName;
    uint8_t LBauTyp = 0;
    int32_t LBauNr = 0;
    std::string LGlobVarName;
};

class TLocation {
public:
    TLocation() = default;
    virtual ~TLocation() = default;
    TLocation(const TLocation&) = delete;
    TLocation& operator=(const TLocation&) = delete;

    virtual TLocationBereich LocBereich() const { return lbNone; }
    virtual TModul* GetModul() const { return nullptr; }
    // Short text of the place, put in front of error texts in the message list.
    virtual std::string Description() const { return {}; }

    // Jump to the place / close what the jump opened (through the installed navigator;
    // nothing happens without one, as in a headless run).
    virtual void ShowLocation();
    virtual void CloseOkLocation();
    virtual void CloseCancelLocation();

    // Shows the place and asks the question: mrYes, mrNo, mrCancel or mrAll. Unattended
    // runs get the given answer without a dialog.
    virtual int32_t DialogResult(const std::string& question, int32_t unattendedAnswer = korvex::mrCancel);

    // The location's own message dialog (redrawing of the active form is the GUI's
    // business); returns the modal result.
    int32_t MessageDlgLoc(const std::string& text, korvex::TMsgDlgType dlgType, korvex::TMsgDlgButtons buttons,
                          int32_t helpContext);

    bool FNeedAnswer = false;
    int32_t FModalResult = korvex::mrNone;
};

// Creates a location and, when a list is given, hands it to the list as well.
template <class T, class... Args>
std::shared_ptr<T> CreateLocation(korvex::TLocationList* list, Args&&... args) {
    auto loc = std::make_shared<T>(std::forward<Args>(args)...);
    if (list) list->push_back(loc);
    return loc;
}

// A whole PLC block.
class TLocationBau : public TLocation {
public:
    explicit TLocationBau(TBauLocInfo info) : FBauLocInfo(std::move(info)) {}
    TLocationBereich LocBereich() const override { return lbBauStein; }
    std::string Description() const override { return FBauLocInfo.LBauName; }
    const TBauLocInfo& BauLocInfo() const { return FBauLocInfo; }

protected:
    TBauLocInfo FBauLocInfo;
};

class TLocationUdtEditor : public TLocationBau {
public:
    using TLocationBau::TLocationBau;
    TLocationBereich LocBereich() const override { return lbUdtEditor; }
};

// One declaration line of a block; FFieldNum is the grid column 0..7.
class TLocationDeklaB : public TLocationBau {
public:
    TLocationDeklaB(TBauLocInfo info, TS7DL* line, int32_t fieldNum, std::string message)
        : TLocationBau(std::move(info)), FS7DL(line), FFieldNum(fieldNum), FMessage(std::move(message)) {}
    TLocationBereich LocBereich() const override { return lbDeklaB; }

    TS7DL* FS7DL;
    int32_t FFieldNum;
    std::string FMessage;
};

// The LParam of the window message that hands a global variable window a location of one of
// its blocks (the location travels as the payload, for the time of the call).
inline constexpr int64_t GlobalVarLocationMessage = 1;

class TLocationCgvDeklaB : public TLocationDeklaB {
public:
    using TLocationDeklaB::TLocationDeklaB;
    TLocationBereich LocBereich() const override { return lbCgvDeklaB; }
};

class TLocationOgvDeklaB : public TLocationDeklaB {
public:
    using TLocationDeklaB::TLocationDeklaB;
    TLocationBereich LocBereich() const override { return lbOgvDeklaB; }
};

// A line of a network in the STL editor; line and network count from 0.
class TLocationS7Editor : public TLocationBau {
public:
    TLocationS7Editor(std::string text, int32_t line, int32_t network, TBauLocInfo info)
        : TLocationBau(std::move(info)), FText(std::move(text)), FLine(line), FNetwork(network) {}
    TLocationBereich LocBereich() const override { return lbS7Editor; }
    std::string Description() const override;

    std::string FText;
    int32_t FLine;
    int32_t FNetwork;
};

// An element or drive, optionally one page of its property form (e.g. "TbVar") and a
// detail object such as a signal. The element must outlive the location: the message
// list is cleared when a plant is cleared.
class TLocationModul : public TLocation {
public:
    explicit TLocationModul(TModul* modul, const void* detail = nullptr, std::string pageName = {})
        : FModul(modul), FDetail(detail), FPageName(std::move(pageName)) {}
    TLocationBereich LocBereich() const override { return lbModul; }
    TModul* GetModul() const override { return FModul; }

    TModul* FModul;
    const void* FDetail;
    std::string FPageName;
};

// A line (and column or network) of an element's script; without an element it stands
// for the script of the selection (message 3088).
class TLocationScript : public TLocation {
public:
    TLocationScript() = default;
    TLocationScript(int32_t line, int32_t network, TModul* element)
        : FLine(line), FNetwork(network), FElement(element) {}
    TLocationBereich LocBereich() const override { return lbScript; }
    TModul* GetModul() const override { return FElement; }

    int32_t FLine = 0;
    int32_t FNetwork = 0;
    TModul* FElement = nullptr;
};

// Stands for the drive of the selected element (message 3088).
class TLocationAntr : public TLocation {
public:
    TLocationBereich LocBereich() const override { return lbAntrieb; }
};

// A field of a symbol-table row (field 1 symbol, 4 comment).
class TLocationSymList : public TLocation {
public:
    TLocationSymList(int32_t fieldNum, int32_t row) : FFieldNum(fieldNum), FRow(row) {}
    TLocationBereich LocBereich() const override { return lbSymEditor; }

    int32_t FFieldNum;
    int32_t FRow;
};

// A page of the options dialog: showing it posts CmHptOptions with the page message.
class TLocationOptions : public TLocation {
public:
    TLocationOptions(int32_t command, std::string menuPath, int32_t page, int32_t pageMessage)
        : FCommand(command), FMenuPath(std::move(menuPath)), FPage(page), FPageMessage(pageMessage) {}
    TLocationBereich LocBereich() const override { return lbOptionsForm; }
    std::string Description() const override { return FMenuPath; }
    void ShowLocation() override;

    int32_t FCommand;
    std::string FMenuPath;
    int32_t FPage;
    int32_t FPageMessage;
};

namespace korvex {

// What the GUI implements to jump to a place.
class ILocationNavigator {
public:
    virtual ~ILocationNavigator() = default;
    virtual void Show(TLocation& location) = 0;
    virtual void CloseOk(TLocation& location) = 0;
    virtual void CloseCancel(TLocation& location) = 0;
};

// Installs the navigator (nullptr: none). The caller keeps it alive while installed.
void SetLocationNavigator(ILocationNavigator* navigator);

}  // namespace korvex
