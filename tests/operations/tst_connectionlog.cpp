// The exchange log of a whole unit connection: every exchange of the logged modules is recorded, with
// the supply's readings as the program took them.
#include "operations/operationorv.h"
#include "tests/support/standsim.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class TestConnectionLog : public QObject
{
    Q_OBJECT

private slots:
    void wholeConnectionIsLogged();
    void logShowsTheSupplyReadingsTheScreenShows();
};

void TestConnectionLog::wholeConnectionIsLogged()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder.path()));
    QVERIFY(testsupport::OpenStand());

    QString result;
    {
        OperationORV operation;
        QVERIFY(operation.IsLogging());
        result = operation.ConnectBlock(1001, 24, false, false, false, 0);
        operation.TurnOnBlock(OperationORV::TURN_OFF, 0, 0);
    }
    QCOMPARE(result, QStringLiteral("11 BGARN22 2.10"));

    QFile file(QStringLiteral("logs/eventlog.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString log = QString::fromLocal8Bit(file.readAll());
    QDir::setCurrent(previous);

    // One record per frame the stand received (none of the frames went to the unlogged BDM loader).
    const int frames = testsupport::Trace().size();
    QVERIFY(frames > 20);
    QCOMPARE(log.count(QStringLiteral("Device type: ")), frames);
    QCOMPARE(log.count(QStringLiteral("    Request: ")), frames);
    for (const char* device : {"PowerSupply", "Gateway", "ARMSupply", "ReleSupply"})
        QVERIFY2(log.contains(QStringLiteral("Device type: ") + QLatin1String(device) + QStringLiteral(" (")), device);
    QVERIFY(log.contains(QStringLiteral("Program terminated, ")));
}

// BGARN22 at 48 V draws 0.10 A, 4.8 W: the supply report the windows show and the power reading in
// the log are the same number.
void TestConnectionLog::logShowsTheSupplyReadingsTheScreenShows()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder.path()));
    QVERIFY(testsupport::OpenStand());

    QString report;
    {
        OperationORV operation;
        QCOMPARE(operation.ConnectBlock(1001, 48, false, false, false, 0), QStringLiteral("11 BGARN22 2.10"));
        report = operation.GetPowerSupplyInfo();
        operation.TurnOnBlock(OperationORV::TURN_OFF, 0, 0);
    }
    QFile file(QStringLiteral("logs/eventlog.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString log = QString::fromLocal8Bit(file.readAll());
    QDir::setCurrent(previous);

    // The last reading of each kind in the log is the one the report was made from.
    auto lastReading = [&log](const char* pattern) {
        QString value;
        QRegularExpressionMatchIterator it = QRegularExpression(QLatin1String(pattern)).globalMatch(log);
        while (it.hasNext())
            value = it.next().captured(1);
        return value;
    };
    const QStringList screen = report.split(QLatin1Char(' '));
    QCOMPARE(screen.size(), 2);
    QVERIFY2(screen.at(1).toDouble() > 1.0, qPrintable(report));
    QCOMPARE(lastReading("Requested PSU channels power are: ([0-9.]+) watt"), screen.at(1));
    QCOMPARE(lastReading("Requested PSU channels current are: ([0-9.]+) amps"), screen.at(0));
}

QTEST_MAIN(TestConnectionLog)
#include "tst_connectionlog.moc"
