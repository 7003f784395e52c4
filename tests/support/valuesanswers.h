#pragma once
// The answers a manual window's stand worker sends, taken in the test's thread, and the values texts
// among them.

#include "operations/standprotocol.h"

#include <QObject>
#include <QStringList>

namespace testsupport {

// Connect the worker's orv_out_data to Take by name: a function object connected to the worker would
// be freed by the worker's thread when it emits after the disconnect, behind Qt's own locks, which
// the thread sanitizer does not see.
class WorkerAnswers : public QObject
{
    Q_OBJECT

public:
    QStringList answers;

    // The values texts among the answers, oldest first.
    QStringList Values() const
    {
        QStringList values;
        for (const QString& answer : answers) {
            const standprotocol::Answer read = standprotocol::ReadAnswer(answer);
            if (read.kind == standprotocol::AnswerKind::Values)
                values << read.payload;
        }
        return values;
    }

public slots:
    void Take(const QString& answer) { answers << answer; }
};

// The interface type a BZEFT values text reports: its first field, what the stand read from the unit
// before it wrote the type of the mode asked for.
inline QString BzeftInterfaceType(const QString& values)
{
    return values.section(QLatin1Char(' '), 0, 0);
}

} // namespace testsupport
