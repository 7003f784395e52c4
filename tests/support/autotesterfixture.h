#pragma once
// Shared by the automatic tester tests: a working folder of its own, settings kept apart, the
// simulated stand, and the window side of a run recorded in arrival order.

#include "framework/autotester.h"
#include "tests/support/standsim.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace autotestfixture {

inline QSettings Settings()
{
    return QSettings(QStringLiteral("NORDEL Technology"), QStringLiteral("TESMAR unit tester"));
}

// Settings of this test process alone: test executables run side by side, and one of them
// switching the report type must not change another's run.
inline void IsolateSettings()
{
    static QTemporaryDir settingsDir;
    static bool done = false;
    if (done)
        return;
    done = true;
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
}

// A fresh working folder (logs/ and Reports/ go there), fresh settings, a fresh stand.
class WorkingFolder
{
public:
    WorkingFolder()
        : previous(QDir::currentPath())
    {
        IsolateSettings();
        QDir::setCurrent(dir.path());
        Settings().clear();
        // A test that wants the report saved at the end of its run says so; a fresh installation
        // would save one at the end of every run.
        Settings().setValue(QStringLiteral("AutoSaveReport"), false);
        ok = dir.isValid() && testsupport::OpenStand();
    }
    ~WorkingFolder()
    {
        QDir::setCurrent(previous);
        Settings().clear();
    }
    bool ok = false;

private:
    QTemporaryDir dir;
    QString previous;
};

// The set-up of the tester tests: every test function runs in a fresh working folder, with fresh
// settings and a fresh stand. A test class derives from it instead of QObject; its own initTestCase
// stays its own.
class FolderPerTest : public QObject
{
    Q_OBJECT

protected:
    // The set-up of init(), for a test class that has an init() of its own.
    void StartFolder()
    {
        folder.reset(new WorkingFolder);
        QVERIFY(folder->ok);
    }

private slots:
    void init() { StartFolder(); }
    void cleanup() { folder.reset(); }

private:
    std::unique_ptr<WorkingFolder> folder;
};

// Receives a tester's signals in the window thread, as the test window does.
class Recorder : public QObject
{
public:
    explicit Recorder(GenericAutotester* tester)
    {
        connect(tester, &GenericAutotester::ProgressChanged, this, [this](int p) { progress << p; });
        connect(tester, &GenericAutotester::TestFactorChanged, this, [this](const QString& n) { events << "test: " + n; });
        connect(tester, &GenericAutotester::TestFactorStatusAdded, this, [this](const QString& t, bool ok) {
            events << QString(ok ? "green: " : "red: ") + t;
        });
        connect(tester, &GenericAutotester::TestFinished, this, [this] { ++finished; });
    }
    QList<int> progress;
    QStringList events;
    int finished = 0;
};

// What became of one expected message box.
struct BoxAnswer {
    QString text;
    bool answered = false;
    bool cancelled = false;
};

// Answers the next message box from the event loop with the given button, looking for it every
// few milliseconds for a bounded time; a caller that no longer expects one sets cancelled.
inline std::shared_ptr<BoxAnswer> AnswerMessageBox(QMessageBox::StandardButton button, int tries = 1500)
{
    auto answer = std::make_shared<BoxAnswer>();
    auto poll = std::make_shared<std::function<void(int)>>();
    *poll = [answer, button, poll](int left) {
        if (answer->cancelled || left <= 0) {
            *poll = nullptr; // breaks the self-reference once done
            return;
        }
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            QTimer::singleShot(10, [poll, left] { if (*poll) (*poll)(left - 1); });
            return;
        }
        answer->text = box->text();
        answer->answered = true;
        box->button(button)->click();
        *poll = nullptr;
    };
    QTimer::singleShot(10, [poll, tries] { if (*poll) (*poll)(tries); });
    return answer;
}

// The technician who confirms every message box (a tester's socket prompts, a window's prompts) while
// it lives, keeping their texts in order; onPrompt runs just before each one is confirmed. With a
// button, only boxes that have it are answered, by clicking it; without, any box is accepted.
class PromptCatcher : public QObject
{
public:
    explicit PromptCatcher(std::function<void()> onPrompt = nullptr,
                           QMessageBox::StandardButton button = QMessageBox::NoButton)
    {
        connect(&timer, &QTimer::timeout, this, [this, onPrompt, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            QAbstractButton* answer = button == QMessageBox::NoButton ? nullptr : box->button(button);
            if (button != QMessageBox::NoButton && answer == nullptr)
                return;
            prompts << box->text();
            if (onPrompt)
                onPrompt();
            if (answer != nullptr)
                answer->click();
            else
                box->accept();
        });
        timer.start(5);
    }
    QStringList prompts;

private:
    QTimer timer;
};

// The technician of a whole run: every message box answered (a question with the given button when
// it has one, any other box accepted) and the isolated keys dialog started with every key once, so
// that the tester's body goes on to its waits and verdicts.
class Technician : public PromptCatcher
{
public:
    explicit Technician(QMessageBox::StandardButton questions = QMessageBox::NoButton)
        : PromptCatcher(nullptr, questions)
    {
        connect(&dialogs, &QTimer::timeout, this, [this, questions] {
            QWidget* modal = QApplication::activeModalWidget();
            // The catcher answers only boxes with the question's button; every other box is accepted.
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                if (questions != QMessageBox::NoButton && box->button(questions) == nullptr) {
                    prompts << box->text();
                    box->accept();
                }
                return;
            }
            auto* dialog = qobject_cast<QDialog*>(modal);
            auto* start = dialog != nullptr ? dialog->findChild<QPushButton*>("buttonStartTest") : nullptr;
            if (start == nullptr)
                return;
            for (QCheckBox* key : dialog->findChildren<QCheckBox*>())
                key->setChecked(true);
            if (auto* count = dialog->findChild<QLineEdit*>("lineEditTestCount"))
                count->setText("1");
            start->click();
        });
        dialogs.start(5);
    }

private:
    QTimer dialogs;
};

// Runs code on the next modal widget of type T once it is up.
template <class T>
void OnModal(std::function<void(T*)> action, int delayMs = 20)
{
    QTimer::singleShot(delayMs, [action] {
        auto* widget = qobject_cast<T*>(QApplication::activeModalWidget());
        if (widget == nullptr)
            return OnModal<T>(action);
        action(widget);
    });
}

// The payloads the power supply (address 3) received, as hex text, oldest first.
inline QStringList SupplyPayloads()
{
    QStringList hex;
    for (const QByteArray& payload : testsupport::PayloadsTo(3))
        hex << QString::fromLatin1(payload.toHex());
    return hex;
}

// The voltage of channel 1 set to 0 V: the unit's supply taken away.
inline const QString kSupplyOff = QStringLiteral("2201010000");

} // namespace autotestfixture
