// A line added to a message pane or a log view: shown as the text it is, whatever marks it holds, in
// the colour it is given, and the view's end kept in view. Labels, tooltips, titles and captions
// that show a text from outside show it whole.
#include "framework/textlines.h"

#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QWindow>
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

    // What the view is given next by another way (Qt's own append, as the main window's pane took the
    // automatic test's lines, or typing) is in the view's own colour, not in that of the line before.
    // Nothing else of the format before the line (bold, underline) carries over into it either.
    void theNextWriterTakesNoColourOfTheLine_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("editable") << false;
        QTest::newRow("read-only") << true;
    }
    void theNextWriterTakesNoColourOfTheLine()
    {
        QFETCH(bool, readOnly);
        QTextEdit view;
        view.setReadOnly(readOnly);
        view.insertHtml(QStringLiteral("<b><u>before</u></b>"));
        // The view's cursor stands at the end, where the main window's pane keeps it.
        QTextCursor end = view.textCursor();
        end.movePosition(QTextCursor::End);
        view.setTextCursor(end);
        textlines::AppendPlainLine(&view, QStringLiteral("failed"), Qt::red);
        QTextCursor failed = view.document()->find(QStringLiteral("failed"));
        QVERIFY(!failed.isNull());
        QVERIFY(!failed.charFormat().font().bold());
        QVERIFY(!failed.charFormat().fontUnderline());

        view.append(QStringLiteral("appended"));
        view.insertPlainText(QStringLiteral(" typed"));
        const QColor own = view.palette().color(QPalette::Text);
        for (const char* later : {"appended", "typed"}) {
            const QTextCursor shown = view.document()->find(QLatin1String(later));
            QVERIFY(!shown.isNull());
            const QBrush brush = shown.charFormat().foreground();
            const QColor colour = brush.style() == Qt::NoBrush ? own : brush.color();
            QVERIFY2(colour == own, later);
            QVERIFY2(!shown.charFormat().font().bold(), later);
        }
        QCOMPARE(view.toPlainText(), QStringLiteral("before\nfailed\nappended typed"));
    }

    void aLabelLeftToGuessShowsText_data()
    {
        QTest::addColumn<QString>("formText");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("keeps"); // the format after KeepLabelsPlain
        QTest::newRow("empty") << "" << int(Qt::AutoText) << int(Qt::PlainText);
        QTest::newRow("a caption") << "Node ID" << int(Qt::AutoText) << int(Qt::PlainText);
        QTest::newRow("a caption with a mark") << "U < 5 & I > 1" << int(Qt::AutoText) << int(Qt::PlainText);
        QTest::newRow("the form's own markup")
            << "<html><head/><body><p align=\"justify\">CAN:</p></body></html>" << int(Qt::AutoText) << int(Qt::AutoText);
        QTest::newRow("rich on purpose") << "" << int(Qt::RichText) << int(Qt::RichText);
        QTest::newRow("plain already") << "" << int(Qt::PlainText) << int(Qt::PlainText);
    }
    // A label inside the window, however deep: what it is given afterwards is shown whole.
    void aLabelLeftToGuessShowsText()
    {
        QFETCH(QString, formText);
        QFETCH(int, format);
        QFETCH(int, keeps);
        QWidget window;
        QWidget* inner = new QWidget(&window);
        auto* label = new QLabel(formText, inner);
        label->setTextFormat(Qt::TextFormat(format));
        textlines::KeepLabelsPlain(&window);
        QCOMPARE(int(label->textFormat()), keeps);
        QCOMPARE(label->text(), formText);
    }

    void aToolTipShowsTheText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("unchanged");
        QTest::newRow("a unit's name like a tag") << "Unit 1001 identified itself as <b>GA: acquire it again." << false;
        QTest::newRow("a file's name") << "fw&amp;1 & <i>.glo" << false;
        QTest::newRow("an entity first") << "1 &lt; 2" << false;
        QTest::newRow("two lines, the tag in the second") << "Unit 1001\n<b>GA" << true;
        QTest::newRow("plain") << "Unit 1001 identified itself as BGARN22: acquire it again." << true;
        QTest::newRow("marks that are no tag") << "x <- y & z >" << true;
        QTest::newRow("marks Qt takes for a tag") << "a < b & c > d" << false;
        QTest::newRow("empty") << "" << true;
    }
    // What the technician reads: Qt shows a tooltip as rich text when Qt::mightBeRichText() says so.
    void aToolTipShowsTheText()
    {
        QFETCH(QString, text);
        QFETCH(bool, unchanged);
        const QString tip = textlines::ToolTipText(text);
        QString shown = tip;
        if (Qt::mightBeRichText(tip)) {
            QTextDocument document;
            document.setHtml(tip);
            shown = document.toPlainText();
        }
        QCOMPARE(shown, text);
        QCOMPARE(tip == text, unchanged);
    }

    void aTitleAndACaptionShowTheText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("the modified mark") << "Окно проверки BMERK[*]";
        QTest::newRow("two marks") << "BMERK[*][*] [*]";
        QTest::newRow("a shortcut mark") << "fw&amp;1 & <i>";
        QTest::newRow("a doubled one") << "a && b&";
        QTest::newRow("plain") << "Окно проверки BMERK2";
    }
    // The title the window system shows, and the caption a group box draws (its width in the font:
    // a '&' taken for a shortcut mark is not drawn), with no shortcut taken from the text.
    void aTitleAndACaptionShowTheText()
    {
        QFETCH(QString, text);
        QWidget window;
        window.setWindowTitle(textlines::TitleText(text));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowHandle()->title(), text);

        const QString caption = textlines::CaptionText(text);
        QGroupBox box;
        box.setTitle(caption);
        QVERIFY(QKeySequence::mnemonic(box.title()).isEmpty());
        const QFontMetrics metrics(box.font());
        QCOMPARE(metrics.boundingRect(QRect(0, 0, 2000, 100), Qt::TextShowMnemonic, box.title()).width(),
                 metrics.boundingRect(QRect(0, 0, 2000, 100), 0, text).width());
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
