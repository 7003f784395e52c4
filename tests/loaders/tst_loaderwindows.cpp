// Both loader windows: the input checks, what a job leaves in the window and in the HTML logs,
// the unit type list, the file filter, one job at a time, and the supply when a window closes.

#include "framework/look.h"
#include "loaders/dialogbdm.h"
#include "loaders/dialogcan.h"
#include "loaders/helperfiles.h"
#include "loaders/loaderthread.h"
#include "loaders/percentrelay.h"
#include "platform/closequestions.h"
#include "platform/paintedwait.h"
#include "stand/log/logturnover.h"
#include "stand/orv_library.h"
#include "stand/supplyrecord.h"
#include "stand/standclock.h"
#include "tests/support/logdocument.h"
#include "tests/support/russiantexts.h"
#include "tests/support/autotesterfixture.h"
#include "tests/support/closewindow.h"
#include "tests/support/everyeventread.h"
#include "tests/support/exchangetold.h"
#include "tests/support/filedialog.h"
#include "tests/support/firmwarefiles.h"
#include "tests/support/heldloaderjob.h"
#include "tests/support/loaderjob.h"
#include "tests/support/loadersteps.h"
#include "tests/support/shard.h"
#include "tests/support/standsim.h"
#include "tests/support/textsfit.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowfit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTest>
#include <QTextCodec>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace testsupport;

namespace {

const char kBdmScenario[] = R"({"modules": {}, "supply": [0, 24, 0], "bdmTarget": {"cpu": "HCS12X", "serial": 123456, "nodeId": 7},
    "units": [{"type": "BGARN", "serial": 4711, "nodeId": 21, "deviceName": "BGARN22"}]})";

template <class T>
T* Find(QWidget* window, const char* name)
{
    T* widget = window->findChild<T*>(QLatin1String(name));
    if (widget == nullptr)
        qFatal("no widget %s", name);
    return widget;
}

// The result area as the technician reads it once a stand warning has made it rich text; a plain
// one comes marked, so that it never equals what a warning's test expects.
QString ShownResult(QWidget* window)
{
    QLabel* info = Find<QLabel>(window, "label_Info");
    if (info->textFormat() != Qt::RichText)
        return QStringLiteral("plain: ") + info->text();
    QTextDocument shown;
    shown.setHtml(info->text());
    return shown.toPlainText();
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void SetExtendedLog(bool on)
{
    QSettings("NORDEL Technology", "TESMAR unit tester").setValue("ExtendedLog", on);
}

// The boxes the window showed after the technician confirmed the cancel, in order, and their icons.
QStringList gToldAfterCancel;
QList<QMessageBox::Icon> gToldIcons;
QPointer<QTimer> gCancelAnswerer;

// Answers "Yes" to the cancel question that closing during a job asks next, then reads and closes
// every box that comes up after it (what the cancel did, a supply left on), until the next call or
// StopAnsweringBoxes.
void StopAnsweringBoxes()
{
    delete gCancelAnswerer.data();
}

void ConfirmNextCancel()
{
    StopAnsweringBoxes();
    gToldAfterCancel.clear();
    gToldIcons.clear();
    auto* look = new QTimer;
    gCancelAnswerer = look;
    auto confirmed = std::make_shared<bool>(false);
    QObject::connect(look, &QTimer::timeout, [confirmed] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        if (*confirmed) {
            gToldAfterCancel << box->text();
            gToldIcons << box->icon();
            box->accept();
            return;
        }
        // The question's Yes in the window's language.
        const QString yes = QCoreApplication::translate("LoaderWindow", "Yes");
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == yes) {
                *confirmed = true;
                button->click();
                return;
            }
        }
    });
    look->start(5);
}

// Clicks the window's button and, while the job's exchange that meets the injected delay is under way
// (the stand tells of it as it takes it, the job held there until the close has begun), closes the
// window and confirms the cancel; whether it closed. A timer's look at the last command sent could come
// after the delay was over, on a busy machine.
bool CloseWhileTheDelayedExchangeGoes(QWidget& window, const char* button)
{
    bool closed = false;
    const testsupport::ExchangeTold told([&] {
        closed = true;
        ConfirmNextCancel();
        window.close();
    });
    Find<QPushButton>(&window, button)->click();
    return closed;
}

// A BDM window whose extended log can be fed and read directly.
class ExtendedLogWindow : public DialogBDM
{
public:
    ExtendedLogWindow()
        : DialogBDM(QString(), QString(), nullptr)
    {
    }
    using DialogBDM::AppendDocument;
    using DialogBDM::ExtendedLogPieces;
    using DialogBDM::DocumentPieces;
    using DialogBDM::LogLineOnly;
    using DialogBDM::TakeLogLines;
    // The lines' document as the view exports it.
    QString ThroughView(const LogLineRelay::Lines& lines)
    {
        extendedLogView->clear();
        TakeLogLines(LogLineRelay::Lines(lines));
        FillExtendedLog();
        const QString html = extendedLogView->toHtml();
        extendedLogView->clear();
        return html;
    }
    QStringList Filled()
    {
        FillExtendedLog();
        return extendedLogView->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // A job's record of the lines, which come in parts, in the extended log (with its running line
    // as it is at the job's end) and the log (the same lines); the view's own document of each.
    struct Recorded {
        QString extendedView;
        QString logView;
    };
    Recorded Record(const std::vector<LogLineRelay::Lines>& parts)
    {
        extendedLog = true;
        logView->clear();
        extendedLogView->clear();
        LogLineRelay::Lines all;
        for (size_t i = 0; i < parts.size(); ++i) {
            for (const LogLine& line : parts[i]) {
                all.push_back(line);
                logRec(line.Text(), 2);
            }
            TakeLogLines(LogLineRelay::Lines(parts[i]));
            if (i == 0)
                BeginRecord();
            else
                FlushRecord();
        }
        EndRecord();
        Recorded views{ThroughView(all), logView->toHtml()};
        return views;
    }
};

// A BDM window that counts the worker's lines it is handed.
class CountingBdmWindow : public DialogBDM
{
public:
    CountingBdmWindow()
        : DialogBDM(QString(), QString(), nullptr)
    {
    }
    size_t taken = 0;

protected:
    void TakeLogLines(LogLineRelay::Lines&& batch) override
    {
        taken += batch.size();
        DialogBDM::TakeLogLines(std::move(batch));
    }
};

// A loader window that runs a job of its own, stopped at a step as the technician's close would stop
// it, so that its three outputs (the result area, the log file and the extended log file) can be read.
template <class Window, class Worker>
class StoppingWindow : public Window
{
public:
    StoppingWindow(const QString& serial, const QString& nodeId)
        : Window(serial, nodeId, nullptr)
    {
    }
    void RunStopped(const QStringList& block, int job, StepStopper* stopper)
    {
        this->template RunButtonJob<Worker>(block, job, QStringLiteral("done"), [stopper](Worker* worker) {
            QObject::connect(worker, &Worker::sendData, worker, [stopper, worker](QString text, QColor) {
                if (stopper->AtLine(text))
                    worker->RequestStop();
            }, Qt::DirectConnection);
            QObject::connect(worker, &Worker::logTrans, worker, [stopper, worker](QString text, int flag) {
                if (flag == 0 && stopper->AtCaption(text))
                    worker->RequestStop();
            }, Qt::DirectConnection);
        });
    }
};

// A CAN window that reads its unit type list from a file of the test's naming.
class TypeListCanWindow : public DialogCAN
{
public:
    explicit TypeListCanWindow(const QString& typeListFile)
        : DialogCAN(QString(), QString(), typeListFile, nullptr)
    {
    }
};

using testsupport::DocumentLines;
using testsupport::LinesText;

// Empty when the stop's line comes once and no red line follows it but those of allowed; else
// what is wrong, with the lines.
// stopped: the stop's line, once; allowed: red lines that may follow it.
QString StopIsLastWord(const QList<QPair<QString, QColor>>& lines, const QString& stopped, const QStringList& allowed = {})
{
    int at = -1;
    int count = 0;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].first == stopped) {
            at = i;
            ++count;
        }
    }
    QString fault;
    if (count != 1)
        fault = QStringLiteral("the stop's line %1 times").arg(count);
    for (int i = at + 1; at >= 0 && i < lines.size() && fault.isEmpty(); ++i) {
        if (lines[i].second == QColor(Qt::red) && !allowed.contains(lines[i].first))
            fault = QStringLiteral("red after the stop: ") + lines[i].first;
    }
    return fault.isEmpty() ? QString() : fault + QLatin1Char('\n') + LinesText(lines);
}

// The lines that come more than once; blank ones are no lines.
QStringList RepeatedLines(const QList<QPair<QString, QColor>>& lines)
{
    QStringList seen;
    QStringList repeated;
    for (const auto& line : lines) {
        const QString text = line.first.trimmed();
        if (text.isEmpty())
            continue;
        if (seen.contains(text) && !repeated.contains(text))
            repeated << text;
        seen << text;
    }
    return repeated;
}

// The first line at or after from that contains text; -1 when none.
int LineWith(const QList<QPair<QString, QColor>>& lines, const QString& text, int from = 0)
{
    for (int i = std::max(from, 0); i < lines.size(); ++i) {
        if (lines[i].first.contains(text))
            return i;
    }
    return -1;
}

QStringList Numbers(int first, int count)
{
    QStringList numbers;
    for (int i = first; i < first + count; ++i)
        numbers << QString::number(i);
    return numbers;
}

} // namespace

class TestLoaderWindows : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString oldCurrent;

    void Prepare()
    {
        StopAnsweringBoxes();
        QVERIFY(OpenStand());
        QVERIFY(StandSim_LoadScenario(kBdmScenario));
        StandSim_ClearTrace();
    }

private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(img);
        // Measured in the program's own style and font.
        look::ApplyBenchLook();
        QCoreApplication::setOrganizationName("NORDEL Technology test");
        QSettings::setDefaultFormat(QSettings::IniFormat);
        // The windows name their organisation and application (the native format): the extended
        // log switched here must not be the technician's, nor another test's running beside.
        autotestfixture::IsolateSettings();
        oldCurrent = QDir::currentPath();
        QDir::setCurrent(dir.path());
    }
    void cleanupTestCase()
    {
        QDir::setCurrent(oldCurrent);
        testsupport::CloseStand();
    }
    // A long table: its rows run as several tests side by side (tests/CMakeLists.txt).
    void init()
    {
        if (!testsupport::CurrentRowInThisShard())
            QSKIP("another share's row");
    }

    void checks_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("nodeId");
        QTest::addColumn<int>("cpu");
        QTest::addColumn<QString>("message"); // empty: the checks pass
        QTest::newRow("node id empty") << "pushButton_WriteNodeID" << "1" << "" << 2 << "Node ID не задан !!!";
        for (const char* bad : {"0", "128", "-5", "12a", "abc"})
            QTest::newRow(qPrintable(QStringLiteral("node id %1").arg(bad))) << "pushButton_WriteNodeID" << "1" << bad << 2
                                                                            << "Node ID задан не верно !!! (1-127)";
        QTest::newRow("node id 1") << "pushButton_WriteNodeID" << "" << "1" << 2 << "";
        QTest::newRow("node id 127") << "pushButton_WriteNodeID" << "" << "127" << 2 << "";
        QTest::newRow("serial empty") << "pushButton_UpdateBoot" << "" << "" << 2 << "Серийный номер блока не задан !!!";
        for (const char* bad : {"0", "abc", "-1", "4294967296"})
            QTest::newRow(qPrintable(QStringLiteral("serial %1").arg(bad))) << "pushButton_UpdateBoot" << bad << "" << 2
                                                                           << "Серийный номер блока задан не верно !!!";
        QTest::newRow("serial 4294967295") << "pushButton_UpdateBoot" << "4294967295" << "" << 2 << "";
        QTest::newRow("program: serial first") << "pushButton_Program" << "" << "" << 2 << "Серийный номер блока не задан !!!";
        QTest::newRow("program: no file") << "pushButton_Program" << "5" << "5" << 2 << "Файл прошивки не выбран !!!";
        QTest::newRow("write node id: blank type") << "pushButton_WriteNodeID" << "" << "5" << 0 << "Тип МК не задан !!!";
    }
    void checks()
    {
        QFETCH(QString, button);
        QFETCH(QString, serial);
        QFETCH(QString, nodeId);
        QFETCH(int, cpu);
        QFETCH(QString, message);
        Prepare();
        DialogBDM window(serial, nodeId, nullptr);
        Find<QComboBox>(&window, "comboBoxCPUType")->setCurrentIndex(cpu);
        const QByteArray logBefore = ReadAll("logs/LogLoaderBDM.html");
        Find<QPushButton>(&window, button.toLatin1().constData())->click();
        QLabel* info = Find<QLabel>(&window, "label_Info");
        if (message.isEmpty()) {
            QVERIFY(!info->text().contains("!!!"));
            QVERIFY(ReadAll("logs/LogLoaderBDM.html").size() > logBefore.size());
        } else {
            QCOMPARE(info->text(), message);
            QCOMPARE(info->styleSheet(), QString("color: rgb(255, 0, 0)"));
            // No job; the log file holds the refusal, one document of its own.
            QVERIFY(Trace().isEmpty());
            const QString added = QString::fromLocal8Bit(ReadAll("logs/LogLoaderBDM.html").mid(logBefore.size()));
            QVERIFY2(added.contains(message), qPrintable(added));
            QCOMPARE(added.count("Запуск программы: "), 1);
            QCOMPARE(added.count("Программа завершена:"), 1);
        }
    }

    void bdmReadJobFillsTheWindowAndTheLogs()
    {
        Prepare();
        SetExtendedLog(false);
        DialogBDM window("", "", nullptr);
        Find<QCheckBox>(&window, "checkBox_OnBDM")->setChecked(true); // the BDM supply on
        const QByteArray extendedBefore = ReadAll("logs/ExtLogLoaderBDM.html");
        const QByteArray before = ReadAll("logs/LogLoaderBDM.html");
        Find<QPushButton>(&window, "pushButton_ReadSerial")->click();
        QCOMPARE(Find<QLineEdit>(&window, "lineEdit_Serial")->text(), QString("123456"));
        QCOMPARE(Find<QLineEdit>(&window, "lineEdit_NodeID")->text(), QString("7"));
        QCOMPARE(Find<QComboBox>(&window, "comboBoxCPUType")->currentText(), QString("HCS12X"));
        QCOMPARE(Find<QLabel>(&window, "label_Info")->text(), QString("Серийный номер и NodeID считаны!"));
        QCOMPARE(Find<QLabel>(&window, "label_Info")->styleSheet(), QString("color: rgb(0, 128, 0)"));
        const QString added = QString::fromLocal8Bit(ReadAll("logs/LogLoaderBDM.html").mid(before.size()));
        QCOMPARE(added.count("<!DOCTYPE HTML"), 1);
        QVERIFY(added.contains("Запуск программы: "));
        QVERIFY(added.contains("ДАННЫЕ СЧИТАНЫ"));
        QVERIFY(added.contains("Программа завершена:"));
        QCOMPARE(ReadAll("logs/ExtLogLoaderBDM.html"), extendedBefore);

        SetExtendedLog(true);
        Find<QPushButton>(&window, "pushButton_Reset")->click();
        QVERIFY(QString::fromLocal8Bit(ReadAll("logs/ExtLogLoaderBDM.html")).contains("Соединение с блоком BDMLoader установлено"));

        // Never set, as on a fresh installation: written, as the settings window shows the box ticked.
        QSettings("NORDEL Technology", "TESMAR unit tester").remove("ExtendedLog");
        const QByteArray extendedFresh = ReadAll("logs/ExtLogLoaderBDM.html");
        Find<QPushButton>(&window, "pushButton_Reset")->click();
        QVERIFY(ReadAll("logs/ExtLogLoaderBDM.html").size() > extendedFresh.size());
        SetExtendedLog(false);
    }

    // The worker's lines are carried to the window only for the extended log.
    void workerLinesReachTheWindowOnlyForTheExtendedLog()
    {
        for (const bool extended : {false, true}) {
            Prepare();
            SetExtendedLog(extended);
            CountingBdmWindow window;
            Find<QCheckBox>(&window, "checkBox_OnBDM")->setChecked(true);
            Find<QPushButton>(&window, "pushButton_ReadSerial")->click();
            SetExtendedLog(false);
            QCOMPARE(Find<QLineEdit>(&window, "lineEdit_Serial")->text(), QString("123456"));
            QCOMPARE(window.taken > 0, extended);
        }
    }

    // The worker's lines reach the window in the order it logged them: every batch in its own
    // order, the batches one after the other, also when lines are taken while the worker still logs
    // (as the end of a job stopped from the window takes them).
    void relayKeepsTheWorkersOrder()
    {
        constexpr int kLines = 20 * static_cast<int>(LogLineRelay::kBatchLines) + 123;
        std::vector<LogLineRelay::Lines> batches;
        LogLineRelay relay([&](LogLineRelay::Lines&& batch) { batches.push_back(std::move(batch)); });
        std::atomic<int> sent{0};
        std::atomic<bool> takenOnce{false};
        std::thread sender([&] {
            for (int i = 0; i < kLines; ++i) {
                // The last third only after the first taking, however the machine schedules the two:
                // there is always something left for the second.
                while (i == 2 * kLines / 3 && !takenOnce.load())
                    std::this_thread::yield();
                relay.Append(QString::number(i), i % 2 == 0 ? Qt::black : Qt::red);
                sent = i + 1;
            }
        });
        // Taken at about a third, while the sender goes on.
        while (sent.load() < kLines / 3)
            std::this_thread::yield();
        relay.Deliver();
        const size_t takenEarly = batches.size();
        takenOnce = true;
        sender.join();
        relay.Deliver();
        QVERIFY(takenEarly >= 1);
        QVERIFY2(batches.size() > takenEarly, qPrintable(QString::number(batches.size())));
        QStringList taken;
        bool colours = true;
        bool sized = true;
        for (const LogLineRelay::Lines& batch : batches) {
            QVERIFY(!batch.empty());
            sized = sized && batch.size() <= LogLineRelay::kBatchLines;
            for (const LogLine& line : batch) {
                colours = colours && line.color == (line.text.toInt() % 2 == 0 ? QColor(Qt::black) : QColor(Qt::red));
                taken << line.text;
            }
        }
        QCOMPARE(taken, Numbers(0, kLines));
        QVERIFY(colours);
        QVERIFY(sized);
        // Nothing is taken twice.
        batches.clear();
        relay.Deliver();
        QVERIFY(batches.empty());
    }

    // The bar follows the worker's percents at a pace it can be followed at: a percent after a quiet
    // spell at once, quick ones kept while a pause is on, and the newest one when the job has ended.
    // The pause's length is the row's, so that no row depends on how fast the machine runs.
    void percentsReachTheBarAtTheirPace_data()
    {
        QTest::addColumn<int>("intervalMs");
        QTest::addColumn<QList<int>>("shownBeforeTheEnd");
        QTest::addColumn<QList<int>>("shown");
        // Sent 10, 11, 12, 13 one after the other, events handled after each.
        QTest::newRow("no pause: every one") << 0 << QList<int>{10, 11, 12, 13} << QList<int>{10, 11, 12, 13};
        QTest::newRow("a pause longer than the job: the newest at the end")
            << 3600 * 1000 << QList<int>{10, 11} << QList<int>{10, 11, 13};
    }
    void percentsReachTheBarAtTheirPace()
    {
        QFETCH(int, intervalMs);
        QFETCH(QList<int>, shownBeforeTheEnd);
        QFETCH(QList<int>, shown);
        QList<int> bar;
        PercentRelay relay([&bar](int percent) { bar << percent; }, intervalMs);
        for (int percent : {10, 11, 12, 13}) {
            relay.Append(percent);
            QCoreApplication::processEvents();
        }
        QCOMPARE(bar, shownBeforeTheEnd);
        relay.Deliver();
        QCOMPARE(bar, shown);
        // The next job's first percent is shown as it comes.
        relay.Append(5);
        QCoreApplication::processEvents();
        QCOMPARE(bar.constLast(), 5);
    }

    // A pause ends with the newest percent kept in it; once percents have stopped coming, the next
    // one is shown as it comes again. A worker's percents keep their order.
    void aPauseShowsTheNewestAndEnds()
    {
        QList<int> bar;
        PercentRelay relay([&bar](int percent) { bar << percent; }, 20);
        std::thread worker([&relay] {
            for (int percent = 1; percent <= 200; ++percent)
                relay.Append(percent);
        });
        worker.join();
        QTRY_COMPARE(bar.constLast(), 200);
        QVERIFY(std::is_sorted(bar.begin(), bar.end()));
        QVERIFY(std::adjacent_find(bar.begin(), bar.end()) == bar.end());
        // Only the pause's end takes a percent now; it comes once no percent is left.
        QTest::qWait(60);
        relay.Append(201);
        QTRY_COMPARE(bar.constLast(), 201);
    }

    // Without a pause every percent of a worker wakes the bar's thread: each wake-up is an event that
    // thread made, which an application's event filter reads (under the thread sanitizer an event made
    // by the worker fails the run), and the bar ends on the last percent, in order.
    void theWakeUpsAreTheBarThreadsOwn()
    {
        const testsupport::EveryEventRead filter;
        QList<int> bar;
        PercentRelay relay([&bar](int percent) { bar << percent; }, 0);
        std::atomic<bool> sent{false};
        std::thread worker([&relay, &sent] {
            for (int percent = 1; percent <= 3000; ++percent)
                relay.Append(percent);
            sent = true;
        });
        // Taken while the worker sends.
        while (!sent.load())
            QCoreApplication::processEvents();
        worker.join();
        QTRY_COMPARE(bar.constLast(), 3000);
        QVERIFY(std::is_sorted(bar.begin(), bar.end()));
        QVERIFY(filter.UserEventsRead() >= 1);
    }

    // A job's percents come faster than the bar takes them (a file of many pages, programmed without
    // the stand's waits, well within the bar's pause): the bar still ends on the last one.
    void theBarEndsOnTheJobsLastPercent()
    {
        Prepare();
        QFile::remove("fix_boot.tsk");
        QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + "/fix_boot.tsk", "fix_boot.tsk"));
        QStringList lines;
        for (uint32_t address = 0x7C0000; address < 0x7C8000; address += 32)
            lines << S2(address, Counting(32));
        QVERIFY(WriteLines("pages.glo", lines << S9()));
        DialogBDM window("123456", "7", nullptr);
        window.show();
        Find<QComboBox>(&window, "comboBoxCPUType")->setCurrentIndex(2);
        Find<QCheckBox>(&window, "checkBox_OnBDM")->setChecked(true);
        AnswerFileDialog(QFileInfo("pages.glo").absoluteFilePath());
        Find<QPushButton>(&window, "pushButton_OpenFile")->click();
        const double scale = StandClock::Scale();
        StandClock::SetScale(0);
        Find<QPushButton>(&window, "pushButton_Program")->click();
        StandClock::SetScale(scale);
        QCOMPARE(Find<QLabel>(&window, "label_Info")->text(), QString("Прошивка загружена!"));
        QCOMPARE(Find<QProgressBar>(&window, "progressBar")->value(), 100);
        testsupport::CloseAndAwaitEnd(&window);
    }

    // The window keeps the batches in the order they came and fills its extended log with them
    // behind what it held already.
    void extendedLogTakesBatchesInOrder()
    {
        Prepare();
        ExtendedLogWindow window;
        window.updateData("start", Qt::darkGreen);
        for (int first : {0, 3, 10}) {
            LogLineRelay::Lines batch;
            for (const QString& number : Numbers(first, first == 3 ? 7 : 3))
                batch.push_back({number, Qt::black});
            window.TakeLogLines(std::move(batch));
        }
        const QStringList filled = window.Filled();
        QCOMPARE(filled, QStringList{"start"} + Numbers(0, 13));
        LogLineRelay::Lines later{{"13", Qt::black}};
        window.TakeLogLines(std::move(later));
        QCOMPARE(window.Filled(), QStringList{"start"} + Numbers(0, 14));
    }

    void extendedLogHtmlIsTheViewsOwn_data()
    {
        QTest::addColumn<QStringList>("texts");
        // Every second line carries a device's answer as bytes, written behind its text in decimal.
        QTest::addColumn<bool>("answers");
        QTest::newRow("a job's lines") << QStringList{"Запуск программы: 20:13:40 13.12.2026", "Ответ от устройства: 0 2 0 9 78 ",
                                                      "Программа завершена:20:13:41 13.12.2026", " \n"} << false;
        QTest::newRow("answers as bytes") << QStringList{"Послали команду: Стирание памяти FLASH", "Ответ от устройства: ", "Адрес верен",
                                                         "", "x\ny", "a < b & c"} << true;
        QTest::newRow("marks and blanks") << QStringList{"a & b < c > d \"e\" 'f'", "  two  spaces  ", "", " ", "x\ny\n\nz"} << false;
        QTest::newRow("rich text") << QStringList{"plain", "<b>bold</b> line", "after"} << false;
        QTest::newRow("special characters") << QStringList{"tab\there", QString("nbsp") + QChar(QChar::Nbsp) + "x", QString("ls") + QChar(QChar::LineSeparator) + "x",
                                                           "cr\rx", QString("ps") + QChar(QChar::ParagraphSeparator) + "x",
                                                           QString("object") + QChar(QChar::ObjectReplacementCharacter) + "x",
                                                           QString("del\x7f") + "x", QString("replacement") + QChar(0xFFFD) + "x",
                                                           QString("pair ") + QString::fromUtf8("\xF0\x9F\x94\x8B") + " x"} << false;
        QTest::newRow("entities") << QStringList{"1 &lt; 2", "a &amp; b", "&", "x &gt; y"} << false;
        QTest::newRow("a file name") << QStringList{"Файл /tmp/<unit>&1.glo не открыт"} << false;
        // The document goes to the file in pieces.
        QStringList job;
        for (int i = 0; i < 3000; ++i)
            job << QString("Ответ от устройства: %1 <%2> & 0D").arg(i).arg(i * 7) << (i % 100 == 0 ? "a\n\nb" : "Запись FLASH...");
        QTest::newRow("a long job") << job << false;
        QTest::newRow("a long job with answers") << job << true;
    }

    // Written straight or through the view, the extended log file gets the same text, in the
    // locale's encoding: UTF-8, written as bytes, or another, through its encoder.
    void extendedLogHtmlIsTheViewsOwn()
    {
        QFETCH(QStringList, texts);
        QFETCH(bool, answers);
        const QList<QColor> colours{Qt::darkGreen, Qt::black, Qt::red, Qt::blue};
        LogLineRelay::Lines lines;
        for (int i = 0; i < texts.size(); ++i) {
            QByteArray bytes;
            if (answers && i % 2 == 1) {
                for (int b : {0, 2, 9, 10, 99, 100, 255, i % 256})
                    bytes.append(static_cast<char>(b));
            }
            lines.push_back({texts[i], colours[i % colours.size()], bytes});
        }
        QTextCodec* const locale = QTextCodec::codecForLocale();
        for (const char* encoding : {"UTF-8", "windows-1251"}) {
            QTextCodec* const codec = QTextCodec::codecForName(encoding);
            QVERIFY(codec != nullptr);
            QTextCodec::setCodecForLocale(codec);
            ExtendedLogWindow window;
            const QString expected = window.ThroughView(lines);
            QVERIFY(!answers || expected.contains("0 2 9 10 99 100 255 "));
            window.TakeLogLines(LogLineRelay::Lines(lines));
            QFile file(dir.filePath("extended.html"));
            QFile::remove(file.fileName());
            const bool appended = ExtendedLogWindow::AppendDocument(
                file, [&window](ExtendedLogWindow::DocumentPieces& to) { window.ExtendedLogPieces(to); });
            const QByteArray written = ReadAll(file.fileName());
            QTextCodec::setCodecForLocale(locale);
            QVERIFY(appended);
            QVERIFY2(written == codec->fromUnicode(expected), qPrintable(encoding + (": " + written.left(2000))));
            // The lines went into the file: the next document starts without them.
            QVERIFY(!window.ThroughView({}).contains(texts.constFirst().toHtmlEscaped()));
        }
    }

    // A job's record, written as it goes in parts, is at its end the document the view would export
    // for its lines, in the locale's encoding, with a comment of its size where the running line stood.
    void aJobsRecordIsTheViewsDocument_data() { extendedLogHtmlIsTheViewsOwn_data(); }
    void aJobsRecordIsTheViewsDocument()
    {
        QFETCH(QStringList, texts);
        QFETCH(bool, answers);
        const QList<QColor> colours{Qt::darkGreen, Qt::black, Qt::red, Qt::blue};
        // In three parts, the first with the first line alone, as the start mark comes.
        std::vector<LogLineRelay::Lines> parts(3);
        for (int i = 0; i < texts.size(); ++i) {
            QByteArray bytes;
            if (answers && i % 2 == 1)
                bytes = QByteArray::fromHex("0002090a6364ff");
            parts[i == 0 ? 0 : 1 + (i * 2 / texts.size())].push_back({texts[i], colours[i % colours.size()], bytes});
        }
        QTextCodec* const locale = QTextCodec::codecForLocale();
        const auto restore = qScopeGuard([locale] { QTextCodec::setCodecForLocale(locale); });
        for (const char* encoding : {"UTF-8", "windows-1251"}) {
            QTextCodec* const codec = QTextCodec::codecForName(encoding);
            QTextCodec::setCodecForLocale(codec);
            Prepare();
            // A long job's record starts its log afresh: each file holds this record alone.
            QFile::remove("logs/LogLoaderBDM.html");
            QFile::remove("logs/ExtLogLoaderBDM.html");
            ExtendedLogWindow window;
            const ExtendedLogWindow::Recorded views = window.Record(parts);
            for (const auto& file : {std::make_pair("logs/ExtLogLoaderBDM.html", views.extendedView),
                                     std::make_pair("logs/LogLoaderBDM.html", views.logView)}) {
                QByteArray written = ReadAll(file.first);
                const int comment = written.indexOf("\n<!--");
                const int commentEnd = written.indexOf("-->", comment);
                QVERIFY2(comment > 0 && commentEnd > comment && written.indexOf("<!--", commentEnd) < 0, file.first);
                QVERIFY(QByteArray(written.constData() + comment + 5, commentEnd - comment - 5).trimmed().isEmpty());
                written.remove(comment, commentEnd + 3 - comment);
                QVERIFY2(written == codec->fromUnicode(file.second), qPrintable(encoding + (": " + written.left(3000))));
                // The next test's jobs find no log over its size.
                QFile::remove(file.first);
            }
        }
    }

    // A line logged alone while a job's lines wait (the close job's failure) is written between its
    // own marks, and the job's lines stay for the job's own end.
    void aLineAloneKeepsTheWaitingLinesOfTheJob()
    {
        Prepare();
        SetExtendedLog(true);
        ExtendedLogWindow window;
        window.updateData("start", Qt::darkGreen);
        LogLineRelay::Lines batch{{"0", Qt::black}, {"1", Qt::black}};
        window.TakeLogLines(std::move(batch));
        const QByteArray before = ReadAll("logs/ExtLogLoaderBDM.html");
        window.LogLineOnly("alone");
        SetExtendedLog(false);
        const QString added = QString::fromLocal8Bit(ReadAll("logs/ExtLogLoaderBDM.html").mid(before.size()));
        const int start = added.indexOf("Запуск программы: ");
        const int alone = added.indexOf("alone");
        const int end = added.indexOf("Программа завершена:");
        QVERIFY2(start >= 0 && start < alone && alone < end, qPrintable(added));
        QCOMPARE(window.Filled(), (QStringList{"start", "0", "1"}));
    }

    void aLogThatCannotBeWrittenIsNamedAndTheOtherIsStillWritten()
    {
        Prepare();
        SetExtendedLog(true);
        DialogBDM window("", "", nullptr);
        Find<QCheckBox>(&window, "checkBox_OnBDM")->setChecked(true);
        // The extended log's name is taken by a folder now, so it cannot be opened.
        QFile::remove("logs/ExtLogLoaderBDM.html");
        QVERIFY(QDir().mkpath("logs/ExtLogLoaderBDM.html"));
        const QByteArray before = ReadAll("logs/LogLoaderBDM.html");
        Find<QPushButton>(&window, "pushButton_ReadSerial")->click();
        QDir("logs/ExtLogLoaderBDM.html").removeRecursively();
        SetExtendedLog(false);
        QCOMPARE(Find<QLabel>(&window, "statusBar")->text(), QString("Ошибка записи лог-файла: logs/ExtLogLoaderBDM.html"));
        QVERIFY(QString::fromLocal8Bit(ReadAll("logs/LogLoaderBDM.html").mid(before.size())).contains("ДАННЫЕ СЧИТАНЫ"));
    }

    // A loader's extended log over the logs' size is started afresh before a job's document is
    // appended, as the exchange log is: its newest part, from a whole line, is its previous file, and
    // the log holds the new job's document alone.
    void extendedLogOverTheSizeIsStartedAfresh_data()
    {
        QTest::addColumn<bool>("can");
        QTest::newRow("BDM") << false;
        QTest::newRow("CAN") << true;
    }
    void extendedLogOverTheSizeIsStartedAfresh()
    {
        QFETCH(bool, can);
        Prepare();
        const QString name = can ? "logs/ExtLogLoaderCAN.html" : "logs/ExtLogLoaderBDM.html";
        const QString previous = can ? "logs/ExtLogLoaderCAN.old.html" : "logs/ExtLogLoaderBDM.old.html";
        QByteArray old;
        for (int line = 0; old.size() <= logturnover::kMaxKeptSize + 1000; ++line)
            old += "<p>OLD " + QByteArray::number(line).rightJustified(10, '0') + "</p>\n";
        QVERIFY(QDir().mkpath("logs"));
        {
            QFile out(name);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QCOMPARE(out.write(old), qint64(old.size()));
        }
        QFile::remove(previous);
        SetExtendedLog(true);
        if (can) {
            DialogCAN window("4711", "", nullptr);
            Find<QPushButton>(&window, "pushButton_ReadSerial")->click();
        } else {
            DialogBDM window("", "", nullptr);
            Find<QCheckBox>(&window, "checkBox_OnBDM")->setChecked(true);
            Find<QPushButton>(&window, "pushButton_ReadSerial")->click();
        }
        SetExtendedLog(false);

        const QByteArray kept = ReadAll(previous);
        QVERIFY2(kept.size() <= logturnover::kMaxKeptSize && kept.size() > logturnover::kMaxKeptSize - 30,
                 qPrintable(QString::number(kept.size())));
        QVERIFY(old.endsWith(kept));
        QVERIFY(kept.startsWith("<p>OLD "));
        const QByteArray log = ReadAll(name);
        QVERIFY(log.startsWith("<!DOCTYPE HTML"));
        QCOMPARE(log.count("<!DOCTYPE HTML"), 1);
        QVERIFY(!log.contains("<p>OLD "));
        QVERIFY(QString::fromLocal8Bit(log).contains("Запуск программы: "));
        QVERIFY(QString::fromLocal8Bit(log).contains("Программа завершена:"));
        QVERIFY(QFile::remove(name) && QFile::remove(previous));
    }

    void bdmFailedJobShowsItsReasonAndLeavesTheSupply()
    {
        Prepare();
        StandSim_LoadScenario(R"({"modules": {}, "units": [], "bdmTarget": {"present": false}})");
        DialogBDM window("1", "5", nullptr);
        QCheckBox* supply = Find<QCheckBox>(&window, "checkBox_OnBDM");
        supply->setChecked(true);
        StandSim_ClearTrace();
        Find<QPushButton>(&window, "pushButton_ReadSerial")->click();
        QCOMPARE(Find<QLabel>(&window, "label_Info")->text(), QString("The unit's parameters could not be read"));
        QCOMPARE(Find<QLabel>(&window, "label_Info")->styleSheet(), QString("color: rgb(255, 0, 0)"));
        QVERIFY(QString::fromLocal8Bit(ReadAll("logs/LogLoaderBDM.html")).contains("ОШИБКА ПРИ РАБОТЕ С БЛОКОМ"));
        // The supply and its box as the technician set them; the unit out of BDM mode.
        QVERIFY(supply->isChecked());
        QCOMPARE(ModuleState(3, "bdm"), Bytes({1}));
        QVERIFY(PayloadsTo(3).isEmpty());
        QCOMPARE(PayloadsTo(2).last(), Bytes({0x02, 0x02}));
    }

    // The technician picks a file the check refuses, then a good one, and programs again without
    // touching the supply box.
    void bdmProgramsAGoodFileAfterARefusedOne()
    {
        Prepare();
        QFile::remove("fix_boot.tsk");
        QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + "/fix_boot.tsk", "fix_boot.tsk"));
        QVERIFY(WriteLines("refused.glo", {"S2087F400001020304FF", S9()}));
        QVERIFY(WriteLines("good.glo", {S2(0x7F4000, Counting(16)), S9()}));
        DialogBDM window("123456", "7", nullptr);
        window.show();
        Find<QComboBox>(&window, "comboBoxCPUType")->setCurrentIndex(2);
        QCheckBox* supply = Find<QCheckBox>(&window, "checkBox_OnBDM");
        supply->setChecked(true);
        QLabel* info = Find<QLabel>(&window, "label_Info");
        QStringList shown;
        const QByteArray logBefore = ReadAll("logs/LogLoaderBDM.html");
        for (const char* file : {"refused.glo", "good.glo"}) {
            AnswerFileDialog(QFileInfo(file).absoluteFilePath());
            Find<QPushButton>(&window, "pushButton_OpenFile")->click();
            Find<QPushButton>(&window, "pushButton_Program")->click();
            shown << info->text() + (supply->isChecked() ? " | box ticked" : " | box cleared");
        }
        QCOMPARE(shown, (QStringList{"Line 1 of the firmware file: a wrong checksum | box ticked",
                                     "Прошивка загружена! | box ticked"}));
        // The log file gives the reason the window gave, after the job's failure line.
        const QString logged = QString::fromLocal8Bit(ReadAll("logs/LogLoaderBDM.html").mid(logBefore.size()));
        const int failed = logged.indexOf("ОШИБКА ПРИ РАБОТЕ С БЛОКОМ");
        QVERIFY2(failed >= 0 && logged.indexOf("Line 1 of the firmware file: a wrong checksum", failed) > failed,
                 qPrintable(logged));
        QCOMPARE(ModuleState(2, "massErases"), Bytes({1}));
        QVERIFY(!PayloadsTo(3).contains(Bytes({0x0D, 0x00})));
        testsupport::CloseAndAwaitEnd(&window);
        QCOMPARE(PayloadsTo(3).last(), Bytes({0x0D, 0x00}));
    }

    // A firmware file whose name holds marks of markup: the reason that names it is shown and
    // logged whole, in the result area, the log file and the extended log file.
    void aFileNameIsShownAndLoggedWhole()
    {
        Prepare();
        SetExtendedLog(true);
        const QString name = "<b>fw&amp;1 & <i>.txt";
        QVERIFY(WriteLines(name, {S9()}));
        DialogBDM window("123456", "7", nullptr);
        window.show();
        Find<QComboBox>(&window, "comboBoxCPUType")->setCurrentIndex(2);
        Find<QCheckBox>(&window, "checkBox_OnBDM")->setChecked(true);
        const QByteArray logBefore = ReadAll("logs/LogLoaderBDM.html");
        const QByteArray extendedBefore = ReadAll("logs/ExtLogLoaderBDM.html");
        AnswerFileDialog(QFileInfo(name).absoluteFilePath());
        Find<QPushButton>(&window, "pushButton_OpenFile")->click();
        Find<QPushButton>(&window, "pushButton_Program")->click();
        SetExtendedLog(false);
        const QString reason = "The firmware file's type is not supported (.tsk, .bnk or .glo expected): " + name;
        QCOMPARE(Find<QLabel>(&window, "label_Info")->text(), reason);
        const QPair<QString, QColor> line{reason, QColor(Qt::red)};
        const QList<QPair<QString, QColor>> logged = DocumentLines(QString::fromLocal8Bit(ReadAll("logs/LogLoaderBDM.html").mid(logBefore.size())));
        QVERIFY2(logged.contains(line), qPrintable(LinesText(logged)));
        const QList<QPair<QString, QColor>> extended =
            DocumentLines(QString::fromLocal8Bit(ReadAll("logs/ExtLogLoaderBDM.html").mid(extendedBefore.size())));
        QVERIFY2(extended.contains(line), qPrintable(LinesText(extended)));
    }

    // A job that fails without a reason of its own (the CAN controller's set-up) after one that
    // gave one: the window shows this job's failure, not the earlier reason.
    void eachJobShowsItsOwnOutcome()
    {
        Prepare();
        DialogCAN window("4712", "", nullptr);
        QLabel* info = Find<QLabel>(&window, "label_Info");
        QStringList shown;
        Find<QPushButton>(&window, "pushButton_ReadSerial")->click();
        shown << info->text();
        StandSim_InjectFault(1, 0x06, StandSimFaultWrongMode, 0, 1);
        Find<QPushButton>(&window, "pushButton_ReadSerial")->click();
        shown << info->text() + "|" + info->styleSheet();
        Find<QLineEdit>(&window, "lineEdit_Serial")->setText("4711");
        Find<QPushButton>(&window, "pushButton_ReadSerial")->click();
        shown << info->text();
        // The gateway's answer in another mode is the stand's failure, said in the one sentence.
        const QString stand = "The stand failed, not the unit: its module Gateway CAN (M2) (address 1) gave no whole "
                              "answer to the command. Error status 0; address 1 (Gateway CAN (M2)); error code 6, 13.";
        QCOMPARE(shown, (QStringList{"The unit's NodeID could not be read", stand + "|color: rgb(255, 0, 0)",
                                     "Серийный номер и NodeID считаны!"}));
    }

    void closingAnIdleBdmWindowSwitchesTheSupplyOff()
    {
        Prepare();
        {
            DialogBDM window("", "", nullptr);
            window.show();
            testsupport::CloseAndAwaitEnd(&window);
        }
        QCOMPARE(PayloadsTo(3), (QList<QByteArray>{Bytes({'N'}), Bytes({0x0D, 0x00})}));
    }

    // The second row's job thread is still in Qt's finishing code when the window sees its end (as a
    // busy machine may schedule it; here an object of the job's thread whose deferred deletion, which
    // that code runs after the end signal, takes a while): the job is still told as stopped, not as
    // one that did not stop.
    void aRunningJobTakesNoSecondAndCloseWaitsForIt_data()
    {
        QTest::addColumn<bool>("slowToFinish");
        QTest::newRow("thread ends at once") << false;
        QTest::newRow("thread still finishing") << true;
    }
    void aRunningJobTakesNoSecondAndCloseWaitsForIt()
    {
        QFETCH(bool, slowToFinish);
        Prepare();
        DialogBDM window("1", "5", nullptr);
        Find<QCheckBox>(&window, "checkBox_OnBDM")->setChecked(true);
        window.show();
        // Every answer of the BDM loader comes half a second late, so the job is still running below
        // however late a busy machine lets the window thread look (30 ms an answer was too short).
        StandSim_InjectFault(2, -1, StandSimFaultDelay, testsupport::StandDelayLasting(500), -1);
        struct SlowToDie : QObject {
            ~SlowToDie() override { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }
        };
        static std::atomic<bool> planted;
        static std::atomic<bool> planting;
        planted = false;
        planting = slowToFinish;
        void (*const plant)(void*) = [](void*) {
            if (planting && QThread::currentThread() != QCoreApplication::instance()->thread() && !planted.exchange(true))
                (new SlowToDie)->deleteLater();
        };
        bool disabled = false;
        bool running = false;
        // The planting ends with the test (after the told exchange has set it back).
        const auto unhook = qScopeGuard([] { StandSim_SetExchangeHook(nullptr, nullptr); });
        // The technician's look and close come while the job's first late answer is awaited, told by the
        // stand as it takes that exchange (50 ms after the click could come after the job, on a busy
        // machine).
        const testsupport::ExchangeTold told([&] {
            disabled = !Find<QPushButton>(&window, "pushButton_Program")->isEnabled()
                       && !Find<QCheckBox>(&window, "checkBox_RAB")->isEnabled();
            running = window.JobRunning();
            StandSim_ClearTrace();
            Find<QCheckBox>(&window, "checkBox_RAB")->setChecked(true); // disabled: no job
            // The technician closes and confirms the cancel.
            ConfirmNextCancel();
            window.close();
        }, plant);
        Find<QPushButton>(&window, "pushButton_ReadSerial")->click();
        QVERIFY(told.Acted());
        StandSim_ClearFaults();
        QCOMPARE(planted.load(), slowToFinish);
        QVERIFY(disabled);
        QVERIFY(running);
        QVERIFY(!window.isVisible());
        QVERIFY(!window.JobRunning());
        const QList<QByteArray> toLoader = PayloadsTo(2);
        QVERIFY(!toLoader.contains(Bytes({0x0C, 0x01})));
        QCOMPARE(PayloadsTo(3).last(), Bytes({0x0D, 0x00}));
        QCOMPARE(gToldAfterCancel, QStringList{LoaderThread::kStoppedText});
    }

    // The job is still waiting for its first answer at the cancel's bound: the window says so and
    // waits on for it, and the job ends stopped; or, past the last resort too (shortened here), the
    // window goes without it. Either way the supply goes off once the job has ended.
    void closingDuringAJobThatOutlivesTheWaitStillSwitchesTheSupplyOff_data()
    {
        QTest::addColumn<unsigned long>("lastResortMs");
        QTest::addColumn<QString>("told");
        QTest::newRow("waited for past the bound") << windowthread::kLastResortMs << QString(LoaderThread::kStoppedText);
        QTest::newRow("past the last resort")
            << 500ul << QStringLiteral("Работа не остановилась за 10 с после отмены: окно закрыто, работа завершится без него");
    }
    void closingDuringAJobThatOutlivesTheWaitStillSwitchesTheSupplyOff()
    {
        QFETCH(unsigned long, lastResortMs);
        QFETCH(QString, told);
        windowthread::SetLastResortMs(lastResortMs);
        const auto restore = qScopeGuard([] { windowthread::SetLastResortMs(windowthread::kLastResortMs); });
        Prepare();
        const QByteArray logBefore = ReadAll("logs/LogLoaderBDM.html");
        DialogBDM window("1", "5", nullptr);
        Find<QCheckBox>(&window, "checkBox_OnBDM")->setChecked(true);
        window.show();
        // One answer later than the window waits (the delay is on the stand's scaled clock).
        StandSim_InjectFault(2, 'N', StandSimFaultDelay, testsupport::StandDelayLasting(LoaderWindow::kStopWaitMs + 1500), 1);
        StandSim_ClearTrace();
        // Closed once the job waits for that answer.
        QVERIFY(CloseWhileTheDelayedExchangeGoes(window, "pushButton_ReadSerial"));
        StandSim_ClearFaults();
        QVERIFY(!window.isVisible());
        QVERIFY(!window.JobRunning());
        // The stopped job left BDM mode, then the close job switched the supply off.
        QCOMPARE(PayloadsTo(2).value(1), Bytes({0x02, 0x02}));
        QCOMPARE(PayloadsTo(3), (QList<QByteArray>{Bytes({'N'}), Bytes({0x0D, 0x00})}));
        QCOMPARE(ModuleState(3, "bdm"), Bytes({0}));
        QCOMPARE(gToldAfterCancel, QStringList{told});
        // The wait past the bound was said in the job's log, before the outcome.
        const QString log = QString::fromLocal8Bit(ReadAll("logs/LogLoaderBDM.html").mid(logBefore.size()));
        const QString waiting = QStringLiteral("Работа не остановилась за 10 с после отмены: окно ждёт её окончания");
        QVERIFY2(log.contains(waiting) && log.indexOf(waiting) < log.indexOf(told), qPrintable(log));
    }

    // The technician closes the window during a job and confirms the cancel: a box before the window
    // goes, and the job's log, say how the job really ended. A stop that comes while the job's last
    // command is on its way is too late: the job completes, and is said to have.
    void cancelSaysHowTheJobEnded_data()
    {
        QTest::addColumn<int>("delayed"); // the command answered late, during which the window closes
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("logged"); // the job's own result line in the log
        QTest::newRow("stopped at its first command") << int('N') << QString(LoaderThread::kStoppedText)
                                                      << QString(LoaderThread::kStoppedText);
        QTest::newRow("completed before the stop") << 0x02 << "Работа завершена до отмены: Блок перезапущен!"
                                                   << "БЛОК ПЕРЕЗАПУЩЕН";
    }
    void cancelSaysHowTheJobEnded()
    {
        QFETCH(int, delayed);
        QFETCH(QString, told);
        QFETCH(QString, logged);
        Prepare();
        const QByteArray logBefore = ReadAll("logs/LogLoaderBDM.html");
        DialogBDM window("1", "5", nullptr);
        Find<QCheckBox>(&window, "checkBox_OnBDM")->setChecked(true);
        window.show();
        StandSim_InjectFault(2, delayed, StandSimFaultDelay, testsupport::StandDelayLasting(1500), 1);
        const bool closed = CloseWhileTheDelayedExchangeGoes(window, "pushButton_Reset");
        StandSim_ClearFaults();
        QVERIFY(closed);
        QVERIFY(!window.isVisible());
        QCOMPARE(gToldAfterCancel, QStringList{told});
        const QString log = QString::fromLocal8Bit(ReadAll("logs/LogLoaderBDM.html").mid(logBefore.size()));
        QVERIFY2(log.contains(logged), qPrintable(log));
        QVERIFY2(log.contains(told), qPrintable(log));
        QVERIFY2(log.indexOf(told) >= log.indexOf(logged), qPrintable(log));
    }

    // The job failed on its own while the window's close was on its way: the box and the log say it
    // ended with its error before the cancel, in the window's language alone, as a notice (nothing
    // changed in the unit).
    void aJobThatFailedBeforeTheCancelSaysSo_data()
    {
        QTest::addColumn<bool>("russian");
        QTest::addColumn<QString>("told");
        QTest::newRow("English") << false
                                 << "The job had ended with an error before the cancel: The stand failed, not the unit: its "
                                    "module BDM loader (M2) (address 2) did not complete the exchange (status 7). Error "
                                    "status 7; address 2 (BDM loader (M2)); error code 2, 2.";
        QTest::newRow("Russian") << true << "Работа завершена до отмены с ошибкой: Отказал стенд, а не блок: его модуль Загрузчик BDM (M2) (адрес 2)";
    }
    void aJobThatFailedBeforeTheCancelSaysSo()
    {
        QFETCH(bool, russian);
        QFETCH(QString, told);
        Prepare();
        Q_INIT_RESOURCE(translations);
        const testsupport::RussianTexts texts(russian, {"main_ru", "orv_bdm_loader_ru"});
        QVERIFY(texts.Loaded());
        const QByteArray logBefore = ReadAll("logs/LogLoaderBDM.html");
        std::atomic<bool> held{false};
        QTimer closing;
        HeldWindow<DialogBDM, BdmThread> window("123456", "7", nullptr);
        Find<QCheckBox>(&window, "checkBox_OnBDM")->setChecked(true);
        window.show();
        QObject::connect(&closing, &QTimer::timeout, [&] {
            if (!held)
                return;
            closing.stop();
            ConfirmNextCancel();
            window.close();
        });
        closing.start(5);
        // The restart fails at the stand; the job is held once it has said so, before its result.
        StandSim_InjectFault(2, 0x02, StandSimFaultStatus, 7, 1);
        window.Run({"123456", "B", "2", "7", "fw.glo", "1", "1"}, BdmThread::JobReset, "Перезапуск Блока...",
                   "Ошибка перезапуска Блока", 1, [&held](auto*) { held = true; });
        closing.stop();
        StopAnsweringBoxes();
        StandSim_ClearFaults();
        QVERIFY(held);
        QVERIFY(!window.isVisible());
        QCOMPARE(gToldAfterCancel.size(), 1);
        QVERIFY2(gToldAfterCancel.first().startsWith(told), qPrintable(gToldAfterCancel.first()));
        QCOMPARE(gToldIcons, QList<QMessageBox::Icon>{QMessageBox::Information});
        if (!russian) {
            QCOMPARE(gToldAfterCancel.first(), told);
        }
        const auto logged = DocumentLines(QString::fromLocal8Bit(ReadAll("logs/LogLoaderBDM.html").mid(logBefore.size())));
        QVERIFY2(logged.contains({gToldAfterCancel.first(), QColor(Qt::red)}), qPrintable(LinesText(logged)));
    }

    // The technician closes the window during a job and leaves the question whether to cancel it open;
    // the job runs to its end (well or not), which takes the question away: the window stays with the
    // job's result, and closes at once when asked again. A check box's job likewise.
    void theCancelQuestionGoesWithItsJob_data()
    {
        QTest::addColumn<bool>("can");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("checkBox"); // the BDM supply's check box, in place of a button's job
        QTest::newRow("BDM, the job succeeds") << false << false << false;
        QTest::newRow("BDM, the job fails") << false << true << false;
        QTest::newRow("CAN, the job succeeds") << true << false << false;
        QTest::newRow("CAN, the job fails") << true << true << false;
        QTest::newRow("BDM, the supply's check box") << false << false << true;
    }
    void theCancelQuestionGoesWithItsJob()
    {
        QFETCH(bool, can);
        QFETCH(bool, fails);
        QFETCH(bool, checkBox);
        Prepare();
        std::unique_ptr<LoaderWindow> window;
        if (can) {
            window = std::make_unique<DialogCAN>("4711", "21", nullptr);
        } else {
            window = std::make_unique<DialogBDM>("1", "5", nullptr);
            if (!checkBox)
                Find<QCheckBox>(window.get(), "checkBox_OnBDM")->setChecked(true);
        }
        window->show();
        // The job's first command is answered late, long enough for the question to be up; for a job
        // that fails, every command after it gets no answer.
        const int loader = checkBox ? 3 : can ? 1 : 2;
        StandSim_InjectFault(loader, -1, StandSimFaultDelay, testsupport::StandDelayLasting(1500), 1);
        if (fails)
            StandSim_InjectFaultAfter(loader, -1, StandSimFaultSilence, 0, -1, 1);
        bool closed = false;
        bool askedWhileRunning = false;
        bool leftUp = false;
        QElapsedTimer sinceEnd;
        // Closed while the job's late first exchange goes, told by the stand as it takes it (a look at
        // whether the job runs could come after it).
        const testsupport::ExchangeTold told([&] {
            closed = true;
            window->close();
        });
        // The question is modal and stays up until answered or taken away: looked at whenever it is up.
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || box->text() != "Process is not completed !")
                return;
            if (window->JobRunning()) {
                askedWhileRunning = true;
                return;
            }
            // Left up after the job: answered here after a while, so that the test ends.
            if (!sinceEnd.isValid()) {
                sinceEnd.start();
            } else if (sinceEnd.elapsed() > 3000) {
                leftUp = true;
                box->done(QMessageBox::No);
            }
        });
        look.start(5);
        if (checkBox)
            Find<QCheckBox>(window.get(), "checkBox_OnBDM")->setChecked(true);
        else
            Find<QPushButton>(window.get(), "pushButton_ReadSerial")->click();
        look.stop();
        StandSim_ClearFaults();
        QVERIFY(closed);
        QVERIFY(askedWhileRunning);
        QVERIFY(!leftUp);
        QVERIFY(!window->JobRunning());
        QVERIFY(window->isVisible());
        if (checkBox)
            QCOMPARE(ModuleState(3, "bdm"), Bytes({1}));
        else
            QCOMPARE(Find<QLabel>(window.get(), "label_Info")->styleSheet(),
                     fails ? QString("color: rgb(255, 0, 0)") : QString("color: rgb(0, 128, 0)"));
        // No job, no question: the next close closes it.
        QVERIFY(testsupport::CloseAndAwaitEnd(window.get()));
        QVERIFY(!window->isVisible());
    }

    // The technician closes a window during a programming job's erase, or its BootROM, and confirms
    // the cancel: the window and the log file say the job was stopped, never that the unit failed; the
    // window, the box after the cancel and both logs say what the job had changed in the unit by then
    // (the CAN loader's erase message had gone out, the BDM loader had not yet written a register of its
    // erase, or had written its main program).
    void closingDuringAnEraseLogsTheStop_data()
    {
        QTest::addColumn<bool>("can");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("changed");
        QTest::newRow("CAN, with the power reset") << true << "Стирание FLASH..." << QString::fromUtf8(kCanEraseBegun) + ' ';
        QTest::newRow("BDM") << false << "Стирание FLASH и EEPROM..." << QString();
        QTest::newRow("BDM, the BootROM") << false << "Загрузка BootROM..." << QString::fromUtf8(kWithoutBoot) + ' ';
    }
    void closingDuringAnEraseLogsTheStop()
    {
        QFETCH(bool, can);
        QFETCH(QString, caption);
        QFETCH(QString, changed);
        Prepare();
        SetExtendedLog(true);
        const auto extendedOff = qScopeGuard([] { SetExtendedLog(false); });
        QVERIFY(WriteLines("erase.glo", {S2(0x7F4000, Counting(16)), S9()}));
        const bool bootRom = caption == "Загрузка BootROM...";
        std::unique_ptr<LoaderWindow> window;
        if (can) {
            window = std::make_unique<DialogCAN>("4711", "21", nullptr);
            Find<QCheckBox>(window.get(), "checkBoxOnOff")->setChecked(true);
            // The erase message (after the jump into RAM and the program flag) is answered late, so
            // that the window sees the step however busy the machine is.
            StandSim_InjectFaultAfter(1, 0x05, StandSimFaultDelay, testsupport::StandDelayLasting(1500), 1, 2);
        } else {
            window = std::make_unique<DialogBDM>("123456", "7", nullptr);
            Find<QComboBox>(window.get(), "comboBoxCPUType")->setCurrentIndex(2);
            Find<QCheckBox>(window.get(), "checkBox_OnBDM")->setChecked(true);
            // The step's entry into BDM mode is answered late: the erase's is the job's first, the
            // BootROM's its fifth (after the erase's, the programming mode's, and the main program's
            // entry and exit). Counted, not looked for by the window: a busy window thread takes
            // the quick captions before it in one turn and never shows them.
            if (bootRom)
                StandSim_InjectFaultAfter(2, 0x02, StandSimFaultDelay, testsupport::StandDelayLasting(1500), 1, 4);
            else
                StandSim_InjectFault(2, 0x02, StandSimFaultDelay, testsupport::StandDelayLasting(1500), 1);
        }
        window->show();
        const QString supplyBefore = SupplyState();
        const QString logName = can ? "logs/LogLoaderCAN.html" : "logs/LogLoaderBDM.html";
        const QString extendedName = can ? "logs/ExtLogLoaderCAN.html" : "logs/ExtLogLoaderBDM.html";
        const QByteArray logBefore = ReadAll(logName);
        const QByteArray extendedBefore = ReadAll(extendedName);
        AnswerFileDialog(QFileInfo("erase.glo").absoluteFilePath());
        Find<QPushButton>(window.get(), "pushButton_OpenFile")->click();
        QLabel* status = Find<QLabel>(window.get(), "statusBar");
        // Closed while the step's late exchange goes, told by the stand as it takes it; the window
        // shows the step's caption by then (its words come before the exchange's), which a look at the
        // caption could miss.
        QString captionAtTheClose;
        bool closing = false;
        const testsupport::ExchangeTold told([&] {
            closing = true;
            captionAtTheClose = status->text();
            ConfirmNextCancel();
            window->close();
        });
        Find<QPushButton>(window.get(), "pushButton_Program")->click();
        const int lateAnswers = StandSim_FaultHits();
        StandSim_ClearFaults();
        QVERIFY2(closing, qPrintable(Find<QLabel>(window.get(), "label_Info")->text()));
        QCOMPARE(captionAtTheClose, caption);
        if (!can)
            QCOMPARE(lateAnswers, 1);
        QVERIFY(!window->isVisible());
        const QString stopped = LoaderThread::kStoppedText;
        QCOMPARE(Find<QLabel>(window.get(), "label_Info")->text(), changed + stopped);
        QCOMPARE(gToldAfterCancel.value(0), changed + stopped);
        const auto logged = DocumentLines(QString::fromLocal8Bit(ReadAll(logName).mid(logBefore.size())));
        QVERIFY2(logged.contains({changed + stopped, QColor(Qt::red)}), qPrintable(LinesText(logged)));
        const auto extended = DocumentLines(QString::fromLocal8Bit(ReadAll(extendedName).mid(extendedBefore.size())));
        const int stopLine = extended.indexOf({stopped, QColor(Qt::red)});
        QVERIFY2(stopLine >= 0, qPrintable(LinesText(extended)));
        if (!changed.isEmpty())
            QVERIFY2(extended.indexOf({changed.trimmed(), QColor(Qt::red)}) > stopLine, qPrintable(LinesText(extended)));
        QVERIFY2(!LinesText(logged).contains("Ошибка") && !LinesText(logged).contains("ОШИБКА"), qPrintable(LinesText(logged)));
        // The power cycle's channel is back on at its volts; the BDM supply went off with the window.
        if (can)
            QCOMPARE(SupplyState(), supplyBefore);
        else
            QCOMPARE(ModuleState(3, "bdm"), Bytes({0}));
    }

    // A step that puts the stand back after a CAN job fails: the result area keeps the job's own
    // result and adds the warning in red; the log file has the same line.
    void canTeardownFailureIsShownAndLogged_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<bool>("powerCycle");
        QTest::addColumn<int>("command");   // the refused supply or gateway command
        QTest::addColumn<int>("skip");      // exchanges of that command that pass first
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("warning");
        const QString can = "CAN-контроллер не удалось включить снова: стенду нужен новый поиск блоков";
        QTest::newRow("final enable refused, job done") << "4711" << false << 0x06 << 1 << "Серийный номер и NodeID считаны!" << can;
        QTest::newRow("final enable refused, job failed") << "4712" << false << 0x06 << 1 << "The unit's NodeID could not be read" << can;
        // The supply is never the unit: its silence is the stand's failure.
        QTest::newRow("supply not switched back")
            << "4711" << true << 0x20 << 0
            << "The stand failed, not the unit: its module Power supply (M2) (address 3) did not complete the exchange "
               "(status 7). Error status 7; address 3 (Power supply (M2)); error code 32, 1."
            << "Питание Блока не восстановлено после сброса питания (каналы 1): проверьте источник питания, стенду нужен "
               "новый поиск блоков";
    }
    void canTeardownFailureIsShownAndLogged()
    {
        QFETCH(QString, serial);
        QFETCH(bool, powerCycle);
        QFETCH(int, command);
        QFETCH(int, skip);
        QFETCH(QString, result);
        QFETCH(QString, warning);
        Prepare();
        DialogCAN window(serial, "", nullptr);
        window.show();
        Find<QCheckBox>(&window, "checkBoxOnOff")->setChecked(powerCycle);
        const QByteArray logBefore = ReadAll("logs/LogLoaderCAN.html");
        // The gateway refuses only the final enable (its second); the supply every switch-on.
        StandSim_InjectFaultAfter(command == 0x06 ? 1 : 3, command, StandSimFaultStatus, 7, command == 0x06 ? 1 : -1, skip);
        Find<QPushButton>(&window, "pushButton_ReadSerial")->click();
        StandSim_ClearFaults();
        QLabel* info = Find<QLabel>(&window, "label_Info");
        QCOMPARE(ShownResult(&window), result + "\n" + warning);
        QVERIFY2(info->text().contains("<span style=\"color: #ff0000\">" + warning), qPrintable(info->text()));
        // The job's own result is as it would be without the failed step.
        const bool done = result.endsWith('!');
        QCOMPARE(info->styleSheet(), QString(done ? "color: rgb(0, 128, 0)" : "color: rgb(255, 0, 0)"));
        const QString logged = QString::fromLocal8Bit(ReadAll("logs/LogLoaderCAN.html").mid(logBefore.size()));
        QVERIFY2(logged.contains(warning), qPrintable(logged));
        QVERIFY(logged.contains(done ? "ДАННЫЕ СЧИТАНЫ" : "ОШИБКА ПРИ РАБОТЕ С БЛОКОМ"));
        // The next job's result comes plain again.
        Find<QLineEdit>(&window, "lineEdit_Serial")->clear();
        Find<QPushButton>(&window, "pushButton_ReadSerial")->click();
        QCOMPARE(info->textFormat(), Qt::PlainText);
        QCOMPARE(info->text(), QString("Серийный номер блока не задан !!!"));
    }

    // A stand warning turns the result area into rich text: the result before it, here a reason that
    // names a firmware file with marks of markup, and each warning are shown whole, as written.
    void standWarningsKeepTheResultWhole()
    {
        Prepare();
        const QString name = "<b>fw&amp;1 & <i>.txt";
        QVERIFY(WriteLines(name, {S9()}));
        DialogCAN window("4711", "7", nullptr);
        window.show();
        AnswerFileDialog(QFileInfo(name).absoluteFilePath());
        Find<QPushButton>(&window, "pushButton_OpenFile")->click();
        // The gateway refuses the final enable (its second), and a warning with markup marks comes
        // while the job runs, as the worker's own would.
        StandSim_InjectFaultAfter(1, 0x06, StandSimFaultStatus, 7, 1, 1);
        const QString marked = "<i>channels</i> 1 & 2";
        QTimer::singleShot(0, &window, [&window, marked] { window.standNotRestored(marked); });
        Find<QPushButton>(&window, "pushButton_Program")->click();
        StandSim_ClearFaults();
        const QString reason = "The firmware file's type is not supported (.tsk, .bnk or .glo expected): " + name;
        const QString can = "CAN-контроллер не удалось включить снова: стенду нужен новый поиск блоков";
        QCOMPARE(ShownResult(&window), reason + "\n" + marked + "\n" + can);
    }

    // Closing the window, and unticking the BDM supply's box, switch the BDM supply off; when the
    // supply refuses (its switch alone, or every command), the record of a supply left on holds the
    // BDM supply with the problem, and the window's result area, the log file and the program's
    // warnings say that the unit may still be powered and what to do; a closing window says it in a
    // box before it goes, and the box still shows the supply on. With the supply answering again, the
    // next switch-off (the box's, or another window's close) clears the record.
    void bdmSupplyNotSwitchedOffIsSaid_data()
    {
        QTest::addColumn<bool>("closing");
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("recorded");
        const QString atClose = "Питание Блока от BDM не выключено при закрытии окна: ";
        const QString atUntick = "Питание Блока от BDM не выключено: ";
        // The supply (address 3), not the BDM loader, is what refused, and it gave no answer: the stand's
        // failure, in the one sentence with the numbers of the command it did not answer (nothing came:
        // the library's read error, as the module classes see silence).
        const QString sentence = "The stand failed, not the unit: its module Power supply (M2) (address 3) did not "
                                 "complete the exchange (status 7). Error status 7; address 3 (Power supply (M2)); error "
                                 "code %1.";
        const QString refused = sentence.arg("13, 0");
        const QString silent = sentence.arg("78, 0");
        // The record's words are the program's: the supply gave no answer to the switch-off.
        const QString recorded = "Power supply (M2), address 3: no answer to command 13, 0.";
        QTest::newRow("close, the switch refused") << true << 0x0D << atClose + refused << recorded;
        QTest::newRow("close, every command refused") << true << -1 << atClose + silent << recorded;
        QTest::newRow("box unticked, the switch refused") << false << 0x0D << atUntick + refused << recorded;
        QTest::newRow("box unticked, every command refused") << false << -1 << atUntick + silent << recorded;
    }

    void bdmSupplyNotSwitchedOffIsSaid()
    {
        QFETCH(bool, closing);
        QFETCH(int, command);
        QFETCH(QString, problem);
        QFETCH(QString, recorded);
        Prepare();
        const QByteArray logBefore = ReadAll("logs/LogLoaderBDM.html");
        const QString text = "Не удалось отключить питание блока. " + problem
                             + " Блок может оставаться под напряжением: отключите питание на стенде.";
        {
            DialogBDM window("", "", nullptr);
            QCheckBox* supply = Find<QCheckBox>(&window, "checkBox_OnBDM");
            supply->setChecked(true);
            window.show();
            StandSim_InjectFault(3, command, StandSimFaultStatus, 7, -1);
            QTest::ignoreMessage(QtWarningMsg, qPrintable(text));
            BoxReader boxes;
            if (closing)
                testsupport::CloseAndAwaitEnd(&window);
            else
                supply->setChecked(false);
            QCOMPARE(boxes.texts, closing ? QStringList{text} : QStringList{});
            QCOMPARE(Find<QLabel>(&window, "label_Info")->text(), text);
            QCOMPARE(Find<QLabel>(&window, "label_Info")->styleSheet(), QString("color: rgb(255, 0, 0)"));
            QVERIFY(supply->isChecked());
            QCOMPARE(ModuleState(3, "bdm"), Bytes({1}));
            const supplyrecord::State left = supplyrecord::Current();
            QCOMPARE(left.parts, int(supplyrecord::BdmSupply));
            QCOMPARE(left.problem, recorded);
            StandSim_ClearFaults();
            if (!closing) {
                // Once the supply answers again, the box switches it off.
                supply->setChecked(false);
                QCOMPARE(ModuleState(3, "bdm"), Bytes({0}));
                QVERIFY(!supply->isChecked());
            }
        }
        if (closing) {
            // The next window's close switches it off.
            DialogBDM window("", "", nullptr);
            window.show();
            testsupport::CloseAndAwaitEnd(&window);
            QCOMPARE(ModuleState(3, "bdm"), Bytes({0}));
        }
        QCOMPARE(supplyrecord::Current().parts, 0);
        QCOMPARE(supplyrecord::Current().problem, QString());
        const QString logged = QString::fromLocal8Bit(ReadAll("logs/LogLoaderBDM.html").mid(logBefore.size()));
        QVERIFY2(logged.contains(text), qPrintable(logged));
    }

    // The technician stops a job at each of its steps with the extended log on: the window, the log
    // file and the extended log file say the job was stopped, and nothing after the stop in any of
    // them reads as a fault (the supply request line is red in every job, a good one too).
    void stopAtEachStepIsTheLastWordOfEveryLog_data()
    {
        QTest::addColumn<bool>("can");
        QTest::addColumn<int>("job");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("reason"); // the stop, after what the job had changed in the unit
        QTest::addColumn<QString>("changed");
        for (const LoaderStep& step : LoaderStopSteps()) {
            QTest::newRow(LoaderStepName(step).constData())
                << step.can << step.job << QString::fromUtf8(step.caption) << QString::fromUtf8(step.line)
                << StoppedReason(step) << QString::fromUtf8(step.changed);
        }
    }
    void stopAtEachStepIsTheLastWordOfEveryLog()
    {
        QFETCH(bool, can);
        QFETCH(int, job);
        QFETCH(QString, caption);
        QFETCH(QString, line);
        QFETCH(QString, reason);
        QFETCH(QString, changed);
        Prepare();
        BdmSupplyOn();
        QVERIFY(WriteLines("fw.glo", {S2(0x7F4000, Counting(8)), S2(0x7F4080, Counting(8, 9)), S9()}));
        SetExtendedLog(true);
        const QString logName = can ? "logs/LogLoaderCAN.html" : "logs/LogLoaderBDM.html";
        const QString extendedName = can ? "logs/ExtLogLoaderCAN.html" : "logs/ExtLogLoaderBDM.html";
        const QByteArray logBefore = ReadAll(logName);
        const QByteArray extendedBefore = ReadAll(extendedName);
        StepStopper stopper(caption, line);
        QString shown;
        if (can) {
            StoppingWindow<DialogCAN, CanThread> window("4711", "21");
            window.RunStopped({"4711", "A", "1", "21", "fw.glo", "1"}, job, &stopper);
            shown = Find<QLabel>(&window, "label_Info")->text();
        } else {
            StoppingWindow<DialogBDM, BdmThread> window("123456", "7");
            window.RunStopped({"123456", "B", "2", "7", "fw.glo", "1", QString()}, job, &stopper);
            shown = Find<QLabel>(&window, "label_Info")->text();
        }
        SetExtendedLog(false);
        QVERIFY(stopper.Reached());
        QCOMPARE(shown, reason);
        const QString logged = QString::fromLocal8Bit(ReadAll(logName).mid(logBefore.size()));
        QVERIFY2(!logged.contains("Ошибка") && !logged.contains("ОШИБКА"), qPrintable(logged));
        // The log's stop says what the job changed in the unit; the extended log says it under the
        // worker's stop.
        const QString inLog = StopIsLastWord(DocumentLines(logged), reason);
        QVERIFY2(inLog.isEmpty(), qPrintable(inLog));
        const auto extended = DocumentLines(QString::fromLocal8Bit(ReadAll(extendedName).mid(extendedBefore.size())));
        const QString inExtended = StopIsLastWord(extended, LoaderThread::kStoppedText,
                                                  {"Послали запрос напряжения ист. питания", changed});
        QVERIFY2(inExtended.isEmpty(), qPrintable(inExtended));
        if (!changed.isEmpty())
            QVERIFY2(extended.contains({changed, QColor(Qt::red)}), qPrintable(LinesText(extended)));
    }

    // The BDM loader module answers only while the unit's BDM supply is on. With its box unticked,
    // every job of the window's buttons fails at its first command and says so in the loader's words
    // and the box's line (naming the box as the window shows it), in the window's language, without
    // the stand's sentence; with the box ticked, the same silence of the module is the stand's, said
    // in the stand's sentence.
    void bdmLoaderSilentNamesItsSupplyBox_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("russian");
        for (bool russian : {false, true}) {
            for (bool ticked : {false, true}) {
                for (const char* button : {"pushButton_Program", "pushButton_ReadSerial", "pushButton_WriteNodeID",
                                           "pushButton_UpdateBoot", "pushButton_Reset"}) {
                    QTest::addRow("%s, box %s, %s", button, ticked ? "ticked" : "unticked", russian ? "Russian" : "English")
                        << QString(button) << ticked << russian;
                }
            }
        }
    }
    void bdmLoaderSilentNamesItsSupplyBox()
    {
        QFETCH(QString, button);
        QFETCH(bool, ticked);
        QFETCH(bool, russian);
        Prepare();
        Q_INIT_RESOURCE(translations);
        const testsupport::RussianTexts texts(russian, {"main_ru", "orv_bdm_loader_ru"});
        QVERIFY(texts.Loaded());
        QVERIFY(WriteLines("fw.glo", {S2(0x7F4000, Counting(16)), S9()}));
        DialogBDM window("123456", "7", nullptr);
        window.show();
        Find<QComboBox>(&window, "comboBoxCPUType")->setCurrentIndex(2);
        AnswerFileDialog(QFileInfo("fw.glo").absoluteFilePath());
        Find<QPushButton>(&window, "pushButton_OpenFile")->click();
        QCheckBox* supply = Find<QCheckBox>(&window, "checkBox_OnBDM");
        supply->setChecked(ticked);
        // Ticked, the module is as silent as it is without its supply.
        if (ticked)
            StandSim_InjectFault(2, -1, StandSimFaultSilence, 0, -1);
        StandSim_ClearTrace();
        const QByteArray logBefore = ReadAll("logs/LogLoaderBDM.html");
        Find<QPushButton>(&window, button.toLatin1().constData())->click();
        StandSim_ClearFaults();
        QLabel* info = Find<QLabel>(&window, "label_Info");
        const auto logged = DocumentLines(QString::fromLocal8Bit(ReadAll("logs/LogLoaderBDM.html").mid(logBefore.size())));
        QCOMPARE(info->styleSheet(), QString("color: rgb(255, 0, 0)"));
        // Nothing but the connection check went to the module.
        QCOMPARE(PayloadsTo(2), QList<QByteArray>{Bytes({'N'})});
        const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
        if (ticked) {
            const QString stand = russian ? "Отказал стенд, а не блок: его модуль Загрузчик BDM (M2) (адрес 2) "
                                          : "The stand failed, not the unit: its module BDM loader (M2) (address 2) ";
            QVERIFY2(info->text().startsWith(stand) && info->text().endsWith("78, 0."), qPrintable(info->text()));
            QVERIFY2(logged.contains({info->text(), QColor(Qt::red)}), qPrintable(LinesText(logged)));
            return;
        }
        const QString noConnection = russian ? "Нет связи с блоком BDMLoader" : "No connection with the BDMLoader module";
        const QString box = russian ? "Загрузчик BDM отвечает только при отмеченном \"Питание Блока от BDM\"."
                                    : "The BDM loader answers only while \"Unit supply from BDM\" is ticked.";
        QCOMPARE(info->text(), noConnection + "\n" + box);
        // The line names the box by the words the window shows beside it.
        QVERIFY2(box.contains("\"" + supply->text() + "\""), qPrintable(supply->text()));
        QVERIFY2(logged.contains({noConnection, QColor(Qt::red)}) && logged.contains({box, QColor(Qt::red)}),
                 qPrintable(LinesText(logged)));
        QVERIFY2(LineWith(logged, russian ? "Отказал стенд" : "The stand failed") < 0, qPrintable(LinesText(logged)));
        if (!russian)
            QVERIFY2(!info->text().contains(cyrillic), qPrintable(info->text()));
        // The two lines still leave the window within the bench's screen.
        const QSize size = window.sizeHint().expandedTo(window.minimumSizeHint());
        const QSize room = BenchRoom(&window);
        QVERIFY2(size.width() <= room.width() && size.height() <= room.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
    }

    // A programming job stopped at a phase of either loader, by the window's close answered Yes or by
    // the system's request to end the program (which answers that question itself): the window, the
    // box after the cancel (its icon a warning when the job left the unit changed, a notice when not)
    // and the log say who stopped the job and what it left, in the window's language alone; each line
    // of the log comes once; the extended log says what the job left under its stop, before the job's
    // end. The job is held at the phase in its own thread, so the stop comes there however busy the
    // machine is.
    void aStoppedJobSaysWhoStoppedItAndWhatItLeft_data()
    {
        QTest::addColumn<bool>("can");
        QTest::addColumn<bool>("system");
        QTest::addColumn<bool>("russian");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("line"); // "-": held at the caption
        QTest::addColumn<int>("count");    // held where line was logged this often after the caption
        QTest::addColumn<QString>("changed"); // in the row's language; empty: nothing
        const char* const bdmEraseBegun = "The erase of the unit's FLASH and EEPROM was begun: its program may be gone.";
        const struct {
            const char* name;
            bool can;
            const char* caption;
            const char* line;
            int count;
            const char* changed;
        } phases[] = {
            {"BDM before the erase", false, "Подготовка Блока для записи...", "-", 0, ""},
            // After the erase's first register write (the entry into BDM mode is its first command).
            {"BDM erase", false, "Стирание FLASH и EEPROM...", "Послали команду и получили ответ", 2, bdmEraseBegun},
            {"BDM page writes", false, "Запись основной программы...", "Страница во FLASH записана", 1, kOnePageWritten},
            // The main program's step has said OK; its last commands remain.
            {"BDM main program written", false, "Запись основной программы...", "Основная прошивка записана", 1, kWithoutBoot},
            {"BDM BootROM", false, "Загрузка BootROM...", "-", 0, kWithoutBoot},
            {"CAN erase", true, "Стирание FLASH...", "CAN-сообщение отправлено", 1, kCanEraseBegun},
            {"CAN page writes", true, "Запись FLASH...", "Страница во FLASH записана", 1, kOnePageWritten},
            // The CAN loader writes no BootROM: its last step that changes the unit is the restart.
            {"CAN restart", true, "Перезапуск...", "-", 0, kNotRestarted},
        };
        for (bool system : {false, true}) {
            const char* cause = system ? "the system's request" : "the close, Yes";
            for (const auto& phase : phases) {
                QTest::addRow("%s, %s", phase.name, cause)
                    << phase.can << system << false << QString::fromUtf8(phase.caption) << QString::fromUtf8(phase.line)
                    << phase.count << QString::fromUtf8(phase.changed);
            }
            QTest::addRow("BDM main program written, %s, Russian", cause)
                << false << system << true << "Запись основной программы..." << "Основная прошивка записана" << 1
                << "Основная программа записана; BootROM не записан: блок может не запуститься.";
            QTest::addRow("CAN erase, %s, Russian", cause)
                << true << system << true << "Стирание FLASH..." << "CAN-сообщение отправлено" << 1
                << "Стирание FLASH блока начато: его программы может уже не быть.";
        }
    }
    void aStoppedJobSaysWhoStoppedItAndWhatItLeft()
    {
        QFETCH(bool, can);
        QFETCH(bool, system);
        QFETCH(bool, russian);
        QFETCH(QString, caption);
        QFETCH(QString, line);
        QFETCH(int, count);
        QFETCH(QString, changed);
        Prepare();
        Q_INIT_RESOURCE(translations);
        const testsupport::RussianTexts texts(russian, {"main_ru", can ? "orv_can_loader_ru" : "orv_bdm_loader_ru"});
        QVERIFY(texts.Loaded());
        const auto forgetTheEnd = qScopeGuard([] { platform::closequestions::ResetForTests(); });
        QVERIFY(WriteLines("fw.glo", {S2(0x7F4000, Counting(8)), S2(0x7F4080, Counting(8, 9)), S9()}));
        SetExtendedLog(true);
        const auto extendedOff = qScopeGuard([] { SetExtendedLog(false); });
        const QString logName = can ? "logs/LogLoaderCAN.html" : "logs/LogLoaderBDM.html";
        const QString extendedName = can ? "logs/ExtLogLoaderCAN.html" : "logs/ExtLogLoaderBDM.html";
        const QByteArray logBefore = ReadAll(logName);
        const QByteArray extendedBefore = ReadAll(extendedName);
        const QString cause = russian ? (system ? "Работа прервана по запросу системы" : "Работа прервана пользователем")
                                      : (system ? LoaderThread::kEndedForTheSystemText : LoaderThread::kStoppedText);
        const QString otherCause = system ? "by the user" : "system";
        const QString stopped = changed.isEmpty() ? cause : changed + ' ' + cause;
        std::atomic<bool> held{false};
        QTimer closing;
        QString shown;
        const auto run = [&](auto& window, const QStringList& block, int job) {
            window.show();
            QObject::connect(&closing, &QTimer::timeout, [&] {
                if (!held)
                    return;
                closing.stop();
                // As the program's terminate signals do: every question of the close answered for the system.
                if (system)
                    platform::closequestions::AnswerForTheSystem();
                else
                    ConfirmNextCancel();
                window.close();
            });
            closing.start(5);
            window.Run(block, job, caption, line, count, [&held](auto*) { held = true; });
            closing.stop();
            QObject::disconnect(&closing, nullptr, nullptr, nullptr);
            shown = Find<QLabel>(&window, "label_Info")->text();
            QVERIFY(!window.isVisible());
        };
        gToldAfterCancel.clear();
        gToldIcons.clear();
        if (can) {
            HeldWindow<DialogCAN, CanThread> window("4711", "21", nullptr);
            run(window, {"4711", "A", "1", "21", "fw.glo", "1"}, CanThread::JobProgram);
        } else {
            HeldWindow<DialogBDM, BdmThread> window("123456", "7", nullptr);
            Find<QCheckBox>(&window, "checkBox_OnBDM")->setChecked(true);
            run(window, {"123456", "B", "2", "7", "fw.glo", "1", "1"}, BdmThread::JobProgram);
        }
        StopAnsweringBoxes();
        QVERIFY(held);
        QCOMPARE(shown, stopped);
        // The technician reads the box after the cancel: a warning while the unit is not as it was.
        if (!system) {
            QCOMPARE(gToldAfterCancel, QStringList{stopped});
            QCOMPARE(gToldIcons, QList<QMessageBox::Icon>{changed.isEmpty() ? QMessageBox::Information : QMessageBox::Warning});
        }
        const auto logged = DocumentLines(QString::fromLocal8Bit(ReadAll(logName).mid(logBefore.size())));
        const auto extended = DocumentLines(QString::fromLocal8Bit(ReadAll(extendedName).mid(extendedBefore.size())));
        QVERIFY2(logged.contains({stopped, QColor(Qt::red)}), qPrintable(LinesText(logged)));
        const QStringList repeated = RepeatedLines(logged);
        QVERIFY2(repeated.isEmpty(), qPrintable(repeated.join('\n') + "\n---\n" + LinesText(logged)));
        QVERIFY2(LineWith(logged, caption) >= 0, qPrintable(LinesText(logged)));
        QVERIFY2(!LinesText(logged).contains("Ошибка") && !LinesText(logged).contains("ОШИБКА"), qPrintable(LinesText(logged)));
        // Who stopped it, named alone; in an English run not a word of Russian in what the window says.
        QVERIFY2(!LinesText(logged).contains(otherCause) && !LinesText(extended).contains(otherCause), qPrintable(LinesText(logged)));
        if (!russian) {
            const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
            QVERIFY2(!shown.contains(cyrillic), qPrintable(shown));
        }
        // The extended log: the stop where it cut the job short, what the job left after it, then the
        // job's end and the window's end mark.
        const int stopLine = extended.indexOf({cause, QColor(Qt::red)});
        QVERIFY2(stopLine >= 0 && extended.count({cause, QColor(Qt::red)}) == 1, qPrintable(LinesText(extended)));
        const int jobEnd = LineWith(extended, " завершена: ", stopLine);
        const int endMark = LineWith(extended, "Программа завершена:", stopLine);
        QVERIFY2(jobEnd > stopLine && endMark > jobEnd, qPrintable(LinesText(extended)));
        if (!changed.isEmpty()) {
            const int changeLine = extended.indexOf({changed, QColor(Qt::red)});
            QVERIFY2(changeLine > stopLine && changeLine < jobEnd && extended.count({changed, QColor(Qt::red)}) == 1,
                     qPrintable(LinesText(extended)));
        }
    }

    // The unit type list is a helper file: when it is in none of the helper folders the window says
    // so, with the folders searched, instead of an empty list without a word.
    void canUnitTypeList_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("found");
        QTest::newRow("beside the program") << QString(DialogCAN::kTypeListFile) << true;
        QTest::newRow("missing") << "no_such_types.ini" << false;
    }
    void canUnitTypeList()
    {
        QFETCH(QString, file);
        QFETCH(bool, found);
        Prepare();
        TypeListCanWindow window(file);
        QLabel* info = Find<QLabel>(&window, "label_Info");
        QCOMPARE(Find<QComboBox>(&window, "comboBox_TypeBlock")->count() > 1, found);
        QCOMPARE(info->text(), found ? QString() : helperfiles::NotFound(file));
        QCOMPARE(info->isHidden(), found);
    }

    void canUnitTypesAndFilter()
    {
        Prepare();
        DialogCAN window("", "", nullptr);
        QComboBox* types = Find<QComboBox>(&window, "comboBox_TypeBlock");
        QVERIFY(types->count() >= 3);
        QCOMPARE(types->itemText(0), QString());
        // The filter's names are in the program's language (English here).
        QCOMPARE(window.FileFilter(), QString("All loadable files (*.tsk *.bnk *.glo);;TSK files (*.tsk);;BNK files (*.bnk);;GLO files (*.glo)"));
        window.readTypeBlock("BGARN22");
        QCOMPARE(types->currentText(), QString("Блок BGARN"));
        QCOMPARE(window.FileFilter(), QString("BGARN*-22.tsk BGARN*-22.bnk BGARN*-22.glo bgarn*-22.tsk bgarn*-22.bnk bgarn*-22.glo "
                                              ";;TSK files (*.tsk);;BNK files (*.bnk);;GLO files (*.glo)"));
        window.readTypeBlock("BHUMRA3");
        QCOMPARE(types->currentText(), QString("Блок BHUMRA"));
        QVERIFY(window.FileFilter().startsWith("BHUMRA*-3.tsk "));
        window.readTypeBlock("BGARN00");
        QVERIFY(window.FileFilter().startsWith("BGARN*.tsk "));
        window.readTypeBlock("UNKNOWN7");
        QCOMPARE(types->currentText(), QString("Блок BGARN")); // no entry matches: kept
    }

    void canReadRetriedInTheSameWindowAndCloseLeavesTheSupply()
    {
        Prepare();
        const QString supply = SupplyState();
        QVERIFY2(!SupplyIsOff(), qPrintable(supply));
        {
            DialogCAN window("4712", "", nullptr);
            window.show();
            Find<QCheckBox>(&window, "checkBoxOnOff")->setChecked(true); // with the power cycle
            QLabel* info = Find<QLabel>(&window, "label_Info");
            Find<QPushButton>(&window, "pushButton_ReadSerial")->click();
            QCOMPARE(info->text(), QString("The unit's NodeID could not be read"));
            QVERIFY(QString::fromLocal8Bit(ReadAll("logs/LogLoaderCAN.html")).contains("ОШИБКА ПРИ РАБОТЕ С БЛОКОМ"));
            // The failed job left the unit powered as it found it, so the right number finds it.
            QCOMPARE(SupplyState(), supply);

            Find<QLineEdit>(&window, "lineEdit_Serial")->setText("4711");
            Find<QPushButton>(&window, "pushButton_ReadSerial")->click();
            QCOMPARE(info->text(), QString("Серийный номер и NodeID считаны!"));
            QCOMPARE(Find<QLineEdit>(&window, "lineEdit_NodeID")->text(), QString("21"));
            QCOMPARE(Find<QComboBox>(&window, "comboBox_TypeBlock")->currentText(), QString("Блок BGARN"));
            QVERIFY(QString::fromLocal8Bit(ReadAll("logs/LogLoaderCAN.html")).contains("ДАННЫЕ СЧИТАНЫ"));

            // Closing the idle window runs no job.
            StandSim_ClearTrace();
            testsupport::CloseAndAwaitEnd(&window);
            QVERIFY(!window.isVisible());
        }
        QVERIFY(Trace().isEmpty());
        QCOMPARE(SupplyState(), supply);
    }

    // A number field shows the largest value it takes whole, at the size the window opens with and
    // at the least the technician can make it, in both languages.
    void numberFieldsShowTheirLargestValueWhole_data()
    {
        QTest::addColumn<bool>("can");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("largest");
        QTest::addColumn<bool>("russian");
        for (bool russian : {false, true}) {
            for (bool can : {false, true}) {
                const QString prefix = QLatin1String(can ? "CAN " : "BDM ") + QLatin1String(russian ? "ru " : "en ");
                QTest::newRow(qPrintable(prefix + "serial")) << can << "lineEdit_Serial" << "4294967295" << russian;
                QTest::newRow(qPrintable(prefix + "node id")) << can << "lineEdit_NodeID" << "127" << russian;
            }
        }
    }
    void numberFieldsShowTheirLargestValueWhole()
    {
        QFETCH(bool, can);
        QFETCH(QString, field);
        QFETCH(QString, largest);
        QFETCH(bool, russian);
        Q_INIT_RESOURCE(translations);
        const testsupport::RussianTexts texts(russian, {can ? "orv_can_loader_ru" : "orv_bdm_loader_ru"});
        QVERIFY(texts.Loaded());
        std::unique_ptr<QDialog> window;
        if (can)
            window = std::make_unique<DialogCAN>("", "", nullptr);
        else
            window = std::make_unique<DialogBDM>("", "", nullptr);
        window->show();
        QLineEdit* line = Find<QLineEdit>(window.get(), field.toLatin1().constData());
        line->setText(largest);
        for (const QSize size : {window->size(), window->minimumSizeHint()}) {
            window->resize(size);
            QCoreApplication::processEvents();
            const int shortfall = FieldShortfall(line, largest);
            QVERIFY2(shortfall == 0, qPrintable(QStringLiteral("at %1x%2 the field is %3 px short")
                                                     .arg(size.width())
                                                     .arg(size.height())
                                                     .arg(shortfall)));
        }
        window->hide();
    }

    void windowsFitTheScreenInBothLanguages()
    {
        Q_INIT_RESOURCE(translations);
        for (bool russian : {false, true}) {
            const testsupport::RussianTexts texts(russian, {"orv_bdm_loader_ru", "orv_can_loader_ru"});
            QVERIFY(texts.Loaded());
            DialogBDM bdmWindow("", "", nullptr);
            DialogCAN canWindow("", "", nullptr);
            for (QDialog* window : std::initializer_list<QDialog*>{&bdmWindow, &canWindow}) {
                const QSize size = window->sizeHint().expandedTo(window->minimumSizeHint());
                const QSize room = BenchRoom(window);
                QVERIFY2(size.width() <= room.width() && size.height() <= room.height(), qPrintable(window->objectName()));
            }
            if (russian) {
                QCOMPARE(bdmWindow.windowTitle(), QString("Загрузчик прошивок BDM"));
                QCOMPARE(Find<QPushButton>(&canWindow, "pushButton_Program")->text(), QString("Прошивка Блока"));
            }
        }
    }
};

QTEST_MAIN(TestLoaderWindows)
#include "tst_loaderwindows.moc"
