#pragma once
// The two small tool windows that follow the plant's selection: "Schnellübersicht Markierte
// Elemente" (Quick Selected) and the quick anchor-point window (Quick Anker).

#include <QWidget>

#include "shell/QuickWindows.h"

class QButtonGroup;
class QLabel;
class QStatusBar;
class QTreeWidget;
class TEl;

namespace korvex::shell::ui {

class TQuickSelectedForm : public QWidget {
    Q_OBJECT
public:
    explicit TQuickSelectedForm(QWidget* parent = nullptr);
    ~TQuickSelectedForm() override;
    // The selected elements again, unless frozen (see TQuickSelectedState).
    void RefreshQuickSelected();
    void Rebuild();
    void QuickSelectedFreeze(bool on);
    // The plant's selection becomes the listed elements (popup "Einfrieren / Tauen",
    // "Gruppe erstellen").
    void SelectAllListed();
    void ToggleManualFreeze();
    void DeselectNode();
    QTreeWidget& List() const { return *FList; }
    QString CountText() const;
    int32_t RebuildCount() const { return FRebuilds; }
    TQuickSelectedState State;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowPopup(const QPoint& global);
    TEl* NodeElement() const;
    QTreeWidget* FList = nullptr;
    QStatusBar* FStatus = nullptr;
    std::vector<TEl*> FListed;
    int32_t FRebuilds = 0;
};

class TQuickFixPunktForm : public QWidget {
    Q_OBJECT
public:
    explicit TQuickFixPunktForm(QWidget* parent = nullptr);
    // Shows the element's anchor point (the plant editor calls it for a single selection).
    void SetData(TEl* el);
    // "!": the choice goes into the element.
    void ApplyAnchor();
    QButtonGroup& Group(TKoord axis) const { return *FGroups[static_cast<size_t>(axis)]; }
    bool Pending() const { return FPending; }

private:
    void SetPending(bool on);
    TEl* FAktEl = nullptr;
    QButtonGroup* FGroups[3] = {};
    QLabel* FLVater = nullptr;
    QLabel* FLabelOk = nullptr;
    bool FPending = false;
};

TQuickSelectedForm& GetQuickSelectedForm(QWidget* owner);
TQuickFixPunktForm& GetQuickFixPunktForm(QWidget* owner);
// The windows that exist (nullptr before their first use).
TQuickSelectedForm* QuickSelectedFormIfAny();
TQuickFixPunktForm* QuickFixPunktFormIfAny();

}  // namespace korvex::shell::ui
