#pragma once
// Mirtane's close protocol on the session bus: the editor owns "Korvex.Mirtane_<pid>" with
// the object /Mirtane (interface Korvex.Mirtane). `JustAnswer` answers 0 at once (the
// caller learns that the editor responds); `ToBeClosed` closes the window, which asks to
// save when the text is modified, and answers 0 once that is decided, so the caller waits
// as long as the user answers. Only a unix-socket bus is used.

#include <QObject>
#include <QString>
#include <memory>
#include <string>

namespace korvex::mirtane::ui {

class TPrjKomEditForm;

class TMirtaneBus : public QObject {
    Q_OBJECT
public:
    explicit TMirtaneBus(TPrjKomEditForm& form, QObject* parent = nullptr);
    ~TMirtaneBus() override;
    // False, with the reason, without a unix-socket session bus or the name.
    bool Start(std::string& why, const std::string& address = {});
    static QString ServiceName(qint64 pid);

private:
    std::unique_ptr<QObject> FObject;
    QString FConnectionName;
};

}  // namespace korvex::mirtane::ui
