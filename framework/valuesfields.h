#pragma once
// Reading a unit values text in a window: the fields that a blank closes, in order.

#include <QString>

#include <functional>

// Hands each field of values that its blank closes to take(index, text), index 0 first, at most
// maxFields of them; a last field without its blank is incomplete and never handed over. Stops
// early when take returns false. Returns the position just after the last field handed over.
int TakeValueFields(const QString& values, int maxFields, const std::function<bool(int, const QString&)>& take);
