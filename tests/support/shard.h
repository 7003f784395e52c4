#pragma once
// A long table of cases run as several tests side by side: each takes its share of the table's groups
// of rows.

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QMetaMethod>
#include <QObject>
#include <QTest>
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

// For a test whose functions are its groups: the group of the named test function (counted from 0 in
// the order the class declares them, without the fixture's and the data functions), or, for a name
// that is none of them, the count of the groups.
inline int FunctionGroup(const QObject& test, const QByteArray& function)
{
    static const QByteArrayList fixture{"initTestCase", "cleanupTestCase", "init", "cleanup"};
    const QMetaObject* meta = test.metaObject();
    int group = 0;
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Slot || method.access() != QMetaMethod::Private
            || method.parameterCount() != 0 || fixture.contains(method.name()) || method.name().endsWith("_data"))
            continue;
        if (method.name() == function)
            return group;
        ++group;
    }
    return group;
}

// The count of a test's function groups: a group of its own after them (a heavy row) is this one.
inline int FunctionGroupCount(const QObject& test)
{
    return FunctionGroup(test, QByteArray());
}

// Whether the test function now running is this run's. Called from init(), with QSKIP for a function
// that is another share's.
inline bool CurrentFunctionInThisShard(const QObject& test)
{
    const int group = FunctionGroup(test, QTest::currentTestFunction());
    return group == FunctionGroupCount(test) || InThisShard(group);
}

// For a test whose rows, of all its functions in the order they run, are its groups: whether the row
// now starting is this run's. Called from init() once per row (each share counts the same rows in the
// same order), with QSKIP for a row that is another share's.
inline bool CurrentRowInThisShard()
{
    static int row = 0;
    return InThisShard(row++);
}

// Whether the test function now starting has a table of rows none of which is this share's (a table with
// fewer groups than there are shares): QtTest runs such a function once without data, and it is skipped.
// Called from init() of a test whose data functions take their share of the rows.
inline bool NoRowOfThisShare(const QObject& test)
{
    if (QTest::currentDataTag() != nullptr)
        return false;
    const QByteArray table = QByteArray(QTest::currentTestFunction()) + "_data()";
    return test.metaObject()->indexOfMethod(table.constData()) >= 0;
}

} // namespace testsupport
