/*
 * Builds a dialog of four selectable text rows and fills them from the global project and the
 * plant lists. The constructor leaves the values blank, so SetData has to run before the dialog is
 * shown; the rows then keep that state until SetData runs again. Value reads the same labels back.
 */
#include "shell/ui/ProjektEigenschaftenForm.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/Projekt.h"
#include "core/platform/FileLookup.h"
#include "plant/PlantLists.h"

namespace korvex::shell::ui {

TProjektEigenschaftenForm::TProjektEigenschaftenForm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("ProjektEigenschaftenForm"));
    setWindowTitle(QStringLiteral("Eigenschaften des Projekts"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto row = [&](const char* label) {
        auto* value = new QLabel(this);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(QString::fromUtf8(label), value);
        return value;
    };
    // These captions are also the keys that Value compares with, so a renamed row has to be
    // changed in both places.
    FFolder = row("Projektverzeichnis");
    FPlant = row("Anlage");
    FElements = row("Elemente");
    FModified = row("Geändert");
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

void TProjektEigenschaftenForm::SetData() {
    TProjekt* p = ::Projekt();
    const std::string dir = p ? p->ProjektDir() : std::string();
    FFolder->setText(QString::fromStdString(dir));
    // Without a project folder the file info gets an empty path, which never exists, so the row
    // reads "noch nicht gespeichert" and no lookup takes place.
    const QFileInfo plant(QString::fromStdString(dir.empty() ? std::string() : korvex::platform::ResolveFileNoCase(dir, "Anlage.san").string()));
    FPlant->setText(plant.exists() ? QStringLiteral("%1 (%2)").arg(plant.fileName(), plant.lastModified().toString(QStringLiteral("dd.MM.yyyy hh:mm")))
                                   : QStringLiteral("noch nicht gespeichert"));
    FElements->setText(QString::number(PlantLists().StatikListe.Count()));
    FModified->setText(p && p->Modified() ? QStringLiteral("ja") : QStringLiteral("nein"));
}

// An unknown caption gives a null string, which isEmpty() does not tell apart from a blank row.
QString TProjektEigenschaftenForm::Value(const QString& label) const {
    if (label == QStringLiteral("Projektverzeichnis")) return FFolder->text();
    if (label == QStringLiteral("Anlage")) return FPlant->text();
    if (label == QStringLiteral("Elemente")) return FElements->text();
    if (label == QStringLiteral("Geändert")) return FModified->text();
    return {};
}

}  // namespace korvex::shell::ui
