#include "framework/look.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QCursor>
#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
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

const QWidget* ScreenHolder(const QWidget* window)
{
    const QWidget* top = window->window();
    if (qobject_cast<const QDialog*>(top) == nullptr || top->testAttribute(Qt::WA_Moved) || top->parentWidget() == nullptr)
        return top;
    return top->parentWidget()->window();
}

QScreen* ScreenToShowOn(const QWidget* window)
{
    const QWidget* holder = ScreenHolder(window);
    // A window not yet made counts as on the screen where its geometry stands, which for a dialog
    // not yet placed is the primary one, wherever its parent is.
    QScreen* screen = holder->screen();
    if (holder == window->window() && qobject_cast<const QDialog*>(holder) != nullptr &&
        !holder->testAttribute(Qt::WA_Moved) && QGuiApplication::screens().size() > 1) {
        // A dialog without a parent centres itself on the screen of the pointer where there are several.
        if (QScreen* pointed = QGuiApplication::screenAt(QCursor::pos()))
            screen = pointed;
    }
    return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

QSize WindowRoom(const QWidget* window)
{
    QScreen* screen = ScreenToShowOn(window);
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

// What stays in view when a window's content scrolls: its status row (the lamp and the last
// error, or a loader's status line) and its own Close or Exit button.
bool KeptInView(const QWidget* widget)
{
    const QString name = widget->objectName();
    if (name == QLatin1String("ErrLabel") || name == QLatin1String("LedIndicator") ||
        name == QLatin1String("statusBar"))
        return true;
    return qobject_cast<const QAbstractButton*>(widget) != nullptr &&
           (name.contains(QLatin1String("Close"), Qt::CaseInsensitive) ||
            name.startsWith(QLatin1String("Exit"), Qt::CaseInsensitive));
}

bool HoldsKept(QLayoutItem* item)
{
    if (QWidget* widget = item->widget()) {
        if (KeptInView(widget))
            return true;
        for (const QWidget* child : widget->findChildren<QWidget*>()) {
            if (KeptInView(child))
                return true;
        }
        return false;
    }
    if (QLayout* layout = item->layout()) {
        for (int i = 0; i < layout->count(); ++i) {
            if (HoldsKept(layout->itemAt(i)))
                return true;
        }
    }
    return false;
}

// A window whose form has no scrolled part and needs more than its room: the parts of its column
// other than the status row and its buttons move into one scrolled part where the first of them
// stood, so that those stay in view however small the screen.
void ScrollContent(QWidget* window)
{
    auto* column = qobject_cast<QBoxLayout*>(window->layout());
    if (column == nullptr || column->direction() != QBoxLayout::TopToBottom ||
        !window->findChildren<QScrollArea*>().isEmpty())
        return;
    QList<int> moving;
    for (int i = 0; i < column->count(); ++i) {
        if (!HoldsKept(column->itemAt(i)))
            moving << i;
    }
    if (moving.isEmpty() || moving.size() == column->count())
        return;
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("scrolledContent"));
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(column->spacing());
    QList<QLayoutItem*> taken;
    for (int k = moving.size() - 1; k >= 0; --k)
        taken.prepend(column->takeAt(moving[k]));
    for (QLayoutItem* item : taken) {
        if (QWidget* widget = item->widget()) {
            inner->addWidget(widget, 0, item->alignment());
            delete item;
        } else if (QLayout* layout = item->layout()) {
            inner->addLayout(layout);
        } else {
            inner->addItem(item);
        }
    }
    auto* area = new QScrollArea(window);
    area->setObjectName(QStringLiteral("scrollArea"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(content);
    column->insertWidget(moving.first(), area, 1);
    // Made while the window is being shown, after its children were: it shows itself.
    area->show();
    // The window's least size is the column's again, which now scrolls.
    column->activate();
}

} // namespace

void FitToRoom(QWidget* window, const QSize& room)
{
    window->ensurePolished();
    const QSize least = window->minimumSizeHint();
    if (least.width() > room.width() || least.height() > room.height())
        ScrollContent(window);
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
            QSize lack = content - area->maximumViewportSize();
            // Where the room leaves one scroll bar, the other direction needs its width too.
            if (window->height() + lack.height() > room.height())
                lack.rwidth() += area->verticalScrollBar()->sizeHint().width();
            if (window->width() + lack.width() > room.width())
                lack.rheight() += area->horizontalScrollBar()->sizeHint().height();
            lacking = lacking.expandedTo(lack);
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

int TitleBarWidth(const QString& title)
{
    return QFontMetrics(QApplication::font()).horizontalAdvance(title) + kTitleBarControlsWidth;
}

namespace {

// Widens its window to its title whenever the title changes, and to its layout whenever that needs
// more (a longer text in a label): the least width set here is the window's own, which its layout no
// longer raises by itself.
class TitleKeeper : public QObject
{
public:
    explicit TitleKeeper(QWidget* window)
        : QObject(window)
    {
        window->installEventFilter(this);
        Widen(window);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != parent())
            return false;
        switch (event->type()) {
        case QEvent::WindowTitleChange:
        case QEvent::LayoutRequest:
        case QEvent::Show:
            Widen(static_cast<QWidget*>(watched));
            break;
        default:
            break;
        }
        return false;
    }

private:
    static void Widen(QWidget* window)
    {
        // Never narrower than the form's layout needs either: the width set here is the window's
        // own least width, which the layout then no longer sets.
        const int layoutWidth = window->layout() != nullptr ? window->layout()->totalMinimumSize().width() : 0;
        window->setMinimumWidth(qMax(layoutWidth, TitleBarWidth(window->windowTitle())));
    }
};

} // namespace

void KeepTitleWhole(QWidget* window)
{
    new TitleKeeper(window);
}

namespace {

// The box layout below layout (itself included) that holds widget as one of its own items.
QBoxLayout* BoxHolding(QLayout* layout, QWidget* widget)
{
    if (layout == nullptr)
        return nullptr;
    auto* box = qobject_cast<QBoxLayout*>(layout);
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (box != nullptr && item->widget() == widget)
            return box;
        if (QBoxLayout* found = BoxHolding(item->layout(), widget))
            return found;
    }
    return nullptr;
}

} // namespace

void WidenStatusRow(QLabel* line)
{
    if (line == nullptr || line->parentWidget() == nullptr)
        return;
    QSizePolicy policy = line->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Expanding);
    policy.setHorizontalStretch(1);
    line->setSizePolicy(policy);
    QBoxLayout* row = BoxHolding(line->parentWidget()->layout(), line);
    if (row == nullptr || (row->direction() != QBoxLayout::LeftToRight && row->direction() != QBoxLayout::RightToLeft))
        return;
    for (int i = 0; i < row->count(); ++i) {
        if (QSpacerItem* spacer = row->itemAt(i)->spacerItem())
            spacer->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    row->invalidate();
}

void SetStatusText(QLabel* row, const QString& text)
{
    row->setWordWrap(row->fontMetrics().horizontalAdvance(text) > row->width());
    row->setText(text);
}

} // namespace look
