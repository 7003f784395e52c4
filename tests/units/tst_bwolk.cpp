// The BWOLK manual test window: the texts of its test switch, and the GPS and GPRS read-outs filled
// from values texts, the GPS clock judged against the last time any BWOLK window saw.
#include "tests/support/windowfixture.h"
#include "units/bwolk/dialogbwolk.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

// The last GPS time outlives a window, so a fresh window does not mean a fresh state: the
// label_work_gps verdict can depend on what an earlier test or row fed in.
class TestDialogBWOLK : public QObject, protected WindowFixture<DialogBWOLK>
{
    Q_OBJECT

private slots:
    void cleanup() { window.reset(); }

    void titleAndTestTexts();
    void valuesShown_data();
    void valuesShown();
    void clockRunsAcrossWindows();

private:
    // Looks for a line edit of that name first and falls back to a label, so the expected entries
    // need not say which kind of widget they mean.
    QString Text(const QString& name) const
    {
        if (auto* edit = window->findChild<QLineEdit*>(name))
            return edit->text();
        return Widget<QLabel>(name)->text();
    }
};

void TestDialogBWOLK::titleAndTestTexts()
{
    OpenWindow(1, 1006, 16);
    QCOMPARE(window->windowTitle(), QStringLiteral("Окно проверки BWOLK-1 # 1006"));
    QCOMPARE(Widget<QGroupBox>("groupBox_block")->title(), QStringLiteral("BWOLK-1"));
    // The spy records from here on, so anything sent while the window opened stays out of the
    // comparison.
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    SetTest(true);
    QCOMPARE(Texts(sent), QStringList{"TEST SET_PARAM "});
    sent.clear();
    SetTest(false);
    QCOMPARE(Texts(sent), (QStringList{"TEST SET_PARAM ", "TEST STOP"}));
}

// The fields are latitude, longitude, time, date, speed and GPRS code, each closed by a blank. No
// row checks label_work_gps, whose text depends on the time seen before.
void TestDialogBWOLK::valuesShown_data()
{
    QTest::addColumn<QString>("values");
    QTest::addColumn<QStringList>("expected"); // name=text
    QTest::newRow("all six fields")
        << "5574906 3761730 12:30:45 3/7/24 51 1 "
        << QStringList{"lineEdit_latitude=5574906", "lineEdit_longitude=3761730", "label_gps_connect=OK",
                       "lineEdit_clock=12:30:45 3/7/24", "lineEdit_speed=51", "label_work_gprs=OK",
                       "label_gprs_code=1"};
    QTest::newRow("no fix, modem down") << "1 0 1:2:3 4/5/6 0 0 "
                                        << QStringList{"label_gps_connect=FALSE", "label_work_gprs=FALSE",
                                                       "label_gprs_code=0"};
    // "00" reads as OK where "0" reads as FALSE, so the code is judged as text and not as a
    // number.
    QTest::newRow("status 00 is a code") << "1 2 1:2:4 4/5/6 0 00 "
                                         << QStringList{"label_work_gprs=OK", "label_gprs_code=00"};
    // The longitude is displayed as it came even though it does not count as a GPS connection.
    QTest::newRow("negative longitude") << "1 -5 1:2:5 a b c d " << QStringList{"label_gps_connect=FALSE",
                                                                                "lineEdit_longitude=-5"};
    QTest::newRow("decimal longitude") << "1 1.5 1:2:6 " << QStringList{"label_gps_connect=FALSE"};
    QTest::newRow("signed longitude") << "1 +5 1:2:7 " << QStringList{"label_gps_connect=FALSE"};
    QTest::newRow("four fields leave speed and GPRS")
        << "7 8 9:9:9 1/1/1 " << QStringList{"lineEdit_clock=9:9:9 1/1/1", "lineEdit_speed=", "label_work_gprs=FALSE",
                                             "label_gprs_code=0"};
    // The closing "1" has no blank after it, so the code stays 0 while the speed before it is
    // taken.
    QTest::newRow("last field without its blank") << "7 8 9:9:8 1/1/1 12 1"
                                                  << QStringList{"lineEdit_speed=12", "label_gprs_code=0"};
}

void TestDialogBWOLK::valuesShown()
{
    QFETCH(QString, values);
    QFETCH(QStringList, expected);
    // A new window for each row makes fields the values text does not reach show their opening
    // texts, such as the 0 of label_gprs_code.
    OpenWindow(1, 1006, 16);
    Answer(QStringLiteral("TEST VALUES ") + values);
    // An entry splits at its first "=": the name before it, the wanted text after it.
    // "lineEdit_speed=" therefore expects an empty field.
    for (const QString& entry : expected)
        QCOMPARE(Text(entry.section(QLatin1Char('='), 0, 0)), entry.section(QLatin1Char('='), 1));
}

void TestDialogBWOLK::clockRunsAcrossWindows()
{
    OpenWindow(1, 1006, 16);
    Answer(QStringLiteral("TEST VALUES 1 2 10:00:01 1/1/24 0 1 "));
    // This needs a time other than the last one seen in the process; the final row of valuesShown
    // leaves 9:9:8 1/1/1, which differs.
    QCOMPARE(Text("label_work_gps"), QStringLiteral("OK"));
    // The same time again means the clock stands still, so the verdict turns to FALSE until
    // 10:00:02 arrives.
    Answer(QStringLiteral("TEST VALUES 1 2 10:00:01 1/1/24 0 1 "));
    QCOMPARE(Text("label_work_gps"), QStringLiteral("FALSE"));
    Answer(QStringLiteral("TEST VALUES 1 2 10:00:02 1/1/24 0 1 "));
    QCOMPARE(Text("label_work_gps"), QStringLiteral("OK"));
    // A window opened later compares with the last time the earlier one saw.
    OpenWindow(1, 1006, 16);
    // It is this window's first reading, yet it equals the earlier window's last one. Were the
    // time kept per window, the verdict would be OK, as for the first window.
    Answer(QStringLiteral("TEST VALUES 1 2 10:00:02 1/1/24 0 1 "));
    QCOMPARE(Text("label_work_gps"), QStringLiteral("FALSE"));
}

QTEST_MAIN(TestDialogBWOLK)
#include "tst_bwolk.moc"
