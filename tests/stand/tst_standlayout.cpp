// The folders of stand/ include each other without a circle: the answer statements lie below both the
// module command classes and the exchange log's decoders, which both read them.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <functional>

namespace {

// The project's root, from this source's own path (tests/stand/ below it).
QString ProjectRoot()
{
    QDir dir = QFileInfo(QStringLiteral(__FILE__)).absoluteDir();
    dir.cdUp();
    dir.cdUp();
    return dir.absolutePath();
}

// Each folder under stand/ and the other folders under stand/ whose headers its files include.
QMap<QString, QSet<QString>> FolderIncludes(const QString& root)
{
    static const QRegularExpression include(QStringLiteral("^#include \"(stand/[^\"]+)\""),
                                            QRegularExpression::MultilineOption);
    QMap<QString, QSet<QString>> graph;
    QDirIterator files(root + QStringLiteral("/stand"), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString folder = QFileInfo(QDir(root).relativeFilePath(path)).path();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        auto matches = include.globalMatch(QString::fromUtf8(file.readAll()));
        graph[folder];
        while (matches.hasNext()) {
            const QString included = QFileInfo(matches.next().captured(1)).path();
            if (included != folder)
                graph[folder].insert(included);
        }
    }
    return graph;
}

// A circle through the graph, as "a -> b -> a"; empty when there is none.
QString FindCircle(const QMap<QString, QSet<QString>>& graph)
{
    QMap<QString, int> state; // 0 unvisited, 1 on the path, 2 done
    QStringList path;
    std::function<QString(const QString&)> visit = [&](const QString& node) -> QString {
        state[node] = 1;
        path << node;
        for (const QString& next : graph.value(node)) {
            if (state.value(next) == 1)
                return (path.mid(path.indexOf(next)) << next).join(QStringLiteral(" -> "));
            if (state.value(next) == 0) {
                const QString circle = visit(next);
                if (!circle.isEmpty())
                    return circle;
            }
        }
        path.removeLast();
        state[node] = 2;
        return QString();
    };
    for (auto it = graph.cbegin(); it != graph.cend(); ++it) {
        if (state.value(it.key()) == 0) {
            const QString circle = visit(it.key());
            if (!circle.isEmpty())
                return circle;
        }
    }
    return QString();
}

} // namespace

class TestStandLayout : public QObject
{
    Q_OBJECT

private slots:
    void noIncludeCircle();
    void theStatementsLieBelowTheModulesAndTheDecoders();
};

void TestStandLayout::noIncludeCircle()
{
    const QMap<QString, QSet<QString>> graph = FolderIncludes(ProjectRoot());
    QVERIFY2(graph.contains(QStringLiteral("stand/modules")), qPrintable(ProjectRoot()));
    const QString circle = FindCircle(graph);
    QVERIFY2(circle.isEmpty(), qPrintable(circle));
}

void TestStandLayout::theStatementsLieBelowTheModulesAndTheDecoders()
{
    const QMap<QString, QSet<QString>> graph = FolderIncludes(ProjectRoot());
    QVERIFY(graph.value(QStringLiteral("stand/modules")).contains(QStringLiteral("stand/answers")));
    QVERIFY(graph.value(QStringLiteral("stand/decoders")).contains(QStringLiteral("stand/answers")));
    const QSet<QString> below = graph.value(QStringLiteral("stand/answers"));
    for (const QString& above : {QStringLiteral("stand/modules"), QStringLiteral("stand/decoders"), QStringLiteral("stand/log")})
        QVERIFY2(!below.contains(above), qPrintable(above));
}

QTEST_GUILESS_MAIN(TestStandLayout)
#include "tst_standlayout.moc"
