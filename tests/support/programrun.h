#pragma once
// The program-end fixture (orv_test_programend, tests/app/fixtures/programend.cpp) run by a test or a
// benchmark (beside it in the build's bin folder): in a folder of its own, its lines read as they come,
// its clock the caller's.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>

namespace testsupport {

// The system's monotonic clock, which the test and the program read alike (ms).
inline qint64 MonotonicMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The fixture program, run in a folder of its own, its lines read as they come.
class Program
{
public:
    Program(const QString& folder, const QStringList& arguments, const QString& tempFolder, const QString& config,
            const QProcessEnvironment& extra = QProcessEnvironment())
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), tempFolder);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        for (const QString& name : extra.keys())
            environment.insert(name, extra.value(name));
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/orv_test_programend"),
                      QStringList{folder} + arguments);
    }
    ~Program()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(30000);
        }
    }

    // Reads what it printed so far; false once it has ended and printed nothing more.
    void Read()
    {
        while (process.canReadLine()) {
            const QString line = QString::fromUtf8(process.readLine()).trimmed();
            const QStringList words = line.split(QLatin1Char(' '));
            bool number = false;
            words.value(0).toInt(&number);
            if (number && words.size() == 2)
                handed << words.at(1).toLongLong();
            else
                said << line;
        }
    }
    // Waits (up to ms) until it said a line that starts with start; that line, or nothing.
    QString WaitFor(const QString& start, int ms)
    {
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            Read();
            for (const QString& line : said) {
                if (line.startsWith(start))
                    return line;
            }
            if (waited.elapsed() > ms || process.state() == QProcess::NotRunning)
                return QString();
            process.waitForReadyRead(50);
        }
    }
    // Goes on reading its lines for ms.
    void ReadFor(qint64 ms)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < ms) {
            process.waitForReadyRead(static_cast<int>(qMax<qint64>(1, qMin<qint64>(20, ms - waited.elapsed()))));
            Read();
        }
    }
    // A word on its standard input (see the fixture's head).
    void Tell(const char* word)
    {
        process.write(QByteArray(word) + '\n');
        process.waitForBytesWritten(1000);
    }
    bool Ended(int ms)
    {
        const bool ended = process.waitForFinished(ms);
        Read();
        return ended;
    }

    QProcess process;
    // When each numbered line was handed to the writer (monotonic ms), in order.
    QList<qint64> handed;
    QStringList said;
};

} // namespace testsupport
