#include "framework/valuesfields.h"

#include "framework/qledindicator.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

int TakeValueFields(const QString& values, int maxFields, const std::function<bool(int, const QString&)>& take)
{
    int start = 0;
    for (int field = 0; field < maxFields; ++field) {
        const int blank = values.indexOf(QLatin1Char(' '), start);
        if (blank < 0)
            break;
        const QString text = values.mid(start, blank - start);
        start = blank + 1;
        if (!take(field, text))
            break;
    }
    return start;
}

namespace {

// What a reading widget shows; false for a widget that shows no reading.
bool ShownBy(QWidget* widget, QString* text, int* mode)
{
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        *text = edit->text();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        *text = plain->toPlainText();
    else if (auto* rich = qobject_cast<QTextEdit*>(widget))
        *text = rich->toPlainText();
    else if (auto* label = qobject_cast<QLabel*>(widget))
        *text = label->text();
    else if (auto* lamp = qobject_cast<QLedIndicator*>(widget))
        *mode = lamp->getCurrentMode();
    else
        return false;
    return true;
}

} // namespace

QVector<ShownReadings::Shown> ShownReadings::Look(QWidget* root)
{
    QVector<Shown> shown;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        Shown one;
        one.widget = widget;
        if (ShownBy(widget, &one.text, &one.mode))
            shown << one;
    }
    return shown;
}

void ShownReadings::Show(QWidget* root, const std::function<void()>& show)
{
    if (cut) {
        cut = false;
        MarkNotCurrent();
    }
    if (root == nullptr) {
        show();
        return;
    }
    const QVector<Shown> before = Look(root);
    show();
    for (const Shown& was : before) {
        if (was.widget.isNull() || learnt.contains(was.widget))
            continue;
        QString text;
        int mode = 0;
        ShownBy(was.widget, &text, &mode);
        if (text != was.text || mode != was.mode)
            learnt << was.widget;
    }
}

void ShownReadings::MarkNotCurrent()
{
    for (const QPointer<QWidget>& widget : learnt) {
        if (widget.isNull())
            continue;
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            edit->clear();
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
            plain->clear();
        else if (auto* rich = qobject_cast<QTextEdit*>(widget))
            rich->clear();
        else if (auto* label = qobject_cast<QLabel*>(widget))
            label->clear();
        else if (auto* lamp = qobject_cast<QLedIndicator*>(widget)) {
            lamp->setCurrentMode(QLedIndicator::ModeOff);
            lamp->update();
        }
    }
}

int ShownReadings::Count() const
{
    return learnt.size();
}

void ShownRequests::Sent(const QString& requestText)
{
    awaited.enqueue(requestText.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty));
}

void ShownRequests::Answered(QWidget* root, const std::function<void()>& show)
{
    // An answer nobody here asked for (none awaited) is learnt under a kind of its own.
    ShownReadings& shown = kinds[awaited.isEmpty() ? QString() : awaited.dequeue()];
    if (cutNext)
        shown.Cut();
    cutNext = false;
    shown.Show(root, show);
}

void ShownRequests::Failed()
{
    const auto shown = kinds.find(awaited.isEmpty() ? QString() : awaited.dequeue());
    if (shown != kinds.end())
        shown->MarkNotCurrent();
}
