#pragma once
// "Grafik-Fenster Eigenschaften": name, view plane, zoom, which new elements the window
// takes up, fixing, attractor, background colour and refresh rate of one 2D window. OK
// applies; "Abbrechen" leaves the settings as they were, while the immediate buttons
// ("Jetzt", "Alle hinzufügen", "Alle entfernen", the fade-outs, "&Farbe") act at once.

#include <QDialog>
#include <array>
#include <cstdint>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QGroupBox;
class QSpinBox;
class QFrame;
class TGraf2DForm;

namespace korvex::views::ui {

class TGrafPropForm : public QDialog {
    Q_OBJECT
public:
    explicit TGrafPropForm(QWidget* parent = nullptr);

    // Fills the controls from the window.
    void SetData(::TGraf2DForm& form);
    // Applies the dialog to the window; the trimmed name is the result.
    std::string GetData();
    // "Elements: " and "Controls:" of the window.
    void RefreshCounts();

    // The rows of the recording: "Bedienung", "Aktoren", "Sensoren", "Flüssigkeiten",
    // "Sonstige", "Dynamiks"; each with "Immer", "Wenn offen", "Nie" and "Jetzt".
    static constexpr int kRows = 6;
    struct TRow {
        QRadioButton* Choice[3] = {};
        QPushButton* Jetzt = nullptr;
    };
    // The chosen column of a row: 0 always, 1 when open, 2 never.
    int32_t RowChoice(int row) const;

    QLineEdit* EditName = nullptr;
    QLineEdit* EditZoom = nullptr;
    QLabel* LShortKeyBeschr = nullptr;
    QLabel* LShortKeyNum = nullptr;
    QGroupBox* RGDimension = nullptr;
    QRadioButton* RBDim[3] = {};
    std::array<TRow, kRows> Rows{};
    QPushButton* BAlleHinzufuegen = nullptr;
    QPushButton* BAlleEntfernen = nullptr;
    QCheckBox* CbFixVertScroll = nullptr;
    QCheckBox* CbFixHorzScroll = nullptr;
    QCheckBox* CbFreezeDim = nullptr;
    QCheckBox* cbAttraktor = nullptr;
    QPushButton* BFadeOutAllNotVisible = nullptr;
    QPushButton* BFadeOutVisibleInOtherGrafs = nullptr;
    QPushButton* BColor = nullptr;
    QFrame* EditColor = nullptr;
    QLabel* LWidth = nullptr;
    QLabel* LHeight = nullptr;
    QLabel* LElements = nullptr;
    QLabel* LControls = nullptr;
    QSpinBox* CpRefreshRate = nullptr;
    bool UserGrafName = false;
    // The colour shown (and given to the window by "&Farbe").
    uint32_t Color = 16777215;
    // Replaces the colour dialog (tests); empty: the real one. Gives false when cancelled.
    static inline bool (*ChooseColor)(uint32_t& color, QWidget* parent) = nullptr;

private:
    void FreezeClicked();
    void FixClicked();
    void UpdateAttraktor();
    void ShowColor();
    // An immediate action on the window, then its pictures anew and the counts.
    void Now(void (*action)(::TGraf2DForm&, TGrafPropForm&));

    ::TGraf2DForm* GrafikForm = nullptr;
    std::string NameSave;
};

}  // namespace korvex::views::ui
