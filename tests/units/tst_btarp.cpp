// The BTARP manual test window: titles and supply range by model, the key fields a key mask lights,
// and the board cleared only by its button.
#include "tests/support/windowfixture.h"
#include "units/btarp/dialogbtarp.h"
#include "units/common/keyboard.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

// The order is the bit order of the key mask: label_P is bit 0, label_grid bit 18. Lit() and its
// expected strings depend on it, so a key moved here changes the meaning of each string.
const char* const kKeys[] = {"label_P", "label_F", "label_M", "label_UP", "label_LEFT", "label_RIGHT", "label_DOWN",
                             "label_1", "label_2", "label_3", "label_4", "label_5", "label_6", "label_7",
                             "label_8", "label_9", "label_0", "label_star", "label_grid"};

} // namespace

class TestDialogBTARP : public QObject, protected WindowFixture<DialogBTARP>
{
    Q_OBJECT

private slots:
    // There is no init() here, because the model differs between tests; each test opens its own
    // window and this closes it.
    void cleanup() { window.reset(); }

    void byModel_data();
    void byModel();
    void emptyParameterTexts();
    void keysLit_data();
    void keysLit();
    void onlyTheButtonClears();

private:
    // "1" for each green key field, in bit order.
    QString Lit() const
    {
        QString lit;
        for (const char* name : kKeys)
            lit += Widget<QLabel>(name)->styleSheet() == QLatin1String(KeyBoard::kSeenStyle) ? '1' : '0';
        return lit;
    }
};

void TestDialogBTARP::byModel_data()
{
    QTest::addColumn<uint>("model");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("block");
    QTest::addColumn<QList<int>>("range"); // minimum, maximum, value
    QTest::newRow("41") << 41u << "Окно проверки TARP-4 (PS/2 +5В) # 123" << "TARP-4 (PS/2 +5В)" << QList<int>{5, 5, 5};
    QTest::newRow("71") << 71u << "Окно проверки TARP-7 (PS/2 +5В) # 123" << "TARP-7 (PS/2 +5В)" << QList<int>{5, 5, 5};
    // Only this model has a range to move in: the button takes the supply from 18 to 20, while the
    // other two are fixed at 5.
    QTest::newRow("2") << 2u << "Окно проверки TARP-2 # 123" << "TARP-2" << QList<int>{10, 20, 18};
}

void TestDialogBTARP::byModel()
{
    QFETCH(uint, model);
    QFETCH(QString, title);
    QFETCH(QString, block);
    QFETCH(QList<int>, range);
    OpenWindow(model, 123, 0);
    QCOMPARE(window->windowTitle(), title);
    QCOMPARE(Widget<QGroupBox>("groupBox_block")->title(), block);
    auto* supply = Widget<QSpinBox>("spinBox_voltage");
    QCOMPARE((QList<int>{supply->minimum(), supply->maximum(), supply->value()}), range);
    Widget<QPushButton>("button_max_voltage")->click();
    QCOMPARE(supply->value(), range[1]);
}

void TestDialogBTARP::emptyParameterTexts()
{
    OpenWindow(2, 123, 0);
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    SetTest(true);
    // This unit takes no parameters, but the command still goes out with an empty text, once on
    // switching on and once more before the stop.
    QCOMPARE(Texts(sent), QStringList{"TEST SET_PARAM "});
    sent.clear();
    SetTest(false);
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM ", "TEST STOP"}));
}

void TestDialogBTARP::keysLit_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("lit");
    // 5 is 1 + 4, bits 0 and 2, so label_P and label_M light up.
    QTest::newRow("mask 5") << QStringList{"5 "} << "1010000000000000000";
    QTest::newRow("a later 0 keeps them") << QStringList{"5 ", "0 "} << "1010000000000000000";
    // Keys stay lit from one answer to the next: bit 0 from the first, bit 18 (262144) from the
    // second.
    QTest::newRow("masks add up") << QStringList{"1 ", "262144 "} << "1000000000000000001";
    QTest::newRow("all 19 bits") << QStringList{"524287 "} << "1111111111111111111";
    // 524288 is bit 19, one past the last of the 19 keys, and must light nothing.
    QTest::newRow("bit 19 alone has no key") << QStringList{"524288 "} << "0000000000000000000";
    // A field counts only with a blank after it, so this 8 is not read and bit 3 stays dark.
    QTest::newRow("no trailing blank") << QStringList{"8"} << "0000000000000000000";
    QTest::newRow("not a number") << QStringList{"x5 "} << "0000000000000000000";
    QTest::newRow("only the first field") << QStringList{"2 4 "} << "0100000000000000000";
}

void TestDialogBTARP::keysLit()
{
    QFETCH(QStringList, values);
    QFETCH(QString, lit);
    OpenWindow(41, 123, 0);
    for (const QString& text : values)
        Answer("TEST VALUES " + text);
    QCOMPARE(Lit(), lit);
}

void TestDialogBTARP::onlyTheButtonClears()
{
    OpenWindow(41, 123, 0);
    Answer(QStringLiteral("TEST VALUES 5 "));
    // A whole test cycle lies between the answer and the check, to show that neither switching on
    // nor switching off wipes the board.
    SetTest(true);
    SetTest(false);
    QCOMPARE(Lit(), QStringLiteral("1010000000000000000"));
    Widget<QPushButton>("pushButton_clear")->click();
    QCOMPARE(Lit(), QStringLiteral("0000000000000000000"));
    // Lit() has only shown that no field is in the seen style; this checks that the button gave
    // each one the clear style.
    for (const char* name : kKeys)
        QCOMPARE(Widget<QLabel>(name)->styleSheet(), QString::fromLatin1(KeyBoard::kClearStyle));
}

QTEST_MAIN(TestDialogBTARP)
#include "tst_btarp.moc"
