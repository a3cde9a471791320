#pragma once
// The search and replace window "Suchen": the request, its area and options, the found
// places, and the jumps to them. Stays on top; one for the program.

#include <QWidget>
#include <vector>

#include "shell/SuchenInBaum.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStatusBar;

namespace korvex::shell::ui {

class TSuchenInBaumForm : public QWidget {
    Q_OBJECT
public:
    explicit TSuchenInBaumForm(QWidget* parent = nullptr);
    ~TSuchenInBaumForm() override;

    // "Suchen" / "Nur suchen" (pure) and "Ersetzen".
    void RunSearch(bool pure);
    void MaxSuche();
    void ShowSearchRoot();
    // The plant's selection: the elements of the selected result lines.
    void SelectMarked();
    void DeleteSelectedLines();
    // The plant went: its places go from the list.
    void ClearResults();
    void ApplyEnabling();
    // The controls into the request and back.
    void TakeSearchArea(TSuchBereich& area) const;
    TSuchOptions TakeFindOptions(bool pure) const;
    void SetControls(const TSuchBereich& area, TSuchOptions options);

    QComboBox& ComboSuchen() const { return *FComboSuchen; }
    QComboBox& ComboErsetzen() const { return *FComboErsetzen; }
    QCheckBox& Check(const char* name) const;
    QListWidget& Results() const { return *FResults; }
    QString StatusText() const;
    QString StatusColour() const { return FStatusColour; }
    const std::vector<TSearchHit>& Hits() const { return FHits; }
    // Saves the histories and the options (also done when the window goes).
    void SaveSettings();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void ShowHits(TSuchOptions options);
    void Filter(QCheckBox* ticked);

    QComboBox* FComboSuchen = nullptr;
    QComboBox* FComboErsetzen = nullptr;
    QRadioButton* FSuchen = nullptr;
    QRadioButton* FErsetzen = nullptr;
    QLineEdit* FWurzel = nullptr;
    QListWidget* FResults = nullptr;
    QStatusBar* FStatus = nullptr;
    QPushButton* FBSuchen = nullptr;
    QPushButton* FBErsetzen = nullptr;
    QPushButton* FBQuick = nullptr;
    QPushButton* FBNachOrigin = nullptr;
    QString FStatusColour;
    TSearchHistory FSuchHistory, FErsetzHistory;
    std::vector<TSearchHit> FHits;
    bool FSetting = false;
};

TSuchenInBaumForm& GetSuchenInBaumForm(QWidget* owner);
TSuchenInBaumForm* SuchenInBaumFormIfAny();

}  // namespace korvex::shell::ui
