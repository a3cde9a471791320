// Brassel: a window over the process image that Korvex shares. "Init" opens it; eight check
// boxes show the bits of an input byte and eight set the bits of an output byte. While it is
// open a 1 ms timer polls the inputs, and every 2 s output bit 0.0 toggles: looped back to
// input 0.0 by the plant, the round trip shows in milliseconds.

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <array>

#include "companions/interface-demo/Brassel.h"

using korvex::brassel::ByteNumber;
using korvex::brassel::TSharedInterface;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brassel"));
    // Declared before the form and the timers, so it is destroyed after them: their handlers hold
    // it by reference.
    TSharedInterface shared;
    QElapsedTimer clock;
    clock.start();

    QWidget form;
    form.setWindowTitle(QStringLiteral("Korvex - Schnittstelle - Demo"));
    form.resize(341, 336);
    // The layout hands each widget added to it over to the form, which deletes them; that is why
    // the plain `new` calls below have no matching delete.
    auto* grid = new QGridLayout(&form);
    auto* init = new QPushButton(QStringLiteral("Init"));
    init->setObjectName(QStringLiteral("Button1"));
    grid->addWidget(new QLabel(QStringLiteral("Schnittstelle initalisieren :")), 0, 0);
    grid->addWidget(init, 0, 1);
    std::array<QLineEdit*, 3> info{};
    const char* infoCaptions[] = {"Handle zum mapped Objekt :", "Pointer auf Eingänge : ", "Pointer auf Ausgänge :"};
    for (int i = 0; i < 3; ++i) {
        info[i] = new QLineEdit(QStringLiteral("0"));
        info[i]->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        info[i]->setReadOnly(true);
        grid->addWidget(new QLabel(QString::fromUtf8(infoCaptions[i])), 1 + i, 0);
        grid->addWidget(info[i], 1 + i, 1);
    }
    auto* inByte = new QLineEdit(QStringLiteral("0"));
    inByte->setObjectName(QStringLiteral("EditEingangsbyte"));
    auto* outByte = new QLineEdit(QStringLiteral("0"));
    outByte->setObjectName(QStringLiteral("EditAusgangsbyte"));
    grid->addWidget(new QLabel(QStringLiteral("Eingänge: ")), 4, 0);
    grid->addWidget(new QLabel(QStringLiteral("Ausgänge: ")), 4, 1);
    grid->addWidget(inByte, 5, 0);
    grid->addWidget(outByte, 5, 1);
    std::array<QCheckBox*, 8> inBits{}, outBits{};
    for (int b = 0; b < 8; ++b) {
        inBits[b] = new QCheckBox(QStringLiteral("Bit %1").arg(b));
        inBits[b]->setObjectName(QStringLiteral("CheckBox%1").arg(b + 1));
        inBits[b]->setAttribute(Qt::WA_TransparentForMouseEvents);  // shows the PLC's inputs
        outBits[b] = new QCheckBox(QStringLiteral("Bit %1").arg(b));
        // Inputs are named CheckBox1 to CheckBox8 and outputs CheckBox9 to CheckBox16, so output
        // bit 0 is CheckBox9.
        outBits[b]->setObjectName(QStringLiteral("CheckBox%1").arg(b + 9));
        grid->addWidget(inBits[b], 6 + b, 0);
        grid->addWidget(outBits[b], 6 + b, 1);
    }
    auto* close = new QPushButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("Button2"));
    auto* quit = new QPushButton(QStringLiteral("Beenden"));
    quit->setObjectName(QStringLiteral("Button3"));
    auto* roundTrip = new QLineEdit;
    roundTrip->setObjectName(QStringLiteral("Edit4"));
    roundTrip->setReadOnly(true);
    roundTrip->hide();
    grid->addWidget(new QLabel(QStringLiteral("Schnittstelle schließen :")), 14, 0);
    grid->addWidget(close, 14, 1);
    grid->addWidget(quit, 15, 1);
    grid->addWidget(roundTrip, 15, 0);

    // Called after each open or close, as the view addresses change with the mapping. The first
    // field shows 1 while open; all three show 0 while closed, since the pointers are null then.
    auto showInfo = [&] {
        info[0]->setText(shared.IsOpen() ? QStringLiteral("1") : QStringLiteral("0"));
        info[1]->setText(QString::number(reinterpret_cast<quintptr>(shared.InputView())));
        info[2]->setText(QString::number(reinterpret_cast<quintptr>(shared.OutputView())));
    };
    QObject::connect(init, &QPushButton::clicked, &form, [&] {
        std::string why;
        // Open closes an existing mapping before it tries the new one, so a failed second "Init"
        // leaves the interface closed and showInfo puts the fields back to 0.
        if (!shared.Open(why)) QMessageBox::critical(&form, QStringLiteral("Brassel"), QString::fromStdString(why));
        showInfo();
    });
    QObject::connect(close, &QPushButton::clicked, &form, [&] {
        shared.Close();
        showInfo();
    });
    QObject::connect(quit, &QPushButton::clicked, &form, [&] {
        shared.Close();
        form.close();
    });
    // b is captured by value because the loop variable is gone when the signal fires. toggled also
    // fires when code changes the box, which the 2 s timer below relies on.
    for (int b = 0; b < 8; ++b)
        QObject::connect(outBits[b], &QCheckBox::toggled, &form, [&, b](bool on) {
            if (!shared.IsOpen()) {
                QMessageBox::critical(&form, QStringLiteral("Brassel"),
                                      QStringLiteral("Sie müssen zunächst die Schnittstelle initialisieren"));
                return;
            }
            // The byte number is read at the moment of the toggle. Typing another number writes
            // nothing by itself: the boxes keep their state, and the next toggle goes to the new
            // byte.
            if (const auto n = ByteNumber(outByte->text().toStdString()))
                shared.SetOutputBit(*n, b, on);
            else
                QMessageBox::critical(&form, QStringLiteral("Brassel"), QStringLiteral("Keine Bytenummer: ") + outByte->text());
        });

    // Shared by the two timer handlers: the toggle timer notes in tickStart when it raised the
    // output, and the poll timer measures from there. Both run in the event loop of this thread,
    // so they need no lock.
    bool lastIn0 = false, togel = false;
    qint64 tickStart = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &form, [&] {
        // The timers run from program start, not from "Init", so each tick has to check for an
        // open mapping first.
        if (!shared.IsOpen()) return;
        const bool in0 = shared.GetInputBit(0, 0);
        // Only the change from 0 to 1 is timed. If the output rose at 4000 ms and the input is
        // first seen set at 4003 ms, the text is "3 ms"; without lastIn0 it would be rewritten at
        // every tick while the input stays set.
        if (in0 && !lastIn0) roundTrip->setText(QString::number(clock.elapsed() - tickStart) + QStringLiteral(" ms"));
        lastIn0 = in0;
        // A text that is no byte number falls back to byte 0 without a message, as a message box
        // here would return with every tick.
        const int32_t byte = ByteNumber(inByte->text().toStdString()).value_or(0);
        const uint8_t bits = shared.GetInputByte(byte);
        // With bits 0x05 boxes 0 and 2 are checked and the others cleared.
        for (int b = 0; b < 8; ++b) inBits[b]->setChecked(((bits >> b) & 1u) != 0);
    });
    poll.start(1);
    QTimer toggle;
    QObject::connect(&toggle, &QTimer::timeout, &form, [&] {
        if (!shared.IsOpen()) return;
        togel = !togel;
        if (togel) tickStart = clock.elapsed();
        // An unreadable number gives an empty optional, which compares unequal to 0 and takes the
        // other branch. While byte 0 is on display the box itself is switched, so that display and
        // output agree; otherwise the bit is written directly and the boxes, which belong to
        // another byte, stay as they are.
        if (ByteNumber(outByte->text().toStdString()) == 0) {
            outBits[0]->setChecked(togel);  // its toggled handler writes the bit
        } else {
            shared.SetOutputBit(0, 0, togel);
        }
    });
    toggle.start(2000);
    form.show();
    return QApplication::exec();
}
