// A loader job's record on a disk that refuses it: at every flush the record on disk is a whole
// document (one end, no NUL byte); with room again every line of the job is in it once, in order;
// where room never came the record (when it was begun) and the job's result say how many lines are
// lost. What a kill leaves is the record as the last flush wrote it, which each row reads at every
// flush. The disk is the log writers' stand-in for a full one (logwriting::writefault).

#include "framework/look.h"
#include "loaders/bdmthread.h"
#include "loaders/canthread.h"
#include "loaders/dialogbdm.h"
#include "loaders/dialogcan.h"
#include "stand/log/logappend.h"
#include "tests/support/autotesterfixture.h"
#include "tests/support/firmwarefiles.h"
#include "tests/support/loaderjob.h"
#include "tests/support/russiantexts.h"
#include "tests/support/standsim.h"
#include "tests/support/windowfit.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCodec>
#include <QTextDocument>
#include <QTimer>

using namespace testsupport;
using logwriting::writefault::Kind;

namespace {

const char kScenario[] = R"({"modules": {}, "supply": [0, 24, 0], "bdmTarget": {"cpu": "HCS12X", "serial": 123456, "nodeId": 7},
    "units": [{"type": "BGARN", "serial": 4711, "nodeId": 21, "deviceName": "BGARN22"}]})";

const QByteArray kEnd("</body></html>");

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines of an HTML document.
QStringList DocumentLines(const QByteArray& html)
{
    QTextDocument document;
    document.setHtml(QString::fromUtf8(html));
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        lines << block.text();
    return lines;
}

// What is wrong with a record on disk as a document: empty when it is one whole document.
QString NotWhole(const QByteArray& record)
{
    if (record.contains('\0'))
        return QStringLiteral("NUL bytes");
    if (record.count(kEnd) != 1 || !record.endsWith(kEnd))
        return QStringLiteral("%1 document ends, ends with %2").arg(record.count(kEnd)).arg(QString::fromUtf8(record.right(40)));
    return QString();
}

// A loader window that runs a job as its button does and keeps every line of it that its extended log took.
template <class Window, class Worker>
class RecordingWindow : public Window
{
public:
    RecordingWindow(const QString& serial, const QString& nodeId)
        : Window(serial, nodeId, nullptr)
    {
    }
    void Run(const QStringList& block, int job)
    {
        this->template RunButtonJob<Worker>(block, job, QStringLiteral("done"), nullptr);
    }
    QStringList taken;

protected:
    void TakeLogLines(LogLineRelay::Lines&& batch) override
    {
        for (const LogLine& line : batch)
            taken << line.Text().split(QLatin1Char('\n'));
        Window::TakeLogLines(std::move(batch));
    }
};

enum class Disk { FullFromStart, FullInTheMiddle, RoomAgain };

} // namespace

class TestLoaderRecords : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString oldCurrent;

private slots:
    void initTestCase()
    {
        QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
        look::ApplyBenchLook();
        QCoreApplication::setOrganizationName("NORDEL Technology test");
        QSettings::setDefaultFormat(QSettings::IniFormat);
        autotestfixture::IsolateSettings();
        oldCurrent = QDir::currentPath();
        QDir::setCurrent(dir.path());
        QVERIFY(OpenStand());
        QSettings("NORDEL Technology", "TESMAR unit tester").setValue("ExtendedLog", true);
        // Pages enough for a record of some hundred lines.
        QStringList pages;
        for (int page = 0; page < 48; ++page)
            pages << S2(0x7F4000 + page * 0x80, Counting(16, page));
        pages << S9();
        QVERIFY(WriteLines("fw.glo", pages));
    }
    void cleanupTestCase()
    {
        QDir::setCurrent(oldCurrent);
        CloseStand();
    }
    void cleanup() { logwriting::writefault::Set(Kind::None); }

    void aRecordIsWholeAtEveryFlushOnADiskThatFills_data()
    {
        QTest::addColumn<bool>("can");
        QTest::addColumn<int>("disk");
        for (const bool can : {false, true}) {
            const char* loader = can ? "CAN" : "BDM";
            QTest::addRow("%s, full from the start", loader) << can << int(Disk::FullFromStart);
            QTest::addRow("%s, full in the middle", loader) << can << int(Disk::FullInTheMiddle);
            QTest::addRow("%s, full then room again", loader) << can << int(Disk::RoomAgain);
        }
    }
    void aRecordIsWholeAtEveryFlushOnADiskThatFills()
    {
        QFETCH(bool, can);
        QFETCH(int, disk);
        QVERIFY(StandSim_LoadScenario(kScenario));
        QDir("logs").removeRecursively();
        QVERIFY(QDir().mkpath("logs"));
        const QString logName = can ? "logs/LogLoaderCAN.html" : "logs/LogLoaderBDM.html";
        const QString extendedName = can ? "logs/ExtLogLoaderCAN.html" : "logs/ExtLogLoaderBDM.html";
        const QStringList logs{QDir("logs").absolutePath()};
        if (Disk(disk) == Disk::FullFromStart)
            logwriting::writefault::Set(Kind::DiskFull, 0, logs);
        // Read at each turn of the window's events, between two flushes: what a kill would leave.
        QStringList faults;
        int reads = 0;
        int filledAt = -1;
        int roomAt = -1;
        const QStringList* takenNow = nullptr;
        int takenAtFill = 0;
        QTimer reader;
        QObject::connect(&reader, &QTimer::timeout, [&] {
            for (const QString& name : {logName, extendedName}) {
                const QByteArray record = ReadAll(name);
                if (record.isEmpty())
                    continue;
                ++reads;
                const QString fault = NotWhole(record);
                if (!fault.isEmpty() && faults.size() < 5)
                    faults << name + ": " + fault;
            }
            const int lines = ReadAll(extendedName).count("</p>");
            if (Disk(disk) != Disk::FullFromStart && filledAt < 0 && lines >= 40) {
                filledAt = lines;
                takenAtFill = takenNow->size();
                logwriting::writefault::Set(Kind::DiskFull, 0, logs);
            }
            // Room again once the job has gone on a while without it.
            if (Disk(disk) == Disk::RoomAgain && filledAt >= 0 && roomAt < 0 && takenNow->size() >= takenAtFill + 200) {
                roomAt = lines;
                logwriting::writefault::Set(Kind::None);
            }
        });
        reader.start(5);
        // The job takes some seconds, so that its record is flushed many times on the way: each
        // exchange of the loader module (CAN: the gateway) is answered a little late.
        StandSim_InjectFault(can ? 1 : 2, -1, StandSimFaultDelay, StandDelayLasting(can ? 6 : 2), -1);
        QString result;
        QStringList taken;
        if (can) {
            RecordingWindow<DialogCAN, CanThread> window("4711", "21");
            takenNow = &window.taken;
            window.Run({"4711", "A", "1", "21", "fw.glo", "1"}, CanThread::JobProgram);
            result = window.findChild<QLabel*>("label_Info")->text();
            taken = window.taken;
        } else {
            BdmSupplyOn();
            RecordingWindow<DialogBDM, BdmThread> window("123456", "7");
            takenNow = &window.taken;
            window.Run({"123456", "B", "2", "7", "fw.glo", "1", QString()}, BdmThread::JobProgram);
            result = window.findChild<QLabel*>("label_Info")->text();
            taken = window.taken;
        }
        reader.stop();
        StandSim_ClearFaults();
        logwriting::writefault::Set(Kind::None);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        QVERIFY2(taken.size() > 100 && (reads > 20 || Disk(disk) == Disk::FullFromStart), qPrintable(QString("%1 lines, %2 reads").arg(taken.size()).arg(reads)));
        const QByteArray extended = ReadAll(extendedName);
        const QByteArray log = ReadAll(logName);
        const QStringList lines = DocumentLines(extended);
        // The job's lines in the record, in their order.
        QStringList inRecord;
        for (const QString& line : lines) {
            if (inRecord.size() < taken.size() && line == taken.at(inRecord.size()))
                inRecord << line;
        }
        const QRegularExpression lost(QStringLiteral("could not be written whole: (\\d+) of its lines are lost"));
        switch (Disk(disk)) {
        case Disk::FullFromStart:
            // Nothing of it on the disk: the result says so, with the count of each record's lines.
            QVERIFY2(extended.isEmpty() && log.isEmpty(), extended.left(200).constData());
            QVERIFY2(result.count(lost) == 2, qPrintable(result));
            QVERIFY2(lost.match(result).captured(1).toInt() > taken.size(), qPrintable(result));
            QVERIFY2(result.contains("done"), qPrintable(result));
            break;
        case Disk::FullInTheMiddle: {
            QVERIFY(filledAt > 0);
            QVERIFY2(NotWhole(extended).isEmpty(), qPrintable(NotWhole(extended)));
            QVERIFY2(NotWhole(log).isEmpty(), qPrintable(NotWhole(log)));
            // What was written before the disk filled is in it, in order; the rest is counted, in the
            // record and the result.
            QCOMPARE(lines.filter(QRegularExpression("^\\d+ lines of this record are lost here")).size(), 1);
            const int said = QRegularExpression("(\\d+) lines of this record are lost here").match(lines.join('\n')).captured(1).toInt();
            QVERIFY2(inRecord.size() >= 30 && inRecord.size() + said >= taken.size(), qPrintable(QString("%1 + %2 of %3").arg(inRecord.size()).arg(said).arg(taken.size())));
            QVERIFY2(QStringList(taken.mid(0, inRecord.size())) == inRecord, "the lines on disk are not the job's first ones");
            QVERIFY2(result.contains(extendedName) && result.contains(lost), qPrintable(result));
            break;
        }
        case Disk::RoomAgain:
            QVERIFY(filledAt > 0 && roomAt >= filledAt);
            QVERIFY2(NotWhole(extended).isEmpty(), qPrintable(NotWhole(extended)));
            QVERIFY2(NotWhole(log).isEmpty(), qPrintable(NotWhole(log)));
            // Every line once, in order, and the job's end.
            QCOMPARE(inRecord, taken);
            QCOMPARE(lines.filter(QRegularExpression("^" + QRegularExpression::escape(taken.constLast()) + "$")).size(),
                     taken.count(taken.constLast()));
            QVERIFY(lines.join('\n').contains("Программа завершена:"));
            QVERIFY2(!result.contains("could not be written"), qPrintable(result));
            QVERIFY(QString::fromUtf8(log).contains("ПРОГРАММА ЗАГРУЖЕНА"));
            break;
        }
    }

    // The result's words on a record the disk did not take keep the window on the bench's screen, in
    // both languages, its result whole in view.
    void theLossWordsKeepTheWindowOnTheScreen_data()
    {
        QTest::addColumn<bool>("can");
        QTest::addColumn<bool>("russian");
        for (const bool can : {false, true}) {
            for (const bool russian : {false, true})
                QTest::addRow("%s, %s", can ? "CAN" : "BDM", russian ? "Russian" : "English") << can << russian;
        }
    }
    void theLossWordsKeepTheWindowOnTheScreen()
    {
        QFETCH(bool, can);
        QFETCH(bool, russian);
        QVERIFY(StandSim_LoadScenario(kScenario));
        QDir("logs").removeRecursively();
        QVERIFY(QDir().mkpath("logs"));
        RussianTexts texts(russian, {"main_ru", "orv_bdm_loader_ru", "orv_can_loader_ru"});
        QVERIFY(texts.Loaded());
        QVERIFY(WriteLines("short.glo", {S2(0x7F4000, Counting(8)), S9()}));
        logwriting::writefault::Set(Kind::DiskFull, 0, {QDir("logs").absolutePath()});
        std::unique_ptr<QWidget> shown;
        if (can) {
            auto window = std::make_unique<RecordingWindow<DialogCAN, CanThread>>("4711", "21");
            window->show();
            window->Run({"4711", "A", "1", "21", "short.glo", "1"}, CanThread::JobProgram);
            shown = std::move(window);
        } else {
            BdmSupplyOn();
            auto window = std::make_unique<RecordingWindow<DialogBDM, BdmThread>>("123456", "7");
            window->show();
            window->Run({"123456", "B", "2", "7", "short.glo", "1", QString()}, BdmThread::JobProgram);
            shown = std::move(window);
        }
        logwriting::writefault::Set(Kind::None);
        QApplication::processEvents();
        QLabel* info = shown->findChild<QLabel*>("label_Info");
        const QString words = russian ? QStringLiteral("не удалось сохранить целиком") : QStringLiteral("could not be written whole");
        QVERIFY2(info->text().count(words) == 2, qPrintable(info->text()));
        const QString outside = OutsideArea(shown.get(), QRect(QPoint(), BenchRoom(shown.get())));
        QVERIFY2(outside.isEmpty(), qPrintable(outside));
        QVERIFY2(ScrollBarsShown(shown.get()).isEmpty(), qPrintable(ScrollBarsShown(shown.get()).join(", ")));
        QVERIFY(info->isVisible() && info->height() >= info->heightForWidth(info->width()));
    }
};

QTEST_MAIN(TestLoaderRecords)
#include "tst_loaderrecords.moc"
