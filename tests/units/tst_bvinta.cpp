// The BVINTA manual test window: key messages taken from the characters as they come, the keys they
// light, the speed sent with the test, and the receive buffer kept within its bound.
#include "tests/support/windowfixture.h"
#include "units/bvinta/dialogbvinta.h"
#include "units/common/keyboard.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Lit() walks this array and returns the names in its order, so the expected lists in the tests
// follow this order and not the order in which the messages arrive.
const char* const kKeys[] = {"label_P", "label_F1", "label_F2", "label_O", "label_D", "label_R", "label_TEST",
                             "label_1", "label_2", "label_3", "label_4", "label_5", "label_6", "label_7",
                             "label_8", "label_9", "label_H", "label_L", "label_0"};

} // namespace

// Each test feeds answers into a fresh window through the fixture and reads the result back from
// three places: the key labels via Lit(), the last message via Shown(), and the unread characters
// via ReceiveBuffer(). QObject has to stay the first base class, because moc requires it.
class TestDialogBVINTA : public QObject, protected WindowFixture<DialogBVINTA>
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so keys lit or
    // characters buffered by one row cannot reach the next.
    void init() { OpenWindow(0, 1029, 0); }
    void cleanup() { window.reset(); }

    void titleAndSupply();
    void speedTexts();
    void messages_data();
    void messages();
    void clearEmptiesEverything();
    void bufferStaysBounded();

private:
    // A key counts as lit when its style sheet equals KeyBoard::kSeenStyle character for
    // character, so a window that adds anything to that style would make the key read as unlit.
    QStringList Lit() const
    {
        QStringList lit;
        for (const char* name : kKeys) {
            if (Widget<QLabel>(name)->styleSheet() == QLatin1String(KeyBoard::kSeenStyle))
                lit << QString::fromLatin1(name);
        }
        return lit;
    }
    QString Shown() const { return Widget<QLabel>("label_text")->text(); }
};

void TestDialogBVINTA::titleAndSupply()
{
    QVERIFY(window->windowTitle().startsWith(QStringLiteral("Окно проверки BHOLT DORVIK-")));
    QVERIFY(window->windowTitle().endsWith(QStringLiteral("1(RS485 +10В)")));
    auto* supply = Widget<QSpinBox>("spinBox_voltage");
    // Equal minimum and maximum pin the supply at 10, the same voltage the title ends with.
    QCOMPARE(supply->minimum(), 10);
    QCOMPARE(supply->maximum(), 10);
    auto* speed = Widget<QComboBox>("comboBox_speed");
    QCOMPARE(speed->count(), 3);
    QCOMPARE(speed->currentText(), QStringLiteral("4800"));
}

void TestDialogBVINTA::speedTexts()
{
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    // Off: a new speed waits for the switch-on.
    Widget<QComboBox>("comboBox_speed")->setCurrentIndex(2);
    QVERIFY(sent.isEmpty());
    SetTest(true);
    // The speed picked while the test was off travels with the switch-on, as the second text. The
    // blanks at the ends are part of the comparison. The list stands in parentheses because the
    // macro would otherwise split it at the comma.
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM 0 ", "TEST SET_PARAM 1 19200 "}));
    sent.clear();
    Widget<QComboBox>("comboBox_speed")->setCurrentIndex(1);
    // With the test running, a new speed goes out at once and alone, without repeating the "0"
    // text.
    QCOMPARE(Texts(sent), QStringList{"TEST SET_PARAM 1 9600 "});
    sent.clear();
    SetTest(false);
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM ", "TEST STOP"}));
}

// A message is the marker >BVINTA and five more characters. The first two pick the key: 0 and 5
// light label_5, 1 and 3 light label_P, and 9 in first place acts like 1.
void TestDialogBVINTA::messages_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("lit");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("left"); // what stays in the buffer
    // Both keys stay lit, but the text shows just the later message. label_P is listed first
    // although its message came second, since kKeys puts it first.
    QTest::newRow("two messages in one text") << QStringList{">BVINTA01000>BVINTA13000"}
                                              << QStringList{"label_P", "label_1"} << ">BVINTA13000" << "";
    // The first text brings three of the five characters, so the message completes when "23"
    // arrives.
    QTest::newRow("split over two texts") << QStringList{">BVINTA051", "23"} << QStringList{"label_5"} << ">BVINTA05123"
                                          << "";
    QTest::newRow("stray characters before") << QStringList{"xy>BVINTA05abc"} << QStringList{"label_5"}
                                             << ">BVINTA05abc" << "";
    QTest::newRow("0 0") << QStringList{">BVINTA00000"} << QStringList{"label_0"} << ">BVINTA00000" << "";
    QTest::newRow("1 0") << QStringList{">BVINTA10000"} << QStringList{"label_O"} << ">BVINTA10000" << "";
    QTest::newRow("9 3") << QStringList{">BVINTA93000"} << QStringList{"label_P"} << ">BVINTA93000" << "";
    QTest::newRow("1 9 lights nothing") << QStringList{">BVINTA19000"} << QStringList{} << ">BVINTA19000" << "";
    QTest::newRow("a letter reads 0") << QStringList{">BVINTAx5000"} << QStringList{"label_5"} << ">BVINTAx5000" << "";
    QTest::newRow("no marker") << QStringList{"12345"} << QStringList{} << "" << "12345";
    // Two of the five characters are there, so nothing lights and the buffer keeps even the stray
    // "ab" before the marker.
    QTest::newRow("incomplete waits") << QStringList{"ab>BVINTA01"} << QStringList{} << "" << "ab>BVINTA01";
    QTest::newRow("▲ ▼") << QStringList{">BVINTA15000>BVINTA16000"} << QStringList{"label_H", "label_L"}
                         << ">BVINTA16000" << "";
}

void TestDialogBVINTA::messages()
{
    QFETCH(QStringList, values);
    QFETCH(QStringList, lit);
    QFETCH(QString, shown);
    QFETCH(QString, left);
    // The texts go in one by one to the same window, so what one leaves in the buffer is there for
    // the next.
    for (const QString& text : values)
        Answer("TEST VALUES " + text);
    QCOMPARE(Lit(), lit);
    QCOMPARE(Shown(), shown);
    QCOMPARE(window->ReceiveBuffer(), left);
}

void TestDialogBVINTA::clearEmptiesEverything()
{
    // One complete message and three characters after it give the clear button a lit key, a shown
    // text and a remainder to empty.
    Answer(QStringLiteral("TEST VALUES >BVINTA01000abc"));
    Widget<QPushButton>("pushButton_clear")->click();
    QVERIFY(Lit().isEmpty());
    QVERIFY(Shown().isEmpty());
    QVERIFY(window->ReceiveBuffer().isEmpty());
    Answer(QStringLiteral("TEST VALUES >BVINTA02000"));
    QCOMPARE(Lit(), QStringList{"label_2"});
}

void TestDialogBVINTA::bufferStaysBounded()
{
    // A line that never brings a marker.
    for (int i = 0; i < 200; ++i)
        Answer(QStringLiteral("TEST VALUES ") + QString(64, QLatin1Char('z')));
    // 200 texts of 64 characters bring 12800 characters without a marker, so the window has to
    // drop some of them itself.
    QVERIFY(window->ReceiveBuffer().size() <= DialogBVINTA::kReceiveLimit);
    // A marker split at the end of a long text still completes.
    Answer(QStringLiteral("TEST VALUES ") + QString(300, QLatin1Char('z')) + QStringLiteral(">BVI"));
    QVERIFY(window->ReceiveBuffer().size() <= DialogBVINTA::kReceiveLimit);
    // This completes >BVINTA07000 only if trimming kept the end of the buffer, ">BVI", and dropped
    // older characters from the front.
    Answer(QStringLiteral("TEST VALUES NTA07000"));
    QCOMPARE(Lit(), QStringList{"label_7"});
    // An incomplete message behind a long tail is kept whole.
    Answer(QStringLiteral("TEST VALUES ") + QString(300, QLatin1Char('z')) + QStringLiteral(">BVINTA0"));
    QCOMPARE(window->ReceiveBuffer(), QStringLiteral(">BVINTA0"));
    Answer(QStringLiteral("TEST VALUES 8000"));
    // label_7 is still lit from the earlier message, because the whole function works on one
    // window.
    QCOMPARE(Lit(), (QStringList{"label_7", "label_8"}));
}

QTEST_MAIN(TestDialogBVINTA)
#include "tst_bvinta.moc"
