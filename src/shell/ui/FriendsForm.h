#pragma once
// The friends window: the elements that have a fixed element as their friend, opened by the
// element form's "Bin Friend von ". "Go to" shows the chosen element; a double click shows
// it and closes the window.

#include <QDialog>
#include <vector>

class QListWidget;
class TEl;

namespace korvex::shell::ui {

class TFriendsForm : public QDialog {
    Q_OBJECT
public:
    explicit TFriendsForm(QWidget* parent = nullptr);
    void SetData(const std::vector<TEl*>& frands);
    QListWidget& List() const { return *FList; }
    // The chosen element is selected alone and shown in the first graphic window.
    void GoTo();

private:
    QListWidget* FList = nullptr;
    std::vector<TEl*> FFrands;
};

}  // namespace korvex::shell::ui
