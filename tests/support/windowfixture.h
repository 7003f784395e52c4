#pragma once
// What the manual test window tests share: one open window of a family, its widgets by name, the
// test on/off radio buttons, answers handed to it as its stand thread would, and the texts it sent.

#include "framework/standartinfodialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include <memory>

// The command texts a window sent, in order.
inline QStringList Texts(const QSignalSpy& spy)
{
    QStringList texts;
    for (const QList<QVariant>& signal : spy)
        texts << signal.value(0).toString();
    return texts;
}

// Hands an answer to a window as its stand thread would.
inline void Answer(StandartInfoDialog* window, const QString& text)
{
    QVERIFY(QMetaObject::invokeMethod(window, "dialog_in_data", Qt::DirectConnection, Q_ARG(QString, text)));
}

// What a read-out of a window shows (a line edit, label or text box, as plain text); "(none)" when the
// window has no read-out of that name.
inline QString ReadOut(const QWidget* window, const QString& name)
{
    const QObject* widget = window->findChild<QObject*>(name);
    if (auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text();
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (auto* rich = qobject_cast<const QTextEdit*>(widget))
        return rich->toPlainText();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return plain->toPlainText();
    return QStringLiteral("(none)");
}

// Sets one widget of a window from "name=value": a combo's index, a button's checked state (0 or
// 1), a spin box's value, a tab widget's page. False (with a warning) when the window has no such
// widget.
inline bool SetWidget(QWidget* window, const QString& setting)
{
    const QString name = setting.section(QLatin1Char('='), 0, 0);
    const QString value = setting.section(QLatin1Char('='), 1);
    QObject* widget = window->findChild<QObject*>(name);
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        combo->setCurrentIndex(value.toInt());
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setChecked(value.toInt() != 0);
    else if (auto* spin = qobject_cast<QDoubleSpinBox*>(widget))
        spin->setValue(value.toDouble());
    else if (auto* spin = qobject_cast<QSpinBox*>(widget))
        spin->setValue(value.toInt());
    else if (auto* tabs = qobject_cast<QTabWidget*>(widget))
        tabs->setCurrentIndex(value.toInt());
    else {
        qWarning() << "no widget to set:" << setting;
        return false;
    }
    return true;
}

// One step of a technician on a window, for the tables of cases: "click:name" clicks a button as the
// mouse would (nothing happens while it is disabled), "call:slot" runs a slot of the window directly
// (as a change made by the program would), anything else is a "name=value" setting (SetWidget).
inline bool DoStep(QWidget* window, const QString& step)
{
    if (step.startsWith(QLatin1String("click:"))) {
        auto* button = window->findChild<QAbstractButton*>(step.mid(6));
        if (button == nullptr) {
            qWarning() << "no button:" << step;
            return false;
        }
        button->click();
        return true;
    }
    if (step.startsWith(QLatin1String("call:")))
        return QMetaObject::invokeMethod(window, qPrintable(step.mid(5)), Qt::DirectConnection);
    return SetWidget(window, step);
}

// Reads and closes every message box that comes up while it lives, as the technician would: a window
// closed without a stand, whose switch-off then fails, says so in one before it goes.
class BoxReader
{
public:
    BoxReader()
    {
        QObject::connect(&look, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts << box->text();
                box->accept();
            }
        });
        look.start(5);
    }
    QStringList texts;

private:
    QTimer look;
};

template <class Dialog>
class WindowFixture
{
protected:
    // Closes the window before a new one opens: one stand thread, one exchange log writer at a time.
    Dialog* OpenWindow(uint model, uint serial, uint nodeId)
    {
        window.reset();
        window.reset(new Dialog(model, serial, nodeId));
        return window.get();
    }
    template <class W>
    W* Widget(const QString& name) const
    {
        W* widget = window->template findChild<W*>(name);
        if (widget == nullptr)
            qWarning() << "no widget" << name;
        return widget;
    }
    void SetTest(bool on)
    {
        Widget<QRadioButton>(on ? QStringLiteral("radio_turn_on_test") : QStringLiteral("radio_turn_off_test"))
            ->setChecked(true);
    }
    void Answer(const QString& text) { ::Answer(window.get(), text); }
    // The first of the "name=text" read-outs (line edits, labels, text boxes) that is missing or shows
    // another text, as "name: what it shows"; empty when each shows its text.
    QString WrongReadOut(const QStringList& shown) const
    {
        for (const QString& item : shown) {
            const QString name = item.section(QLatin1Char('='), 0, 0);
            const QString actual = ReadOut(window.get(), name);
            if (actual != item.section(QLatin1Char('='), 1))
                return name + QStringLiteral(": ") + actual;
        }
        return QString();
    }

    std::unique_ptr<Dialog> window;
};
