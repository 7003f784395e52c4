// Finds texts that a window shows cut off: a label, button or line whose text is wider than the
// widget, or a combo box narrower than its longest entry. Only widgets the technician can see count;
// word-wrapped labels wrap instead of cutting.
#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <QWidget>

namespace testsupport {

inline QString Describe(const QWidget* widget, const QString& text, int need, int have)
{
    return QStringLiteral("%1 \"%2\" needs %3 px, has %4").arg(widget->objectName(), text).arg(need).arg(have);
}

// Width the widest entry lacks in the combo's text field (0 when every entry fits).
inline int ComboShortfall(const QComboBox* combo, int* widest)
{
    *widest = 0;
    for (int i = 0; i < combo->count(); ++i)
        *widest = qMax(*widest, combo->fontMetrics().horizontalAdvance(combo->itemText(i)));
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    const QRect field =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    return qMax(0, *widest - field.width());
}

// Width a line edit lacks to show a text whole (0 when it fits): what its style leaves inside the
// frame, less the text margins and the 2 px the line edit keeps clear on either side.
inline int FieldShortfall(const QLineEdit* line, const QString& text)
{
    QStyleOptionFrame option;
    option.initFrom(line);
    option.lineWidth = line->hasFrame() ? line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, line) : 0;
    const QRect contents = line->style()->subElementRect(QStyle::SE_LineEditContents, &option, line);
    const QMargins margins = line->textMargins();
    const int have = contents.width() - margins.left() - margins.right() - 2 * 2;
    return qMax(0, line->fontMetrics().horizontalAdvance(text) - have);
}

inline QStringList CutTexts(const QWidget* window)
{
    QStringList cut;
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window))
            continue;
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            if (label->wordWrap() || label->text().isEmpty() || label->textFormat() == Qt::RichText ||
                Qt::mightBeRichText(label->text()))
                continue;
            const int need = label->minimumSizeHint().width();
            if (need > label->width())
                cut << Describe(label, label->text(), need, label->width());
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            if (button->text().isEmpty())
                continue;
            // A push button's style asks a least width of its own (80 px for a text); what counts
            // here is only whether the text fits the part of the button that the style draws it in.
            int have = button->width();
            int need = button->minimumSizeHint().width();
            if (qobject_cast<const QPushButton*>(button) != nullptr) {
                QStyleOptionButton option;
                option.initFrom(button);
                option.text = button->text();
                have = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
                need = button->fontMetrics().horizontalAdvance(button->text()) +
                       (button->icon().isNull() ? 0 : button->iconSize().width() + 4);
            }
            if (need > have)
                cut << Describe(button, button->text(), need, have);
        } else if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
            if (combo->count() == 0)
                continue;
            int widest = 0;
            const int shortfall = ComboShortfall(combo, &widest);
            if (shortfall > 0)
                cut << Describe(combo, combo->currentText(), widest, widest - shortfall);
        } else if (const auto* line = qobject_cast<const QLineEdit*>(widget)) {
            // Read-only fields show what the program found; a typed entry may scroll.
            if (!line->isReadOnly() || line->text().isEmpty())
                continue;
            const int need = line->fontMetrics().horizontalAdvance(line->text()) + 12;
            if (need > line->width())
                cut << Describe(line, line->text(), need, line->width());
        }
    }
    return cut;
}

} // namespace testsupport
