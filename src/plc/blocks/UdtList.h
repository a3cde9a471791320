#pragma once
// User-defined types: a named structure of declaration lines that data blocks, block
// declarations and other types use as a data type. Each lives in its own file named by the
// type (name + ".udt", the data-block file layout); projects of older versions kept them
// as "UDT" + number + ".S7", which the lookups still read. The one list of the project's
// types answers every look-up by name or number.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "plc/blocks/DataStore.h"

class TLocation;

class TUdt : public TCustomDataStore {
public:
    explicit TUdt(const std::string& udtName);

    std::string UdtName() const { return BauKopf.Titel_o_UdtName; }
    void SetUdtName(const std::string& name);
    // The name without double quotes and ".udt". Raises for a name that cannot be a file
    // name of the project folder.
    std::string FileNameStr() const;
    std::string MyName() const override { return UdtName(); }
    TOpt RawBauTyp() const override { return UDTOpt; }
    std::string QuelleText(bool udtAsNum, bool fuerSie) override;

    // Declaration, header and window layouts; the name becomes the file's bare name. A
    // broken file raises and changes nothing.
    void UdtLoadFromFile(const std::string& fileName);
    // True when written or already equal; raises when it cannot be saved (the file and the
    // modified mark stay as they were).
    bool UdtSaveToFile();
    bool UdtSaveToFileAs(const std::string& fileName);
    // The editor's copy of the declaration as it was stored: changes are measured against it
    // and a "No" on closing brings it back.
    void SetDeklaSave(std::unique_ptr<TS7DeklaB> save) { FDeklaSave = std::move(save); }
    const TS7DeklaB* DeklaSave() const noexcept { return FDeklaSave.get(); }
    void TakeDeklaSave();
    bool Modified();
    void RestoreDeklaB();
    // "Der Baustein '...' wurde geändert. Möchten Sie ihn speichern?" (Yes/No/Cancel).
    int32_t SaveQuery();
    // The display name: "symbol (UDT n)", "UDT name" without a number, else "UDT n".
    std::string MyUdtName() const;
    std::string ShortAbsName() const;
    // The RSLogix data-type text: nothing for a type without lines.
    void ExportRsl(std::vector<std::string>& out) const;
    // Renames the type: the file of the new name is written before the old one goes. A name
    // that cannot be a file name of the project folder raises and changes nothing.
    void Rename(const std::string& newName);
    int32_t Tiefe() const;
    // The number the symbol table gives the type's name, -1 when none.
    int32_t MyUdtNumberInSymList() const;

private:
    std::unique_ptr<TS7DeklaB> FDeklaSave;
};

class TUdtList {
public:
    int32_t Count() const noexcept { return static_cast<int32_t>(FItems.size()); }
    TUdt* Item(int32_t i) const { return FItems.at(static_cast<std::size_t>(i)).get(); }
    int32_t IndexVon(const std::string& name) const;

    // By name (ignoring case), else from the file name + ".udt" or + ".S7", else through the
    // symbol table's number; nullptr when none.
    TUdt* GetUserDefinedType(const std::string& name);
    // By number: the symbol's name (or "UDT" + nr), the old file "UDT<nr>.S7", the named file.
    TUdt* GetUserDefinedTypeByNr(int32_t nr);
    // The type of that name emptied, or a new one in the list.
    TUdt* CreateUserDefinedTypeBySym(const std::string& name);
    void Loesche_Udt_Ohne_File(const std::string& name);
    // Takes the type out of the list and deletes its files of the project folder (name +
    // ".udt", and the old "UDT<nr>.S7" for a number below 65535). A file that cannot go is
    // reported; false then.
    bool Loesche_Udt_Mit_File(int32_t nr, const std::string& name);
    // Where the named type is used: the first other type whose lines use it, else the first
    // block declaration, else the first data block (its lines or as its instance type);
    // nullptr when nothing uses it.
    std::shared_ptr<TLocation> UdtUseLocation(const std::string& name) const;
    void ClearUpUdtList();
    // Every "*.udt" file of the project folder; a broken one is reported and skipped.
    void UdtListLoad();
    void SaveAllUdts();
    // "UDT" + nr, or the symbol of UDT nr in the symbol table.
    static std::string UdtNumToName(int32_t nr);
    // Every other type that uses the named type and no longer matches the template takes
    // the template's lines and is marked modified.
    void CheckAllUDTUses(const std::string& udtName, TS7DeklaB* vorlage);
    // A stand-in for a missing type of known size: one line "Dummy" ARRAY[0..size-1] of BYTE,
    // saved; its declaration.
    TS7DeklaB* MakeDummyUdt(int32_t nr, int32_t byteSize);

    // Converts the old file of UDT nr into the named form: the type takes its symbol's
    // name (or keeps "UDT<nr>", which then enters the symbol table). The old file is
    // removed only after the new one is written; a symbol that cannot be a file name keeps
    // the old file and is reported. True when converted.
    bool ConvertOldUdtFile(const std::string& oldFile, uint16_t nr);

private:
    TUdt* LoadNamedFile(const std::string& fileName);
    std::vector<std::unique_ptr<TUdt>> FItems;
};

TUdtList& UdtList();
