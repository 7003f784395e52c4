// The module info dialog on the simulated stand: six lines, and what a module that does not answer
// shows.

#include "tests/app/appsupport.h"

#include "app/moduleinfo.h"
#include "app/orvinfodialog.h"
#include "stand/orv_exception.h"
#include "standsim/defaultscenario.h"
#include "tests/support/heldfilelock.h"
#include "tests/support/standsim.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <QTextEdit>
#include <QTranslator>

namespace {

QStringList Lines(ORVInfoDialog& dialog)
{
    auto* text = dialog.findChild<QTextEdit*>(QStringLiteral("textEdit"));
    if (text == nullptr)
        qFatal("no text edit");
    QString plain = text->toPlainText();
    plain.remove(QLatin1Char('\r'));
    return plain.split(QLatin1Char('\n'));
}

const QString kHeader = QStringLiteral("Address\tModule\tProtocol\tName\tVersion");

// The stand error's description of a request (its command code and first operand) that got status at
// address.
QString Why(int status, int address, int command, int operand = 0)
{
    const uint8_t request[2] = {static_cast<uint8_t>(command), static_cast<uint8_t>(operand)};
    return ORV_Exception(status, static_cast<uint8_t>(address), request).Description();
}

// The read status of a silent module.
constexpr int kSilent = 7;
// The power supply's command that switches the BDM controller, through which the BDM loader is read.
constexpr int kBdmSwitch = 0x0D;

} // namespace

class TestORVInfoDialog : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(testsupport::OpenStand());
    }

    void cleanup()
    {
        StandSim_Reset();
    }

    // A module line read while another program holds the exchange log's lock: the line's operations
    // wait for it as they go, and the window thread keeps handling events meanwhile (here the timer
    // that lets the lock go) instead of waiting unpainted until the other program ends.
    void aLineReadWhileTheLogIsLockedKeepsTheWindowsPainted()
    {
        QTemporaryDir folder;
        const QString previous = QDir::currentPath();
        QVERIFY(folder.isValid() && QDir::setCurrent(folder.path()));
        const auto back = qScopeGuard([previous] { QDir::setCurrent(previous); });
        // The log file exists once a line was read.
        QVERIFY(moduleinfo::ReadModule(3).read);
        moduleinfo::Reading reading;
        QString why;
        const bool handled = testsupport::HandlesEventsWhileLocked(
            QStringLiteral("logs/eventlog.txt"), [&] { reading = moduleinfo::ReadModule(3); }, &why);
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
        QVERIFY(handled);
        QVERIFY(reading.read);
        QCOMPARE(reading.name, QStringLiteral("PWRSUPL"));
    }

    void listsTheSixModules()
    {
        ORVInfoDialog dialog(nullptr);
        QCOMPARE(dialog.objectName(), QStringLiteral("ORVInfoDialog"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("ORV module info"));
        QCOMPARE(dialog.size(), QSize(450, 182));
        QVERIFY(dialog.isModal());
        QVERIFY(dialog.findChild<QTextEdit*>(QStringLiteral("textEdit"))->isReadOnly());
        QCOMPARE(Lines(dialog), (QStringList{
                                    kHeader,
                                    "",
                                    "1.\tGateway\t\tM2\tCANGATE\t2.3",
                                    "2.\tBDMLoad\t\tM2\tBDMLOAD\t1.7",
                                    "3.\tPowerSupply\t\tM2\tPWRSUPL\t1.12",
                                    "4.\tARMSupply\t\tM1\tARM_M1 \t3.1",
                                    "5.\tBhumraSupply\t\tM3\tSUPPLM3\t1.4",
                                    "6.\tReleSupply\t\tM4\tRELEM4 \t1.2",
                                    "",
                                }));
        // Each micro-controller was asked for its name in table order.
        QList<int> asked;
        for (const QByteArray& frame : testsupport::Trace()) {
            if (frame.size() > 4 && frame.at(4) == 'N')
                asked << static_cast<uint8_t>(frame.at(0));
        }
        QCOMPARE(asked, (QList<int>{1, 2, 3, 4, 5, 6}));
    }

    void versionBytesAreShownInDecimal()
    {
        QString scenario = QString::fromUtf8(kDefaultScenario);
        scenario.replace(QStringLiteral("\"version\": [3, 1]"), QStringLiteral("\"version\": [2, 16]"));
        QVERIFY(StandSim_LoadScenario(scenario.toUtf8().constData()) == 1);
        ORVInfoDialog dialog(nullptr);
        QCOMPARE(Lines(dialog).at(5), QStringLiteral("4.\tARMSupply\t\tM1\tARM_M1 \t2.16"));
    }

    // A module that answers a request with an error, or not at all, says so on its line, with the stand
    // error that tells why; the other lines are read as ever, and no line shows a made-up 0.0.
    void modulesThatDoNotAnswerSayWhy_data()
    {
        QTest::addColumn<QList<int>>("addresses");
        QTest::addColumn<int>("command"); // -1: every command
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("lines");

        const QString gateway = QStringLiteral("1.\tGateway\t\tM2\tCANGATE\t2.3");
        const QString bdm = QStringLiteral("2.\tBDMLoad\t\tM2\tBDMLOAD\t1.7");
        const QString supply = QStringLiteral("3.\tPowerSupply\t\tM2\tPWRSUPL\t1.12");
        const QString m1 = QStringLiteral("4.\tARMSupply\t\tM1\tARM_M1 \t3.1");
        const QString m3 = QStringLiteral("5.\tBhumraSupply\t\tM3\tSUPPLM3\t1.4");
        const QString m4 = QStringLiteral("6.\tReleSupply\t\tM4\tRELEM4 \t1.2");
        const QString no = QStringLiteral("Did not answer: ");

        QTest::newRow("M1 answers with an error")
            << QList<int>{4} << -1 << int(StandSimFaultStatus) << 5
            << QStringList{gateway, bdm, supply, "4.\tARMSupply\t\tM1\t" + no + Why(5, 4, 'N'), m3, m4};
        QTest::newRow("M1 answers its version with an error")
            << QList<int>{4} << int('V') << int(StandSimFaultStatus) << 5
            << QStringList{gateway, bdm, supply, "4.\tARMSupply\t\tM1\tARM_M1 \t" + no + Why(5, 4, 'V'), m3, m4};
        QTest::newRow("M1 answers its name with an error")
            << QList<int>{4} << int('N') << int(StandSimFaultStatus) << 5
            << QStringList{gateway, bdm, supply, "4.\tARMSupply\t\tM1\t" + no + Why(5, 4, 'N') + "\t3.1", m3, m4};
        // The first module's error does not end the list.
        QTest::newRow("gateway answers with an error")
            << QList<int>{1} << -1 << int(StandSimFaultStatus) << 2
            << QStringList{"1.\tGateway\t\tM2\t" + no + Why(2, 1, 'N'), bdm, supply, m1, m3, m4};
        QTest::newRow("stand switched off")
            << QList<int>{1, 2, 3, 4, 5, 6} << -1 << int(StandSimFaultSilence) << 0
            << QStringList{"1.\tGateway\t\tM2\t" + no + Why(kSilent, 1, 'N'),
                           // The BDM loader is read through the power supply's BDM controller.
                           "2.\tBDMLoad\t\tM2\t" + no + Why(kSilent, 3, kBdmSwitch, 1),
                           "3.\tPowerSupply\t\tM2\t" + no + Why(kSilent, 3, 'N'),
                           "4.\tARMSupply\t\tM1\t" + no + Why(kSilent, 4, 'N'),
                           "5.\tBhumraSupply\t\tM3\t" + no + Why(kSilent, 5, 'N'),
                           "6.\tReleSupply\t\tM4\t" + no + Why(kSilent, 6, 'N')};
        QTest::newRow("BDM loader silent")
            << QList<int>{2} << -1 << int(StandSimFaultSilence) << 0
            << QStringList{gateway, "2.\tBDMLoad\t\tM2\t" + no + Why(kSilent, 2, 'N'), supply, m1, m3, m4};
        QTest::newRow("power supply silent")
            << QList<int>{3} << -1 << int(StandSimFaultSilence) << 0
            << QStringList{gateway, "2.\tBDMLoad\t\tM2\t" + no + Why(kSilent, 3, kBdmSwitch, 1),
                           "3.\tPowerSupply\t\tM2\t" + no + Why(kSilent, 3, 'N'), m1, m3, m4};
    }

    void modulesThatDoNotAnswerSayWhy()
    {
        QFETCH(QList<int>, addresses);
        QFETCH(int, command);
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(QStringList, lines);
        for (int address : addresses)
            StandSim_InjectFault(address, command, kind, status, -1);
        ORVInfoDialog dialog(nullptr);
        QCOMPARE(Lines(dialog).mid(2), lines + QStringList{QString()});
    }

    // In the window's language: the header and the words of a module that did not answer are Russian.
    void aModuleThatDoesNotAnswerSaysSoInRussian()
    {
        QTranslator russian;
        QVERIFY(russian.load(QStringLiteral(":/translations/main_ru")));
        QCoreApplication::installTranslator(&russian);
        const auto back = qScopeGuard([&russian] { QCoreApplication::removeTranslator(&russian); });
        StandSim_InjectFault(4, -1, StandSimFaultStatus, 5, -1);
        ORVInfoDialog dialog(nullptr);
        const QStringList lines = Lines(dialog);
        QCOMPARE(lines.value(0), QStringLiteral("Адр.\tМодуль\tПротокол\tНазвание\tВерсия"));
        QCOMPARE(lines.value(5), QStringLiteral("4.\tARMSupply\t\tM1\tНе ответил: ") + Why(5, 4, 'N'));
        QCOMPARE(lines.value(6), QStringLiteral("5.\tBhumraSupply\t\tM3\tSUPPLM3\t1.4"));
    }
};

ORV_APP_TEST_MAIN(TestORVInfoDialog, "en_US.UTF-8")

#include "tst_orvinfodialog.moc"
