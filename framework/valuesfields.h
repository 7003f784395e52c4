#pragma once
// Reading a unit values text in a window: the fields that a blank closes, in order; and the widgets
// that show what a poll or a request read, for when the stand or the unit fails in one.

#include "operations/standprotocol.h"

#include <QMap>
#include <QPointer>
#include <QQueue>
#include <QString>
#include <QVector>

#include <functional>

class QWidget;

// Hands each field of values that its blank closes to take(index, text), index 0 first, at most
// maxFields of them; a last field without its blank is incomplete and never handed over. Stops
// early when take returns false. Returns the position just after the last field handed over.
int TakeValueFields(const QString& values, int maxFields, const std::function<bool(int, const QString&)>& take);

// The readings a window's answer routine (its values, its timer answer) shows: the widgets under a
// root that the routine has changed at least once, found by what they show before and after each
// call. When the stand fails in a poll, what that poll would have set is cleared (MarkNotCurrent), so
// that no earlier reading stands beside the error as if it were current; the next answer shows anew.
class ShownReadings
{
public:
    // Runs show (the window's routine for one answer) and learns which widgets under root it changed
    // or set, even to the text they showed. While it runs, a label not yet learnt holds a mark in
    // place of its text: a routine reads no label it does not set (line and text edits read true).
    void Show(QWidget* root, const std::function<void()>& show);
    // Clears every reading learnt: texts emptied, lamps off.
    void MarkNotCurrent();
    // The next answer was cut short (the unit failed in the routine): every reading learnt is cleared
    // as it comes, before it shows, so that only what it holds stands.
    void Cut() { cut = true; }
    // How many widgets have been learnt.
    int Count() const;

private:
    struct Shown {
        QPointer<QWidget> widget;
        QString text;
        int mode = 0;
    };
    static QVector<Shown> Look(QWidget* root);
    QVector<QPointer<QWidget>> learnt;
    bool cut = false;
};

// The readings a window's request answers show, learnt per kind of request (the request text's first
// word). The stand worker answers the requests in the order they were sent, each with its answer or,
// when the stand failed in it, with the stand's error alone; when the unit failed in it, its error
// comes just before the answer. A request that failed either way clears what its kind showed: no
// earlier answer stands beside the error as if this request had read it.
class ShownRequests
{
public:
    // A request text the window sent (after the protocol's words).
    void Sent(const QString& requestText);
    // The answer of the oldest request awaited: show (the window's routine for it) runs, and what it
    // changes is learnt for that request's kind.
    void Answered(QWidget* root, const std::function<void()>& show);
    // The stand failed in the oldest request awaited: no answer comes for it.
    void Failed();
    // The unit failed in the oldest request awaited: the answer that follows holds only what was read.
    void Cut() { cutNext = true; }

private:
    QMap<QString, ShownReadings> kinds;
    QQueue<QString> awaited;
    bool cutNext = false;
};

// What a window's lamp says of the unit: red from a failure of the stand or the unit in a routine until
// that routine has answered soundly again, green only then. A poll (the supply's, the values', the timer
// answer's) that keeps failing keeps the lamp red, whatever the other polls answer meanwhile; the answer
// the unit's failure cut short (what the handler made of its silence) is no answer of the unit's. A
// failed command or request, which no poll repeats, goes with the next sound answer of the unit.
class UnitLamp
{
public:
    using Routine = standprotocol::ErrorSource;
    // A failure in the routine; cutShort: the unit's, whose cut-short answer follows.
    void Failed(Routine routine, bool cutShort);
    // The routine's answer came.
    void Answered(Routine routine);
    // Whether the lamp is green: no routine's failure stands.
    bool Green() const { return failing == 0; }

private:
    static unsigned Bit(Routine routine) { return 1u << static_cast<unsigned>(routine); }
    unsigned failing = 0;
    unsigned cutNext = 0;
};
