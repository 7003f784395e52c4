#include "framework/textlines.h"

#include <QLabel>
#include <QScrollBar>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace textlines {

void AppendPlainLine(QTextEdit* view, const QString& text, const QColor& colour)
{
    // The colour goes in the characters' format, never in markup made from the text; the format is
    // the line's own, not the view's current one, which is that of the line before when the view's
    // cursor stands at the end (a red error would colour the next line).
    QTextCharFormat format;
    format.setForeground(colour);
    QScrollBar* bar = view->verticalScrollBar();
    const bool atEnd = view->isReadOnly() ? bar->value() >= bar->maximum() : view->textCursor().atEnd();
    QTextDocument* document = view->document();
    QTextCursor end(document);
    end.beginEditBlock();
    end.movePosition(QTextCursor::End);
    if (!document->isEmpty())
        end.insertBlock(view->textCursor().blockFormat(), format);
    end.insertText(text, format);
    end.endEditBlock();
    // A view's cursor at the end has moved along behind the line and took its colour: Qt's own append
    // and typing go on in the format of the view's cursor.
    if (view->textCursor().atEnd())
        view->setCurrentCharFormat(QTextCharFormat());
    if (atEnd)
        bar->setValue(bar->maximum());
}

void KeepLabelsPlain(QWidget* window)
{
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text()))
            label->setTextFormat(Qt::PlainText);
    }
}

QString ToolTipText(const QString& text)
{
    // A text that Qt shows as plain text is left as it is (its '&' too).
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

QString TitleText(const QString& text)
{
    QString title = text;
    return title.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
}

QString CaptionText(const QString& text)
{
    QString caption = text;
    return caption.replace(QLatin1Char('&'), QLatin1String("&&"));
}

PlainMessageBox::PlainMessageBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons,
                                 QWidget* parent)
    : QMessageBox(icon, title, text, buttons, parent)
{
    setTextFormat(Qt::PlainText);
}

} // namespace textlines
