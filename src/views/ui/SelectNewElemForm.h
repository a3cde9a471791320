#pragma once
// The element palette "Elemente": every registered element type under category tabs and
// the user's favourites; an entry dragged onto a 2D window creates that element there.

#include <QWidget>

#include "views/AvailElemTypes.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QTabBar;

namespace korvex::views::ui {

class TSelectNewElemForm : public QWidget {
    Q_OBJECT
public:
    explicit TSelectNewElemForm(QWidget* owner = nullptr);
    ~TSelectNewElemForm() override;

    void FillListBox();
    void SetShowMode(TShowMode mode);
    TShowMode ShowMode() const noexcept { return FSettings.ShowMode; }
    void SetTab(int32_t tab);
    int32_t Tab() const noexcept { return FSettings.TabIndex; }
    TFavoriten& Favoriten() noexcept { return FSettings.Favoriten; }
    void AddFavourite(const std::string& className);
    void RemoveFavourite(const std::string& className);

    QListWidget* ListBox() const noexcept { return FListBox; }
    QTabBar* ListBoxTabs() const noexcept { return FTabs; }
    QString StatusText() const;
    // The stream names the list shows, in order.
    std::vector<std::string> ListedClasses() const;

    void SaveIni();
    void ReadIni();
    // The settings held a place of the window (it opens there again).
    bool HasStoredBounds() const noexcept { return FStoredBounds; }
    // Opens beside a window (its frame in screen coordinates): to its right when there is
    // room on the screen, else to its left, top edges level, inside the screen.
    void PlaceBeside(const QRect& window);
    // The window's place among the tool windows of the main window's reset command.
    void PositionNewElemToNull(int32_t& counter);

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void ApplyLayout();
    void TakeBounds();
    void ItemClicked(QListWidgetItem* item);
    void ShowPopup(const QPoint& pos);

    TAvailElemTypesList FTypes;
    TPaletteSettings FSettings;
    QTabBar* FTabs = nullptr;
    QListWidget* FListBox = nullptr;
    QLabel* FStatus = nullptr;
    int32_t LongestElemName = 0;
    bool FFilling = false;
    bool FStoredBounds = false;
};

// Shows the palette, created on first use with `owner` as its owner.
TSelectNewElemForm* ShowSelectNewElemForm(QWidget* owner);
// The palette when it was created, else nullptr.
TSelectNewElemForm* SelectNewElemForm();

}  // namespace korvex::views::ui
