// The main window's words for an error answer of its stand thread, row by row: a stand error's numbers
// in the one sentence of who failed (the stand's module, or the unit's exchange through the gateway),
// in the window's language; words of the thread's own, and numbers that are no stand error's, as they
// came.
#include "tests/app/appsupport.h"

#include "app/standerrortext.h"
#include "stand/orv_exception.h"

#include <memory>

class TestStandErrorText : public QObject
{
    Q_OBJECT

private slots:
    void errorAnswersAreSaidByWhoFailed_data();
    void errorAnswersAreSaidByWhoFailed();
};

void TestStandErrorText::errorAnswersAreSaidByWhoFailed_data()
{
    QTest::addColumn<bool>("russian");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("standFailure");

    const QString supply = "Error status 1; address 3 (Power supply (M2)); error code 34, 1.";
    QTest::newRow("the supply's exchange") << false << supply
                                           << "The stand failed, not the unit: its module Power supply (M2) (address 3) "
                                              "did not complete the exchange (status 1). " + supply
                                           << true;
    const QString unknown = "Error status 0; address 1 (Gateway CAN (M2)); error code 63, 0.";
    QTest::newRow("the gateway did not know the command")
        << false << unknown
        << "The stand failed, not the unit: its module Gateway CAN (M2) (address 1) did not know the command. " + unknown
        << true;
    // The gateway's error letter 'T': the unit on its bus did not answer.
    const QString unitSilent = "Error status 0; address 1 (Gateway CAN (M2)); error code 24, 84.";
    QTest::newRow("the unit did not answer through the gateway")
        << false << unitSilent
        << "The exchange with the unit through the module Gateway CAN (M2) (address 1) failed. " + unitSilent << false;
    const QString russianSupply = QStringLiteral("Ошибка: статус 1; адрес 3 (Блок питания (M2)); код ошибки 34, 1.");
    QTest::newRow("the supply's exchange, ru")
        << true << russianSupply
        << QStringLiteral("Отказал стенд, а не блок: его модуль Блок питания (M2) (адрес 3) не завершил обмен (статус 1). ")
               + russianSupply
        << true;
    // Words the thread put before the numbers say who failed already; the thread's refusal has none.
    const QString said = "The stand failed, not the unit: its module Power supply (M2) (address 3) did not complete the "
                         "exchange (status 1). " + supply;
    QTest::newRow("the sentence already said") << false << said << said << true;
    QTest::newRow("a refused command") << false << "NodeID 298 is no CAN node id (1 to 127): no unit is addressed."
                                       << "NodeID 298 is no CAN node id (1 to 127): no unit is addressed." << false;
    // Numbers no stand error has: no module is named for them.
    for (const char* numbers : {"Error status 1; address 259 (Power supply (M2)); error code 34, 1.",
                                "Error status 1; address 3 (Power supply (M2)); error code 290, 1.",
                                "Error status 1; address 3 (Power supply (M2)); error code 34, 256.",
                                "Error status 1; address 3 (Power supply (M2)); error code 34."})
        QTest::newRow(numbers) << false << numbers << numbers << false;
}

void TestStandErrorText::errorAnswersAreSaidByWhoFailed()
{
    QFETCH(bool, russian);
    QFETCH(QString, answer);
    QFETCH(QString, line);
    QFETCH(bool, standFailure);
    std::unique_ptr<apptest::RussianCatalogues> language;
    if (russian)
        language = std::make_unique<apptest::RussianCatalogues>();
    QCOMPARE(standerrortext::Line(answer), line);
    QCOMPARE(standerrortext::IsStandFailure(answer), standFailure);
}

ORV_APP_TEST_MAIN(TestStandErrorText, "en_US.UTF-8")

#include "tst_standerrortext.moc"
