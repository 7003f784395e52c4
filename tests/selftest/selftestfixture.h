#pragma once
// What the self test tests share: a window on the simulated stand, the technician's answers to
// the dialogs a check opens, the diagnostic lines a check writes, and the stand's trace read as
// payloads per module.

#include "selftest/selftestdialog.h"
#include "tests/support/debuglines.h"
#include "tests/support/standsim.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace selftest {

constexpr int kGateway = 1;
constexpr int kSupply = 3;
constexpr int kM1 = 4;
constexpr int kM3 = 5;
constexpr int kM4 = 6;

using testsupport::Bytes;
using testsupport::Hex;

// Every check the window offers, with the class of its box ("" for a check that opens none; the
// cartridge check's NodeID prompt opens while no NodeID is known).
struct CheckBox {
    int check;
    const char* box;
};
constexpr CheckBox kCheckBoxes[] = {{2, ""},
                                    {3, ""},
                                    {5, ""},
                                    {6, ""},
                                    {7, ""},
                                    {8, "QInputDialog"},
                                    {9, "ValueInputTestDialog"},
                                    {10, "ValueInputTestDialog"},
                                    {11, "ValueInputTestDialog"},
                                    {12, "ValueInputTestDialog"},
                                    {13, "ValueInputTestDialog"},
                                    {14, "ValueReadValueWriteTestDialog"},
                                    {16, "ValueReadValueWriteTestDialog"},
                                    {17, "ValueInputTestDialog"},
                                    {18, "ValueReadTestDialog"},
                                    {20, "ValueReadTestDialog"},
                                    {21, "ValueInputTestDialog"}};

// The payloads that a module received, without M1's supply-path switching (how often the
// switch-off repeats it depends on the path an earlier test left).
inline QList<QByteArray> Payloads(int address)
{
    QList<QByteArray> payloads;
    for (const QByteArray& payload : testsupport::PayloadsTo(address)) {
        if (!(address == kM1 && !payload.isEmpty() && payload[0] == 0x01))
            payloads << payload;
    }
    return payloads;
}

inline QString HexList(const QList<QByteArray>& payloads)
{
    QStringList lines;
    for (const QByteArray& payload : payloads)
        lines << Hex(payload);
    return lines.join(QStringLiteral(" | "));
}

// M1's SPI frames: a line code's mask (code 13) and a relay bit (code 10).
inline QByteArray Lines(std::initializer_list<std::pair<int, int>> maskBytes)
{
    QByteArray payload = Bytes({0x02, 8, 0, 0, 0, 0, 0, 0, 0, 0, 13});
    for (const auto& [index, bits] : maskBytes)
        payload[2 + index] = static_cast<char>(bits);
    return payload;
}
inline QByteArray RelayBit(int value)
{
    return Bytes({0x02, 1, value == 0 ? 0 : 1 << (value - 1), 10});
}

// The supply is left safe: after the last frame that could raise it, every channel was set to
// 0 V and switched off.
inline bool SupplyLeftOff(QString* why)
{
    const QList<QByteArray> payloads = testsupport::PayloadsTo(kSupply);
    const QByteArray allZero = Bytes({0x22, 3, 0, 0, 0, 1, 0, 0, 2, 0, 0});
    const QByteArray allOff = Bytes({0x21, 3, 0, 1, 2});
    int lastZero = -1;
    int lastOff = -1;
    int lastRaise = -1;
    for (int i = 0; i < payloads.size(); ++i) {
        const QByteArray& p = payloads.at(i);
        if (p == allZero)
            lastZero = i;
        else if (p == allOff)
            lastOff = i;
        else if (!p.isEmpty() && (p[0] == 0x20 || (p[0] == 0x22 && p != allZero)))
            lastRaise = i;
    }
    if (lastZero > lastRaise && lastOff > lastRaise)
        return true;
    *why = QStringLiteral("supply frames: ") + HexList(payloads);
    return false;
}

using testsupport::DebugLines;

// What the technician does in the next dialog of a class: pick a value and press "Set", wait for a
// reading, then give the verdict. What the dialog showed is kept for the test.
struct Technician {
    QString dialogClass;
    QString pick;          // empty: "Set" is not pressed
    bool waitForReading = false;
    bool verdict = true;   // "Test passed" or "Test failed"

    bool seen = false;
    QString title;
    QStringList values;
    QString reading;
};

inline void Answer(const std::shared_ptr<Technician>& technician, int timeoutMs = 20000)
{
    auto* timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto picked = std::make_shared<bool>(false);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, technician, picked, timeoutMs] {
        QWidget* modal = QApplication::activeModalWidget();
        const bool ours = modal != nullptr && technician->dialogClass == QLatin1String(modal->metaObject()->className());
        if (!ours) {
            if (clock->elapsed() > timeoutMs) {
                timer->stop();
                timer->deleteLater();
            }
            return;
        }
        if (!technician->seen) {
            technician->seen = true;
            technician->title = modal->windowTitle();
            if (auto* box = modal->findChild<QComboBox*>(QStringLiteral("comboBox"))) {
                for (int i = 0; i < box->count(); ++i)
                    technician->values << box->itemText(i);
            }
        }
        if (!technician->pick.isEmpty() && !*picked) {
            *picked = true;
            modal->findChild<QComboBox*>(QStringLiteral("comboBox"))->setCurrentText(technician->pick);
            modal->findChild<QPushButton*>(QStringLiteral("SetButton"))->click();
            return;
        }
        if (technician->waitForReading) {
            const QString text = modal->findChild<QLabel*>(QStringLiteral("ValueLabel"))->text();
            if ((text.isEmpty() || text == QLatin1String("-")) && clock->elapsed() < timeoutMs)
                return;
            technician->reading = text;
        }
        timer->stop();
        timer->deleteLater();
        modal->findChild<QPushButton*>(technician->verdict ? QStringLiteral("pushButton_yes")
                                                           : QStringLiteral("pushButton_no"))
            ->click();
    });
    timer->start(5);
}

inline std::shared_ptr<Technician> NextDialog(const char* dialogClass, const QString& pick, bool waitForReading,
                                             bool verdict)
{
    auto technician = std::make_shared<Technician>();
    technician->dialogClass = QLatin1String(dialogClass);
    technician->pick = pick;
    technician->waitForReading = waitForReading;
    technician->verdict = verdict;
    Answer(technician);
    return technician;
}

// The row's outcome as the window shows it: its icon's picture against the three pictures.
inline QString RowOutcome(SelfTestDialog* window, int check)
{
    const QImage shown = window->findChild<QLabel*>(QStringLiteral("StatusIconLabel%1").arg(check))->pixmap(Qt::ReturnByValue).toImage();
    const std::pair<const char*, const char*> pictures[] = {
        {"passed", ":/img/tick_32.png"}, {"failed", ":/img/Close.png"}, {"none", ":/img/unknown.png"}};
    for (const auto& [name, path] : pictures) {
        if (shown == QPixmap(QLatin1String(path)).toImage())
            return QLatin1String(name);
    }
    return QStringLiteral("?");
}

// Runs a check slot by its number.
inline void RunCheck(SelfTestDialog* window, int check)
{
    QVERIFY(QMetaObject::invokeMethod(window, QByteArray("Test" + QByteArray::number(check)).constData(),
                                      Qt::DirectConnection));
}

} // namespace selftest
