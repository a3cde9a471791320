#pragma once
// The two small dialogs of copy and paste: the copy kind, and the placeholders of a
// library that the user replaces by current values.

#include <QDialog>

#include <string>
#include <vector>

class QButtonGroup;
class QTableWidget;

namespace korvex::shell {

// "Elemente kopieren": "Nur markierte Elemente" (0) or "Markierte Elemente mit Kindern" (1).
class TElemCopyForm : public QDialog {
    Q_OBJECT
public:
    explicit TElemCopyForm(int preset, QWidget* parent = nullptr);
    int CopyKind() const;

private:
    QButtonGroup* FCopyKind = nullptr;
};

// "Platzhalter ersetzen": one row per placeholder, the new values in the second column.
class TVarExchangeForm : public QDialog {
    Q_OBJECT
public:
    explicit TVarExchangeForm(QWidget* parent = nullptr);
    void SetData(const std::vector<std::string>& placeholders);
    std::vector<std::string> GetData() const;
    QTableWidget* Grid() const { return FGrid; }

private:
    QTableWidget* FGrid = nullptr;
};

// The plant editor asks through these dialogs from now on.
void InstallElemCopyDialogs(QWidget* owner);

}  // namespace korvex::shell
