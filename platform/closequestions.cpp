#include "platform/closequestions.h"

#include "platform/closerule.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <utility>
#include <vector>

namespace platform {
namespace closequestions {

namespace {

std::atomic<bool> ending{false};

struct Open
{
    QPointer<QMessageBox> box;
    QPointer<QAbstractButton> safe;
};

// The boxes up, the innermost last: only the window thread touches them.
std::vector<Open>& OpenBoxes()
{
    static std::vector<Open> open;
    return open;
}

void AnswerSafely(QMessageBox& box, QAbstractButton* safe)
{
    // A click, not done(): the box then says which button answered it, as for a person's click.
    if (safe != nullptr)
        safe->click();
    else
        box.reject();
}

// The safe button that Ask was given for a box up, null for a box put up elsewhere.
QAbstractButton* SafeButtonOf(const QMessageBox& box)
{
    for (const Open& open : OpenBoxes()) {
        if (open.box == &box)
            return open.safe;
    }
    return nullptr;
}

// A window under a close rule (a launched window) ends through its own rule, which the main window's
// held close reaches (its switch-off, its question); the rest is answered here.
bool EndsByItsOwnRule(const QWidget& window)
{
    return window.findChild<const CloseRule*>(QString(), Qt::FindDirectChildrenOnly) != nullptr;
}

// Answers a modal window that waits for a person with the choice that ends its wait safely: a
// question of a close with the safe answer it was put with; a notice (a box with one button, its OK)
// acknowledged; another box with its escape button (No, Cancel), as Escape answers it; any other
// dialog (a file dialog, an input dialog) rejected. False for a window this does not answer.
bool AnswerWindow(QWidget& window)
{
    if (EndsByItsOwnRule(window))
        return false;
    if (auto* box = qobject_cast<QMessageBox*>(&window)) {
        QAbstractButton* safe = SafeButtonOf(*box);
        if (safe == nullptr && box->buttons().size() == 1)
            safe = box->buttons().constFirst();
        if (safe == nullptr)
            safe = box->escapeButton();
        // Escape's answer where the box names none: its one button that rejects or says No.
        for (const QMessageBox::ButtonRole role : {QMessageBox::RejectRole, QMessageBox::NoRole}) {
            for (QAbstractButton* button : box->buttons()) {
                if (safe == nullptr && box->buttonRole(button) == role)
                    safe = button;
            }
        }
        AnswerSafely(*box, safe);
        return true;
    }
    if (auto* dialog = qobject_cast<QDialog*>(&window)) {
        dialog->reject();
        return true;
    }
    return false;
}

// A window that only waits for a person and whose answer decides nothing of the work under way: a
// file or input dialog, or a notice (a box of one button) that no close put.
bool DecidesNothing(const QWidget& window)
{
    if (const auto* box = qobject_cast<const QMessageBox*>(&window))
        return SafeButtonOf(*box) == nullptr && box->buttons().size() == 1;
    return qobject_cast<const QFileDialog*>(&window) != nullptr || qobject_cast<const QInputDialog*>(&window) != nullptr;
}

// The window under a close rule that a modal window belongs to: the nearest of its parents with a rule
// of its own; null for a window of none (a notice of the program's, put up without a parent).
const QWidget* RuledOwner(const QWidget& window)
{
    for (const QWidget* at = window.parentWidget(); at != nullptr; at = at->parentWidget()) {
        if (EndsByItsOwnRule(*at))
            return at;
    }
    return nullptr;
}

// Once the program is being ended for the system, a modal window that opens (a box or dialog of any
// path: a static QFileDialog, QInputDialog or QMessageBox call among them) is answered as soon as its
// loop runs: answered while it is still being shown, its loop would begin after the answer and wait on.
class LateWindows : public QObject
{
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The receiver first: an event posted to another object of the thread (a relay's wake-up) was
        // made by a worker, and only Qt's queue, unseen by the thread checks, orders its making before
        // the read (as windowthread::TakesInput's callers ask first).
        if (ending.load() && watched->isWidgetType() && event->type() == QEvent::Show) {
            auto* widget = static_cast<QWidget*>(watched);
            const bool modal = widget->isModal() || widget->testAttribute(Qt::WA_ShowModal);
            if (widget->isWindow() && modal && !EndsByItsOwnRule(*widget)) {
                const QPointer<QWidget> shown(widget);
                QMetaObject::invokeMethod(
                    widget,
                    [shown] {
                        if (shown != nullptr && shown->isVisible())
                            AnswerWindow(*shown);
                    },
                    Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

void WatchLateWindows()
{
    static QPointer<LateWindows> watch;
    QCoreApplication* application = QCoreApplication::instance();
    if (watch != nullptr || application == nullptr)
        return;
    watch = new LateWindows;
    watch->setParent(application);
    application->installEventFilter(watch);
}

} // namespace

QAbstractButton* Ask(QMessageBox& box, QAbstractButton* safe)
{
    if (ending.load()) {
        AnswerSafely(box, safe);
        return box.clickedButton();
    }
    OpenBoxes().push_back({&box, safe});
    box.exec();
    auto& open = OpenBoxes();
    for (auto it = open.begin(); it != open.end(); ++it) {
        if (it->box == &box) {
            open.erase(it);
            break;
        }
    }
    return box.clickedButton();
}

QMessageBox::StandardButton Ask(QMessageBox& box, QMessageBox::StandardButton safe)
{
    QAbstractButton* const answer = Ask(box, box.button(safe));
    return answer != nullptr ? box.standardButton(answer) : QMessageBox::NoButton;
}

int AnswerForTheSystem()
{
    ending.store(true);
    WatchLateWindows();
    int answered = 0;
    // Qt's modal stack, the innermost first: answering a window hides it, and the one below it is the
    // active one next (its loop ends once the window thread is back in it). A window under a close rule
    // ends the walk: its own end answers what it waits for, and it stands above the rest.
    QList<QWidget*> seen;
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (seen.contains(modal) || !AnswerWindow(*modal))
            break;
        seen << modal;
        ++answered;
    }
    // The close's questions still up below such a window. Copied: a box answered goes from the list
    // on its own way out.
    const std::vector<Open> open = OpenBoxes();
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        if (it->box == nullptr || !it->box->isVisible() || seen.contains(it->box.data()))
            continue;
        AnswerSafely(*it->box, it->safe);
        ++answered;
    }
    return answered;
}

int AnswerForAClose(const QWidget* closing)
{
    int answered = 0;
    QList<QWidget*> seen;
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (seen.contains(modal) || EndsByItsOwnRule(*modal) || !DecidesNothing(*modal))
            break;
        // Another window's own (a launched window's notice): that window's end takes it, with its word.
        const QWidget* owner = RuledOwner(*modal);
        if ((owner != nullptr && owner != closing) || !AnswerWindow(*modal))
            break;
        seen << modal;
        ++answered;
    }
    return answered;
}

bool EndingForTheSystem()
{
    return ending.load();
}

void ResetForTests()
{
    ending.store(false);
}

} // namespace closequestions
} // namespace platform
