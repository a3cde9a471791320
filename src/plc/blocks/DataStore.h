#pragma once
// A block that holds data instead of code: the common base of data blocks and of the
// global-variable blocks of the couplings. It pairs the block's declaration with its header
// and the two window-property records of its editor, names its files, and writes the
// data-block file.
//
// Data-block file: declaration section, block header, WindProp, WindPro2 (the second only
// from section version 23 on).

#include "core/Notification.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/S7DeklaB.h"

#include <memory>
#include <string>

class TCustomDataStore : public TNotifyClass {
public:
    TCustomDataStore();
    ~TCustomDataStore() override;
    TCustomDataStore(const TCustomDataStore&) = delete;
    TCustomDataStore& operator=(const TCustomDataStore&) = delete;

    bool FModified = false;
    TWindProp WindProp;
    TWindProp WindPro2;
    TS7BauKopf BauKopf;

    TS7DeklaB* DekloB() const noexcept { return FDekloB.get(); }

    void SetBauNr(uint16_t nr);
    void SetBauTyp(TOpt typ);
    uint16_t GetBauNr() const;
    TOpt GetBauTyp() const;
    int32_t Version() const;
    uint16_t BauTypNrCoded() const;
    std::string GetFileNameStr() const;
    std::string GetQuellName() const;
    std::string AbsBauName() const;
    std::string ShortAbsName() const;
    std::string SymName() const;
    virtual std::string MyName() const { return SymName(); }
    TSyms GetSyms() const;

    TAlignOrder BauAlignOrder() const;
    void SetBauAlignOrder(const TAlignOrder& order);
    void SetBauAlignOrderBrutal(const TAlignOrder& order);
    // The length of the non-temporary data; 0 when it cannot be computed.
    int32_t ByteSize();
    void ClearLines();

    // Writes the file by the atomic save. A file name of another block kind saves nothing
    // and gives false; a file name of another number renumbers the store. An unchanged file
    // is left untouched. A save that fails (write-protected, disk full) raises
    // ECannotSaveError; the old file stays as it was.
    virtual bool SaveToFileAs(const std::string& fileName);
    bool SaveToFile() { return SaveToFileAs(GetFileNameStr()); }
    void LoadWindProps(korvex::BoundedReader& in, int32_t version);
    void SaveWindProps(korvex::ByteWriter& out) const;
    void InitWindProps();

    // The STL source; the base writes nothing. `quellName` empty writes the store's own
    // source file in the block folder, else appends to that file.
    void QuelleGenerieren(const std::string& quellName, bool udtAsNum, bool fuerSie);
    virtual std::string QuelleText(bool udtAsNum, bool fuerSie);
    virtual TOpt RawBauTyp() const;

    // Takes over a new declaration and registers it with the declaration list.
    void SetDekla(std::unique_ptr<TS7DeklaB> dekla);
    // Gives the declaration away (the store then has none).
    std::unique_ptr<TS7DeklaB> TakeDekla();

protected:
    // The bytes of the data-block file.
    std::string FileBytes();

private:
    std::unique_ptr<TS7DeklaB> FDekloB;
};

namespace korvex::blocks {
// The folder a file name names, or the block folder for a bare name.
std::string FolderOfFile(const std::string& fileName);
// The header lines of a block's source text.
std::string BauKopfQuellText(const TS7BauKopf& kopf);
}  // namespace korvex::blocks
