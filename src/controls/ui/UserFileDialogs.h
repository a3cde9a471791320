#pragma once
// The file and folder dialogs the windows open themselves: Qt's own dialog widgets, started
// where the user's dialogs start (core/DialogFolders.h: the proposed folder unless it is
// missing or the program's own, else the last choice, the project's folder, the projects
// folder), the user's choice noted for the next one. An empty text when cancelled.

#include <QString>
#include <string>

class QWidget;

namespace korvex::ui {

QString UserOpenFileName(QWidget* parent, const QString& title, const std::string& wanted, const QString& filter,
                         QString* selectedFilter = nullptr);
QString UserSaveFileName(QWidget* parent, const QString& title, const std::string& wanted, const QString& filter,
                         QString* selectedFilter = nullptr);
QString UserExistingFolder(QWidget* parent, const QString& title, const std::string& wanted);

}  // namespace korvex::ui
