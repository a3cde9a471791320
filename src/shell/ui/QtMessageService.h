#pragma once
// The message boxes of model code as Qt dialogs. A dialog asked
// for by another thread is shown by the main thread while the asking thread waits for the
// answer (the main thread serves it also while it waits for a scan to end).

#include <QPointer>
#include <QWidget>
#include <functional>

#include "core/MessageBoxes.h"

namespace korvex::shell::ui {

class TQtMessageService : public IMessageService {
public:
    // Installs itself; `mainWindow` (may be null) is the dialogs' parent and the main
    // form's rectangle.
    explicit TQtMessageService(QWidget* mainWindow = nullptr);
    ~TQtMessageService() override;
    TQtMessageService(const TQtMessageService&) = delete;
    TQtMessageService& operator=(const TQtMessageService&) = delete;

    void SetMainWindow(QWidget* mainWindow) { FMainWindow = mainWindow; }

    int32_t ShowDialog(const RMessageDialogPack& pack) override;
    std::optional<TScreenRect> MainFormRect() override;
    TScreenPoint CursorPos() override;
    int32_t ShowChoiceDialog(const std::string& caption, const std::string& text,
                             const std::vector<std::string>& choices, int32_t helpContext,
                             int32_t defaultChoice) override;

private:
    int32_t RunDialog(const RMessageDialogPack& pack);

    QPointer<QWidget> FMainWindow;
};

// Dialog text: the model's "\r\n" line breaks as Qt's.
QString DialogText(const std::string& text);

}  // namespace korvex::shell::ui
