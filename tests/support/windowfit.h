// What a window that fits the bench's screen means to the tests: the 1280x800 screen less a window
// manager's title bar of 30 px holds the window with its frame, its status row and
// its own buttons stand in view outside any scrolled part, and its content shows whole without
// scroll bars.
#pragma once

#include "framework/look.h"

#include <QAbstractButton>
#include <QRect>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QWidget>
#include <QWindow>

namespace testsupport {

// The bench PC's screen; no panel takes any of it.
inline QRect BenchScreen()
{
    return QRect(0, 0, 1280, 800);
}

// The frame counted around a window: the border its platform reports, and a window manager's title
// bar of 30 px above it.
inline QMargins FrameOf(const QWidget* window)
{
    QMargins frame = window->windowHandle() != nullptr ? window->windowHandle()->frameMargins() : QMargins();
    frame.setTop(qMax(frame.top(), 30));
    return frame;
}

// The largest window the bench's screen shows whole with its frame: 1280x770 below the title bar.
inline QSize BenchRoom(const QWidget* window)
{
    return look::RoomInside(BenchScreen(), FrameOf(window));
}

// What is wrong with the window's size with its frame inside the available area; empty when it fits.
inline QString OutsideArea(const QWidget* window, const QRect& available)
{
    const QSize framed = window->size().grownBy(FrameOf(window));
    if (framed.width() <= available.width() && framed.height() <= available.height())
        return QString();
    return QStringLiteral("the window with its frame is %1x%2, the screen shows %3x%4")
        .arg(framed.width())
        .arg(framed.height())
        .arg(available.width())
        .arg(available.height());
}

// The scrolled parts of a window that show a scroll bar: their content does not fit.
inline QStringList ScrollBarsShown(const QWidget* window)
{
    QStringList shown;
    for (const QScrollArea* area : window->findChildren<QScrollArea*>()) {
        if (!area->isVisibleTo(window))
            continue;
        for (const QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
            if (bar->isVisibleTo(window))
                shown << QStringLiteral("%1 (%2 bar; its content needs %3x%4, shows %5x%6)")
                             .arg(area->objectName(),
                                  QLatin1String(bar->orientation() == Qt::Horizontal ? "horizontal" : "vertical"))
                             .arg(area->widget()->minimumSizeHint().width())
                             .arg(area->widget()->minimumSizeHint().height())
                             .arg(area->viewport()->width())
                             .arg(area->viewport()->height());
        }
    }
    return shown;
}

inline bool InsideScrollArea(const QWidget* widget)
{
    for (const QWidget* w = widget->parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (qobject_cast<const QScrollArea*>(w) != nullptr)
            return true;
    }
    return false;
}

// The window's own buttons that close it (named Close... or Exit...).
inline QList<QWidget*> CloseButtons(const QWidget* window)
{
    QList<QWidget*> found;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        const QString name = button->objectName();
        if (name.contains(QLatin1String("Close"), Qt::CaseInsensitive) ||
            name.startsWith(QLatin1String("Exit"), Qt::CaseInsensitive))
            found << button;
    }
    return found;
}

// Those of the widgets that the technician cannot see whole at the window's present size: hidden,
// reaching past the window's edge, or inside a scrolled part (which may scroll them away).
inline QStringList OutOfView(const QWidget* window, const QList<QWidget*>& widgets)
{
    QStringList out;
    for (const QWidget* widget : widgets) {
        const QRect place(widget->mapTo(window, QPoint(0, 0)), widget->size());
        if (!widget->isVisibleTo(window))
            out << widget->objectName() + QStringLiteral(" is hidden");
        else if (InsideScrollArea(widget))
            out << widget->objectName() + QStringLiteral(" scrolls with the content");
        else if (!window->rect().contains(place))
            out << QStringLiteral("%1 at %2,%3 %4x%5 reaches past the window's %6x%7")
                       .arg(widget->objectName())
                       .arg(place.x())
                       .arg(place.y())
                       .arg(place.width())
                       .arg(place.height())
                       .arg(window->width())
                       .arg(window->height());
    }
    return out;
}

} // namespace testsupport
