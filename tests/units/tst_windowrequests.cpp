// A manual window shows only what its unit answered to the request it asked: a request that failed, the
// stand failing in it (its error alone comes) or the unit (its error comes before what the handler made
// of the silence), clears what the earlier answers of its kind showed. Requests of other kinds keep
// theirs. A values or timer answer the unit's failure cut short shows only what it holds. BRUSK's
// interface lamp after its test was repeated with M1 silent: not passed any more.
#include "framework/qledindicator.h"
#include "framework/unitregistry.h"
#include "framework/valuesfields.h"
#include "operations/standprotocol.h"
#include "stand/orv_exception.h"
#include "stand/standfault.h"
#include "tests/support/standsim.h"
#include "tests/support/windowfixture.h"
#include "units/brusk/dialogbrusk.h"
#include "units/unitpackages.h"

#include <QtTest>

#include <memory>

namespace protocol = standprotocol;
using protocol::ErrorSource;

Q_DECLARE_METATYPE(protocol::ErrorSource)

namespace {

constexpr int kFailedExchange = 9;
constexpr int kUntilCleared = -1;

// The read-outs of "name=text" items, each expected empty.
QStringList Emptied(const QStringList& shown)
{
    QStringList empty;
    for (const QString& item : shown)
        empty << item.section(QLatin1Char('='), 0, 0) + QLatin1Char('=');
    return empty;
}

// The worker's answer for a request the stand failed in: M1 did not complete its exchange.
QString StandFailed()
{
    const uint8_t bytes[2] = {0x05, 0};
    return protocol::StandErrorAnswer(ORV_Exception(kFailedExchange, 4, bytes), ErrorSource::Request);
}

// The worker's answer for the unit's silence in a routine: the gateway's whole letter answer.
QString UnitSilent(ErrorSource source = ErrorSource::Request)
{
    const uint8_t bytes[2] = {0x18, 'T'};
    return protocol::StandErrorAnswer(ORV_Exception::IncompleteAnswer(1, bytes, 2, true), source);
}

} // namespace

class TestWindowRequests : public QObject, public WindowFixture<StandartInfoDialog>
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterUnitPackages(); }
    void init() { QVERIFY(testsupport::OpenStand()); }
    void cleanup()
    {
        if (window != nullptr)
            window->StandWorker()->suspended = false;
        window.reset();
        StandSim_ClearFaults();
    }
    void aFailedRequestClearsItsFields_data();
    void aFailedRequestClearsItsFields();
    void aFailedRequestKeepsOtherKinds();
    void aCutAnswerShowsOnlyWhatItHolds_data();
    void aCutAnswerShowsOnlyWhatItHolds();
    void aTestRepeatedWithTheStandSilentShowsNoPass();
    void aTextSetAsItStoodIsLearnt();

private:
    // The window of a unit of the built-in bench, its worker held between passes: what the window
    // sends waits, and the answers it shows are the test's alone.
    bool OpenHeld(const QString& unit, uint model, uint serial, uint nodeId);
};

bool TestWindowRequests::OpenHeld(const QString& unit, uint model, uint serial, uint nodeId)
{
    window.reset(CreateUnitDialog(unit, model, serial, nodeId, nullptr));
    if (window == nullptr)
        return false;
    ORVThread* worker = window->StandWorker();
    if (!QTest::qWaitFor([worker] { return worker->PassesEnded() > 0 && !worker->CommandsWaiting(); }, 30000))
        return false;
    worker->parked = false;
    worker->suspended = true;
    return QTest::qWaitFor([worker] { return worker->parked.load(); }, 30000);
}

void TestWindowRequests::aFailedRequestClearsItsFields_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<uint>("model");
    QTest::addColumn<uint>("serial");
    QTest::addColumn<uint>("nodeId");
    QTest::addColumn<QStringList>("before");  // answers that set the window up for the request
    QTest::addColumn<QString>("answer");      // the request answer that passed
    QTest::addColumn<QStringList>("shown");   // what it shows, "name=text"
    QTest::addColumn<QStringList>("failure"); // the answers of the request repeated and failed

    const QString display = QStringLiteral("ABCDEFGHIJKLMNOPQRST").repeated(8);
    struct Family {
        const char* unit;
        uint model;
        uint serial;
        uint nodeId;
        QStringList before;
        QString answer;
        QStringList shown;
        // What the handler answers for the unit's silence before the unit's error follows.
        QString silentAnswer;
        // What sets the row apart from another of the same request.
        const char* note = "";
    };
    const Family families[] = {
        {"TIVEN1", 1, 1025, 25, {}, "4 10 12 ", {"lineEdit_count_dps0=10", "lineEdit_count_dps1=12"}, "4 "},
        {"BKORD1", 1, 1014, 34, {}, "3 " + display, {"label_bkimo_1=ABCDEFGHIJKLMNOPQRST", "label_bkimo_8=ABCDEFGHIJKLMNOPQRST"}, "3 "},
        {"BKORD1", 1, 1014, 34, {}, "0 can", {"textBrowserCAN=can"}, "0 "},
        {"BKIMO2", 2, 1009, 19, {}, "2 OK 105 ", {"label_kb_info=OK"}, "2 "},
        {"BGARN1", 1, 1001, 11, {protocol::ValuesAnswer("X3 0 ")}, "17", {"lineEdit_count_X3_group_1=17"}, ""},
        {"SELTA1", 1, 1017, 39, {}, "17 ", {"lineEdit_count_dps=17 "}, ""},
        {"BNESTO1", 1, 1020, 42, {}, "17", {"lineEdit_count_uss=17"}, ""},
        // Readings equal to the form's starting text: read all the same, so cleared all the same.
        {"TIVEN1", 1, 1025, 25, {}, "4 0 0 ", {"lineEdit_count_dps0=0", "lineEdit_count_dps1=0"}, "4 ", " as the form starts"},
        {"BGARN1", 1, 1001, 11, {protocol::ValuesAnswer("X3 0 ")}, "0", {"lineEdit_count_X3_group_1=0"}, "", " as the form starts"},
    };
    for (const Family& family : families) {
        const QString kind = family.answer.section(QLatin1Char(' '), 0, 0);
        QTest::addRow("%s %s%s, the stand failed", family.unit, qPrintable(kind), family.note)
            << family.unit << family.model << family.serial << family.nodeId << family.before
            << protocol::RequestAnswer(family.answer) << family.shown << QStringList{StandFailed()};
        QTest::addRow("%s %s%s, the unit silent", family.unit, qPrintable(kind), family.note)
            << family.unit << family.model << family.serial << family.nodeId << family.before
            << protocol::RequestAnswer(family.answer) << family.shown
            << QStringList{UnitSilent(), protocol::RequestAnswer(family.silentAnswer)};
    }
}

void TestWindowRequests::aFailedRequestClearsItsFields()
{
    QFETCH(QString, unit);
    QFETCH(uint, model);
    QFETCH(uint, serial);
    QFETCH(uint, nodeId);
    QFETCH(QStringList, before);
    QFETCH(QString, answer);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, failure);
    QVERIFY(OpenHeld(unit, model, serial, nodeId));
    for (const QString& text : before)
        Answer(text);

    // Answered twice, as a technician repeats a request: what it shows stands.
    for (int asked = 0; asked < 2; ++asked) {
        Answer(answer);
        const QString wrong = WrongReadOut(shown);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
    for (const QString& text : failure)
        Answer(text);
    const QString wrong = WrongReadOut(Emptied(shown));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    // The error is said, in the stand's sentence for the stand's failure.
    const QString status = ReadOut(window.get(), QStringLiteral("ErrLabel"));
    const protocol::Answer error = protocol::ReadAnswer(failure.first());
    QVERIFY2(status.contains(protocol::ErrorLine(error)), qPrintable(status));

    // The request answers again: so does what it shows.
    Answer(answer);
    const QString shownAgain = WrongReadOut(shown);
    QVERIFY2(shownAgain.isEmpty(), qPrintable(shownAgain));
}

// BKORD asks for each interface's traffic in a request of its own at each values poll: the one that
// failed clears its own traffic, the others' stands.
void TestWindowRequests::aFailedRequestKeepsOtherKinds()
{
    QVERIFY(OpenHeld(QStringLiteral("BKORD1"), 1, 1014, 34));
    QVERIFY(SetWidget(window.get(), QStringLiteral("radio_turn_on=1")));
    // The values poll: the window asks for the CAN, RS-232 and RS-485 traffic, in that order.
    Answer(protocol::ValuesAnswer(QStringLiteral("5 TRUE TRUE TRUE ")));
    Answer(protocol::RequestAnswer(QStringLiteral("0 can")));
    Answer(protocol::RequestAnswer(QStringLiteral("1 rs232")));
    Answer(protocol::RequestAnswer(QStringLiteral("2 rs485")));
    const QStringList all{"textBrowserCAN=can", "textBrowser232=rs232", "textBrowser485=rs485"};
    QString wrong = WrongReadOut(all);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));

    // The next poll: the CAN request answers anew, the RS-232 one fails in the stand, the unit is silent
    // to the RS-485 one.
    Answer(protocol::ValuesAnswer(QStringLiteral("5 TRUE TRUE TRUE ")));
    Answer(protocol::RequestAnswer(QStringLiteral("0 can again")));
    Answer(StandFailed());
    Answer(UnitSilent());
    Answer(protocol::RequestAnswer(QStringLiteral("2 ")));
    wrong = WrongReadOut({"textBrowserCAN=can again", "textBrowser232=", "textBrowser485="});
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

// A values or timer answer that the unit's failure cut short (its error comes first): the fields after
// the cut are not the last poll's any more.
void TestWindowRequests::aCutAnswerShowsOnlyWhatItHolds_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<uint>("model");
    QTest::addColumn<uint>("serial");
    QTest::addColumn<uint>("nodeId");
    QTest::addColumn<ErrorSource>("source");
    QTest::addColumn<QString>("whole");   // the answer of a poll the unit answered
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("cut");     // the answer of one it fell silent in
    QTest::addColumn<QStringList>("left"); // what then shows

    // BWERN's values end at its WEXEL status read: its clock is not read.
    QTest::newRow("BWERN values") << "BWERN5" << 5u << 1007u << 17u << ErrorSource::Values
                                  << protocol::ValuesAnswer("9.0 OK 12:30:00 01.02.26  ")
                                  << QStringList{"lineEdit_WEXEL_9V=9.0", "label_result_test_WEXEL=OK", "lineEdit_info=12:30:00  01.02.26"}
                                  << protocol::ValuesAnswer("9.0 ")
                                  << QStringList{"lineEdit_WEXEL_9V=9.0", "label_result_test_WEXEL=", "lineEdit_info="};
    // Readings equal to the form's starting texts (a field's "0.0", a label's "FALSE"), then nothing read.
    QTest::newRow("BWERN values as the form starts")
        << "BWERN5" << 5u << 1007u << 17u << ErrorSource::Values << protocol::ValuesAnswer("0.0 FALSE 12:30:00 01.02.26  ")
        << QStringList{"lineEdit_WEXEL_9V=0.0", "label_result_test_WEXEL=FALSE", "lineEdit_info=12:30:00  01.02.26"}
        << protocol::ValuesAnswer(QString())
        << QStringList{"lineEdit_WEXEL_9V=", "label_result_test_WEXEL=", "lineEdit_info="};
    // BKORD's timer: no display read.
    const QString display = QStringLiteral("ABCDEFGHIJKLMNOPQRST").repeated(8);
    QTest::newRow("BKORD timer") << "BKORD1" << 1u << 1014u << 34u << ErrorSource::Timer
                                 << protocol::TimerAnswer("3 " + display) << QStringList{"label_bkimo_1=ABCDEFGHIJKLMNOPQRST"}
                                 << protocol::TimerAnswer(QString()) << QStringList{"label_bkimo_1="};
}

void TestWindowRequests::aCutAnswerShowsOnlyWhatItHolds()
{
    QFETCH(QString, unit);
    QFETCH(uint, model);
    QFETCH(uint, serial);
    QFETCH(uint, nodeId);
    QFETCH(ErrorSource, source);
    QFETCH(QString, whole);
    QFETCH(QStringList, shown);
    QFETCH(QString, cut);
    QFETCH(QStringList, left);
    QVERIFY(OpenHeld(unit, model, serial, nodeId));
    Answer(whole);
    QString wrong = WrongReadOut(shown);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    Answer(UnitSilent(source));
    Answer(cut);
    wrong = WrongReadOut(left);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    // The next whole answer shows whole again.
    Answer(whole);
    wrong = WrongReadOut(shown);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

// The technician's steps on the simulated stand: BRUSK's CAN2 test passes and its lamp lights; the test
// repeated with M1 silent says the stand's failure, and the values after it no longer light the lamp.
void TestWindowRequests::aTestRepeatedWithTheStandSilentShowsNoPass()
{
    window.reset(new DialogBRUSK(2, 1008, 18, QStringLiteral("BRUSK2")));
    window->show();
    auto* lamp = window->findChild<QLedIndicator*>(QStringLiteral("CAN2State"));
    auto* test = window->findChild<QAbstractButton*>(QStringLiteral("pushButton_test_CAN2"));
    QVERIFY(lamp != nullptr && test != nullptr);
    QVERIFY(SetWidget(window.get(), QStringLiteral("radio_turn_on=1")));
    QVERIFY(SetWidget(window.get(), QStringLiteral("radio_turn_on_test=1")));
    test->click();
    QTRY_COMPARE_WITH_TIMEOUT(lamp->getCurrentMode(), int(DialogBRUSK::Answered), 30000);

    StandSim_InjectFault(4, -1, StandSimFaultSilence, 0, kUntilCleared);
    test->click();
    const QString standFailed = QStringLiteral("The stand failed, not the unit");
    QTRY_VERIFY_WITH_TIMEOUT(ReadOut(window.get(), QStringLiteral("ErrLabel")).contains(standFailed), 30000);
    StandSim_ClearFaults();
    // The values polls after the failed test: the unit's serial number again, the CAN2 lamp not lit.
    QTRY_COMPARE_WITH_TIMEOUT(ReadOut(window.get(), QStringLiteral("lineEditSerial")), QStringLiteral("1008"), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(lamp->getCurrentMode(), int(DialogBRUSK::Failed), 30000);
}

// Every kind of text widget a routine sets to the text it already shows is learnt, and cleared when the
// stand fails; what it leaves alone shows what it did before, and a field it reads (BKIMOW's values
// read the supply's current) reads as it stood.
void TestWindowRequests::aTextSetAsItStoodIsLearnt()
{
    QWidget root;
    auto* line = new QLineEdit(QStringLiteral("0"), &root);
    auto* label = new QLabel(QStringLiteral("FALSE"), &root);
    auto* plain = new QPlainTextEdit(QStringLiteral("log"), &root);
    auto* rich = new QTextEdit(&root);
    rich->setPlainText(QStringLiteral("text"));
    auto* other = new QLineEdit(QStringLiteral("1.50"), &root);
    auto* caption = new QLabel(QStringLiteral("Current"), &root);
    // Learnt before: its text on the way is the routine's own.
    auto* learnt = new QLabel(QStringLiteral("OK"), &root);
    ShownReadings shown;
    shown.Show(&root, [&] { learnt->setText(QStringLiteral("1")); });
    for (QWidget* widget : std::initializer_list<QWidget*>{line, plain, rich, other})
        widget->setProperty("readOnly", true);
    other->setModified(true);

    QString readOnTheWay;
    shown.Show(&root, [&] {
        readOnTheWay = other->text() + QLatin1Char('|') + learnt->text();
        line->setText(QStringLiteral("0"));
        label->setText(QStringLiteral("FALSE"));
        plain->setPlainText(QStringLiteral("log"));
        rich->setPlainText(QStringLiteral("text"));
    });
    QCOMPARE(readOnTheWay, QStringLiteral("1.50|1"));
    QCOMPARE(shown.Count(), 5);
    QCOMPARE(other->isModified(), true);

    shown.MarkNotCurrent();
    const QStringList texts{line->text(), label->text(), plain->toPlainText(), rich->toPlainText(), learnt->text(),
                            other->text(), caption->text()};
    QCOMPARE(texts, (QStringList{QString(), QString(), QString(), QString(), QString(), QStringLiteral("1.50"),
                                 QStringLiteral("Current")}));
}

QTEST_MAIN(TestWindowRequests)
#include "tst_windowrequests.moc"
