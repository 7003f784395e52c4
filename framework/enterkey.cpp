#include "framework/enterkey.h"

#include <QDialog>
#include <QEvent>
#include <QKeyEvent>

namespace {

// Sees the key presses that the window's children passed up to the window.
class EnterKeeper : public QObject
{
public:
    explicit EnterKeeper(QObject* window)
        : QObject(window)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return QObject::eventFilter(watched, event);
        // Taken here, the key never reaches QDialog::keyPressEvent, which would click the default button.
        event->accept();
        return true;
    }
};

} // namespace

void KeepEnterInFields(QDialog* window)
{
    window->installEventFilter(new EnterKeeper(window));
}
