#include "framework/look.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>
#include <QWindow>

namespace look {

void ApplyBenchLook()
{
    QStyle* style = QStyleFactory::create(QStringLiteral("fusion"));
    if (style != nullptr) {
        QApplication::setStyle(style);
        QApplication::setPalette(style->standardPalette());
    }
    QFont font = QApplication::font();
    font.setPointSize(10);
    font.setWeight(QFont::Bold);
    QApplication::setFont(font);
}

QSize RoomInside(const QRect& available, const QMargins& frame)
{
    return QSize(available.width() - frame.left() - frame.right(), available.height() - frame.top() - frame.bottom())
        .expandedTo(QSize(0, 0));
}

QMargins FrameOf(const QWidget* window)
{
    const QWidget* top = window->window();
    // The frame is known once the window manager has framed the window; until then a title bar is
    // counted, so that the window never opens taller than the screen shows.
    QMargins frame = top->windowHandle() != nullptr ? top->windowHandle()->frameMargins() : QMargins();
    frame.setTop(qMax(frame.top(), kTitleBarHeight));
    return frame;
}

QSize WindowRoom(const QWidget* window)
{
    QScreen* screen = window->window()->screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    return RoomInside(screen->availableGeometry(), FrameOf(window));
}

namespace {

// The box layout under the given one that holds the widget itself, with the widget's place in it.
QBoxLayout* HolderOf(QLayout* layout, QWidget* widget, int* place)
{
    if (layout == nullptr)
        return nullptr;
    auto* box = qobject_cast<QBoxLayout*>(layout);
    if (box != nullptr && (*place = box->indexOf(widget)) >= 0)
        return box;
    for (int i = 0; i < layout->count(); ++i) {
        if (QBoxLayout* holder = HolderOf(layout->itemAt(i)->layout(), widget, place))
            return holder;
    }
    return nullptr;
}

// Fits its window at the window's first show, then goes.
class FirstShowFit : public QObject
{
public:
    explicit FirstShowFit(QWidget* window)
        : QObject(window)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched == parent()) {
            auto* window = static_cast<QWidget*>(watched);
            window->removeEventFilter(this);
            FitToRoom(window, WindowRoom(window));
            deleteLater();
        }
        return false;
    }
};

} // namespace

void FitToRoom(QWidget* window, const QSize& room)
{
    window->ensurePolished();
    // The scrolled part takes the height the window has to spare, where the form gives no stretch
    // of its own: the fixed parts above and below it keep the height they need.
    const QList<QScrollArea*> areas = window->findChildren<QScrollArea*>();
    for (QScrollArea* area : areas) {
        int place = -1;
        QBoxLayout* holder = HolderOf(window->layout(), area, &place);
        if (holder == nullptr)
            continue;
        bool stretched = false;
        for (int i = 0; i < holder->count(); ++i)
            stretched = stretched || holder->stretch(i) != 0;
        if (!stretched)
            holder->setStretch(place, 1);
    }
    // No smaller than the layout needs where the room allows; a form's own size is often less.
    QSize wanted = window->size().expandedTo(window->minimumSizeHint()).boundedTo(room);
    window->resize(wanted);
    // Each step grows the window by what its scrolled parts lack; two scrolled parts side by side
    // share the growth, hence a few steps.
    for (int step = 0; step < 3; ++step) {
        if (window->layout() != nullptr)
            window->layout()->activate();
        QSize lacking(0, 0);
        for (const QScrollArea* area : areas) {
            if (area->widget() == nullptr || !area->isVisibleTo(window))
                continue;
            const QSize content = area->widget()->minimumSizeHint().expandedTo(area->widget()->minimumSize());
            lacking = lacking.expandedTo(content - area->maximumViewportSize());
        }
        wanted = (window->size() + lacking).boundedTo(room).expandedTo(window->size());
        if (wanted == window->size())
            break;
        window->resize(wanted);
    }
}

void FitOnFirstShow(QWidget* window)
{
    new FirstShowFit(window);
}

} // namespace look
