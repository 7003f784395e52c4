#include "platform/closerule.h"

#include "platform/closequestions.h"
#include "platform/droppedclose.h"
#include "platform/endclock.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QTimer>
#include <QWindow>
#include <QtDebug>

// Whether a widget's close event is under way is Qt's own state (QWidgetPrivate::close_helper): the
// one in which a close of the window system is taken without a close event.
#include <QtWidgets/private/qwidget_p.h>

namespace platform {

namespace {

// A phase of the program's end in a window's close, the window named by its class.
void EndPhase(const QObject* window, const char* phase)
{
    if (endclock::Running())
        endclock::Phase(QStringLiteral("%1: %2").arg(QLatin1String(window->metaObject()->className()), QLatin1String(phase)));
}

// The window whose close event is under way at this turn of the event loop; null when none is. Read
// from the top-level widgets themselves: Qt's own window class exports no type information, which a
// cast to it needs in a build that checks casts (the sanitizer tree).
QWidget* WindowClosingNow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (QWidgetPrivate::get(widget)->data.is_closing)
            return widget;
    }
    return nullptr;
}

void LookForCloseHandlerLoop()
{
    // Said once for each close event that turns a loop, not at each of its turns.
    static QPointer<QWidget> told;
    QWidget* closing = WindowClosingNow();
    if (closing == nullptr || closing == told)
        return;
    told = closing;
    const QString text = QStringLiteral("A close handler of %1 (%2) turned an event loop: a close of the window system "
                                        "now would be taken without a close event.")
                             .arg(QLatin1String(closing->metaObject()->className()), closing->objectName());
    if (!qEnvironmentVariableIsEmpty("ORV_CLOSE_LOOP_FATAL"))
        qFatal("%s", qPrintable(text));
    qWarning().noquote() << text;
}

} // namespace

CloseRule::CloseRule(QWidget* window, std::function<bool()> end, std::function<void()> leave)
    : QObject(window)
    , window(window)
    , end(std::move(end))
    , leave(std::move(leave))
{
    WatchCloseHandlers();
    // A request dropped while the end's own question or box blocks the window is the end's: its answer
    // decides, however late the queued call comes.
    droppedCloses = std::make_unique<DroppedCloseWatch>(
        window, [this] { TakeDroppedClose(); }, [this] { return !ending && !leaving; });
    window->installEventFilter(this);
}

CloseRule::~CloseRule() = default;

bool CloseRule::Take(QCloseEvent* event)
{
    if (leaving)
        return false;
    event->ignore();
    if (ending)
        return true;
    if (holds > 0) {
        HoldTheClose();
        return true;
    }
    ending = true;
    QMetaObject::invokeMethod(this, [this] { RunEnd(); }, Qt::QueuedConnection);
    return true;
}

void CloseRule::Request()
{
    if (ending || leaving)
        return;
    if (holds > 0) {
        HoldTheClose();
        return;
    }
    ending = true;
    RunEnd();
}

void CloseRule::RunEnd()
{
    // A wait that began between the close and now (a launch) holds it until it is over.
    if (holds > 0) {
        ending = false;
        HoldTheClose();
        return;
    }
    const QPointer<CloseRule> alive(this);
    const QObject* const named = window;
    EndPhase(named, "its close's end begun");
    const bool goes = end();
    if (alive.isNull())
        return;
    EndPhase(named, goes ? "its close's end done, the window goes" : "its close's end done, the window stays");
    if (goes) {
        leaving = true;
        leave();
        if (alive.isNull())
            return;
        leaving = false;
        EndPhase(named, "closed");
    }
    ending = false;
}

bool CloseRule::Blocked() const
{
    return droppedCloses->Blocked();
}

void CloseRule::Close()
{
    if (droppedCloses->Blocked())
        TakeDroppedClose();
    else
        window->close();
}

void CloseRule::HoldTheClose()
{
    const bool first = !held;
    held = true;
    if (first)
        EndPhase(window, "its close held");
    if (heldNotice)
        heldNotice(first);
}

void CloseRule::CarryOutHeldClose()
{
    // A modal window that no wait holds (a prompt, a box) lets the close come once it has gone.
    if (holds > 0 || !held || droppedCloses->Blocked())
        return;
    held = false;
    EndPhase(window, "its held close let go");
    // Queued: the close comes once the stack that held it has unwound, not inside its last step.
    closeQueued = true;
    QTimer::singleShot(0, this, [this] {
        closeQueued = false;
        if (window->isVisible())
            window->close();
    });
}

void CloseRule::TakeDroppedClose()
{
    // Dropped while the end's own question or box blocked the window: the answer decides.
    if (ending || leaving)
        return;
    HoldTheClose();
    // A file dialog, an input dialog or a notice of this window holds no close: it is answered as the
    // system's end answers it, and the close comes once it has gone. A close's own question, a box with
    // a choice, a check's box or another window's own is the person's, or that window's end's, first.
    closequestions::AnswerForAClose(window);
    // The modal window may have gone before the request was taken.
    CarryOutHeldClose();
}

bool CloseRule::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window && event->type() == QEvent::WindowUnblocked)
        CarryOutHeldClose();
    return QObject::eventFilter(watched, event);
}

CloseRule::Hold::Hold(CloseRule& rule)
    : rule(rule)
{
    ++rule.holds;
}

CloseRule::Hold::~Hold()
{
    --rule.holds;
    rule.CarryOutHeldClose();
}

bool EndAsked(const QWidget* window)
{
    if (closequestions::EndingForTheSystem())
        return true;
    for (const QWidget* at = window; at != nullptr; at = at->parentWidget()) {
        const auto* rule = at->findChild<const CloseRule*>(QString(), Qt::FindDirectChildrenOnly);
        if (rule != nullptr && rule->Window() == at && (rule->Held() || rule->Ending()))
            return true;
    }
    return false;
}

RuledDialog::RuledDialog(QWidget* parent, int closeResult)
    : QDialog(parent)
    , endResult(closeResult)
    , closeRule(this, [this] { return End(); }, [this] { QDialog::done(endResult); })
{
}

void RuledDialog::done(int result)
{
    // One during the end changes nothing, its result neither.
    if (!closeRule.Ending())
        endResult = result;
    closeRule.Request();
}

void RuledDialog::closeEvent(QCloseEvent* event)
{
    if (!closeRule.Take(event))
        QDialog::closeEvent(event);
}

void CloseRule::WatchCloseHandlers()
{
    static bool watching = false;
    QCoreApplication* application = QCoreApplication::instance();
    if (watching || application == nullptr)
        return;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(application->thread());
    if (dispatcher == nullptr)
        return;
    watching = true;
    // Every event loop of the window thread, and every processEvents, passes one of these first.
    QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, dispatcher, &LookForCloseHandlerLoop,
                     Qt::DirectConnection);
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, &LookForCloseHandlerLoop,
                     Qt::DirectConnection);
}

} // namespace platform
