/*
 * Holds the data common to the unit models and reads numbers out of text.
 */
#include "operations/blocktesmar.h"

BlockTESMAR::BlockTESMAR(const QString& name, int nodeId, int option)
    : name(name)
    , option(option)
    , nodeId(nodeId)
{
}

BlockTESMAR::~BlockTESMAR() = default;

uint BlockTESMAR::ExtractNumber(const QString& text)
{
    int start = 0;
    while (start < text.size() && !(text[start] >= QLatin1Char('0') && text[start] <= QLatin1Char('9')))
        ++start;
    int end = start;
    while (end < text.size() && text[end] >= QLatin1Char('0') && text[end] <= QLatin1Char('9'))
        ++end;
    return text.mid(start, end - start).toUInt(nullptr, 10);
}

// Cuts by length without comparing the front of the name. The whole rest must be a number: 7M
// gives 0, where ExtractNumber would give 7.
uint BlockTESMAR::NumberAfter(const QString& typeCode) const
{
    return name.mid(typeCode.size()).toUInt(nullptr, 10);
}
