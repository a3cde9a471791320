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
    // True when written or already equal; raises when it cannot be saved.
    bool UdtSaveToFile();
    int32_t Tiefe() const;
    // The number the symbol table gives the type's name, -1 when none.
    int32_t MyUdtNumberInSymList() const;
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
    void ClearUpUdtList();
    // Every "*.udt" file of the project folder; a broken one is reported and skipped.
    void UdtListLoad();
    void SaveAllUdts();
    // "UDT" + nr, or the symbol of UDT nr in the symbol table.
    static std::string UdtNumToName(int32_t nr);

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
