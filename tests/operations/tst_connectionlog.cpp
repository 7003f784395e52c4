// The exchange log of a whole unit connection: every exchange of the logged modules is recorded.
#include "operations/operationorv.h"
#include "tests/support/standsim.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestConnectionLog : public QObject
{
    Q_OBJECT

private slots:
    void wholeConnectionIsLogged();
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

QTEST_MAIN(TestConnectionLog)
#include "tst_connectionlog.moc"
