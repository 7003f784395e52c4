#pragma once
// The program's look: the Fusion style with its own palette and a bold 10 pt font, the same on
// every bench PC whatever its desktop theme. Windows are laid out for it, and each opens within
// what its screen shows.

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>

class QLabel;

class QScreen;
class QWidget;

namespace look {

// The title bar a window manager puts above a window, counted while the window's own frame is not
// known (before its first show, or on a platform that reports a thin border only).
constexpr int kTitleBarHeight = 30;

// What a window manager's title bar holds beside the title: the window's icon and its buttons.
constexpr int kTitleBarControlsWidth = 120;

void ApplyBenchLook();

// The frame around a window: the one its window manager drew as far as it is known, with no less
// than a title bar above it (before its first show the frame is not known, and some platforms
// report a thin border only).
QMargins FrameOf(const QWidget* window);
// The size a window may take inside a screen's available area (without panels) with its frame
// around it.
QSize RoomInside(const QRect& available, const QMargins& frame);
// The window whose screen a window shows on at its first show: a dialog that nothing has placed
// centres itself over its parent's window as it shows (QDialog does so after the show event), so it
// shows on that window's screen; any other window shows where it stands.
const QWidget* ScreenHolder(const QWidget* window);
// The screen a window shows on at its first show (that of its screen holder).
QScreen* ScreenToShowOn(const QWidget* window);
// The room of a window on the screen it shows on, with its frame as far as it is known.
QSize WindowRoom(const QWidget* window);

// Sizes a window as it is first shown: as large as its layout and its scrolled parts need to show
// the content whole, no larger than the room; the scrolled parts take the height it has to spare,
// so that what stands outside them (a status row, the window's buttons) keeps in view.
void FitToRoom(QWidget* window, const QSize& room);
// Has the window fit itself to its screen's room at its first show, before a dialog centres itself.
void FitOnFirstShow(QWidget* window);

// The width a window needs for its title bar to show the title whole, in the program's font.
int TitleBarWidth(const QString& title);
// Keeps a small window at least as wide as its title bar and its layout need, now and whenever its
// title or what its layout needs changes.
void KeepTitleWhole(QWidget* window);

// Sets a status row's text: one longer than the row (a switch-off that failed, with the stand's
// words) wraps inside the window instead of widening it past the screen; a short one keeps its one
// line, as a wrapping label asks for the height of a narrower row than it has.
void SetStatusText(QLabel* row, const QString& text);
// Lets a status line take the whole width of the row it stands in: the spacers beside it give way,
// so that a long text wraps at the window's width, not in a column as wide as the text it had first.
void WidenStatusRow(QLabel* line);

} // namespace look
