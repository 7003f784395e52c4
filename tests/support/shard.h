#pragma once
// A long table of cases run as several tests side by side: each takes its share of the table's groups
// of rows.

#include <QByteArray>
#include <QList>
#include <QtGlobal>

namespace testsupport {

// Whether a group of rows (counted from 0) is this run's: ORV_TEST_SHARD "i/n" (i from 1 to n) takes
// every n-th group from the i-th; without it, or with a value it cannot read, every group is.
inline bool InThisShard(int group)
{
    const QList<QByteArray> parts = qgetenv("ORV_TEST_SHARD").split('/');
    bool indexRead = false;
    bool countRead = false;
    const int index = parts.value(0).toInt(&indexRead);
    const int count = parts.value(1).toInt(&countRead);
    if (parts.size() != 2 || !indexRead || !countRead || count < 1 || index < 1 || index > count)
        return true;
    return group % count == index - 1;
}

} // namespace testsupport
