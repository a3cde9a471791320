/*
 * Replaces or creates a data block whose declaration comes from a user-defined type. The type and
 * the block number are settled first, so both error exits leave the existing blocks untouched.
 * Then the old block is removed, the new one is put into the block list, labelled and saved, and
 * at the end it may be opened.
 */
#include "shell/DbFromUdt.h"

#include <memory>

#include "core/MessageBoxes.h"
#include "core/Notification.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/S7DeklaB.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/blocks/UdtList.h"
#include "symbols/SymList.h"

namespace korvex::shell {

int32_t NewAndOpenDbVonUdt(const std::string& dbSymbol, const std::string& udtName, bool retteDaten, bool autoOpenBlocks) {
    TSyms syms;
    syms.FSym = dbSymbol;
    syms.FKom = " created by Korvex";
    syms.FCanAbs = caCanAbs;
    return NewAndOpenDbVonUdt(syms, udtName, retteDaten, autoOpenBlocks);
}

int32_t NewAndOpenDbVonUdt(const TSyms& db, const std::string& udtName, bool retteDaten, bool autoOpenBlocks) {
    TUdt* udt = UdtList().GetUserDefinedType(udtName);
    if (!udt || !udt->DekloB()) {
        ErrorBox("#110717_0610\r\nUser Defined Type " + udtName + " nicht vorhanden", 9);
        return 0;
    }
    // A number below 1 means that the symbol has none yet. It is entered and looked up again, so
    // the second lookup also tells whether the entry worked.
    int32_t nr = GetBlockNumberOfSymbol(db.FSym, DB_Opt);
    if (nr < 1) {
        GlobalSymList().AddSymbolOfType(db, DB_Opt);
        nr = GetBlockNumberOfSymbol(db.FSym, DB_Opt);
    }
    if (nr < 1 || nr > 65535) {
        ErrorBox("#110619_0034\r\nDas Symbol " + db.FSym + " konnte nicht in die Symboltabelle eingetragen werden.", 9);
        return 0;
    }
    const auto n = static_cast<uint16_t>(nr);
    TS7DB* made = nullptr;
    {
        // Lives to the end of this scope, which covers removal, replacement and saving; the block
        // is opened only afterwards.
        korvex::TNotificationBlock notifications;
        if (retteDaten) {
            // A block that is only a file yet is loaded first, so that its values are there to keep.
            // The present values are those in PLC memory: they go into the lines first.
            int32_t err = 0;
            if (TS7DB* old = DbList().GiveDBlock(n, err)) old->GetDataFromMemToDl();
            // The order matters: the old block is isolated, not simply dropped, so that its values
            // can still be fetched once the new block has taken its number.
            DbList().Loesche_Isolierend(DB_Opt, n);
            made = DbList().SetBlock(std::make_unique<TS7DB>(DB_Opt, NrSym(n), udt->DekloB()));
            DbList().GetDatenVonIsoliertemDB(DB_Opt, n);
        } else {
            DbList().Loesche_Ohne_File(DB_Opt, NrSym(n));
            made = DbList().SetBlock(std::make_unique<TS7DB>(DB_Opt, NrSym(n), udt->DekloB()));
        }
        if (TS7DeklaB* dekla = made->DekloB()) {
            dekla->AlleCollabieren(false);
            dekla->FInstAdr.Opt = UDTOpt;
        }
        made->SetUdtInstName(udt->UdtName());
        // Type name and symbols are set before SaveToFile, so that they are in place when the
        // block is written.
        made->BauKopf.BauSyms = db;
        made->SaveToFile();
    }
    if (autoOpenBlocks)
        if (TSPSProg* prog = SPSProg()) prog->ItemAddTypNr(DB_Opt, n);
    return nr;
}

}  // namespace korvex::shell
