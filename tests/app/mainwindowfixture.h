#pragma once
// What the main window tests share: a fresh window on fresh settings for every test, its widgets
// by name, the pictures it shows, and answering chains of the dialogs it opens.

#include "tests/app/appsupport.h"
#include "tests/support/startfolder.h"

#include "app/mainwindow.h"
#include "framework/autotestdialog.h"
#include "framework/autotester.h"
#include "tests/support/textsfit.h"
#include "tests/support/windowfit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <functional>
#include <memory>

namespace mainwindowtest {

template <typename T>
T* Find(QWidget* window, const char* name)
{
    T* child = window->findChild<T*>(QLatin1String(name));
    if (child == nullptr)
        qFatal("no child %s", name);
    return child;
}

inline QImage LabelImage(QLabel* label)
{
    return label->pixmap(Qt::ReturnByValue).toImage();
}

inline QImage Picture(const char* resource)
{
    return QPixmap(QLatin1String(resource)).toImage();
}

// The texts of a menu's entries, with "-" for separators and "[title]" for submenus.
inline QStringList MenuEntries(QMenu* menu)
{
    QStringList entries;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            entries << QStringLiteral("-");
        else if (action->menu() != nullptr)
            entries << QLatin1Char('[') + action->menu()->title() + QLatin1Char(']');
        else
            entries << action->text();
    }
    return entries;
}

// Every entry of the unit menu's groups, in menu order.
inline QList<QAction*> UnitMenuEntries(QWidget* window)
{
    QList<QAction*> entries;
    for (QAction* group : Find<QMenu>(window, "UnitMenu")->actions())
        entries += group->menu()->actions();
    return entries;
}

// The unit menu's entry of a unit name; null when it has none.
inline QAction* UnitMenuEntry(QWidget* window, const QString& unit)
{
    for (QAction* entry : UnitMenuEntries(window)) {
        if (entry->data().toString() == unit)
            return entry;
    }
    return nullptr;
}

// Opens the window as the program does and chooses every unit of the catalogue in turn, and lists
// what the technician would see cut off: a text too wide for its field, a window smaller than its
// layout needs or one that no longer fits the 1280x800 screen below its title bar, or the test
// column changing its width with the test list.
inline QStringList CatalogueTextsCutOff(QMainWindow* window)
{
    // The least size the program lets the technician make it, which is far less than the layout needs.
    window->setMinimumSize(640, 480);
    window->show();
    // As it opens on the bench's screen (the test platform's is smaller).
    look::FitToRoom(window, testsupport::BenchRoom(window));
    QCoreApplication::processEvents();
    QWidget* testColumn = Find<QWidget>(window, "TestGroupBox");
    const int columnWidth = testColumn->width();
    QStringList problems;
    auto check = [&](const QString& when) {
        QCoreApplication::processEvents();
        for (const QString& cut : testsupport::CutTexts(window))
            problems << when + QStringLiteral(": ") + cut;
        const QSize least = window->minimumSizeHint();
        const QSize room = testsupport::BenchRoom(window);
        if (least.width() > room.width() || least.height() > room.height())
            problems << when + QStringLiteral(": the window needs %1x%2, the screen shows %3x%4 below a title bar")
                                   .arg(least.width())
                                   .arg(least.height())
                                   .arg(room.width())
                                   .arg(room.height());
        // Smaller than its layout needs, the panels overlap.
        if (window->width() < least.width() || window->height() < least.height())
            problems << when + QStringLiteral(": the window is %1x%2, its layout needs %3x%4")
                                   .arg(window->width())
                                   .arg(window->height())
                                   .arg(least.width())
                                   .arg(least.height());
        if (testColumn->width() != columnWidth)
            problems << when + QStringLiteral(": the test column is %1 px wide instead of %2")
                                   .arg(testColumn->width())
                                   .arg(columnWidth);
    };
    check(QStringLiteral("no unit"));
    for (QAction* entry : UnitMenuEntries(window)) {
        entry->trigger();
        check(entry->data().toString());
    }
    return problems;
}

// The lines of an automatic test window.
inline QStringList EventLines(AutoTestDialog* dialog)
{
    QStringList lines;
    auto* list = dialog->findChild<QListWidget*>(QStringLiteral("EventList"));
    for (int i = 0; list != nullptr && i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

// Answers a chain of modal dialogs, one step per dialog, and records what each one was.
struct ModalChain {
    struct Step {
        QString className;
        QString title;
        QString text;
    };
    QList<Step> seen;
    QList<std::function<void(QWidget*)>> steps;

    void Start() { Next(0); }

private:
    void Next(int index)
    {
        if (index >= steps.size())
            return;
        apptest::WhenModal([this, index](QWidget* modal) {
            Step step;
            step.className = QLatin1String(modal->metaObject()->className());
            step.title = modal->windowTitle();
            if (auto* input = qobject_cast<QInputDialog*>(modal))
                step.text = input->inputMode() == QInputDialog::IntInput ? QString::number(input->intValue())
                                                                          : input->textValue();
            else
                step.text = modal->property("text").toString();
            seen.append(step);
            Next(index + 1);
            steps.at(index)(modal);
        });
    }
};

inline std::function<void(QWidget*)> AnswerText(const QString& text)
{
    return [text](QWidget* modal) {
        auto* input = qobject_cast<QInputDialog*>(modal);
        QVERIFY(input != nullptr);
        input->setTextValue(text);
        input->accept();
    };
}

inline std::function<void(QWidget*)> AnswerInt(int value)
{
    return [value](QWidget* modal) {
        auto* input = qobject_cast<QInputDialog*>(modal);
        QVERIFY(input != nullptr);
        QCOMPARE(input->intMinimum(), 1);
        QCOMPARE(input->intMaximum(), 127);
        input->setIntValue(value);
        input->accept();
    };
}

inline std::function<void(QWidget*)> Dismiss()
{
    return [](QWidget* modal) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    };
}

// One main window per test, made on cleared settings; the test class calls Open() from its init()
// and Close() from its cleanup().
class MainWindowFixture
{
protected:
    void Open()
    {
        apptest::ClearSettings();
        // The runs of these tests save their reports only where a test asks: a fresh installation
        // saves one at the end of every run.
        QSettings(QLatin1String(settingsscope::kOrganisation), QLatin1String(settingsscope::kApplication))
            .setValue(QLatin1String(settingsscope::kAutoSaveReport), false);
        Restart();
    }
    void Close()
    {
        window.reset();
        QDir::setCurrent(testsupport::StartFolder());
    }
    void Restart()
    {
        window.reset();
        window = std::make_unique<MainWindow>(nullptr);
    }
    QLineEdit* Field(const char* name) { return Find<QLineEdit>(window.get(), name); }
    QPushButton* Button(const char* name) { return Find<QPushButton>(window.get(), name); }
    QList<QCheckBox*> TestButtons()
    {
        QList<QCheckBox*> buttons;
        for (int i = 1; i <= 12; ++i)
            buttons << Find<QCheckBox>(window.get(), QByteArray("TestCheckBox" + QByteArray::number(i)).constData());
        return buttons;
    }
    QList<QCheckBox*> OptionButtons()
    {
        QList<QCheckBox*> buttons;
        for (int i = 1; i <= 5; ++i)
            buttons << Find<QCheckBox>(window.get(), QByteArray("TestParamCheckBox" + QByteArray::number(i)).constData());
        return buttons;
    }
    QAction* Action(const char* name) { return Find<QAction>(window.get(), name); }
    QString Messages() { return Find<QTextEdit>(window.get(), "textEdit_log")->toPlainText(); }
    // The unit menu's entry of a unit, triggered as the technician chooses it.
    void Choose(const QString& unit)
    {
        QAction* entry = UnitMenuEntry(window.get(), unit);
        QVERIFY2(entry != nullptr, qPrintable(unit));
        entry->trigger();
    }
    // "Unit acquisition" of the serial number, to its answer (a unit's or "--").
    void Acquire(const QString& serial)
    {
        Field("lineEdit_serialNumber")->setText(serial);
        Button("butConnectBlock")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!Field("lineEdit_nodeID")->text().isEmpty(), 60000);
    }
    // The status picture beside "CAN" by its resource name; "other" for the busy indicator.
    QString CanPicture()
    {
        const QImage shown = LabelImage(Find<QLabel>(window.get(), "label_CAN"));
        for (const char* picture : {":/img/tick_32.png", ":/img/Close.png", ":/img/info_32.png", ":/img/block_32.png"}) {
            if (shown == Picture(picture))
                return QLatin1String(picture);
        }
        return QStringLiteral("other");
    }
    // Clicks "Start tests" and lets the run go to its end, every message box of the run (a socket
    // prompt) confirmed; then hands the automatic test window to atEnd, which reads the run and
    // closes the window.
    void RunToEnd(const std::function<void(AutoTestDialog*)>& atEnd)
    {
        AutomaticRunWatch watch(atEnd);
        Button("AutotestButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(watch.done, 120000);
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() == nullptr, 10000);
    }
    // While it lives: confirms every message box of an automatic run, notes that the run's window
    // opened, and hands that window to atEnd once its run has ended.
    struct AutomaticRunWatch {
        explicit AutomaticRunWatch(std::function<void(AutoTestDialog*)> atEnd)
        {
            poll.setInterval(20);
            QObject::connect(&poll, &QTimer::timeout, [this, atEnd] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    box->accept();
                    return;
                }
                auto* dialog = qobject_cast<AutoTestDialog*>(QApplication::activeModalWidget());
                if (dialog == nullptr || dialog->Tester() == nullptr)
                    return;
                opened = true;
                // The window's own word that it has taken the run's end in, which stays: the thread's
                // end alone comes before the window has heard of it, by as long as the machine is busy.
                if (!dialog->RunEnded())
                    return;
                done = true;
                poll.stop();
                atEnd(dialog);
            });
            poll.start();
        }
        bool opened = false;
        bool done = false;

    private:
        QTimer poll;
    };
    // "Start tests" with only the named test chosen (the first when none is named), run to its end:
    // the tester's unit name, or "" when the button is greyed. With savedReport the window is closed
    // as the technician closes it after the report saved itself, so that it hands the run's verdict
    // on; else it is ended without its report. atEnd runs first, while the window is still open.
    void RunTest(const QString& test, QString* tester, bool savedReport = false,
                 const std::function<void()>& atEnd = nullptr)
    {
        tester->clear();
        if (!Button("AutotestButton")->isEnabled())
            return;
        const QList<QCheckBox*> tests = TestButtons();
        for (int i = 0; i < tests.size(); ++i)
            tests.at(i)->setChecked(test.isEmpty() ? i == 0 : tests.at(i)->text() == test);
        RunToEnd([&](AutoTestDialog* dialog) {
            *tester = dialog->Tester()->deviceName;
            if (atEnd)
                atEnd();
            if (savedReport)
                dialog->reject();
            else
                dialog->done(0);
        });
    }
    // The title of the first window the manual launch opens (the window itself, or a prompt for what
    // the window needs), dismissed; "" when the button is greyed.
    void FirstManualWindow(QString* title)
    {
        title->clear();
        if (!Button("pushButton_manual")->isEnabled())
            return;
        ModalChain chain;
        chain.steps << Dismiss();
        chain.Start();
        Button("pushButton_manual")->click();
        QTRY_COMPARE_WITH_TIMEOUT(chain.seen.size(), 1, 30000);
        *title = chain.seen.first().title;
    }

    std::unique_ptr<MainWindow> window;
};

} // namespace mainwindowtest
