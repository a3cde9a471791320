/*
 * Runs two modal dialogs that move data between the global symbol list and the UDT list, one in
 * each direction. RunErzeugeUdt creates a UDT under the entered name, fills its declaration from
 * symbol rows, saves it and passes the name on to the program. RunSymAusUdt offers the names of
 * the known UDTs and turns the chosen declaration into symbol entries.
 */
#include "shell/symbols/ui/SymUdtTools.h"

#include "core/MakroException.h"
#include "core/MessageBoxes.h"
#include "plc/blocks/S7DeklaB.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/blocks/UdtList.h"
#include "symbols/SymList.h"
#include "symbols/ui/SymUdtForms.h"

namespace korvex::shell::symbols::ui {

namespace sui = korvex::symbols::ui;

void RunErzeugeUdt(QWidget* parent, const QPoint& pos) {
    sui::TSymMakeUdtForm form(parent);
    form.move(pos);
    if (form.exec() != QDialog::Accepted) return;
    const TSymMakeUdtData data = form.GetUdtData();
    if (data.RUdtName.empty()) return;
    try {
        if (TUdt* udt = UdtList().CreateUserDefinedTypeBySym(data.RUdtName); udt && udt->DekloB()) {
            MakeUdtFromSymRange(*udt->DekloB(), GlobalSymList().DataSet(), data);
            // The order is read, changed in two fields and written back, so its other fields keep
            // their values. This comes before UdtSaveToFile so that the save sees the new order.
            TAlignOrder order = udt->BauKopf.DeklaAlignOrder();
            order.FRecAlignment = data.RRecAlignment;
            order.FByteOrder = boUndef;
            udt->BauKopf.SetDeklaAlignOrder(order);
            udt->UdtSaveToFile();
        }
    } catch (const EMakroException& e) {
        ErrorBox(e.what());
    }
    if (TSPSProg* prog = SPSProg()) prog->ItemAddUdtName(data.RUdtName);
}

void RunSymAusUdt(QWidget* parent) {
    std::vector<std::string> names;
    TUdtList& list = UdtList();
    for (int32_t i = 0; i < list.Count(); ++i) names.push_back(list.Item(i)->UdtName());
    sui::TSymAusUdtForm form(std::move(names), parent);
    const sui::TSymAusUdtAnswer a = sui::AskSymAusUdt(form);
    TUdt* udt = a.Valid ? list.GetUserDefinedType(a.UdtName) : nullptr;
    // An answer that is not valid, a name the list does not find and a UDT without a declaration
    // end in the same warning, before any entry is made.
    if (!udt || !udt->DekloB()) {
        WarningBox("#110712_0707\r\nUngültige Daten");
        return;
    }
    TSymAusUdtData data;
    data.FMemBer = a.MemBer;
    data.FStartByte = a.StartByte;
    data.FPreFix = a.Prefix;
    data.FUdtStruct = udt->DekloB();
    data.FValid = true;
    SymEntriesFromUdt(data);
}

}  // namespace korvex::shell::symbols::ui
