#pragma once
// "Dateien auswählen": the project's block and UDT files on the left ("Vorhandene
// Bausteine"), the chosen ones on the right in the order chosen; the choices "Darstellung"
// and "Sprache" and the check box "Symbol-Kommentar" for the callers that print. Placed at
// the mouse pointer.

#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QListWidget;

namespace korvex::editors::ui {

class TListSelectForm : public QDialog {
    Q_OBJECT
public:
    // `folder`: where the block files ("*.S7") and UDT files ("*.udt") are listed.
    TListSelectForm(QWidget* parent, const std::string& folder);

    QListWidget* LBVorhanden = nullptr;
    QListWidget* LBSelected = nullptr;
    QGroupBox* RGDar = nullptr;      // 0 "Wie gespeichert", 1 "Symbolisch", 2 "Absolut"
    QGroupBox* RGSprache = nullptr;  // 0 "Wie gespeichert", 1 "AWL", 2 "FUP", 3 "KOP"
    QCheckBox* CBSymKoms = nullptr;
    // The help the button "&Hilfe" opens: the caller's (printing, the block filters).
    int32_t HelpContext = 0;

    int Darstellung() const;
    int Sprache() const;
    // Preselects the given names that exist (compared without blanks) and adds the others.
    void SelectList(const std::vector<std::string>& names);
    // The chosen names in their order, without blanks and tabs.
    std::vector<std::string> Selected() const;

    // Moves the marked names (all of them) to the other side.
    void Choose(bool all);
    void Unchoose(bool all);

private:
    QButtonGroup* FDar = nullptr;
    QButtonGroup* FSprache = nullptr;
};

}  // namespace korvex::editors::ui
