// The step a stopped loader job's short log names: the one the window's status line showed when the
// stop was answered, which is the step the job was in. Each caption of both loaders' jobs, the stop by
// the window's close answered Yes and by the system's request to end the program (which answers that
// question itself); the worker held at the step, or going on into the next one while the question is
// up, or reaching the next one's caption only after the answer.

#include "loaders/bdmthread.h"
#include "loaders/canthread.h"
#include "loaders/dialogbdm.h"
#include "loaders/dialogcan.h"
#include "platform/closequestions.h"
#include "tests/support/autotesterfixture.h"
#include "tests/support/firmwarefiles.h"
#include "tests/support/heldloaderjob.h"
#include "tests/support/loaderjob.h"
#include "tests/support/logdocument.h"
#include "tests/support/standsim.h"
#include "tests/support/windowthreadcall.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>
#include <mutex>
#include <type_traits>

using namespace testsupport;

namespace {

const char kBdmScenario[] = R"({"modules": {}, "supply": [0, 24, 0], "bdmTarget": {"cpu": "HCS12X", "serial": 123456, "nodeId": 7},
    "units": [{"type": "BGARN", "serial": 4711, "nodeId": 21, "deviceName": "BGARN22"}]})";

// Where the stop comes: while the job is held in the step (at its caption); after the job, held there
// while the question is up, has gone on into the next step (the window told of its caption); after it
// has given the next step's caption while the answer is being made, the caption still on its way to the
// window; or with the job held just before the next step's caption until the stop is answered.
enum class Moment { AtTheStep, NextWhileAsked, NextOnItsWay, NextAfterAnswer };

// A worker's hold, bounded so that a row that never lets go fails on its own.
void HoldUntil(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 20000)
        QThread::msleep(1);
}

// What the worker gave, seen in its thread: every signal as "kind text", in order.
struct Given {
    std::mutex mutex;
    QStringList keys;
    // The captions, and whether each came after the stop was answered.
    QStringList captions;
    QList<bool> afterAnswer;
    // How many signals had come when the stop was answered.
    int atAnswer = 0;
};

// A loader window whose button job calls hook in the worker's thread at each signal of its worker, as
// "kind text" (caption, trans, line, percent, changed), after the window's own handlers.
template <class Window, class Worker>
class HookedWindow : public Window
{
public:
    using Window::Window;
    using Hook = std::function<void(HeldWorker<Worker>*, const QString& key)>;
    void Run(const QStringList& block, int job, Hook hook)
    {
        this->template RunButtonJob<HeldWorker<Worker>>(block, job, QStringLiteral("done"), [hook](HeldWorker<Worker>* worker) {
            QObject::connect(worker, &Worker::logTrans, worker, [=](QString text, int flag) {
                hook(worker, (flag == 0 ? QStringLiteral("caption ") : QStringLiteral("trans ")) + text);
            }, Qt::DirectConnection);
            QObject::connect(worker, &Worker::sendData, worker, [=](QString text, QColor) {
                hook(worker, QStringLiteral("line ") + text);
            }, Qt::DirectConnection);
            QObject::connect(worker, &Worker::sendPercent, worker, [=](int percent) {
                hook(worker, QStringLiteral("percent ") + QString::number(percent));
            }, Qt::DirectConnection);
            QObject::connect(worker, &Worker::unitChanged, worker, [=](QString text) {
                hook(worker, QStringLiteral("changed ") + text);
            }, Qt::DirectConnection);
        });
    }
};

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

using testsupport::DocumentLines;
using testsupport::LinesText;

struct Step {
    bool can;
    int job;
    const char* caption;
    // The caption that follows in the job; empty for its last.
    const char* next;
};

std::vector<Step> Steps()
{
    std::vector<Step> steps;
    const auto add = [&steps](bool can, int job, std::initializer_list<const char*> captions) {
        for (auto it = captions.begin(); it != captions.end(); ++it)
            steps.push_back({can, job, *it, it + 1 != captions.end() ? *(it + 1) : ""});
    };
    add(true, CanThread::JobProgram,
        {"Проверка питания...", "Сброс питания...", "Восстановление питания...", "Поиск Блока...", "Загрузка RAM-программы...",
         "Переход в RAM...", "Установка флага записи программы...", "Стирание FLASH...", "Запись FLASH...", "Перезапуск..."});
    add(true, CanThread::JobReadUnit, {"Чтение NodeID Блока...", "Перезапуск Блока...", "Чтение типа Блока..."});
    add(false, BdmThread::JobProgram,
        {"Программирование Блока...", "Подготовка Блока для записи...", "Стирание FLASH и EEPROM...",
         "Установка режима программирования...", "Запись основной программы...", "Загрузка BootROM..."});
    add(false, BdmThread::JobUpdateBoot, {"Обновление BootROM..."});
    add(false, BdmThread::JobReadSerial, {"Чтение параметров блока..."});
    add(false, BdmThread::JobWriteNodeId, {"Запись NodeID..."});
    add(false, BdmThread::JobReset, {"Перезапуск Блока..."});
    return steps;
}

} // namespace

class TestStoppedStep : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        QSettings::setDefaultFormat(QSettings::IniFormat);
        autotestfixture::IsolateSettings();
        QDir::setCurrent(dir.path());
    }
    void cleanupTestCase() { CloseStand(); }
    void theLogNamesTheStepShownAtTheStop_data()
    {
        QTest::addColumn<bool>("can");
        QTest::addColumn<int>("job");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("next");
        QTest::addColumn<int>("moment");
        QTest::addColumn<bool>("system");
        for (const Step& step : Steps()) {
            for (const bool system : {false, true}) {
                for (const Moment moment :
                     {Moment::AtTheStep, Moment::NextWhileAsked, Moment::NextOnItsWay, Moment::NextAfterAnswer}) {
                    // The system's request answers the question unshown; a job's last step has no next.
                    const bool asked = moment == Moment::NextWhileAsked || moment == Moment::NextOnItsWay;
                    if ((asked && system) || (moment != Moment::AtTheStep && *step.next == 0))
                        continue;
                    const char* when = moment == Moment::AtTheStep       ? "at the step"
                                       : moment == Moment::NextWhileAsked ? "the next step while asked"
                                       : moment == Moment::NextOnItsWay   ? "the next caption on its way at the answer"
                                                                          : "the next caption after the answer";
                    QTest::addRow("%s job %d, %s, %s, %s", step.can ? "CAN" : "BDM", step.job, step.caption, when,
                                  system ? "the system's request" : "the close, Yes")
                        << step.can << step.job << QString::fromUtf8(step.caption) << QString::fromUtf8(step.next)
                        << static_cast<int>(moment) << system;
                }
            }
        }
    }
    void theLogNamesTheStepShownAtTheStop()
    {
        QFETCH(bool, can);
        QFETCH(int, job);
        QFETCH(QString, caption);
        QFETCH(QString, next);
        QFETCH(int, moment);
        QFETCH(bool, system);
        const auto at = static_cast<Moment>(moment);
        QVERIFY(OpenStand());
        QVERIFY(StandSim_LoadScenario(kBdmScenario));
        QVERIFY(WriteLines("fw.glo", {S2(0x7F4000, Counting(8)), S2(0x7F4080, Counting(8, 9)), S9()}));
        const auto forgetTheEnd = qScopeGuard([] { platform::closequestions::ResetForTests(); });
        if (can)
            Run<DialogCAN, CanThread>({"4711", "A", "1", "21", "fw.glo", "1"}, job, caption, next, at, system);
        else
            Run<DialogBDM, BdmThread>({"123456", "B", "2", "7", "fw.glo", "1", "1"}, job, caption, next, at, system);
    }

private:
    template <class Window, class Worker>
    void Run(const QStringList& block, int job, const QString& caption, const QString& next, Moment at, bool system)
    {
        const bool can = std::is_same<Window, DialogCAN>::value;
        const QString logName = can ? "logs/LogLoaderCAN.html" : "logs/LogLoaderBDM.html";
        HookedWindow<Window, Worker> window(can ? "4711" : "123456", can ? "21" : "7", nullptr);
        if (!can)
            window.template findChild<QCheckBox*>("checkBox_OnBDM")->setChecked(true);
        window.show();
        QLabel* status = window.template findChild<QLabel*>("statusBar");
        QVERIFY(status != nullptr);

        // Where the job stops when the next caption comes only after the answer: at the worker's last
        // signal before it, as a run to the job's end gives it (its kind, text and count after the step's
        // caption).
        QString lastBefore;
        int lastCount = 0;
        if (at == Moment::NextAfterAnswer) {
            QStringList keys;
            window.Run(block, job, [&keys](HeldWorker<Worker>*, const QString& key) { keys << key; });
            const int from = keys.indexOf("caption " + caption);
            const int to = keys.indexOf("caption " + next, from);
            QVERIFY2(from >= 0 && to > from + 1, qPrintable(keys.join('\n')));
            lastBefore = keys[to - 1];
            lastCount = keys.mid(from, to - from).count(lastBefore);
        }

        const QByteArray logBefore = ReadAll(logName);
        Given given;
        std::atomic<bool> answered{false};
        std::atomic<bool> goOn{false};
        std::atomic<bool> nextGiven{false};
        QString shownAtAnswer;
        QString shownAtStop;
        bool okBeforeAnswer = false;
        // The stop, on the window thread, once the window has taken what the worker gave before it: the
        // close answered Yes once its question is up (below), or the system's request.
        const auto answer = [&] {
            shownAtAnswer = status->text();
            {
                std::lock_guard<std::mutex> lock(given.mutex);
                given.atAnswer = given.keys.size();
            }
            answered = true;
            if (system)
                platform::closequestions::AnswerForTheSystem();
            else if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                for (QAbstractButton* button : box->buttons()) {
                    if (button->text() == QCoreApplication::translate("LoaderWindow", "Yes"))
                        button->click();
                }
            }
        };
        WindowThreadCall closeNow([&] {
            if (system)
                answer();
            window.close();
        });
        WindowThreadCall answerNow(answer);
        // The next step's caption comes while the answer is made: it is on its way to the window (posted
        // behind this call, which the window thread handles) when the question is answered.
        WindowThreadCall answerAsItComes([&] {
            goOn = true;
            HoldUntil([&nextGiven] { return nextGiven.load(); });
            answer();
        });
        // The status line once the window has taken the stop: what the worker gave before it has come,
        // and the worker, which waits for this, has given nothing since.
        std::atomic<bool> readDone{false};
        WindowThreadCall readAtStop([&] {
            shownAtStop = status->text();
            readDone = true;
        });
        const auto holdUntilTheStop = [&](HeldWorker<Worker>* worker) {
            HoldUntil([worker] { return worker->StopAsked(); });
            readAtStop.Post();
            HoldUntil([&readDone] { return readDone.load(); });
        };
        // The question is up until answered: looked at whenever it is, and the boxes after the answer
        // (what the stop did) read and closed.
        QTimer look;
        bool released = false;
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || system)
                return;
            if (answered) {
                box->accept();
                return;
            }
            if (at == Moment::NextWhileAsked || at == Moment::NextOnItsWay) {
                if (!released) {
                    released = true;
                    if (at == Moment::NextWhileAsked)
                        goOn = true;
                    else
                        answerAsItComes.Post();
                }
                return;
            }
            answer();
        });
        look.start(5);
        bool inStep = false;
        int lastSeen = 0;
        bool nextHeld = false;
        window.Run(block, job, [&](HeldWorker<Worker>* worker, const QString& key) {
            const bool isCaption = key.startsWith("caption ");
            {
                std::lock_guard<std::mutex> lock(given.mutex);
                given.keys << key;
                if (isCaption) {
                    given.captions << key.mid(8);
                    given.afterAnswer << answered.load();
                }
            }
            if (isCaption && key == "caption " + caption) {
                inStep = true;
                if (at == Moment::AtTheStep) {
                    closeNow.Post();
                    holdUntilTheStop(worker);
                } else if (at == Moment::NextWhileAsked || at == Moment::NextOnItsWay) {
                    closeNow.Post();
                    HoldUntil([&goOn] { return goOn.load(); });
                }
                return;
            }
            if (!inStep)
                return;
            if (at == Moment::NextWhileAsked && isCaption && !nextHeld) {
                // The window has the next step's caption before this call comes.
                nextHeld = true;
                answerNow.Post();
                holdUntilTheStop(worker);
            }
            if (at == Moment::NextOnItsWay && isCaption && !nextHeld) {
                nextHeld = true;
                nextGiven = true;
                holdUntilTheStop(worker);
            }
            if (at == Moment::NextAfterAnswer && key == lastBefore && ++lastSeen == lastCount) {
                closeNow.Post();
                holdUntilTheStop(worker);
            }
        });
        look.stop();
        QVERIFY(answered);
        QVERIFY(!window.isVisible());

        // What the worker gave before the answer, and whether its last step had said OK by then.
        QStringList before;
        QStringList after;
        {
            std::lock_guard<std::mutex> lock(given.mutex);
            for (int i = 0; i < given.captions.size(); ++i)
                (given.afterAnswer[i] ? after : before) << given.captions[i];
            for (int i = given.atAnswer - 1; i >= 0 && !given.keys[i].startsWith("caption "); --i)
                okBeforeAnswer = okBeforeAnswer || given.keys[i] == "trans OK";
        }
        // The step the job was in when the stop was answered: the next one once it has given its caption.
        const bool wentOn = at == Moment::NextWhileAsked || at == Moment::NextOnItsWay;
        const QString inStepAtStop = wentOn ? next : caption;
        QCOMPARE(before.value(before.size() - 1), inStepAtStop);
        // The window showed it when the stop was answered, or, with its caption still on its way, as it
        // took the answer.
        QCOMPARE(shownAtAnswer, at == Moment::NextOnItsWay ? caption : inStepAtStop);
        QCOMPARE(shownAtStop, inStepAtStop);

        const auto logged = DocumentLines(QString::fromLocal8Bit(ReadAll(logName).mid(logBefore.size())));
        const QString stopped = system ? LoaderThread::kEndedForTheSystemText : LoaderThread::kStoppedText;
        int stopLine = -1;
        for (int i = 0; i < logged.size(); ++i) {
            if (logged[i].first.endsWith(stopped) && logged[i].second == QColor(Qt::red))
                stopLine = i;
        }
        QVERIFY2(stopLine > 0, qPrintable(LinesText(logged)));
        int stepLine = -1;
        for (int i = 0; i < stopLine; ++i) {
            if (before.contains(logged[i].first) || after.contains(logged[i].first))
                stepLine = i;
        }
        QVERIFY2(stepLine >= 0, qPrintable(LinesText(logged)));
        QVERIFY2(logged[stepLine].first == inStepAtStop, qPrintable(LinesText(logged)));
        // Red, unless the step had said OK before the stop.
        QVERIFY2(logged[stepLine].second == QColor(okBeforeAnswer ? Qt::darkGreen : Qt::red), qPrintable(LinesText(logged)));
        // No step the window never showed: no caption the worker gave after the answer.
        for (const QString& late : after) {
            if (before.contains(late))
                continue;
            for (const auto& line : logged)
                QVERIFY2(line.first != late, qPrintable(late + "\n---\n" + LinesText(logged)));
        }
    }
};

QTEST_MAIN(TestStoppedStep)
#include "tst_stoppedstep.moc"
