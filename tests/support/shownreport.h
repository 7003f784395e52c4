#pragma once
// The report as a reader sees it: its HTML laid out by Qt's rich text engine, as a browser lays it
// out, and read back as text: the lines outside the tables and each table's cells, a line break as
// '\n'. What a tester hands the report should come back here as it was handed.

#include "framework/reportsaver.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace shownreport {

struct Shown {
    QStringList lines;
    QList<ORVTable> tables;
};

// A block's text with the non-breaking spaces of the indent and the line breaks as plain characters.
inline QString PlainText(QString text)
{
    text.replace(QChar::Nbsp, QLatin1Char(' ')).replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text.trimmed();
}

inline void ReadFrame(QTextFrame* frame, Shown* shown)
{
    if (auto* table = qobject_cast<QTextTable*>(frame)) {
        ORVTable cells;
        for (int row = 0; row < table->rows(); ++row) {
            ORVTableRow texts;
            for (int column = 0; column < table->columns(); ++column) {
                const QTextTableCell cell = table->cellAt(row, column);
                QStringList blocks;
                for (auto it = cell.begin(); !it.atEnd(); ++it) {
                    if (it.currentBlock().isValid())
                        blocks << PlainText(it.currentBlock().text());
                }
                texts << blocks.join(QLatin1Char('\n'));
            }
            cells << texts;
        }
        shown->tables << cells;
        return;
    }
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame())
            ReadFrame(child, shown);
        else if (it.currentBlock().isValid() && !PlainText(it.currentBlock().text()).isEmpty())
            shown->lines << PlainText(it.currentBlock().text());
    }
}

// A text handed to the report as the page shows it: blanks run together as HTML runs them, and
// nothing at either end of a line or of the cell.
inline QString AsShown(const QString& text)
{
    QStringList lines = text.split(kReportLineBreak);
    for (QString& line : lines)
        line = line.simplified();
    return lines.join(QLatin1Char('\n')).trimmed();
}

inline Shown Read(const QString& html)
{
    // The report indents its lines with "&nbsp" written without its semicolon, which browsers (and
    // the word processor) read as the entity and Qt's reader leaves as text: read it as they do.
    static const QRegularExpression bareNbsp(QStringLiteral("&nbsp(?!;)"));
    QTextDocument document;
    document.setHtml(QString(html).replace(bareNbsp, QStringLiteral("&nbsp;")));
    Shown shown;
    ReadFrame(document.rootFrame(), &shown);
    return shown;
}

} // namespace shownreport
