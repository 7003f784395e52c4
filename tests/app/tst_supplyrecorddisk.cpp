// The supply record kept on disk: what a run's end left on is said by the next start's main window,
// in either language, until a switch-off goes through or the technician confirms the stand off. The
// file says "may be on" whatever happened to it: cut short, empty (a full disk kept its name only) or
// unreadable, and is gone exactly when nothing is left on.

#include "tests/app/modalwatch.h"
#include "tests/app/stuckconnection.h"

#include "app/startup.h"
#include "stand/supplyrecord.h"
#include "tests/app/appsupport.h"
#include "tests/support/smallfilesystem.h"
#include "tests/support/standsim.h"

#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace mainwindowtest;

namespace {

const QByteArray kHead("TESMAR unit tester: supply left on, version 1");
const int kEveryPart = supplyrecord::AllChannels | supplyrecord::BdmSupply;

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// What a start would take from the file at path: the record forgotten, then kept there again.
supplyrecord::State Reread(const QString& path)
{
    supplyrecord::KeepOnDisk(QString());
    supplyrecord::ResetForTest();
    supplyrecord::KeepOnDisk(path);
    return supplyrecord::Current();
}

} // namespace

class TestSupplyRecordDisk : public QObject, protected StuckConnectionFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(folder.isValid());
        path = folder.filePath(QLatin1String(supplyrecord::kFileName));
        QFile::remove(path);
        OpenIn(work);
    }
    void cleanup()
    {
        supplyrecord::KeepOnDisk(QString());
        supplyrecord::ResetForTest();
        CloseAndSwitchOff();
    }

    void theNextStartSaysWhatTheLastEndLeftOn_data();
    void theNextStartSaysWhatTheLastEndLeftOn();
    void aSwitchOffThatGoesThroughEndsTheRecord();
    void theTechnicianMayConfirmTheStandOff_data();
    void theTechnicianMayConfirmTheStandOff();
    void theFileFollowsTheRecord();
    void aFullDiskLeavesARecordThatSaysOn();
    void theProgramKeepsItBesideItsSettings();

private:
    // The next start: the record taken from the disk, then the main window made.
    void StartWith(const QByteArray* bytes)
    {
        // The last window's end tries the switch-off of what the record holds: it ends first.
        window.reset();
        if (bytes != nullptr)
            QVERIFY(WriteFile(path, *bytes));
        supplyrecord::KeepOnDisk(QString());
        supplyrecord::ResetForTest();
        supplyrecord::KeepOnDisk(path);
        Restart();
        window->show();
    }

    QTemporaryDir work;
    QTemporaryDir folder;
    QString path;
};

void TestSupplyRecordDisk::theNextStartSaysWhatTheLastEndLeftOn_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("russian");
    QTest::addColumn<int>("parts");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("problem");
    const QByteArray refused = kHead + "\nparts 2\nproblem The supply did not answer.\n";
    const struct
    {
        const char* name;
        QByteArray bytes;
        int parts;
        const char* problem;
    } rows[] = {
        {"a refused switch-off's record", refused, supplyrecord::Channel1, "The supply did not answer."},
        {"the BDM supply and a channel", kHead + "\nparts 9\nproblem \n", supplyrecord::Channel0 | supplyrecord::BdmSupply, ""},
        // Every way a record can be damaged says that anything may be on.
        {"an empty file (a full disk kept its name only)", QByteArray(), kEveryPart, ""},
        {"a record cut short", kHead + "\npar", kEveryPart, ""},
        {"a record without its problem", kHead + "\nparts 2\n", kEveryPart, ""},
        {"no parts", kHead + "\nparts 0\nproblem x\n", kEveryPart, ""},
        {"parts it has not", kHead + "\nparts 99\nproblem x\n", kEveryPart, ""},
        {"another file's bytes", QByteArray("\x7f" "ELF\x02\x01\x01", 7), kEveryPart, ""},
    };
    for (const auto& row : rows) {
        for (const bool russian : {false, true}) {
            if (russian && row.parts != supplyrecord::Channel1)
                continue;
            QTest::newRow(qPrintable(QLatin1String(row.name) + (russian ? QStringLiteral(", in Russian") : QString())))
                << row.bytes << russian << row.parts
                << (russian ? QStringLiteral("Прошлый сеанс программы завершился, когда питание блока не было отключено.")
                            : QStringLiteral("The program's last run ended with the unit's supply not switched off."))
                << QString::fromLatin1(row.problem);
        }
    }
}

// The window says it in red, shows the supply left on, and refuses what would power the unit.
void TestSupplyRecordDisk::theNextStartSaysWhatTheLastEndLeftOn()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, russian);
    QFETCH(int, parts);
    QFETCH(QString, said);
    QFETCH(QString, problem);
    std::unique_ptr<apptest::RussianCatalogues> catalogues;
    if (russian) {
        catalogues = std::make_unique<apptest::RussianCatalogues>();
        QVERIFY(catalogues->Count() > 0);
    }
    StartWith(&bytes);
    QCOMPARE(supplyrecord::Current().parts, parts);
    QCOMPARE(supplyrecord::Current().earlierParts, parts);
    QVERIFY2(Messages().contains(said), qPrintable(Messages()));
    QVERIFY2(Messages().contains(problem), qPrintable(Messages()));
    QCOMPARE(LineColour(said), QColor(Qt::red));
    QCOMPARE(CanPicture(), QStringLiteral(":/img/block_32.png"));
    QVERIFY(Button("DisconnectButton")->isEnabled());
    QVERIFY(QFile::exists(path));
}

void TestSupplyRecordDisk::aSwitchOffThatGoesThroughEndsTheRecord()
{
    const QByteArray bytes = kHead + "\nparts 2\nproblem The supply did not answer.\n";
    StartWith(&bytes);
    ModalWatch watch;
    Button("DisconnectButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!supplyrecord::LeftOn(), 20000);
    QVERIFY(!QFile::exists(path));
    QVERIFY2(Messages().contains(QLatin1String("The unit's supply is switched off now.")), qPrintable(Messages()));
    QCOMPARE(CanPicture(), QStringLiteral(":/img/Close.png"));
    // Nothing to confirm: the switch-off went through.
    QVERIFY2(watch.boxes.isEmpty(), qPrintable(watch.boxes.join(" / ")));
    // The next start says nothing.
    StartWith(nullptr);
    QVERIFY(!supplyrecord::LeftOn());
    QVERIFY(!Messages().contains(QLatin1String("last run")));
}

void TestSupplyRecordDisk::theTechnicianMayConfirmTheStandOff_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("the stand confirmed off") << true;
    QTest::newRow("not confirmed") << false;
}

// The supply refuses the retried switch-off: Disconnect asks whether the stand is off; the answer
// Yes ends the record, No keeps it (and the next start says it still).
void TestSupplyRecordDisk::theTechnicianMayConfirmTheStandOff()
{
    QFETCH(bool, confirmed);
    const QByteArray bytes = kHead + "\nparts 2\nproblem The supply did not answer.\n";
    StartWith(&bytes);
    StandSim_InjectFault(kSupply, -1, StandSimFaultStatus, 1, -1);
    QStringList asked;
    QTimer answer;
    answer.setInterval(10);
    connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        asked << box->text();
        box->button(box->text().contains(QLatin1String("Have you switched the supply off at the stand?")) && confirmed
                        ? QMessageBox::Yes
                        : QMessageBox::No)
            ->click();
    });
    answer.start();
    Button("DisconnectButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!asked.isEmpty(), 20000);
    QVERIFY2(asked.size() == 1 && asked.first().contains(QLatin1String("Have you switched the supply off at the stand?")),
             qPrintable(asked.join(" / ")));
    QCOMPARE(supplyrecord::LeftOn(), !confirmed);
    QCOMPARE(QFile::exists(path), !confirmed);
    if (confirmed) {
        QVERIFY2(Messages().contains(QLatin1String("The stand's supply is switched off, as the technician confirmed.")),
                 qPrintable(Messages()));
        QCOMPARE(CanPicture(), QStringLiteral(":/img/Close.png"));
    }
    // The supply still refuses as the window ends and the program starts again.
    answer.stop();
    StartWith(nullptr);
    StandSim_ClearFaults();
    QCOMPARE(Messages().contains(QLatin1String("The program's last run ended with the unit's supply not switched off.")),
             !confirmed);
}

// The record of this run goes to the disk as it changes, and a later start reads what it says.
void TestSupplyRecordDisk::theFileFollowsTheRecord()
{
    supplyrecord::KeepOnDisk(path);
    QVERIFY(!QFile::exists(path));
    supplyrecord::SwitchOffFailed(supplyrecord::Channel2, QStringLiteral("Channel 2 did not answer.\nTwice."));
    QVERIFY(QFile::exists(path));
    supplyrecord::State read = Reread(path);
    QCOMPARE(read.parts, int(supplyrecord::Channel2));
    QCOMPARE(read.earlierParts, int(supplyrecord::Channel2));
    QCOMPARE(read.problem, QStringLiteral("Channel 2 did not answer. Twice."));
    // A part this run switches off leaves the rest; the last one removes the file.
    supplyrecord::SwitchOffFailed(supplyrecord::BdmSupply, QStringLiteral("BDM"));
    supplyrecord::SwitchedOff(supplyrecord::Channel2);
    read = Reread(path);
    QCOMPARE(read.parts, int(supplyrecord::BdmSupply));
    QCOMPARE(read.earlierParts, int(supplyrecord::BdmSupply));
    supplyrecord::SwitchedOff(supplyrecord::BdmSupply);
    QVERIFY(!QFile::exists(path));
    QVERIFY(!Reread(path).LeftOn());
    // The technician's word ends it too.
    supplyrecord::SwitchOffFailed(supplyrecord::Channel0, QStringLiteral("x"));
    QVERIFY(QFile::exists(path));
    supplyrecord::ConfirmedOff();
    QVERIFY(!QFile::exists(path));
}

// No room for the record's bytes: the file is made, or emptied, with its name alone (no room needed),
// which reads as every part on: never a record of fewer parts than may be on.
void TestSupplyRecordDisk::aFullDiskLeavesARecordThatSaysOn()
{
    testsupport::SmallFileSystem disk(64);
    QVERIFY2(disk.Mounted(), qPrintable(disk.Why()));
    const QString full = disk.Path() + QLatin1Char('/') + QLatin1String(supplyrecord::kFileName);
    supplyrecord::KeepOnDisk(full);
    QVERIFY(disk.FillBut(0));
    supplyrecord::SwitchOffFailed(supplyrecord::Channel1, QStringLiteral("The supply did not answer."));
    QVERIFY(QFile::exists(full));
    QCOMPARE(Reread(full).parts, kEveryPart);
    // With room again, the record is written whole; then the disk fills once more and another part
    // fails: the record of one part would hide the other, so it says every part.
    QVERIFY(disk.Free());
    supplyrecord::ConfirmedOff();
    supplyrecord::SwitchOffFailed(supplyrecord::Channel1, QStringLiteral("The supply did not answer."));
    QCOMPARE(Reread(full).parts, int(supplyrecord::Channel1));
    QVERIFY(disk.FillBut(0));
    supplyrecord::SwitchOffFailed(supplyrecord::Channel2, QStringLiteral("Channel 2."));
    QCOMPARE(Reread(full).parts, kEveryPart);
    QVERIFY(disk.Free());
    supplyrecord::KeepOnDisk(QString());
}

// The program's own start keeps the record beside its settings.
void TestSupplyRecordDisk::theProgramKeepsItBesideItsSettings()
{
    startup::KeepSupplyRecord();
    supplyrecord::SwitchOffFailed(supplyrecord::Channel1, QStringLiteral("x"));
    const QString settings = QSettings(QLatin1String(settingsscope::kOrganisation), QLatin1String(settingsscope::kApplication)).fileName();
    const QString kept = QFileInfo(settings).absolutePath() + QLatin1Char('/') + QLatin1String(supplyrecord::kFileName);
    QVERIFY2(QFile::exists(kept), qPrintable(kept));
    supplyrecord::SwitchedOff(supplyrecord::Channel1);
    QVERIFY(!QFile::exists(kept));
}

QTEST_MAIN(TestSupplyRecordDisk)
#include "tst_supplyrecorddisk.moc"
