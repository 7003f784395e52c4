#pragma once
// What the manual test window tests share: one open window of a family, its widgets by name, the
// test on/off radio buttons, answers handed to it as its stand thread would, and the texts it sent.

#include "framework/standartinfodialog.h"

#include <QRadioButton>
#include <QSignalSpy>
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
    void Answer(const QString& text)
    {
        QVERIFY(QMetaObject::invokeMethod(window.get(), "dialog_in_data", Qt::DirectConnection, Q_ARG(QString, text)));
    }

    std::unique_ptr<Dialog> window;
};
