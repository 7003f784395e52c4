#pragma once
// Watches a manual window's supply switch as the switch itself tells its changes (either button's
// toggled, either button's EnabledChange, a greying of the window included): what it reads at each
// change, greyed or not, and every moment it read "off" while the stand had not confirmed the unit's
// supply off (a channel still feeding the unit, or the record holding a part that may be on). A timer's
// look could fall between two changes and miss a moment's "off".

#include "stand/supplyrecord.h"
#include "tests/support/standsim.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace testsupport {

class SupplySwitchWatch : public QObject
{
public:
    // What the switch reads: "on", "off", or "none" for a window without one.
    static QString Reads(QWidget* window)
    {
        auto* on = window == nullptr ? nullptr : window->findChild<QAbstractButton*>(QStringLiteral("radio_turn_on"));
        return on == nullptr ? QStringLiteral("none") : on->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
    }
    // Whether the stand has the unit's supply off as the program knows it: no channel feeds the unit
    // and the record holds nothing that may be on.
    static bool ConfirmedOff() { return SupplyFeedsNothing() && !supplyrecord::LeftOn(); }

    // Watches the window's switch from now on; false for a window without one. changed, when given,
    // runs after each change is noted.
    bool Watch(QWidget* watched, std::function<void()> changed = {})
    {
        window = watched;
        onChange = std::move(changed);
        auto* onButton = watched->findChild<QAbstractButton*>(QStringLiteral("radio_turn_on"));
        auto* offButton = watched->findChild<QAbstractButton*>(QStringLiteral("radio_turn_off"));
        on = onButton;
        off = offButton;
        if (onButton == nullptr)
            return false;
        for (QAbstractButton* button : {onButton, offButton}) {
            if (button == nullptr)
                continue;
            button->installEventFilter(this);
            connect(button, &QAbstractButton::toggled, this, [this] { Note(); });
        }
        Note();
        return true;
    }

    // The switch at each change, as "on" or "off", with " greyed" while it takes no input; a change
    // that leaves both as they were adds nothing.
    QStringList readings;
    // Each moment the switch read "off" with the supply not confirmed off, and what the stand held then
    // (a moment told again by the next change, the same, once).
    QStringList offUnconfirmed;
    // How many times the switch took input again after it had been greyed.
    int enabledAgain = 0;

    bool Enabled() const
    {
        const QAbstractButton* button = On();
        return button != nullptr && button->isEnabled();
    }
    QString Now() const { return Reads(window); }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if ((object == on || object == off) && event->type() == QEvent::EnabledChange)
            Note();
        return false;
    }

private:
    // The switch's "on" button; null once it is gone or going (a button in its destructor is a button
    // no more, which a cast to it would not see).
    QAbstractButton* On() const { return qobject_cast<QAbstractButton*>(on.data()); }
    void Note()
    {
        if (On() == nullptr || window == nullptr)
            return;
        const QString reads = Reads(window);
        const bool enabled = On()->isEnabled();
        if (reads == QLatin1String("off") && !ConfirmedOff()) {
            const QString moment = QStringLiteral("off while %1, the record %2")
                                       .arg(SupplyState(), supplyrecord::LeftOn() ? QStringLiteral("holding a part left on")
                                                                                  : QStringLiteral("holding nothing"));
            if (offUnconfirmed.isEmpty() || offUnconfirmed.last() != moment)
                offUnconfirmed << moment;
        }
        const QString now = reads + (enabled ? QString() : QStringLiteral(" greyed"));
        if (readings.isEmpty() || readings.last() != now) {
            if (enabled && !readings.isEmpty() && readings.last().endsWith(QLatin1String(" greyed")))
                ++enabledAgain;
            readings << now;
        }
        if (onChange)
            onChange();
    }

    QPointer<QWidget> window;
    QPointer<QObject> on;
    QPointer<QObject> off;
    std::function<void()> onChange;
};

} // namespace testsupport
