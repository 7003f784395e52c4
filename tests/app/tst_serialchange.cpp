// A serial number changed after an acquisition: the NodeID, firmware and type that the acquisition
// showed are the acquired unit's and go (a type the technician chose since stays), and the manual
// launch's question after it says what was done: no "not found" where no search was made.
#include "tests/app/mainwindowfixture.h"

#include "tests/support/standsim.h"

#include <memory>

using namespace apptest;
using namespace mainwindowtest;

namespace {

enum class Before { Acquired, AcquiredThenChosen, RestoredFromSettings };

// One question of the launch: its title and its label.
struct Question {
    QString title;
    QString label;
};

// Answers the launch's questions in turn (a text, or "" to cancel) and notes each one.
void AnswerQuestions(const QStringList& answers, int index, QList<Question>* seen)
{
    if (index >= answers.size())
        return;
    WhenModal([answers, index, seen](QWidget* modal) {
        auto* input = qobject_cast<QInputDialog*>(modal);
        seen->append({modal->windowTitle(), input != nullptr ? input->labelText() : modal->metaObject()->className()});
        AnswerQuestions(answers, index + 1, seen);
        auto* dialog = qobject_cast<QDialog*>(modal);
        if (input != nullptr && !answers.at(index).isEmpty()) {
            input->setTextValue(answers.at(index));
            input->accept();
        } else if (dialog != nullptr) {
            dialog->reject();
        }
    });
}

} // namespace

class TestSerialChange : public QObject, protected MainWindowFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(testsupport::OpenStand());
        Open();
    }
    void cleanup() { Close(); }

    void anotherSerialClearsTheAcquiredUnit_data();
    void anotherSerialClearsTheAcquiredUnit();
};

void TestSerialChange::anotherSerialClearsTheAcquiredUnit_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<bool>("russian");
    // The fields after the change: NodeID | firmware | type.
    QTest::addColumn<QString>("fields");
    // The launch's answers ("" cancels) and the questions it asked, "title: label".
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("questions");

    for (bool russian : {false, true}) {
        const char* language = russian ? ", ru" : ", en";
        const QString deviceId = russian ? QStringLiteral("Запрос идентификатора устройства: Идентификатор устройства не "
                                                          "установлен. Введите идентификатор устройства:")
                                         : QStringLiteral("Device ID request: No device ID entered. Enter device ID:");
        const QString noNode = russian ? QStringLiteral("Запрос NodeID: NodeID не выбран. Введите NodeID:")
                                       : QStringLiteral("NodeID request: No NodeID selected. Enter NodeID:");
        const QString notAcquired = russian
                                        ? QStringLiteral("Запрос NodeID: NodeID 11 не получен опросом блока 9999. Введите NodeID:")
                                        : QStringLiteral("NodeID request: NodeID 11 was not acquired for unit 9999. Enter NodeID:");
        // 1001 acquired as BGARN22 at node 11, firmware 2.10.
        QTest::newRow(qPrintable(QStringLiteral("acquired, 9999") + language))
            << int(Before::Acquired) << "9999" << russian << " |  | " << QStringList{"BGARN22", ""}
            << QStringList{deviceId, noNode};
        QTest::newRow(qPrintable(QStringLiteral("acquired, the field emptied") + language))
            << int(Before::Acquired) << "" << russian << " |  | " << QStringList() << QStringList();
        // The same serial number written otherwise is the same unit.
        QTest::newRow(qPrintable(QStringLiteral("acquired, 01001") + language))
            << int(Before::Acquired) << "01001" << russian << "11 | 2.10 | BGARN22" << QStringList() << QStringList();
        // BGARN22 chosen in the menu after the acquisition: the technician's type stays.
        QTest::newRow(qPrintable(QStringLiteral("acquired then chosen, 9999") + language))
            << int(Before::AcquiredThenChosen) << "9999" << russian << " |  | BGARN22" << QStringList{""}
            << QStringList{noNode};
        // Node 11 of the last session, no acquisition: the question says it was not acquired.
        QTest::newRow(qPrintable(QStringLiteral("restored from the settings, 9999") + language))
            << int(Before::RestoredFromSettings) << "9999" << russian << "11 |  | BGARN22" << QStringList{""}
            << QStringList{notAcquired};
    }
}

void TestSerialChange::anotherSerialClearsTheAcquiredUnit()
{
    QFETCH(int, before);
    QFETCH(QString, serial);
    QFETCH(bool, russian);
    QFETCH(QString, fields);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, questions);

    std::unique_ptr<RussianCatalogues> language;
    if (russian) {
        language = std::make_unique<RussianCatalogues>();
        QVERIFY(language->Count() > 0);
    }
    // The window writes its fields into the settings as it goes.
    window.reset();
    if (Before(before) == Before::RestoredFromSettings) {
        QSettings settings{QLatin1String(settingsscope::kOrganisation), QLatin1String(settingsscope::kApplication)};
        settings.setValue(QLatin1String(settingsscope::kLastSerialNumber), QStringLiteral("1001"));
        settings.setValue(QLatin1String(settingsscope::kLastNodeID), QStringLiteral("11"));
        settings.setValue(QLatin1String(settingsscope::kLastDeviceName), QStringLiteral("BGARN22"));
    }
    Restart();
    if (Before(before) != Before::RestoredFromSettings) {
        Acquire(QStringLiteral("1001"));
        const QString acquired = Field("lineEdit_nodeID")->text() + " | " + Field("lineEdit_softVersion")->text() + " | "
                                 + Field("lineEdit_device_name")->text();
        QCOMPARE(acquired, QStringLiteral("11 | 2.10 | BGARN22"));
        QVERIFY(!TestButtons().first()->isHidden());
    }
    if (Before(before) == Before::AcquiredThenChosen)
        Choose(QStringLiteral("BGARN22"));

    Field("lineEdit_serialNumber")->setText(serial);
    const QString shown = Field("lineEdit_nodeID")->text() + " | " + Field("lineEdit_softVersion")->text() + " | "
                          + Field("lineEdit_device_name")->text();
    QCOMPARE(shown, fields);
    // The test list is the type's: it goes with an acquired type. (A type restored from the settings
    // lists none until it is chosen.)
    if (Before(before) != Before::RestoredFromSettings)
        QCOMPARE(TestButtons().first()->isHidden(), Field("lineEdit_device_name")->text().isEmpty());

    if (questions.isEmpty())
        return;
    QList<Question> seen;
    AnswerQuestions(answers, 0, &seen);
    Button("pushButton_manual")->click();
    QTRY_COMPARE_WITH_TIMEOUT(seen.size(), questions.size(), 20000);
    QStringList asked;
    for (const Question& question : seen)
        asked << question.title + ": " + question.label;
    QCOMPARE(asked, questions);
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() == nullptr, 10000);
}

ORV_APP_TEST_MAIN(TestSerialChange, "en_US.UTF-8")

#include "tst_serialchange.moc"
