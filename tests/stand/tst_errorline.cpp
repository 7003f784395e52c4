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
    void theModuleWordIsSaidOnce_data();
    void theModuleWordIsSaidOnce();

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

// Every sentence that names a module, for every module's name in both languages: the word "module" is
// said once, whether the sentence or the name says it (the Russian name of M1 begins with it).
void TestErrorLine::theModuleWordIsSaidOnce_data()
{
    QTest::addColumn<bool>("inRussian");
    QTest::addColumn<int>("address");
    for (bool inRussian : {false, true}) {
        for (int address = 1; address <= 7; ++address)
            QTest::addRow("%s, address %d", inRussian ? "ru" : "en", address) << inRussian << address;
    }
}

void TestErrorLine::theModuleWordIsSaidOnce()
{
    QFETCH(bool, inRussian);
    QFETCH(int, address);
    if (inRussian)
        QVERIFY(QCoreApplication::installTranslator(&russian));
    const QString word = inRussian ? QStringLiteral("модуль") : QStringLiteral("module");
    const uint8_t exchange[2] = {0x22, 1};
    const uint8_t letter[2] = {0x18, 'T'};
    const uint8_t unknownRefusal[2] = {0x05, 9};
    const uint8_t refusal[2] = {0x06, 3};
    const ORV_Exception standFailed(1, uint8_t(address), exchange);
    const ORV_Exception unitFailed = ORV_Exception::IncompleteAnswer(uint8_t(address), letter, 2, true);
    QStringList sentences;
    for (const ORV_Exception& error : {standFailed, unitFailed}) {
        sentences << standfault::ErrorLine(error);
        for (auto step : {standfault::RunStep::BeforeTests, standfault::RunStep::SwitchOff, standfault::RunStep::CleanUp})
            sentences << standfault::RunStandErrorLine(error, step);
    }
    // The numbered refusals, known and not, under this module's name.
    for (const uint8_t* bytes : {unknownRefusal, refusal}) {
        ORV_Exception numbered = ORV_Exception::IncompleteAnswer(uint8_t(address), bytes, 2, true);
        numbered.moduleName = standFailed.moduleName;
        sentences << standfault::RefusalSentence(numbered);
    }
    for (const QString& sentence : sentences) {
        // The description after the sentence names the module once more, by its name alone.
        const QString said = sentence.left(sentence.indexOf(inRussian ? QStringLiteral(" Ошибка: ") : QStringLiteral(" Error status")));
        QVERIFY2(said.contains(standFailed.moduleName), qPrintable(sentence));
        QVERIFY2(said.count(word, Qt::CaseInsensitive) == 1, qPrintable(sentence));
    }
    if (inRussian && address == 4)
        QCOMPARE(sentences.first(), QStringLiteral("Отказал стенд, а не блок: Модуль ARM Cortex (M1) (адрес 4) не завершил обмен "
                                                   "(статус 1). Ошибка: статус 1; адрес 4 (Модуль ARM Cortex (M1)); код ошибки 34, 1."));
}

QTEST_GUILESS_MAIN(TestErrorLine)
#include "tst_errorline.moc"
