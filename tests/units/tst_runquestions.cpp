// The questions of an automatic test window that a run's end or a cancel make moot, with the testers'
// own operator boxes: the cancel question goes by itself once the run has ended its own way (the stand
// failing while it was up), and the window stays with one overall line and the run's end; the
// window's "Cancel test" is reached from an operator box, whose own button takes the window's cancel
// (its question; Yes stops the run and the window goes, No brings the box back and the run goes on).
#include "framework/autotestdialog.h"
#include "framework/unitregistry.h"
#include "tests/support/autotesterrun.h"
#include "tests/support/stopfaults.h"
#include "units/unitpackages.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <memory>

using namespace unitrun;

namespace {

const char kCancelQuestion[] = "Do you really want to cancel the test?";

// A tester with an operator box in the one test the row selects.
struct Unit {
    const char* name;
    const char* type;
    const char* family;
    int serial;
    const char* extra;
    const char* test;
    const char* prompt;
};
const Unit kUnits[] = {
    {"TIVEN1", "BTIVEN", "tiven", 1025, "\"powerW\": 6.0", "Current sensor input check.",
     "Connect socket TIVEN-M1(XP6) to X1 then press OK."},
    {"SELTA1", "SELTA", "selta", 1017, "\"powerW\": 12.0", "Current sensor input check.",
     "Connect desired pressure sensor input socket then press OK."},
    {"BDREVK1", "BDREVK", "bdrevk", 3015, "\"outputVolts\": 0.0", "Test switch.", "Turn power swich off, please."},
};

// What the technician does at the operator box.
enum class Act {
    // OK, and at once the window's "Cancel test"; the stand refuses from the OK on, so the run ends
    // its own way while the cancel question is up, which nobody answers.
    RunEndsUnderQuestion,
    // The box's "Cancel test", then Yes to the window's question.
    CancelFromBoxYes,
    // The box's "Cancel test", No to the window's question, then OK to the box that comes back.
    CancelFromBoxNo,
};

// The message box up now; null, with none handled any more, while none is.
QMessageBox* BoxUp(QPointer<QWidget>* handled)
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) {
        *handled = nullptr;
        return nullptr;
    }
    return box;
}

// The unit alone on the bench, and its automatic test window shown, running the row's test alone (no
// option); *window stays null when the unit has no such test.
void OpenWindow(const Unit& unit, std::unique_ptr<AutoTestDialog>* window)
{
    QVERIFY(StandSim_LoadScenario(Scenario(unit.type, unit.family, unit.serial, unit.name, unit.extra).constData()) == 1);
    const std::unique_ptr<GenericAutotester> tester(
        CreateUnitAutotester(unit.name, QString::number(unit.serial), QString()));
    QVERIFY(tester != nullptr);
    QList<bool> tests;
    for (const QString& name : tester->GetTestNames())
        tests << (name == QLatin1String(unit.test));
    QVERIFY(tests.contains(true));
    QList<bool> options;
    for (int i = 0; i < tester->GetOptionNames().size(); ++i)
        options << false;
    *window = std::make_unique<AutoTestDialog>(unit.name, QString::number(unit.serial), QString(), "fw", tests, options);
    (*window)->show();
}

} // namespace

class TestRunQuestions : public autotestfixture::FolderPerTest
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterUnitPackages(); }
    void questionTable_data();
    void questionTable();
    void runsQuestionWaitsForTheCancelQuestion();
};

void TestRunQuestions::questionTable_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("act");
    const struct {
        const char* name;
        Act act;
    } acts[] = {{"run ends under the cancel question", Act::RunEndsUnderQuestion},
                {"box's cancel, yes", Act::CancelFromBoxYes},
                {"box's cancel, no", Act::CancelFromBoxNo}};
    for (int u = 0; u < int(std::size(kUnits)); ++u) {
        for (const auto& act : acts)
            QTest::addRow("%s, %s", kUnits[u].name, act.name) << u << int(act.act);
    }
}

void TestRunQuestions::questionTable()
{
    QFETCH(int, unit);
    QFETCH(int, act);
    const Unit& row = kUnits[unit];
    std::unique_ptr<AutoTestDialog> window;
    OpenWindow(row, &window);
    QVERIFY(window != nullptr);

    // The technician, at every box as it comes up (the window thread's own timer).
    QStringList seen;
    int prompts = 0;
    // The box last acted on while it stays up (a box that comes back is acted on again).
    QPointer<QWidget> handled;
    QTimer technician;
    QObject::connect(&technician, &QTimer::timeout, [&] {
        QMessageBox* const box = BoxUp(&handled);
        if (box == nullptr)
            return;
        const bool again = box == handled;
        if (again && box->text() != QLatin1String(kCancelQuestion))
            return;
        handled = box;
        if (!again)
            seen << box->text();
        if (box->text() == QLatin1String(kCancelQuestion)) {
            if (Act(act) == Act::CancelFromBoxYes)
                box->button(QMessageBox::Yes)->click();
            else if (Act(act) == Act::CancelFromBoxNo)
                box->button(QMessageBox::No)->click();
            // The run's end takes the question away; nobody answers it. One that the run's end left up
            // is said, and answered so that the row goes on.
            else if (window->findChild<QPushButton*>(QStringLiteral("CloseButton"))->text() == QLatin1String("Close")) {
                seen << QStringLiteral("(the question outlived the run)");
                box->button(QMessageBox::No)->click();
            }
            return;
        }
        if (box->text() != QLatin1String(row.prompt)) {
            if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->accept();
            return;
        }
        ++prompts;
        auto* cancel = box->findChild<QPushButton*>(QStringLiteral("buttonCancelTest"));
        switch (Act(act)) {
        case Act::RunEndsUnderQuestion:
            stopfaults::InjectFault(stopfaults::Fault::SupplyRefuses);
            box->button(QMessageBox::Ok)->click();
            // Queued behind the box's end, before anything the run says after the answer.
            window->close();
            break;
        case Act::CancelFromBoxYes:
        case Act::CancelFromBoxNo:
            if (prompts == 1 && cancel != nullptr)
                cancel->click();
            else
                box->button(QMessageBox::Ok)->click();
            break;
        }
    });
    technician.start(5);

    GenericAutotester* const tester = window->Tester();
    QVERIFY(tester != nullptr);
    QVERIFY(QTest::qWaitFor([&] { return tester->isFinished(); }, 120000));
    // What the run said last reaches the window (which then stays with "Close", or has gone), and
    // whatever the window does at its end is over.
    auto* closeButton = window->findChild<QPushButton*>(QStringLiteral("CloseButton"));
    const auto* rule = window->findChild<platform::CloseRule*>();
    QVERIFY(QTest::qWaitFor(
        [&] {
            QWidget* modal = QApplication::activeModalWidget();
            return (modal == nullptr || modal == window.get()) && !rule->Ending()
                && (!window->isVisible() || closeButton->text() == QLatin1String("Close"));
        },
        30000));
    technician.stop();
    const QStringList lines = EventLines(window.get());
    const bool windowStays = window->isVisible();
    const QString closeText = closeButton->text();
    const GenericAutotester::Outcome outcome = tester->RunOutcome();
    qInfo().noquote() << QTest::currentDataTag() << "| boxes:" << seen.join(" / ") << "| lines:" << lines.join(" / ");
    window.reset();
    StandSim_ClearFaults();

    QCOMPARE(lines.filter(QRegularExpression("^Overall test result: ")).size(), 1);
    switch (Act(act)) {
    case Act::RunEndsUnderQuestion:
        // Asked once, gone without an answer; the window says the run ended and stays with it.
        QCOMPARE(seen, (QStringList{row.prompt, kCancelQuestion}));
        QVERIFY(windowStays);
        QCOMPARE(closeText, QStringLiteral("Close"));
        QCOMPARE(lines.filter("Test finished.").size(), 1);
        QCOMPARE(lines.filter("Switching the unit off...").size(), 0);
        QCOMPARE(lines.filter(QRegularExpression("^Overall test result: ")), QStringList{"Overall test result: no verdict."});
        QVERIFY(outcome != GenericAutotester::Outcome::Cancelled);
        break;
    case Act::CancelFromBoxYes:
        // The box's cancel is the window's: its question, then the stop, and the window goes.
        QCOMPARE(seen, (QStringList{row.prompt, kCancelQuestion}));
        QVERIFY(!windowStays);
        QVERIFY(lines.contains("Switching the unit off..."));
        QCOMPARE(lines.filter("Test finished.").size(), 0);
        QCOMPARE(int(outcome), int(GenericAutotester::Outcome::Cancelled));
        QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
        break;
    case Act::CancelFromBoxNo:
        // Kept: the box comes back, its answer goes to the run, and the run ends its own way.
        QCOMPARE(seen.mid(0, 3), (QStringList{row.prompt, kCancelQuestion, row.prompt}));
        QVERIFY(windowStays);
        QCOMPARE(closeText, QStringLiteral("Close"));
        QCOMPARE(lines.filter("Test finished.").size(), 1);
        QVERIFY(outcome != GenericAutotester::Outcome::Cancelled);
        break;
    }
}

// BDREVK's switch test asks twice ("off", then "on"). The first answered, the window's "Cancel test"
// asks whether to cancel while the run goes on to its second question: that one waits unshown until the
// technician has answered No, and then comes up, one box at a time.
void TestRunQuestions::runsQuestionWaitsForTheCancelQuestion()
{
    const Unit& row = kUnits[2];
    std::unique_ptr<AutoTestDialog> window;
    OpenWindow(row, &window);
    QVERIFY(window != nullptr);
    GenericAutotester* const tester = window->Tester();
    QVERIFY(tester != nullptr);

    // The run's next question, put while the cancel question is up, waits for it unshown: the tester
    // says so (a state that lasts until the hold ends, so the technician's look cannot miss it).
    QStringList seen;
    QPointer<QWidget> handled;
    QTimer technician;
    QObject::connect(&technician, &QTimer::timeout, [&] {
        QMessageBox* const box = BoxUp(&handled);
        if (box == nullptr)
            return;
        if (box->text() == QLatin1String(kCancelQuestion)) {
            if (box != handled) {
                handled = box;
                seen << box->text();
            }
            // Answered once the run has put its next question to the window.
            if (tester->QuestionWaits()) {
                seen << QStringLiteral("(no)");
                box->button(QMessageBox::No)->click();
            }
            return;
        }
        if (box == handled)
            return;
        handled = box;
        seen << box->text();
        box->button(QMessageBox::Ok)->click();
        if (seen.size() == 1)
            window->close();
    });
    technician.start(5);
    QVERIFY(QTest::qWaitFor([&] { return tester->isFinished(); }, 60000));
    auto* closeButton = window->findChild<QPushButton*>(QStringLiteral("CloseButton"));
    QVERIFY(QTest::qWaitFor([&] { return closeButton->text() == QLatin1String("Close"); }, 30000));
    technician.stop();
    qInfo().noquote() << "boxes:" << seen.join(" / ");
    QCOMPARE(seen, (QStringList{"Turn power swich off, please.", kCancelQuestion, "(no)",
                                "Turn power swich on, please."}));
    QVERIFY(window->isVisible());
}

QTEST_MAIN(TestRunQuestions)
#include "tst_runquestions.moc"
