// Every way of closing a manual test window sends the stand what the title bar's close sends, in the
// same order: what the window puts back on its unit first, then the stop that switches it off. One
// row per window of the unit registry and way of closing, each window opened by the main window as
// the technician opens it, with its supply and its test on. And BZEFT, closed in its FENRIK or OLVANE
// interface, leaves its unit in the fuel sensor interface type (0) for the next window, however it
// was closed.

#include "tests/app/mainwindowfixture.h"

#include "operations/standprotocol.h"
#include "tests/support/benchwindows.h"
#include "tests/support/shard.h"
#include "tests/support/standsim.h"
#include "tests/support/valuesanswers.h"
#include "tests/support/windowfixture.h"
#include "units/bzeft/dialogbzeft.h"

#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

using namespace apptest;
using namespace mainwindowtest;

namespace {

namespace protocol = standprotocol;
using testsupport::BzeftInterfaceType;
using testsupport::WorkerAnswers;

// M1's address and its serial line exchange, through which BZEFT's FENRIK and OLVANE polls talk.
constexpr int kM1 = 4;
constexpr int kM1SerialExchange = 0x05;

enum class Path { TitleBar, FormButton, Escape, MainWindowClosed };

struct PathName {
    Path path;
    const char* name;
};
constexpr PathName kPaths[] = {{Path::TitleBar, "title bar"},
                               {Path::FormButton, "form button"},
                               {Path::Escape, "Escape"},
                               {Path::MainWindowClosed, "main window closed"}};

// The registry rows whose window's form has its own close button "Закрыть" (CloseButton); the title
// bar rows check the list against each window.
const QStringList kFormButtonRows = {"SELTA", "BNESTO", "BPERVA", "BFELK", "BGARN", "BZEFT", "TIVEN"};

// What a window puts back on its unit when it closes, sent before the stop, by registry row; the
// other windows restore nothing. The steps run before the test goes on.
struct Restore {
    const char* row;
    QStringList steps;
    QStringList sent;
};
const Restore kRestores[] = {
    // Out of its FENRIK interface, back to the fuel sensor mode.
    {"BZEFT", {"click:radio_fenrik"}, {"TEST SET_PARAM 0 "}},
};

const Restore* RestoreOf(const QString& row)
{
    for (const Restore& restore : kRestores) {
        if (row == QLatin1String(restore.row))
            return &restore;
    }
    return nullptr;
}

// What one close of a window showed.
struct Closed {
    bool opened = false;
    QString windowClass;
    bool hadFormButton = false;
    // The commands the window sent from the close on, in order.
    QStringList sent;
    // Still shown after the close: the test closed it by reject() to go on.
    bool stayedOpen = false;
    bool mainWindowShown = false;
    QString problem;
};

} // namespace

class TestClosePaths : public QObject, protected MainWindowFixture
{
    Q_OBJECT

private slots:
    void init() { Open(); }
    void cleanup() { Close(); }

    void everyPathSendsWhatTheTitleBarSends_data();
    void everyPathSendsWhatTheTitleBarSends();
    void bzeftLeavesTheFuelSensorInterface_data();
    void bzeftLeavesTheFuelSensorInterface();

private:
    // Opens the row's unit window through the main window, connected first as the main window does;
    // prepare() runs on the open window (its supply and test are then switched on), then the window
    // is closed by path.
    Closed OpenAndClose(Path path, const std::function<bool(StandartInfoDialog*)>& prepare);
};

Closed TestClosePaths::OpenAndClose(Path path, const std::function<bool(StandartInfoDialog*)>& prepare)
{
    Closed closed;
    if (!testsupport::OpenStand()) {
        closed.problem = QStringLiteral("the stand did not open");
        return closed;
    }
    const std::optional<benchunits::BenchUnit> unit = benchunits::RowUnit();
    if (!unit) {
        closed.problem = QStringLiteral("the stand refused the row's scenario");
        return closed;
    }
    if (unit->nodeId != 0 && benchunits::ConnectAsTheMainWindow(unit->serial) != unit->NodeIdText()) {
        closed.problem = QStringLiteral("the unit did not answer the connection");
        return closed;
    }
    window->show();
    Field("lineEdit_device_name")->setText(unit->name);
    Field("lineEdit_serialNumber")->setText(unit->SerialText());
    Field("lineEdit_nodeID")->setText(unit->NodeIdText());

    QWidget* mainWindow = window.get();
    // What the window sends is listened to while this function runs, whenever the window goes.
    QObject listening;
    WhenModal(
        [&closed, &prepare, &listening, path, mainWindow](QWidget* modal) {
            auto* dialog = qobject_cast<StandartInfoDialog*>(modal);
            if (dialog == nullptr) {
                closed.problem = QStringLiteral("a %1 opened").arg(QLatin1String(modal->metaObject()->className()));
                modal->close();
                return;
            }
            closed.opened = true;
            closed.windowClass = QLatin1String(dialog->metaObject()->className());
            auto* formButton = dialog->findChild<QPushButton*>(QStringLiteral("CloseButton"));
            closed.hadFormButton = formButton != nullptr;
            bool prepared = prepare(dialog);
            if (dialog->findChild<QAbstractButton*>(QStringLiteral("radio_turn_on")) != nullptr)
                prepared = prepared && SetWidget(dialog, QStringLiteral("radio_turn_on=1"));
            if (dialog->findChild<QAbstractButton*>(QStringLiteral("radio_turn_on_test")) != nullptr)
                prepared = prepared && SetWidget(dialog, QStringLiteral("radio_turn_on_test=1"));
            if (!prepared)
                closed.problem = QStringLiteral("the window could not be prepared");
            QObject::connect(dialog, &StandartInfoDialog::dialog_send_command, &listening,
                             [&closed](const QString& command) { closed.sent << command; });
            switch (path) {
            case Path::TitleBar:
                dialog->close();
                break;
            case Path::FormButton:
                if (formButton != nullptr)
                    formButton->click();
                break;
            case Path::Escape: {
                QWidget* focus = dialog->focusWidget();
                QTest::keyClick(focus != nullptr ? focus : dialog, Qt::Key_Escape);
                break;
            }
            case Path::MainWindowClosed: {
                // The main window closes it from its event loop, once its own close event is over. What
                // the window sends while it is still open (a unit's polls, as many as that turn of the
                // loop lets its timer make) is not its close's: the close's commands count from its close
                // event on.
                struct CloseStart : QObject {
                    QStringList* sent = nullptr;
                    bool began = false;
                    bool eventFilter(QObject*, QEvent* event) override
                    {
                        if (event->type() == QEvent::Close && !began) {
                            began = true;
                            sent->clear();
                        }
                        return false;
                    }
                };
                auto* start = new CloseStart;
                start->setParent(&listening);
                start->sent = &closed.sent;
                dialog->installEventFilter(start);
                mainWindow->close();
                static_cast<void>(QTest::qWaitFor([dialog] { return !dialog->isVisible(); }, 30000));
                break;
            }
            }
            // Every way closes once its end is over (it runs after the close event, and waits for the
            // window's own waits); one that left it open must not leave the test waiting for a technician.
            static_cast<void>(QTest::qWaitFor([dialog] { return !dialog->isVisible(); }, 30000));
            if (dialog->isVisible()) {
                closed.stayedOpen = true;
                dialog->reject();
            }
        },
        30000);
    Button("pushButton_manual")->click();
    // A close of the main window while its launch runs is held until the launch is over.
    // (Whether it went is read just below.)
    if (path == Path::MainWindowClosed)
        static_cast<void>(QTest::qWaitFor([this] { return !window->isVisible(); }, 10000));
    closed.mainWindowShown = window->isVisible();
    if (!closed.opened && closed.problem.isEmpty())
        closed.problem = QStringLiteral("no manual test window opened");
    return closed;
}

void TestClosePaths::everyPathSendsWhatTheTitleBarSends_data()
{
    benchunits::AddUnitColumns();
    QTest::addColumn<int>("path");
    QTest::addColumn<QString>("row");
    int group = 0;
    for (const DialogEntry* row : benchunits::WindowRows()) {
        const std::optional<benchunits::BenchUnit> unit = benchunits::UnitFor(row);
        if (!unit || !testsupport::InThisShard(group++))
            continue;
        const QString prefix = QString::fromLatin1(row->prefix);
        for (const PathName& path : kPaths) {
            if (path.path == Path::FormButton && !kFormButtonRows.contains(prefix))
                continue;
            QTest::newRow(qPrintable(unit->name + QStringLiteral(", ") + QLatin1String(path.name)))
                << *unit << int(path.path) << prefix;
        }
    }
}

void TestClosePaths::everyPathSendsWhatTheTitleBarSends()
{
    QFETCH(int, path);
    QFETCH(QString, row);
    const Restore* restore = RestoreOf(row);
    const Closed closed = OpenAndClose(Path(path), [restore](StandartInfoDialog* dialog) {
        for (const QString& step : restore != nullptr ? restore->steps : QStringList()) {
            if (!DoStep(dialog, step))
                return false;
        }
        return true;
    });
    QVERIFY2(closed.problem.isEmpty(), qPrintable(closed.problem));
    if (Path(path) == Path::TitleBar)
        QVERIFY2(closed.hadFormButton == kFormButtonRows.contains(row),
                 qPrintable(closed.windowClass + (closed.hadFormButton ? " has" : " has no") + " form close button"));
    QVERIFY2(!closed.stayedOpen, "the window stayed open");
    // What the title bar sends: the restore, then the stop, and nothing after it.
    QStringList expected = restore != nullptr ? restore->sent : QStringList();
    expected << protocol::Terminate();
    QVERIFY2(closed.sent == expected, qPrintable(closed.sent.join(QStringLiteral(" / "))));
    QCOMPARE(closed.mainWindowShown, Path(path) != Path::MainWindowClosed);
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

void TestClosePaths::bzeftLeavesTheFuelSensorInterface_data()
{
    benchunits::AddUnitColumns();
    QTest::addColumn<int>("path");
    QTest::addColumn<QString>("mode");
    const std::optional<benchunits::BenchUnit> unit = benchunits::UnitFor(FindDialogEntry(QStringLiteral("BZEFT1")));
    QVERIFY(unit.has_value());
    int group = 0;
    for (const char* mode : {"FENRIK", "OLVANE"}) {
        for (const PathName& path : kPaths) {
            if (!testsupport::InThisShard(group++))
                continue;
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(mode), QLatin1String(path.name))))
                << *unit << int(path.path) << QString::fromLatin1(mode).toLower();
        }
    }
}

void TestClosePaths::bzeftLeavesTheFuelSensorInterface()
{
    QFETCH(int, path);
    QFETCH(QString, mode);
    QFETCH(QString, unit);
    QFETCH(uint, serial);
    QFETCH(uint, nodeId);

    // Closed once the unit has reported the interface type of the mode (1 for both) at a poll, while
    // the stand is in the middle of the next poll, held up for seconds by a serial exchange of M1 that
    // answers late: the mode sent at the close waits behind that poll.
    const Closed closed = OpenAndClose(Path(path), [&mode](StandartInfoDialog* dialog) {
        WorkerAnswers answers;
        QObject::connect(dialog->StandWorker(), SIGNAL(orv_out_data(QString)), &answers, SLOT(Take(QString)));
        const bool clicked = DoStep(dialog, QStringLiteral("click:radio_") + mode)
                          && SetWidget(dialog, QStringLiteral("radio_turn_on=1"))
                          && SetWidget(dialog, QStringLiteral("radio_turn_on_test=1"));
        const auto confirmed = [&answers] {
            const QStringList values = answers.Values();
            return !values.isEmpty() && BzeftInterfaceType(values.last()) == QLatin1String("1");
        };
        if (!clicked || !QTest::qWaitFor(confirmed, 30000))
            return false;
        const int hits = StandSim_FaultHits();
        StandSim_InjectFault(kM1, kM1SerialExchange, StandSimFaultDelay, 10000, 1);
        return QTest::qWaitFor([hits] { return StandSim_FaultHits() > hits; }, 30000);
    });
    QVERIFY2(closed.problem.isEmpty(), qPrintable(closed.problem));
    QVERIFY2(!closed.stayedOpen, "the window stayed open");
    StandSim_ClearFaults();

    // The next window, in the fuel sensor mode: its first poll reads what the unit was left in.
    QCOMPARE(benchunits::ConnectAsTheMainWindow(serial), QString::number(nodeId));
    std::unique_ptr<StandartInfoDialog> next(CreateUnitDialog(unit, benchunits::ModelDigits(unit).toUInt(), serial,
                                                              nodeId, nullptr));
    QVERIFY(next != nullptr);
    WorkerAnswers answers;
    QObject::connect(next->StandWorker(), SIGNAL(orv_out_data(QString)), &answers, SLOT(Take(QString)));
    QVERIFY(SetWidget(next.get(), QStringLiteral("radio_turn_on=1")));
    QVERIFY(DoStep(next.get(), QStringLiteral("click:radio_ronku")));
    QVERIFY(SetWidget(next.get(), QStringLiteral("radio_turn_on_test=1")));
    QTRY_VERIFY_WITH_TIMEOUT(!answers.Values().isEmpty(), 30000);
    QCOMPARE(BzeftInterfaceType(answers.Values().first()), QStringLiteral("0"));
}

ORV_APP_TEST_MAIN(TestClosePaths, "en_US.UTF-8")

#include "tst_closepaths.moc"
