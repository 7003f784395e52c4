// The RONK manual test window: the four sensor variants, the supply range, and a values text spread
// over the four fields.
#include "tests/support/windowfixture.h"
#include "units/ronk/dialogronk.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Opens the dialog through the fixture with a model number, drives it by clicks, test switches and
// answer texts, and compares what its widgets then hold with literal expectations. Widgets are
// looked up by object name, so renaming one in the dialog breaks these tests. The data functions
// feed the variant and text-splitting rows, and the four value fields are read back in one place
// for both tests that check them.
class TestDialogRONK : public QObject, protected WindowFixture<DialogRONK>
{
    Q_OBJECT

private slots:
    // Qt Test runs this after every data row as well as every plain test, so no row sees texts or
    // supply values left by the one before.
    void cleanup() { window.reset(); }

    void variants_data();
    void variants();
    void supplyRangeAndTexts();
    void fields_data();
    void fields();

private:
    // The order is that of the words in a values text, verdict first, so the result compares
    // directly with an expected list.
    QStringList Shown() const
    {
        QStringList shown;
        for (const char* name : {"lineEdit_test", "lineEdit_level", "lineEdit_density", "lineEdit_temp"})
            shown << Widget<QLineEdit>(name)->text();
        return shown;
    }
};

void TestDialogRONK::variants_data()
{
    QTest::addColumn<uint>("model");
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QStringList>("labels"); // rows 1 to 3; empty: hidden
    const QStringList fuel = {"Уровень", "Плотность", "Температура"};
    QTest::newRow("1") << 1u << "RONKT" << fuel;
    QTest::newRow("2") << 2u << "RONKU" << fuel;
    QTest::newRow("3") << 3u << "LLS" << QStringList{"Уровень", "Частота", "Температура"};
    QTest::newRow("4") << 4u << "Датчик давления" << QStringList{"Давление(код)", "Температура", ""};
    // Model numbers outside 1 to 4 fall back to the first variant: 0 and 22 both give RONKT with
    // the fuel labels.
    QTest::newRow("0") << 0u << "RONKT" << fuel;
    QTest::newRow("22") << 22u << "RONKT" << fuel;
}

void TestDialogRONK::variants()
{
    QFETCH(uint, model);
    QFETCH(QString, variant);
    QFETCH(QStringList, labels);
    OpenWindow(model, 1031, 0);
    QCOMPARE(window->windowTitle(), "Окно проверки " + variant);
    QCOMPARE(Widget<QGroupBox>("groupBox_block")->title(), variant);
    const char* const names[] = {"label_2", "label_3", "label_4"};
    for (int row = 0; row < 3; ++row) {
        auto* label = Widget<QLabel>(names[row]);
        // isHidden() reports the widget's own hide state, whether or not its parents are on
        // screen.
        QCOMPARE(label->isHidden(), labels[row].isEmpty());
        if (!labels[row].isEmpty())
            QCOMPARE(label->text(), labels[row]);
    }
    QCOMPARE(Widget<QLineEdit>("lineEdit_temp")->isHidden(), model == 4);
}

void TestDialogRONK::supplyRangeAndTexts()
{
    OpenWindow(2, 1031, 0);
    auto* supply = Widget<QSpinBox>("spinBox_voltage");
    QCOMPARE((QList<int>{supply->minimum(), supply->maximum(), supply->value()}), (QList<int>{7, 11, 9}));
    const QList<QPair<const char*, int>> buttons = {{"button_limit", 11}, {"button_min_voltage", 7},
                                                    {"button_normal_voltage", 9}, {"button_max_voltage", 11}};
    // The order makes each click change the value: from 9 to 11, 7, 9 and 11, so a dead button
    // cannot pass on a leftover value.
    for (const auto& button : buttons) {
        Widget<QPushButton>(button.first)->click();
        QCOMPARE(supply->value(), button.second);
    }
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    SetTest(true);
    QCOMPARE(Texts(sent), QStringList{"TEST SET_PARAM "});
    Answer(QStringLiteral("TEST VALUES OK 1 2 3 "));
    // Drops the start command, so the next comparison holds only what switching off sends: the
    // parameters again, then the stop.
    sent.clear();
    SetTest(false);
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM ", "TEST STOP"}));
    // The last values stay on screen.
    QCOMPARE(Shown(), (QStringList{"OK", "1", "2", "3"}));
}

void TestDialogRONK::fields_data()
{
    QTest::addColumn<QString>("values");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("four fields") << "OK 1234 567 -5 " << QStringList{"OK", "1234", "567", "-5"};
    // A field counts only once a blank ends it: the unended -5 is dropped and its place shows 0.
    QTest::newRow("no last blank") << "OK 1234 567 -5" << QStringList{"OK", "1234", "567", "0"};
    QTest::newRow("rejected answer") << "FALSE 0 0 0 " << QStringList{"FALSE", "0", "0", "0"};
    // Each blank ends a field, so the doubled one yields an empty second field, and 56 finds no
    // place left.
    QTest::newRow("two blanks") << "TRUE  12 34 56 " << QStringList{"TRUE", "", "12", "34"};
    QTest::newRow("pressure and temperature") << "TRUE 700 23 0 " << QStringList{"TRUE", "700", "23", "0"};
    QTest::newRow("empty") << "" << QStringList{"FALSE", "0", "0", "0"};
    QTest::newRow("no blank") << "TRUE" << QStringList{"FALSE", "0", "0", "0"};
}

void TestDialogRONK::fields()
{
    QFETCH(QString, values);
    QFETCH(QStringList, shown);
    OpenWindow(1, 1031, 0);
    Answer("TEST VALUES " + values);
    QCOMPARE(Shown(), shown);
}

QTEST_MAIN(TestDialogRONK)
#include "tst_ronk.moc"
