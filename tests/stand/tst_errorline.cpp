// The one line of a stand error, row by row, in both languages: a stand module's failure in the
// stand's sentence, the unit's exchange through the gateway (the gateway's whole letter answer) as the
// unit's, the numbers beside each; and the supply record, which keeps the error itself, says it in the
// language of whoever reads it.
#include "stand/orv_exception.h"
#include "stand/standfault.h"
#include "stand/supplyrecord.h"

#include <QtTest>
#include <QTranslator>

class TestErrorLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void errorsAreSaidByWhoFailed_data();
    void errorsAreSaidByWhoFailed();
    void theSupplyRecordSaysItsErrorInTheReadersLanguage();

private:
    QTranslator russian;
};

void TestErrorLine::initTestCase()
{
    QVERIFY(russian.load(QStringLiteral(":/translations/main_ru")));
}

void TestErrorLine::cleanup()
{
    QCoreApplication::removeTranslator(&russian);
    supplyrecord::ResetForTest();
}

void TestErrorLine::errorsAreSaidByWhoFailed_data()
{
    QTest::addColumn<bool>("inRussian");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("byte0");
    QTest::addColumn<int>("byte1");
    QTest::addColumn<int>("answerLength"); // -1: a failed exchange
    QTest::addColumn<bool>("letterAnswer");
    QTest::addColumn<QString>("line");

    const QString supply = "Error status 1; address 3 (Power supply (M2)); error code 34, 1.";
    QTest::newRow("the supply's exchange")
        << false << 1 << 3 << 34 << 1 << -1 << false
        << "The stand failed, not the unit: its module Power supply (M2) (address 3) did not complete the exchange "
           "(status 1). " + supply;
    const QString unknown = "Error status 0; address 1 (Gateway CAN (M2)); error code 63, 0.";
    QTest::newRow("the gateway did not know the command")
        << false << 0 << 1 << 63 << 0 << 1 << false
        << "The stand failed, not the unit: its module Gateway CAN (M2) (address 1) did not know the command. " + unknown;
    const QString silent = "Error status 0; address 1 (Gateway CAN (M2)); error code 24, 84.";
    QTest::newRow("the unit did not answer through the gateway")
        << false << 0 << 1 << 24 << 84 << 2 << true
        << "The exchange with the unit through the module Gateway CAN (M2) (address 1) failed. " + silent;
    QTest::newRow("a 'T' in an answer over-counted")
        << false << 0 << 1 << 24 << 84 << 4 << false
        << "The stand failed, not the unit: its module Gateway CAN (M2) (address 1) gave no whole answer to the "
           "command. " + silent;
    QTest::newRow("the supply's exchange, ru")
        << true << 1 << 3 << 34 << 1 << -1 << false
        << QStringLiteral("Отказал стенд, а не блок: его модуль Блок питания (M2) (адрес 3) не завершил обмен (статус 1). "
                          "Ошибка: статус 1; адрес 3 (Блок питания (M2)); код ошибки 34, 1.");
    QTest::newRow("the unit did not answer through the gateway, ru")
        << true << 0 << 1 << 24 << 84 << 2 << true
        << QStringLiteral("Обмен с блоком через модуль Шлюз CAN (M2) (адрес 1) не удался. "
                          "Ошибка: статус 0; адрес 1 (Шлюз CAN (M2)); код ошибки 24, 84.");
}

void TestErrorLine::errorsAreSaidByWhoFailed()
{
    QFETCH(bool, inRussian);
    QFETCH(int, status);
    QFETCH(int, address);
    QFETCH(int, byte0);
    QFETCH(int, byte1);
    QFETCH(int, answerLength);
    QFETCH(bool, letterAnswer);
    QFETCH(QString, line);
    if (inRussian)
        QVERIFY(QCoreApplication::installTranslator(&russian));
    const uint8_t bytes[2] = {uint8_t(byte0), uint8_t(byte1)};
    const ORV_Exception error = answerLength < 0
                                    ? ORV_Exception(status, uint8_t(address), bytes)
                                    : ORV_Exception::IncompleteAnswer(uint8_t(address), bytes, answerLength, letterAnswer);
    QCOMPARE(standfault::ErrorLine(error), line);
}

void TestErrorLine::theSupplyRecordSaysItsErrorInTheReadersLanguage()
{
    uint8_t bytes[2] = {0x22, 1};
    supplyrecord::SwitchOffFailed(supplyrecord::Channel1, ORV_Exception(1, 3, bytes));
    // The record holds its own copy: the module's buffer is the next exchange's.
    bytes[0] = 0;
    const QString english = "The stand failed, not the unit: its module Power supply (M2) (address 3) did not complete "
                            "the exchange (status 1). Error status 1; address 3 (Power supply (M2)); error code 34, 1.";
    QCOMPARE(supplyrecord::Current().problem, english);
    QVERIFY(supplyrecord::Current().error != nullptr);
    QVERIFY(QCoreApplication::installTranslator(&russian));
    QCOMPARE(supplyrecord::Current().problem,
             QStringLiteral("Отказал стенд, а не блок: его модуль Блок питания (M2) (адрес 3) не завершил обмен "
                            "(статус 1). Ошибка: статус 1; адрес 3 (Блок питания (M2)); код ошибки 34, 1."));
    QCoreApplication::removeTranslator(&russian);
    // A writer's own words stay as written, and take the error's place.
    supplyrecord::SwitchOffFailed(supplyrecord::Channel1, QStringLiteral("no answer to command 34, 1."));
    QCOMPARE(supplyrecord::Current().problem, QStringLiteral("no answer to command 34, 1."));
    QVERIFY(supplyrecord::Current().error == nullptr);
    // Switched off: nothing left to say.
    supplyrecord::SwitchedOff(supplyrecord::Channel1);
    QCOMPARE(supplyrecord::Current().problem, QString());
}

QTEST_GUILESS_MAIN(TestErrorLine)
#include "tst_errorline.moc"
