#pragma once
// Answers every modal that opens while a test of the main window runs.

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>

namespace mainwindowtest {

// Every modal that opens while a row runs, answered: a message box is confirmed (the exit's question
// with the row's answer), any other window is recorded as opened and closed at once (once: a window
// that closes slowly is not closed again meanwhile).
class ModalWatch
{
public:
    // meanwhile, when given, has each other window first (before its close is queued).
    explicit ModalWatch(QMessageBox::StandardButton exitAnswer = QMessageBox::No,
                        std::function<void(QWidget*)> meanwhile = nullptr)
    {
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [this, exitAnswer, meanwhile] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr)
                return;
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                boxes << box->text();
                if (box->text().contains(QLatin1String("Close the program anyway?")))
                    box->button(exitAnswer)->click();
                else if (box->button(QMessageBox::Yes) != nullptr)
                    box->button(QMessageBox::Yes)->click();
                else
                    box->accept();
                return;
            }
            // A prompt of a launch (a NodeID) takes its offered value.
            if (auto* input = qobject_cast<QInputDialog*>(modal)) {
                prompts << input->windowTitle();
                input->accept();
                return;
            }
            if (closing.contains(modal))
                return;
            closing.insert(modal);
            windows << QLatin1String(modal->metaObject()->className());
            if (meanwhile)
                meanwhile(modal);
            // Queued: a window that asks before it closes opens its question inside the close, and
            // this watch answers it.
            QMetaObject::invokeMethod(modal, "close", Qt::QueuedConnection);
        });
        poll.start();
    }
    QStringList boxes;
    QStringList prompts;
    QStringList windows;

private:
    QTimer poll;
    QSet<QWidget*> closing;
};

// Closes the main window as its title bar does and waits for its exit, which runs once the close event
// is over: true when the window closed, false when it stayed (the exit's question, which the watch
// answered, or a window it launched that stays).
inline bool CloseAndAwaitExit(QWidget* window, const ModalWatch& watch)
{
    const int before = watch.boxes.size();
    window->close();
    static_cast<void>(QTest::qWaitFor(
        [&] { return !window->isVisible() || (watch.boxes.size() > before && QApplication::activeModalWidget() == nullptr); },
        30000));
    return !window->isVisible();
}

} // namespace mainwindowtest
