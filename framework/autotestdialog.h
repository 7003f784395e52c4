#pragma once
// The window in which one automatic test runs: its event and status lines, its progress, and the
// saving and showing of its report.

#include "platform/closerule.h"
#include "platform/jobquestion.h"

#include <QColor>
#include <QDialog>
#include <QElapsedTimer>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

class GenericAutotester;
class ORV_report_saver;
class QListWidgetItem;
class Ui_AutoTestDialog;

class AutoTestDialog : public QDialog
{
    Q_OBJECT

public:
    // Makes the unit type's tester, not started, owned by the window; null when it has none.
    using TesterFactory =
        std::function<GenericAutotester*(const QString& deviceName, const QString& serial, const QString& nodeId)>;

    // Finds the tester through the unit registry and starts the run at once.
    AutoTestDialog(const QString& deviceName, const QString& serial, const QString& nodeId, const QString& firmware,
                   QList<bool> tests, QList<bool> options, QWidget* parent = nullptr);
    // The same with the tester made by the given factory.
    AutoTestDialog(const QString& deviceName, const QString& serial, const QString& nodeId, const QString& firmware,
                   QList<bool> tests, QList<bool> options, const TesterFactory& factory, QWidget* parent = nullptr);
    ~AutoTestDialog() override;

    // The tester of the run (null for a unit type without one) and the report writer.
    GenericAutotester* Tester() const { return tester; }
    ORV_report_saver* ReportSaver() const { return reportSaver; }
    // The run ended by itself after every selected test ran, and each of them passed.
    bool RunPassed() const;
    // The window's close stopped a run that still went (it said that it switches the unit off).
    bool StoppedRunAtClose() const { return stoppedRunAtClose; }
    // The window has taken the run's end in (its last line said, the report saved where that is
    // automatic); it stays so. A close that stopped the run never comes to it.
    bool RunEnded() const { return runEnded; }

    // Connects listener to every event line from here on and hands it the lines said before (the
    // run's first lines are said as the window is made), each in its colour (invalid: the list's own).
    void PassLinesOn(QObject* context, const std::function<void(const QString&, const QColor&)>& listener);
    // Connects listener to every test's status as the run goes (each time a test has ended, and at the
    // run's end), and hands it the last ones said before.
    void PassStatusesOn(QObject* context, const std::function<void(const QList<int>&)>& listener);

signals:
    // An event line as it is added, in its colour (invalid: the list's own).
    void ProvideTestMessage(QString message, QColor colour);
    // Every test's status as the run last said it.
    void ProvideTestStatuses(QList<int> statuses);

public slots:
    // Escape and the close button ask the same question as the title bar (see closeRule).
    void reject() override;

protected:
    // Handed to the window's close rule: the question and the run's stop come once the event is over.
    void closeEvent(QCloseEvent* event) override;

private slots:
    void SaveReport();
    void TestResultCheck();
    void AppendEventList(QString item);
    // A line that says what went wrong (a report not saved, a device not supported): in the error colour.
    void AppendErrorLine(const QString& text);
    void AppendTestFactorStatus(QString text, bool testresult);
    // The connection's search for the serial number, said as the main window's search says it.
    void ShowSearchProgress(int attempt, int attempts);
    // A retried read of the unit's name and version, said attempt by attempt as the search is.
    void ShowIdentifyProgress(int nodeId, int attempt, int attempts);
    // While the run goes, the progress bar also shows its running time, so a long step without
    // progress of its own still shows that the test works.
    void ShowRunningTime();

private:
    void StartTest(const TesterFactory& factory);
    void AddLine(const QString& text, const QColor& colour);
    // The text in the event line that counts attempts (line) while it is the last line; in a new one
    // otherwise, which line then is.
    void ShowCountingLine(const QString& text, QListWidgetItem*& line);
    bool ConfirmClose();
    // The window's end (see closeRule): false when the technician keeps the test.
    bool EndWindow();
    // Ends a run still going before the window goes, the window painted and saying so meanwhile; a
    // run that could not switch the unit off is said in a box.
    void StopRunPainted();

    QList<bool> tests;
    QList<bool> options;
    // The tests' statuses as the run last said them; empty before it said any.
    QList<int> statuses;
    bool stoppedRunAtClose = false;
    QString deviceName;
    QString serial;
    QString firmware;
    QString nodeId;
    Ui_AutoTestDialog* ui = nullptr;
    ORV_report_saver* reportSaver = nullptr;
    GenericAutotester* tester = nullptr;
    bool finished = false;
    bool runEnded = false;
    bool reportSaved = false;
    // The question whether to cancel the run, while it is up: the run's own end takes it away.
    platform::JobQuestion cancelQuestion;
    QElapsedTimer running;
    QTimer runningClock;
    // The event lines that count the search's and the identification's attempts while they are last.
    QListWidgetItem* searchLine = nullptr;
    QListWidgetItem* identifyLine = nullptr;
    // Last: it goes first, before what its end uses.
    platform::CloseRule closeRule{this, [this] { return EndWindow(); },
                                  [this] { QDialog::done(RunPassed() ? 1 : 0); }};
};
