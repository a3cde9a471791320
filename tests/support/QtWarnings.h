#pragma once
// Qt's warnings of one stretch of a test (for example a grid's editor handling, where Qt
// warns of an editor that does not belong to its view): collected while the object lives.

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace korvex::test {

class TQtWarnings {
public:
    TQtWarnings() {
        Active() = this;
        FBefore = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg && Active()) {
                QMutexLocker lock(&Active()->FLock);
                Active()->Texts << text;
            }
        });
    }
    ~TQtWarnings() {
        qInstallMessageHandler(FBefore);
        Active() = nullptr;
    }
    TQtWarnings(const TQtWarnings&) = delete;
    TQtWarnings& operator=(const TQtWarnings&) = delete;
    QStringList Matching(const QString& part) {
        QMutexLocker lock(&FLock);
        return Texts.filter(part);
    }
    QStringList Texts;

private:
    static TQtWarnings*& Active() {
        static TQtWarnings* a = nullptr;
        return a;
    }
    QMutex FLock;
    QtMessageHandler FBefore = nullptr;
};

}  // namespace korvex::test
