#pragma once
// The exchange log's three files as a test reads them: their paths in the working folder, their lines,
// and the pattern of the date their start and end lines carry.

#include <QByteArray>
#include <QDebug>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace testsupport {

const QString kEventLog = QStringLiteral("logs/eventlog.txt");
const QString kErrorLog = QStringLiteral("logs/erroreventlog.txt");
const QString kConnLog = QStringLiteral("logs/connerrlog.txt");
const QString kDate = QStringLiteral("\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d");

inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines of a log file; the CR LF after the last line leaves no empty line behind.
inline QStringList Lines(const QString& path)
{
    QStringList lines = QString::fromUtf8(ReadAll(path)).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Whether the whole line matches the pattern. A pattern that is the line itself, escaped, is known
// without compiling it: the tables of thousands of kilobyte lines took most of their rows' time (over a
// minute each in the address-sanitizer tree) compiling one expression per line.
inline bool Matches(const QString& line, const QString& pattern)
{
    if (pattern.size() >= line.size() && QRegularExpression::escape(line) == pattern)
        return true;
    return QRegularExpression(QStringLiteral("^") + pattern + QStringLiteral("$")).match(line).hasMatch();
}

// Whether the file's lines are these, each whole line matching its pattern.
inline bool MatchesAll(const QStringList& lines, const QStringList& patterns)
{
    if (lines.size() != patterns.size()) {
        qWarning().noquote() << "lines:" << lines.join(QLatin1String(" | "));
        return false;
    }
    for (int i = 0; i < lines.size(); ++i) {
        if (!Matches(lines.at(i), patterns.at(i))) {
            qWarning().noquote() << "line" << i << lines.at(i) << "against" << patterns.at(i);
            return false;
        }
    }
    return true;
}

} // namespace testsupport
