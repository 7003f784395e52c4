#include "framework/textlines.h"

#include <QScrollBar>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace textlines {

void AppendPlainLine(QTextEdit* view, const QString& text, const QColor& colour)
{
    // The colour goes in the characters' format, never in markup made from the text.
    QTextCharFormat format = view->currentCharFormat();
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
    if (atEnd)
        bar->setValue(bar->maximum());
}

} // namespace textlines
