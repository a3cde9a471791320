#pragma once
// The declaration part of a PLC block (interface and locals of a code block, the contents of
// a data block or a user-defined type), the declaration section that opens every block file,
// and the one list through which compiler, operand reader and editors find the declaration
// of any block by kind and number.

#include "core/BinaryIoFwd.h"
#include "core/LocationFwd.h"
#include "plc/blocks/S7DL.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A message collected while loading, with the place it belongs to.
struct TLoadMessage {
    std::string Text;
    std::shared_ptr<TLocation> Location;
};
using TLoadMessages = std::vector<TLoadMessage>;

enum TMitMeldung : uint8_t { mmOhneMeldung, mmMitMeldung };

inline constexpr int32_t DeklaSectionVersion = 23;

class TS7DeklaB : public TS7List {
public:
    TS7DeklaB(TS7DL* ownerDL, void* bauZumDekla, TOpt bauTyp, uint16_t bauNr, TS7DeklaB* instDekla,
              std::string debugName);
    ~TS7DeklaB() override;

    static std::unique_ptr<TS7DeklaB> DoubleDeklaB(const TS7DeklaB& ori, TMitOhneTemps mitOhneTemps,
                                                   TS7DL* ownerDL);

    bool FModified = false;
    bool FVirgin = true;
    TOpt FBauTyp = O__Opt;
    uint16_t FBauNr = 0;
    std::string FDeklaBName;
    void* FBauZumDekla = nullptr;  // owning block, data store or type; not owned
    int32_t FDebugBauNr = 0;
    TS7DeklaB* FInstDekla = nullptr;  // not owned
    TAdrDar FSymbDar = adSym;
    bool FHatFalscheNamen = false;
    int32_t Version = DeklaSectionVersion;
    bool SymbInf = false;
    int32_t LokalDatenLenAlt = 0;
    std::string FUdtInstName;
    TAdrs FInstAdr{0, 0, 0, XB_Opt, 0};
    double FDateCodeChange = 0;  // days since 1899-12-30
    double FDateDataChange = 0;
    // The name of the owning user-defined type; empty when the owner is no type.
    std::string FNeuUdtName;
    bool FOwnerIsUdt = false;

    bool Virgin();
    TS7DeklaB* AsDeklaB() noexcept override { return this; }

    int32_t DeklaBauNr() const override { return FBauNr; }
    std::string DeklaSymName() const override;
    TAdrDar GetSymbDar() const override { return FSymbDar; }

    // The declaration section. Writing sets the data date to today and clears FModified.
    void SaveToFile(korvex::ByteWriter& out);
    // Reads the section at the reader's position. The lines are read into a fresh
    // declaration and taken over only when the whole section is sound; a broken section
    // raises with the block's file name and leaves this declaration as it was. A newer
    // version shows the too-new dialog and ends with a silent abort (EAbort).
    void DeklaLoadFromFile(korvex::BoundedReader& in, TLoadMessages& messages);

    bool IsErroneous() const { return TS7List::IsErroneous(); }
    TAdrs GiveAdrs() const;
    TAdrs GivePlainAdrs() const;
    void SetDeklaAlignOrderBrutal(const TAlignOrder& order);
    int32_t LenForMemManager();
    // Sizes for ANY parameters: the byte size of a one-dimensional ARRAY named `argu` at byte
    // `by`, and the static length of a UDT line at byte `by`; -1 when none is there.
    int32_t GiveArraySize(uint16_t by, bool temp, std::string_view argu);
    int32_t GiveUDTSize(uint16_t by, bool temp, std::string_view argu);

    // Names.
    std::string NameStr() const;
    std::string FileNameStr() const { return NameStr() + ".S7"; }
    std::string AbsBauName() const;
    std::string SymBauName() const;
    std::string GetSym_Abs_Name() const;
    std::string ShortAbsName() const;
    TSyms GetSymsName() const;
    TBauLocInfo GetBauLocInfo() const;
    std::shared_ptr<TLocation> MyLocation() const;
    std::shared_ptr<TLocation> LocationDeklaB(TS7DL* line, int32_t fieldNum, const std::string& message) const;

    // STL source of the interface, lines ended by CR LF. The text of each line comes from
    // the declaration source writer of the lines.
    using TLineSource = std::function<void(const TS7DL& line, std::string& out)>;
    void SaveToQuelle1(std::string& out) const;
    void SaveToQuelle2(std::string& out, const TLineSource& lineText) const;
    void SaveStructToQuelle(std::string& out, const TLineSource& lineText) const;

    // The declared name of an operand of this block's data (parameters, statics, locals);
    // `syms` is left alone when no line is there.
    virtual void DeklaOperToSym(const TAdrs& adr, TParaTypI typ, bool isTemp, TSyms& syms);
};

// Raises EDeklaIsNil for a missing declaration.
void IfNilThenException(const TS7DeklaB* dekla);

class TS7DeklaList {
public:
    TS7DeklaList() = default;
    ~TS7DeklaList();
    TS7DeklaList(const TS7DeklaList&) = delete;
    TS7DeklaList& operator=(const TS7DeklaList&) = delete;

    int32_t IndexVon(TOpt typ, uint16_t nr) const;
    // Loads the owning block on demand; nil for unknown kinds and on any error.
    TS7DeklaB* GiveDekla(TOpt bauTyp, uint16_t bauNr);
    TS7DeklaB* GiveDekla(const TParaTyp& para);
    bool Exists(TOpt typ, uint16_t nr) { return GiveDekla(typ, nr) != nullptr; }
    // A copy without TEMP lines, or with them as asked; read from the block file in
    // `folder` when the declaration is not in the list; nullptr when neither works.
    std::unique_ptr<TS7DeklaB> GiveBlockCopy(TOpt typ, uint16_t nr, TMitOhneTemps mitOhneTemps, TS7DL* newOwner,
                                             const std::string& folder = ".");
    int32_t GiveDeklaLen(TOpt typ, uint16_t nr);
    // Takes the declaration over (a declaration of a type is refused).
    void PutDekla(std::unique_ptr<TS7DeklaB> neu, TMitMeldung meld);
    // Registers a declaration that its block keeps owning (removed again by its destructor).
    void Register(TS7DeklaB* dekla);
    void Loesche(TOpt typ, uint16_t nr);
    void ClearUpDeklaList();
    void RemoveSicherOhneFree(const TS7DeklaB* item) noexcept;
    void UpdateAllDeklaAdrs();
    std::size_t Count() const noexcept { return FItems.size(); }
    TS7DeklaB* Item(std::size_t i) const { return FItems.at(i).Dekla; }

private:
    struct Entry {
        TS7DeklaB* Dekla;
        bool Owned;
    };
    std::vector<Entry> FItems;
};

// The one declaration list, and the empty declaration the operand reader uses when it is
// given none (local names never resolve against it).
TS7DeklaList& DeklaList();
TS7DeklaB& DummyDekla();

TOpt FileNameToBauOpt(std::string_view fileName);
// The kind a look-up by kind stands for (OBSOpt as OB_Opt, IFBOpt as FB_Opt ...).
TOpt NormalBauOpt(TOpt typ) noexcept;

namespace korvex {
// Today's date as a day count since 1899-12-30 (the stored date form); the pinned date
// while a TPinnedSaveDate lives.
double TodayAsDateTime();
// Pins the date that saves stamp into blocks, for files that must come out the same on any
// day (the sample projects that are committed and compared). Main thread.
class TPinnedSaveDate {
public:
    explicit TPinnedSaveDate(double day);
    ~TPinnedSaveDate();
    TPinnedSaveDate(const TPinnedSaveDate&) = delete;
    TPinnedSaveDate& operator=(const TPinnedSaveDate&) = delete;

private:
    double FOuter;
};
}  // namespace korvex
