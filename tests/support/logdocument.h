#pragma once
// A loader's HTML log document read back as its lines, each with its colour, as the technician sees
// them.

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>

namespace testsupport {

// The lines of an HTML log document with their colours (a line's first text's).
inline QList<QPair<QString, QColor>> DocumentLines(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    QList<QPair<QString, QColor>> lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QColor color;
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            if (!fragment.fragment().text().isEmpty()) {
                color = fragment.fragment().charFormat().foreground().color();
                break;
            }
        }
        lines.append({block.text(), color});
    }
    return lines;
}

// "#ff0000 text" per line, for failure messages.
inline QString LinesText(const QList<QPair<QString, QColor>>& lines)
{
    QStringList text;
    for (const auto& line : lines)
        text << line.second.name() + QLatin1Char(' ') + line.first;
    return text.join(QLatin1Char('\n'));
}

} // namespace testsupport
