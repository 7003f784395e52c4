#include "framework/valuesfields.h"

#include "framework/qledindicator.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QTextEdit>

#include <optional>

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

// The text widgets under a root that a routine sets, even to the text they already show: a reading
// equal to the form's starting text ("0") is a reading all the same, and no difference of texts tells
// it. Line and text edits say it themselves (a set text clears their modified flag, which nothing here
// reads and nobody edits in a read-only one); a label says nothing, so it holds a mark no routine
// shows while the routine runs and gets its text back unless the routine set one. Only texts that
// show something are watched: one that starts empty is what clearing it leaves anyway.
class SetTexts
{
public:
    SetTexts(QWidget* root, const QVector<QPointer<QWidget>>& learnt) : root(root)
    {
        for (QWidget* widget : root->findChildren<QWidget*>()) {
            if (learnt.contains(widget))
                continue;
            Watched one;
            one.widget = widget;
            if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
                // A spin box's or combo box's own line is theirs to set, not a reading.
                if (!edit->isReadOnly() || edit->text().isEmpty()
                    || qobject_cast<QAbstractSpinBox*>(edit->parentWidget()) != nullptr
                    || qobject_cast<QComboBox*>(edit->parentWidget()) != nullptr)
                    continue;
                one.modified = edit->isModified();
                edit->setModified(true);
            } else if (QTextDocument* document = ReadOnlyDocument(widget)) {
                if (document->isEmpty())
                    continue;
                const QSignalBlocker quiet(document);
                one.modified = document->isModified();
                document->setModified(true);
            } else if (auto* label = qobject_cast<QLabel*>(widget)) {
                if (label->text().isEmpty())
                    continue;
                if (!painting.has_value()) {
                    // The mark is never painted, even if the routine waits in an event loop.
                    painting = root->updatesEnabled();
                    root->setUpdatesEnabled(false);
                }
                one.text = label->text();
                const QSignalBlocker quiet(label);
                label->setText(Mark());
            } else {
                continue;
            }
            watched << one;
        }
    }

    // The widgets the routine set; the others are left as they were.
    QVector<QWidget*> Set()
    {
        QVector<QWidget*> set;
        for (const Watched& one : watched) {
            if (one.widget.isNull())
                continue;
            if (auto* edit = qobject_cast<QLineEdit*>(one.widget)) {
                if (!edit->isModified())
                    set << edit;
                else
                    edit->setModified(one.modified);
            } else if (QTextDocument* document = ReadOnlyDocument(one.widget)) {
                if (!document->isModified()) {
                    set << one.widget;
                } else {
                    const QSignalBlocker quiet(document);
                    document->setModified(one.modified);
                }
            } else if (auto* label = qobject_cast<QLabel*>(one.widget)) {
                if (label->text() != Mark()) {
                    set << label;
                } else {
                    const QSignalBlocker quiet(label);
                    label->setText(one.text);
                }
            }
        }
        if (painting.value_or(false) && !root.isNull())
            root->setUpdatesEnabled(true);
        return set;
    }

private:
    struct Watched {
        QPointer<QWidget> widget;
        QString text;
        bool modified = false;
    };

    static QTextDocument* ReadOnlyDocument(QWidget* widget)
    {
        if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
            return plain->isReadOnly() ? plain->document() : nullptr;
        if (auto* rich = qobject_cast<QTextEdit*>(widget))
            return rich->isReadOnly() ? rich->document() : nullptr;
        return nullptr;
    }

    // A text no unit sends: noncharacters never come out of a decoded answer.
    static QString Mark() { return QString(2, QChar(0xFDD0)); }

    QPointer<QWidget> root;
    QVector<Watched> watched;
    std::optional<bool> painting;
};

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
    SetTexts texts(root, learnt);
    show();
    for (QWidget* widget : texts.Set()) {
        if (!learnt.contains(widget))
            learnt << widget;
    }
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

void UnitLamp::Failed(Routine routine, bool cutShort)
{
    failing |= Bit(routine);
    if (cutShort)
        cutNext |= Bit(routine);
}

void UnitLamp::Answered(Routine routine)
{
    if ((cutNext & Bit(routine)) != 0) {
        cutNext &= ~Bit(routine);
        return;
    }
    failing &= ~Bit(routine);
    // The unit answers again: a failed command or request, which no poll repeats, stands no longer.
    if (routine != Routine::Supply)
        failing &= ~(Bit(Routine::Command) | Bit(Routine::Request));
}
