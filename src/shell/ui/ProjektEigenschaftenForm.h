#pragma once
// "Eigenschaften des Projekts": what the open project is (its folder, plant file, elements
// and whether it holds unsaved changes), shown modally.

#include <QDialog>

class QLabel;

namespace korvex::shell::ui {

class TProjektEigenschaftenForm : public QDialog {
    Q_OBJECT
public:
    explicit TProjektEigenschaftenForm(QWidget* owner);
    // Fills the dialog from the project as it is now.
    void SetData();
    QString Value(const QString& label) const;

private:
    QLabel* FFolder;
    QLabel* FPlant;
    QLabel* FElements;
    QLabel* FModified;
};

}  // namespace korvex::shell::ui
