// The module info dialog on the simulated stand: six lines, and what a module that does not answer
// shows.

#include "tests/app/appsupport.h"

#include "app/moduleinfo.h"
#include "app/orvinfodialog.h"
#include "framework/look.h"
#include "standsim/defaultscenario.h"
#include "tests/support/heldfilelock.h"
#include "tests/support/standsim.h"
#include "tests/support/windowfit.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTranslator>

#include <memory>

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

// What a module did, as the dialog says it on the line: the module as a run names it, its address, and
// what it did in the run's words.
QString Did(const QString& module, int address, const QString& what)
{
    return QStringLiteral("%1 (address %2) %3.").arg(module).arg(address).arg(what);
}
QString Exchange(int status)
{
    return QStringLiteral("did not complete the exchange (status %1)").arg(status);
}
const QString kUnknownCommand = QStringLiteral("did not know the command");
const QString kNotWhole = QStringLiteral("gave no whole answer to the command");

// The read status of a silent module.
constexpr int kSilent = 7;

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

    // Modules whose names are not the seven bytes the program reads: each line shows the name it read
    // (up to a zero byte, at most seven bytes), never a failure or another module's bytes.
    void namesOfAnyLengthAreShown()
    {
        QVERIFY(StandSim_LoadScenario(R"({"modules": {"1": {"name": "", "version": [2, 3]}, "2": {"name": "B", "version": [1, 7]},
            "3": {"name": "PWRSUP", "version": [1, 12]}, "4": {"name": "ARM_M1XY", "version": [3, 1]},
            "5": {"name": "M3\u0000SUPPL", "version": [1, 4]}, "6": {"name": "RELEM4 ", "version": [1, 2]}}})") == 1);
        ORVInfoDialog dialog(nullptr);
        QCOMPARE(Lines(dialog).mid(2), (QStringList{
                                           "1.\tGateway\t\tM2\t\t2.3",
                                           "2.\tBDMLoad\t\tM2\tB\t1.7",
                                           "3.\tPowerSupply\t\tM2\tPWRSUP\t1.12",
                                           "4.\tARMSupply\t\tM1\tARM_M1X\t3.1",
                                           "5.\tBhumraSupply\t\tM3\tM3\t1.4",
                                           "6.\tReleSupply\t\tM4\tRELEM4 \t1.2",
                                           "",
                                       }));
    }

    void versionBytesAreShownInDecimal()
    {
        QString scenario = QString::fromUtf8(kDefaultScenario);
        scenario.replace(QStringLiteral("\"version\": [3, 1]"), QStringLiteral("\"version\": [2, 16]"));
        QVERIFY(StandSim_LoadScenario(scenario.toUtf8().constData()) == 1);
        ORVInfoDialog dialog(nullptr);
        QCOMPARE(Lines(dialog).at(5), QStringLiteral("4.\tARMSupply\t\tM1\tARM_M1 \t2.16"));
    }

    // A module that answers a request with an error, '?', an answer that is not whole, or not at all,
    // says on its line what it did, in the words a run says it with (never a bare status line); the
    // other lines are read as ever, and no line shows a made-up 0.0.
    void modulesThatDoNotAnswerSayWhy_data()
    {
        QTest::addColumn<QList<int>>("addresses");
        QTest::addColumn<int>("command"); // -1: every command
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("value");
        QTest::addColumn<QStringList>("lines");

        const QString gateway = QStringLiteral("1.\tGateway\t\tM2\tCANGATE\t2.3");
        const QString bdm = QStringLiteral("2.\tBDMLoad\t\tM2\tBDMLOAD\t1.7");
        const QString supply = QStringLiteral("3.\tPowerSupply\t\tM2\tPWRSUPL\t1.12");
        const QString m1 = QStringLiteral("4.\tARMSupply\t\tM1\tARM_M1 \t3.1");
        const QString m3 = QStringLiteral("5.\tBhumraSupply\t\tM3\tSUPPLM3\t1.4");
        const QString m4 = QStringLiteral("6.\tReleSupply\t\tM4\tRELEM4 \t1.2");
        const QString armM1 = QStringLiteral("ARM Cortex (M1)");
        const QString releM4 = QStringLiteral("Rele supply (M4)");
        const QString m3Supply = QStringLiteral("BHUMRA supply (M3)");

        QTest::newRow("every module answering") << QList<int>{} << -1 << 0 << 0
                                                << QStringList{gateway, bdm, supply, m1, m3, m4};
        QTest::newRow("M1 answers with an error")
            << QList<int>{4} << -1 << int(StandSimFaultStatus) << 5
            << QStringList{gateway, bdm, supply, "4.\tARMSupply\t\tM1\t" + Did(armM1, 4, Exchange(5)), m3, m4};
        QTest::newRow("M1 answers its version with an error")
            << QList<int>{4} << int('V') << int(StandSimFaultStatus) << 5
            << QStringList{gateway, bdm, supply, "4.\tARMSupply\t\tM1\tARM_M1 \t" + Did(armM1, 4, Exchange(5)), m3, m4};
        QTest::newRow("M1 answers its name with an error")
            << QList<int>{4} << int('N') << int(StandSimFaultStatus) << 5
            << QStringList{gateway, bdm, supply, "4.\tARMSupply\t\tM1\t" + Did(armM1, 4, Exchange(5)) + "\t3.1", m3, m4};
        // The first module's error does not end the list.
        QTest::newRow("gateway answers with an error")
            << QList<int>{1} << -1 << int(StandSimFaultStatus) << 2
            << QStringList{"1.\tGateway\t\tM2\t" + Did("Gateway CAN (M2)", 1, Exchange(2)), bdm, supply, m1, m3, m4};
        // M4 answers, with '?': it did not know the command, as a run says it.
        QTest::newRow("M4 answers '?'")
            << QList<int>{6} << -1 << int(StandSimFaultUnknown) << 0
            << QStringList{gateway, bdm, supply, m1, m3, "6.\tReleSupply\t\tM4\t" + Did(releM4, 6, kUnknownCommand)};
        QTest::newRow("M4 answers its version '?'")
            << QList<int>{6} << int('V') << int(StandSimFaultUnknown) << 0
            << QStringList{gateway, bdm, supply, m1, m3, "6.\tReleSupply\t\tM4\tRELEM4 \t" + Did(releM4, 6, kUnknownCommand)};
        // Answers that are not whole: the closing byte missing, the frame cut short.
        QTest::newRow("M3 answers without the closing byte")
            << QList<int>{5} << -1 << int(StandSimFaultNoTerminator) << 0
            << QStringList{gateway, bdm, supply, m1, "5.\tBhumraSupply\t\tM3\t" + Did(m3Supply, 5, kNotWhole), m4};
        QTest::newRow("M3 answers its version cut short")
            << QList<int>{5} << int('V') << int(StandSimFaultTruncate) << 5
            << QStringList{gateway, bdm, supply, m1, "5.\tBhumraSupply\t\tM3\tSUPPLM3\t" + Did(m3Supply, 5, kNotWhole), m4};
        QTest::newRow("stand switched off")
            << QList<int>{1, 2, 3, 4, 5, 6} << -1 << int(StandSimFaultSilence) << 0
            << QStringList{"1.\tGateway\t\tM2\t" + Did("Gateway CAN (M2)", 1, Exchange(kSilent)),
                           // The BDM loader is read through the power supply's BDM controller.
                           "2.\tBDMLoad\t\tM2\t" + Did("Power supply (M2)", 3, Exchange(kSilent)),
                           "3.\tPowerSupply\t\tM2\t" + Did("Power supply (M2)", 3, Exchange(kSilent)),
                           "4.\tARMSupply\t\tM1\t" + Did(armM1, 4, Exchange(kSilent)),
                           "5.\tBhumraSupply\t\tM3\t" + Did(m3Supply, 5, Exchange(kSilent)),
                           "6.\tReleSupply\t\tM4\t" + Did(releM4, 6, Exchange(kSilent))};
        QTest::newRow("BDM loader silent")
            << QList<int>{2} << -1 << int(StandSimFaultSilence) << 0
            << QStringList{gateway, "2.\tBDMLoad\t\tM2\t" + Did("Unknown", 2, Exchange(kSilent)), supply, m1, m3, m4};
        QTest::newRow("power supply silent")
            << QList<int>{3} << -1 << int(StandSimFaultSilence) << 0
            << QStringList{gateway, "2.\tBDMLoad\t\tM2\t" + Did("Power supply (M2)", 3, Exchange(kSilent)),
                           "3.\tPowerSupply\t\tM2\t" + Did("Power supply (M2)", 3, Exchange(kSilent)), m1, m3, m4};
    }

    void modulesThatDoNotAnswerSayWhy()
    {
        QFETCH(QList<int>, addresses);
        QFETCH(int, command);
        QFETCH(int, kind);
        QFETCH(int, value);
        QFETCH(QStringList, lines);
        for (int address : addresses)
            StandSim_InjectFault(address, command, kind, value, -1);
        ORVInfoDialog dialog(nullptr);
        const QStringList shown = Lines(dialog).mid(2);
        QCOMPARE(shown, lines + QStringList{QString()});
        // No line is a bare stand error.
        for (const QString& line : shown)
            QVERIFY2(!line.contains(QLatin1String("Error status")), qPrintable(line));
    }

    // Every line of the table shown whole, on one line, its columns under the header's, in either
    // language: with every module answering, and with the longest lines, the failures of modules
    // that do not answer. The dialog fits the bench's screen.
    void rowsAreShownWhole_data()
    {
        QTest::addColumn<bool>("russian");
        QTest::addColumn<QList<int>>("silent");
        QTest::addColumn<bool>("mixed");
        for (bool russian : {false, true}) {
            const char* language = russian ? ", ru" : ", en";
            QTest::newRow(qPrintable(QStringLiteral("every module answers") + language))
                << russian << QList<int>() << false;
            QTest::newRow(qPrintable(QStringLiteral("every module silent") + language))
                << russian << QList<int>{1, 2, 3, 4, 5, 6} << false;
            QTest::newRow(qPrintable(QStringLiteral("failed name and version reads") + language))
                << russian << QList<int>{4} << true;
        }
    }

    void rowsAreShownWhole()
    {
        QFETCH(bool, russian);
        QFETCH(QList<int>, silent);
        QFETCH(bool, mixed);
        std::unique_ptr<apptest::RussianCatalogues> language;
        if (russian)
            language = std::make_unique<apptest::RussianCatalogues>();
        for (int address : silent)
            StandSim_InjectFault(address, -1, StandSimFaultSilence, 0, -1);
        if (mixed) {
            StandSim_InjectFault(5, 'V', StandSimFaultNoTerminator, 0, -1);
            StandSim_InjectFault(6, -1, StandSimFaultUnknown, 0, -1);
        }
        ORVInfoDialog dialog(nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCoreApplication::processEvents();
        auto* text = dialog.findChild<QTextEdit*>(QStringLiteral("textEdit"));
        QTextDocument* document = text->document();
        const QStringList lines = Lines(dialog);
        qInfo().noquote() << QTest::currentDataTag() << "| dialog" << dialog.size() << "| table" << document->size()
                          << "| view" << text->viewport()->size();

        // No line wraps.
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            QVERIFY2(block.layout()->lineCount() <= 1, qPrintable(block.text()));
        // Within the bench's screen, and within the room of the screen it shows on.
        const QString outside = testsupport::OutsideArea(&dialog, testsupport::BenchScreen());
        QVERIFY2(outside.isEmpty(), qPrintable(outside));
        const QSize room = look::WindowRoom(&dialog);
        QVERIFY2(dialog.width() <= room.width() && dialog.height() <= room.height(),
                 qPrintable(QStringLiteral("%1x%2 in a room of %3x%4")
                                .arg(dialog.width())
                                .arg(dialog.height())
                                .arg(room.width())
                                .arg(room.height())));
        // Nothing is cut: the whole table in view, no scroll bar. Only a screen narrower than the
        // bench's (the offscreen platform's 800 px) may leave a module's failure to the scroll bar
        // below the text, with every line still in view; on the bench's screen (the benchscreen run)
        // every table is whole.
        const bool benchScreen = room.width() >= testsupport::BenchRoom(&dialog).width();
        const bool narrowRoom = !benchScreen && dialog.width() == room.width();
        QVERIFY2(!(benchScreen || silent.isEmpty()) || !narrowRoom, "the table does not fit the bench's screen");
        if (!narrowRoom) {
            QVERIFY2(document->size().width() <= text->viewport()->width(), qPrintable(lines.join('\n')));
            QVERIFY(!text->horizontalScrollBar()->isVisible());
        }
        QVERIFY2(document->size().height() <= text->viewport()->height(), qPrintable(lines.join('\n')));
        QVERIFY(!text->verticalScrollBar()->isVisible());
        QVERIFY2(text->verticalScrollBar()->value() == 0, "the first row is scrolled away");

        // Each column starts where the header's does (a module line's two tabs are one column's).
        const auto starts = [](const QTextBlock& block) {
            QList<qreal> x;
            const QString line = block.text();
            const QTextLine shown = block.layout()->lineAt(0);
            for (int i = 0; i < line.size(); ++i) {
                if (line.at(i) == QLatin1Char('\t') && i + 1 < line.size() && line.at(i + 1) != QLatin1Char('\t'))
                    x << shown.cursorToX(i + 1);
            }
            return x;
        };
        const QList<qreal> header = starts(document->begin());
        QCOMPARE(header.size(), 4);
        int rows = 0;
        for (QTextBlock block = document->begin().next(); block.isValid(); block = block.next()) {
            if (block.text().trimmed().isEmpty())
                continue;
            ++rows;
            const QList<qreal> row = starts(block);
            QVERIFY2(row.size() >= 3, qPrintable(block.text()));
            for (int i = 0; i < row.size(); ++i)
                QVERIFY2(qAbs(row.at(i) - header.at(i)) <= 1, qPrintable(QStringLiteral("%1: column %2 at %3, header's at %4")
                                                                              .arg(block.text())
                                                                              .arg(i + 1)
                                                                              .arg(row.at(i))
                                                                              .arg(header.at(i))));
        }
        QCOMPARE(rows, 6);
    }

    // In the window's language: the header and what each module did are Russian, the run's words.
    void whatModulesDidIsSaidInRussian()
    {
        QTranslator russian;
        QVERIFY(russian.load(QStringLiteral(":/translations/main_ru")));
        QCoreApplication::installTranslator(&russian);
        const auto back = qScopeGuard([&russian] { QCoreApplication::removeTranslator(&russian); });
        StandSim_InjectFault(4, -1, StandSimFaultSilence, 0, -1);
        StandSim_InjectFault(5, 'V', StandSimFaultNoTerminator, 0, -1);
        StandSim_InjectFault(6, -1, StandSimFaultUnknown, 0, -1);
        ORVInfoDialog dialog(nullptr);
        const QStringList lines = Lines(dialog);
        QCOMPARE(lines.value(0), QStringLiteral("Адр.\tМодуль\tПротокол\tНазвание\tВерсия"));
        QCOMPARE(lines.mid(2, 6), (QStringList{
                                      QStringLiteral("1.\tGateway\t\tM2\tCANGATE\t2.3"),
                                      QStringLiteral("2.\tBDMLoad\t\tM2\tBDMLOAD\t1.7"),
                                      QStringLiteral("3.\tPowerSupply\t\tM2\tPWRSUPL\t1.12"),
                                      QStringLiteral("4.\tARMSupply\t\tM1\tМодуль ARM Cortex (M1) (адрес 4) не завершил обмен (статус 7)."),
                                      QStringLiteral("5.\tBhumraSupply\t\tM3\tSUPPLM3\tПитание BHUMRA (M3) (адрес 5) не дал полного ответа на команду."),
                                      QStringLiteral("6.\tReleSupply\t\tM4\tРелейный модуль питания (M4) (адрес 6) не знает команду."),
                                  }));
    }
};

ORV_APP_TEST_MAIN(TestORVInfoDialog, "en_US.UTF-8")

#include "tst_orvinfodialog.moc"
