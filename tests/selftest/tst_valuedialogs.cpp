// The three dialogs of the technician's verdict: the buttons decide, Enter never passes a check,
// values are offered and emitted as they are, readings shown as they come; each speaks the program's
// language and shows the name of its check whole in its title bar.

#include "framework/look.h"
#include "selftest/selftestdialog.h"
#include "selftest/valuedialogs.h"
#include "tests/support/standsim.h"

#include <QComboBox>
#include <QLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

// Any kind other than "input" and "read" gives the third dialog, which the rows call "readwrite".
// The dialog has no parent, so the returned pointer alone owns it.
std::unique_ptr<QDialog> Make(const QString& kind)
{
    if (kind == QLatin1String("input"))
        return std::make_unique<ValueInputTestDialog>();
    if (kind == QLatin1String("read"))
        return std::make_unique<ValueReadTestDialog>();
    return std::make_unique<ValueReadValueWriteTestDialog>();
}

// QDialog has no Passed(), so the concrete class is found by casts tried in turn. The last cast
// goes unchecked: the dialog must be one that Make() can return.
bool Passed(QDialog* dialog)
{
    if (auto* input = qobject_cast<ValueInputTestDialog*>(dialog))
        return input->Passed();
    if (auto* read = qobject_cast<ValueReadTestDialog*>(dialog))
        return read->Passed();
    return qobject_cast<ValueReadValueWriteTestDialog*>(dialog)->Passed();
}

} // namespace

// Each test makes its dialog afresh through Make() and reaches the widgets by their object names,
// so renaming a widget in a form breaks the lookups here.
class TestValueDialogs : public QObject
{
    Q_OBJECT

private slots:
    void verdictComesOnlyFromTheButtons_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("passed");
        QTest::addColumn<bool>("open");

        // The action is a list of steps parted by spaces, played in turn on one dialog; "passed"
        // and "open" are what must hold after the last step. Only Enter leaves the dialog open,
        // still without a pass.
        for (const char* kind : {"input", "read", "readwrite"}) {
            QTest::addRow("%s: passed", kind) << kind << "yes" << true << false;
            QTest::addRow("%s: failed", kind) << kind << "no" << false << false;
            QTest::addRow("%s: title bar", kind) << kind << "close" << false << false;
            QTest::addRow("%s: Escape", kind) << kind << "escape" << false << false;
            QTest::addRow("%s: Enter", kind) << kind << "enter" << false << true;
            QTest::addRow("%s: passed, then failed", kind) << kind << "yes no" << false << false;
        }
    }

    // Plays the row's steps as a user would, then compares the verdict and whether the dialog is
    // still in view.
    void verdictComesOnlyFromTheButtons()
    {
        QFETCH(QString, kind);
        QFETCH(QString, action);
        QFETCH(bool, passed);
        QFETCH(bool, open);

        std::unique_ptr<QDialog> dialog = Make(kind);
        auto* yes = dialog->findChild<QPushButton*>(QStringLiteral("pushButton_yes"));
        auto* no = dialog->findChild<QPushButton*>(QStringLiteral("pushButton_no"));
        QCOMPARE(yes->text(), QStringLiteral("Test passed"));
        QCOMPARE(no->text(), QStringLiteral("Test failed"));
        // In a QDialog a push button is autoDefault unless told otherwise, and Enter clicks the
        // default button or an autoDefault one. Both properties must be off on both buttons, or
        // Enter could give a verdict.
        QVERIFY(!yes->isDefault() && !yes->autoDefault());
        QVERIFY(!no->isDefault() && !no->autoDefault());
        QVERIFY(!(dialog->windowFlags() & Qt::WindowContextHelpButtonHint));

        // The dialog is shown again before each step, as the step before may have closed it. With
        // "yes no" the same object is passed, reopened and failed, so the end value false shows
        // that the earlier pass does not stick.
        for (const QString& step : action.split(QLatin1Char(' '))) {
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
            if (step == QLatin1String("yes"))
                yes->click();
            else if (step == QLatin1String("no"))
                no->click();
            else if (step == QLatin1String("close"))
                dialog->close();
            else if (step == QLatin1String("escape"))
                QTest::keyClick(dialog.get(), Qt::Key_Escape);
            else
                QTest::keyClick(dialog.get(), Qt::Key_Return);
        }
        QCOMPARE(Passed(dialog.get()), passed);
        QCOMPARE(dialog->isVisible(), open);
    }

    void speaksTheLanguageAndShowsTheCheckWhole_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("russian");
        QTest::addColumn<QString>("passedText");
        QTest::addColumn<QString>("failedText");
        for (const char* kind : {"input", "read", "readwrite"}) {
            QTest::addRow("%s, English", kind) << kind << false << "Test passed" << "Test failed";
            QTest::addRow("%s, Russian", kind) << kind << true << "Тест пройден" << "Тест не пройден";
        }
    }

    // The catalogue is installed before the windows are made, so that their texts are translated
    // as they are set up. The title widths are then measured with the names in the row's own
    // language.
    void speaksTheLanguageAndShowsTheCheckWhole()
    {
        QFETCH(QString, kind);
        QFETCH(bool, russian);
        QFETCH(QString, passedText);
        QFETCH(QString, failedText);
        QTranslator catalogue;
        if (russian) {
            QVERIFY(catalogue.load(QStringLiteral(":/translations/main_ru")));
            QCoreApplication::installTranslator(&catalogue);
        }
        // The names of the checks, as the self test window gives them to the dialogs as titles.
        QVERIFY(testsupport::OpenStand());
        // The titles are copied out as strings, so the self test window can go before the dialog
        // is made.
        QStringList titles;
        {
            SelfTestDialog window;
            for (int check = 1; check <= SelfTestDialog::kChecks; ++check) {
                // A number without a label is passed over.
                if (auto* label = window.findChild<QLabel*>(QStringLiteral("TestNameLabel%1").arg(check)))
                    titles << label->text();
            }
        }
        std::unique_ptr<QDialog> dialog = Make(kind);
        // The dialog has its texts by now, and they must stay Russian without the catalogue. If a
        // check above fails and returns early, QTranslator's destructor takes it out of the
        // application instead.
        if (russian)
            QCoreApplication::removeTranslator(&catalogue);
        // In the English rows this known name must be among the titles, so the width loop there
        // cannot pass merely by having nothing to measure.
        QVERIFY(russian || titles.contains(QStringLiteral("0...+50V voltage measurement check")));

        QCOMPARE(dialog->findChild<QPushButton*>(QStringLiteral("pushButton_yes"))->text(), passedText);
        QCOMPARE(dialog->findChild<QPushButton*>(QStringLiteral("pushButton_no"))->text(), failedText);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        // One shown dialog takes the titles in turn. Events are processed after each, so that a
        // resize they bring is done before the width is read.
        for (const QString& title : titles) {
            dialog->setWindowTitle(title);
            QCoreApplication::processEvents();
            // The title with the title bar's icon and buttons beside it, in the program's font.
            const int needed = QFontMetrics(QApplication::font()).horizontalAdvance(title) + look::kTitleBarControlsWidth;
            QVERIFY2(dialog->width() >= needed,
                     qPrintable(QStringLiteral("\"%1\" needs %2 px, the dialog is %3 px wide").arg(title).arg(needed).arg(dialog->width())));
            // Never narrower than its form needs.
            QVERIFY(dialog->width() >= dialog->layout()->totalMinimumSize().width());
        }
    }

    void valuesAreOfferedAndEmittedAsGiven_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("input") << "input";
        QTest::newRow("read and write") << "readwrite";
    }

    // The verdict-only "read" dialog has no row here, as the helper below sets values on the other
    // two classes only.
    void valuesAreOfferedAndEmittedAsGiven()
    {
        QFETCH(QString, kind);
        std::unique_ptr<QDialog> dialog = Make(kind);
        // The signal is named by text and looked up at run time, so one spy serves both classes
        // through the QDialog pointer.
        QSignalSpy emitted(dialog.get(), SIGNAL(set_command(QString)));
        auto* set = dialog->findChild<QPushButton*>(QStringLiteral("SetButton"));
        auto* box = dialog->findChild<QComboBox*>(QStringLiteral("comboBox"));
        QCOMPARE(set->text(), QStringLiteral("Set"));
        QCOMPARE(box->font().pointSize(), 14);

        // An empty list emits an empty text.
        set->click();
        QCOMPARE(emitted.count(), 1);
        QCOMPARE(emitted.at(0).at(0).toString(), QString());

        auto setValues = [&](const QStringList& values) {
            if (auto* input = qobject_cast<ValueInputTestDialog*>(dialog.get()))
                input->SetValues(values);
            else
                qobject_cast<ValueReadValueWriteTestDialog*>(dialog.get())->SetValues(values);
        };
        // A second call adds to the list instead of replacing it: 2 values and 1 more make 3, and
        // the choice stays on the first, "10 V".
        setValues({"10 V", "20 V"});
        setValues({"30 V"});
        QCOMPARE(box->count(), 3);
        QCOMPARE(box->itemText(2), QStringLiteral("30 V"));
        QCOMPARE(box->currentText(), QStringLiteral("10 V"));
        // With the click on the empty list this makes four signals: 0 is empty, 1 is "10 V", 2 and
        // 3 are "30 V". Setting the same value again must emit again.
        set->click();
        box->setCurrentIndex(2);
        set->click();
        set->click();
        QCOMPARE(emitted.count(), 4);
        QCOMPARE(emitted.at(1).at(0).toString(), QStringLiteral("10 V"));
        QCOMPARE(emitted.at(3).at(0).toString(), QStringLiteral("30 V"));
    }

    void readingsAreShownUnchanged_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("initial");
        // Before the first reading the two dialogs differ: one label is empty, the other shows
        // "-".
        QTest::newRow("read") << "read" << "";
        QTest::newRow("read and write") << "readwrite" << "-";
    }

    void readingsAreShownUnchanged()
    {
        QFETCH(QString, kind);
        QFETCH(QString, initial);
        std::unique_ptr<QDialog> dialog = Make(kind);
        auto* label = dialog->findChild<QLabel*>(QStringLiteral("ValueLabel"));
        QCOMPARE(label->text(), initial);
        QCOMPARE(label->font().pointSize(), 21);
        // The slot is called by name, so both classes take the same line; the call returns false
        // if no such slot exists, which fails the row. The spaces around the text must survive, so
        // a trimmed reading fails the next comparison.
        QVERIFY(QMetaObject::invokeMethod(dialog.get(), "SetSlot", Q_ARG(QString, QStringLiteral(" нет сигнала "))));
        QCOMPARE(label->text(), QStringLiteral(" нет сигнала "));

        // A reading wider than any the dialog made room for still shows whole: the dialog widens.
        dialog->setWindowTitle(QStringLiteral("Check"));
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        const QString wide = QStringLiteral(" 9999 Hz, duty cycle 255%, and a note the dialog never expected ");
        QVERIFY(QMetaObject::invokeMethod(dialog.get(), "SetSlot", Q_ARG(QString, wide)));
        // The layout may widen only at a later turn of the event loop, so the check is retried
        // until it holds or times out. The label's size hint is the width its whole text needs.
        QTRY_VERIFY2(label->width() >= label->sizeHint().width(),
                     qPrintable(QStringLiteral("label %1 px, reading %2 px").arg(label->width()).arg(label->sizeHint().width())));
    }
};

QTEST_MAIN(TestValueDialogs)
#include "tst_valuedialogs.moc"
