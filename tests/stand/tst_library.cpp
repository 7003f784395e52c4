// The stand library wrapper, loaded the real way: by settings name, from the program's folder.
#include "stand/orv_library.h"
#include "tests/support/standsim.h"

#include <QtTest>

using testsupport::Bytes;

// Each test loads the library through ORV_Library, steers the simulated stand beneath it with
// StandSim_ calls, and judges the result by the wrapper's status number and IsOpened.
class TestLibrary : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and every data row, so an export failure set
    // by one row does not reach the next.
    void init() { testsupport::ResetStand(); }

    void openFailures_data();
    void openFailures();
    void openAndCloseBothVariants_data();
    void openAndCloseBothVariants();
    void closeWhenNotOpenedChangesNothing();
    void failedCloseKeepsLibraryOpened();
    void channelLetters_data();
    void channelLetters();
    void zeroHandleReopensFirst();
    void readReturnsWhatWasWritten();
    void sendReportsSmallAnswerBuffer();
};

// An empty failingExport means the load fails by itself. Otherwise exportStatus is what the named
// export is made to return, and the same number must come out of GetStatus: ORV_Load answering 3
// gives 3.
void TestLibrary::openFailures_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("failingExport");
    QTest::addColumn<int>("exportStatus");
    QTest::addColumn<int>("status");
    // What the technician is told: the file and the reason, or the step that failed.
    QTest::addColumn<QStringList>("errorParts");

    QTest::newRow("file missing") << "NoSuchLibrary.dll" << "" << 0 << 1
                                  << QStringList{"libNoSuchLibrary.so"};
    QTest::newRow("export missing") << "ORVLibraryBroken.dll" << "" << 0 << 11
                                    << QStringList{"libORVLibraryBroken.so", "has no export ORV_Read"};
    QTest::newRow("load refused") << "ORVLibrarySTM.dll" << "ORV_Load" << 3 << 3
                                  << QStringList{"ORV_Load answered status 3"};
    // The channel letter after the export's name fails the opening of that channel alone.
    QTest::newRow("channel A not opened") << "ORVLibrarySTM.dll" << "ORV_Open A" << 2 << 2
                                          << QStringList{"opening \"Dual RS232 A\" answered status 2"};
    QTest::newRow("channel B not opened") << "ORVLibrarySTM.dll" << "ORV_Open B" << 2 << 2
                                          << QStringList{"opening \"Dual RS232 B\" answered status 2"};
}

void TestLibrary::openFailures()
{
    QFETCH(QString, fileName);
    QFETCH(QString, failingExport);
    QFETCH(int, exportStatus);
    QFETCH(int, status);
    QFETCH(QStringList, errorParts);

    // Must come before OpenLibrary, which itself makes the load and channel open calls that are to
    // fail.
    if (!failingExport.isEmpty())
        StandSim_FailExport(failingExport.toLatin1().constData(), static_cast<uint8_t>(exportStatus));
    ORV_Library library;
    library.OpenLibrary(fileName);
    QCOMPARE(int(library.GetStatus()), status);
    QVERIFY(!library.IsOpened());
    for (const QString& part : errorParts)
        QVERIFY2(library.OpenError().contains(part), qPrintable(library.OpenError()));

    // With the fault cleared, a second wrapper must open while the failed one still exists, and
    // must carry no error text of its own.
    testsupport::ResetStand();
    ORV_Library good;
    good.OpenLibrary(QString::fromLatin1(testsupport::kStandLibrary));
    QVERIFY(good.IsOpened());
    QVERIFY(good.OpenError().isEmpty());
}

void TestLibrary::openAndCloseBothVariants_data()
{
    // The last four characters are cut from the name and the rest is wrapped, so ORVLibrarySTM.dll
    // has to load as libORVLibrarySTM.so.
    QTest::addColumn<QString>("fileName");
    QTest::newRow("STM") << "ORVLibrarySTM.dll";
    QTest::newRow("ATM") << "ORVLibraryATM.dll";
}

void TestLibrary::openAndCloseBothVariants()
{
    QFETCH(QString, fileName);
    ORV_Library library;
    library.OpenLibrary(fileName);
    QCOMPARE(int(library.GetStatus()), 0);
    QVERIFY(library.IsOpened());
    // The settings name is mapped to this platform's file beside the program.
    QVERIFY2(library.fileName().endsWith(QStringLiteral("/lib") + fileName.chopped(4) + QStringLiteral(".so")),
             qPrintable(library.fileName()));

    library.CloseLibrary();
    QCOMPARE(int(library.GetStatus()), 0);
    QVERIFY(!library.IsOpened());
}

void TestLibrary::closeWhenNotOpenedChangesNothing()
{
    ORV_Library library;
    library.OpenLibrary(QStringLiteral("NoSuchLibrary.dll"));
    QCOMPARE(int(library.GetStatus()), 1);
    // The close must not replace status 1 with a success, or the reason for the failed open would
    // be lost.
    library.CloseLibrary();
    QCOMPARE(int(library.GetStatus()), 1);
    QVERIFY(!library.IsOpened());
}

void TestLibrary::failedCloseKeepsLibraryOpened()
{
    ORV_Library library;
    library.OpenLibrary(QString::fromLatin1(testsupport::kStandLibrary));
    QVERIFY(library.IsOpened());
    // The failure stays set until it is replaced by 0 below.
    StandSim_FailExport("ORV_Close", 4);
    library.CloseLibrary();
    QCOMPARE(int(library.GetStatus()), 4);
    QVERIFY(library.IsOpened());

    // Because the wrapper still counted as opened, a second close reaches the library again and
    // can finish.
    StandSim_FailExport("ORV_Close", 0);
    library.CloseLibrary();
    QCOMPARE(int(library.GetStatus()), 0);
    QVERIFY(!library.IsOpened());
}

// Letters are case-sensitive. An unknown one gives 6 from Send and Write but 7 from Read. A is a
// valid channel, so Write and Read give 0, yet Send gives 7 because the addressed power supply is
// on network B.
void TestLibrary::channelLetters_data()
{
    QTest::addColumn<QByteArray>("channel");
    QTest::addColumn<int>("sendStatus");
    QTest::addColumn<int>("writeStatus");
    QTest::addColumn<int>("readStatus");

    QTest::newRow("B") << QByteArray("B") << 0 << 0 << 0;
    QTest::newRow("A reaches only the gateway") << QByteArray("A") << 7 << 0 << 0;
    QTest::newRow("lower-case b") << QByteArray("b") << 6 << 6 << 7;
    QTest::newRow("lower-case a") << QByteArray("a") << 6 << 6 << 7;
    QTest::newRow("C") << QByteArray("C") << 6 << 6 << 7;
}

void TestLibrary::channelLetters()
{
    QFETCH(QByteArray, channel);
    QFETCH(int, sendStatus);
    QFETCH(int, writeStatus);
    QFETCH(int, readStatus);

    ORV_Library library;
    library.OpenLibrary(QString::fromLatin1(testsupport::kStandLibrary));
    QVERIFY(library.IsOpened());

    // A program name request to the power supply (address 3, network B).
    QByteArray request = Bytes({3, 2, 0, 1, 'N'});
    const uint16_t length = static_cast<uint16_t>(request.size());
    uint8_t answer[255];
    // Goes in as the room in the answer buffer.
    uint32_t count = sizeof answer;
    library.Send(channel.constData(), reinterpret_cast<uint8_t*>(request.data()), &length, answer, &count);
    QCOMPARE(int(library.GetStatus()), sendStatus);

    QCOMPARE(int(library.Write(channel.constData(), reinterpret_cast<uint8_t*>(request.data()), &length)),
             writeStatus);
    uint32_t received = 0;
    QCOMPARE(int(library.Read(channel.constData(), answer, &received)), readStatus);
    // Read both returns its status and keeps it for GetStatus, and the two must agree.
    QCOMPARE(int(library.GetStatus()), readStatus);
}

void TestLibrary::zeroHandleReopensFirst()
{
    // Set before opening, so that the open itself yields the zero handle for channel B.
    StandSim_SetZeroHandle('B', 1);
    ORV_Library library;
    library.OpenLibrary(QString::fromLatin1(testsupport::kStandLibrary));
    // The library reported success; the wrapper only finds out at the first exchange.
    QVERIFY(library.IsOpened());

    QByteArray request = Bytes({3, 2, 0, 1, 'N'});
    const uint16_t length = static_cast<uint16_t>(request.size());
    uint8_t answer[255];
    uint32_t count = sizeof answer;
    // Drops whatever opening left in the trace, so the counts below cover these exchanges only.
    StandSim_ClearTrace();
    library.Send("B", reinterpret_cast<uint8_t*>(request.data()), &length, answer, &count);
    QCOMPARE(int(library.GetStatus()), 6);
    uint32_t received = 0;
    QCOMPARE(int(library.Read("B", answer, &received)), 7);
    // Both calls failed in the wrapper, with the same 6 and 7 as an unknown channel letter, and no
    // request reached the stand.
    QCOMPARE(StandSim_TraceCount(), 0);

    // Once the library hands out a real handle again, the reopen before the exchange heals it.
    StandSim_SetZeroHandle('B', 0);
    // Set again because the earlier Send was given this variable by pointer and may have changed
    // it.
    count = sizeof answer;
    library.Send("B", reinterpret_cast<uint8_t*>(request.data()), &length, answer, &count);
    QCOMPARE(int(library.GetStatus()), 0);
    // One entry means the refused request was not sent late along with this one.
    QCOMPARE(StandSim_TraceCount(), 1);
}

void TestLibrary::readReturnsWhatWasWritten()
{
    ORV_Library library;
    library.OpenLibrary(QString::fromLatin1(testsupport::kStandLibrary));
    QByteArray request = Bytes({3, 2, 0, 1, 'V'});
    const uint16_t length = static_cast<uint16_t>(request.size());
    QCOMPARE(int(library.Write("B", reinterpret_cast<uint8_t*>(request.data()), &length)), 0);

    uint8_t answer[255] = {};
    // A start value no real answer length matches, so the comparison below passes only if Read
    // sets it, here to 8: four header bytes and the four they count.
    uint32_t received = 0xDEAD;
    QCOMPARE(int(library.Read("B", answer, &received)), 0);
    // [0, mode, 0, 4, 'V', major, minor, 0x0D] with the default scenario's power supply version 1.12.
    QCOMPARE(QByteArray(reinterpret_cast<char*>(answer), int(received)), Bytes({0, 2, 0, 4, 'V', 1, 12, 0x0D}));

    // Nothing queued: an empty read.
    QCOMPARE(int(library.Read("B", answer, &received)), 0);
    // It held 8 from the read before, so Read must write the zero too.
    QCOMPARE(received, 0u);
}

void TestLibrary::sendReportsSmallAnswerBuffer()
{
    ORV_Library library;
    library.OpenLibrary(QString::fromLatin1(testsupport::kStandLibrary));
    QByteArray request = Bytes({3, 2, 0, 1, 'N'});
    const uint16_t length = static_cast<uint16_t>(request.size());
    uint8_t answer[255];
    // The limit is this number, not the array's 255 bytes: 13 are needed, 6 are offered, and Send
    // must report status 10.
    uint32_t count = 6; // the 'N' answer needs 4 + 1 + 7 + 1 bytes
    library.Send("B", reinterpret_cast<uint8_t*>(request.data()), &length, answer, &count);
    QCOMPARE(int(library.GetStatus()), 10);
}

// Runs the tests under a QCoreApplication, without a GUI. The moc include after it is needed
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestLibrary)
#include "tst_library.moc"
