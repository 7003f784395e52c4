// A line added to a message pane or a log view: shown as the text it is, whatever marks it holds, in
// the colour it is given, and the view's end kept in view.
#include "framework/textlines.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>

namespace {

// Each paragraph of a view's document: its text and the colour it is shown in (that of its first
// fragment, or of the paragraph itself when it is empty).
QList<QPair<QString, QColor>> Paragraphs(const QTextEdit& view)
{
    QList<QPair<QString, QColor>> paragraphs;
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        const QColor colour = block.begin() != block.end() ? block.begin().fragment().charFormat().foreground().color()
                                                           : block.charFormat().foreground().color();
        paragraphs.append({block.text(), colour});
    }
    return paragraphs;
}

} // namespace

class TestTextLines : public QObject
{
    Q_OBJECT

private slots:
    void aLineIsShownAsItsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("paragraphs");
        QTest::newRow("a unit's name like a tag") << "There is no automatic test for <b>GA." << QStringList{"There is no automatic test for <b>GA."};
        QTest::newRow("a file's name") << "Файл /tmp/<unit>&1.glo не открыт" << QStringList{"Файл /tmp/<unit>&1.glo не открыт"};
        QTest::newRow("entities") << "1 &lt; 2 &amp; 3 &gt; &#65;" << QStringList{"1 &lt; 2 &amp; 3 &gt; &#65;"};
        QTest::newRow("a whole document") << "<html><body><p>x</p><br/></body></html>" << QStringList{"<html><body><p>x</p><br/></body></html>"};
        QTest::newRow("line breaks") << "<i>a</i>\n\nb &amp;" << QStringList{"<i>a</i>", "", "b &amp;"};
        QTest::newRow("plain") << "ПРОГРАММА ЗАГРУЖЕНА" << QStringList{"ПРОГРАММА ЗАГРУЖЕНА"};
        QTest::newRow("empty") << "" << QStringList{""};
    }
    // Behind a line of another colour, and as the first line of an empty view.
    void aLineIsShownAsItsText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, paragraphs);
        for (const QColor& colour : {QColor(Qt::red), QColor(Qt::darkGreen)}) {
            QTextEdit view;
            textlines::AppendPlainLine(&view, QStringLiteral("before"), Qt::blue);
            textlines::AppendPlainLine(&view, text, colour);
            QList<QPair<QString, QColor>> expected{{"before", QColor(Qt::blue)}};
            for (const QString& paragraph : paragraphs)
                expected.append({paragraph, colour});
            QCOMPARE(Paragraphs(view), expected);

            QTextEdit first;
            textlines::AppendPlainLine(&first, text, colour);
            QCOMPARE(first.toPlainText(), paragraphs.join(QLatin1Char('\n')));
            if (!text.isEmpty())
                QCOMPARE(Paragraphs(first).constFirst().second, colour);
        }
    }

    // The colour is the line's own: neither the view's current one nor the one of the line before
    // (a greyed older message) carries over.
    void theColourIsTheLinesOwn()
    {
        QTextEdit view;
        view.setTextColor(Qt::gray);
        textlines::AppendPlainLine(&view, QStringLiteral("old"), Qt::gray);
        textlines::AppendPlainLine(&view, QStringLiteral("<font color=\"red\">new</font>"), Qt::black);
        textlines::AppendPlainLine(&view, QStringLiteral("failed"), Qt::red);
        QCOMPARE(Paragraphs(view), (QList<QPair<QString, QColor>>{
                                       {"old", QColor(Qt::gray)}, {"<font color=\"red\">new</font>", QColor(Qt::black)}, {"failed", QColor(Qt::red)}}));
    }

    void theViewsEndStaysInView_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("atEnd"); // the view shows its end (read-only), or its cursor is at the end
        QTest::newRow("read-only, at the end") << true << true;
        QTest::newRow("read-only, scrolled back") << true << false;
        QTest::newRow("editable, cursor at the end") << false << true;
        QTest::newRow("editable, cursor at the start") << false << false;
    }
    void theViewsEndStaysInView()
    {
        QFETCH(bool, readOnly);
        QFETCH(bool, atEnd);
        QTextEdit view;
        view.setReadOnly(readOnly);
        view.resize(300, 120);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        for (int i = 0; i < 40; ++i)
            textlines::AppendPlainLine(&view, QStringLiteral("line %1").arg(i), Qt::black);
        QScrollBar* bar = view.verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        if (readOnly) {
            bar->setValue(atEnd ? bar->maximum() : 0);
        } else {
            QTextCursor cursor = view.textCursor();
            cursor.movePosition(atEnd ? QTextCursor::End : QTextCursor::Start);
            view.setTextCursor(cursor);
            bar->setValue(atEnd ? bar->maximum() : 0);
        }
        const int before = bar->maximum();
        for (int i = 0; i < 10; ++i)
            textlines::AppendPlainLine(&view, QStringLiteral("<b>more</b> %1").arg(i), Qt::black);
        QVERIFY(bar->maximum() > before);
        QCOMPARE(bar->value(), atEnd ? bar->maximum() : 0);
    }
};

QTEST_MAIN(TestTextLines)
#include "tst_textlines.moc"
