#pragma once
// Reads the program name and firmware version that one stand micro-controller reports.

#include "stand/orv_exception.h"

#include <QString>

#include <memory>

namespace moduleinfo {

// What one micro-controller reported, and why a request went unanswered.
struct Reading {
    // False for an address outside 1 to 6, or when the BDM controller could not be switched for the
    // BDM loader.
    bool read = false;
    // Cleared (empty, 0) when its request failed.
    QString name;
    quint16 version = 0;
    // The stand error of a request that failed, null for one that was answered.
    std::shared_ptr<const ORV_Exception> nameProblem;
    std::shared_ptr<const ORV_Exception> versionProblem;
};

// Address 1 to 6 as on the stand, with stand operations of its own, so that the reads are logged like
// every other exchange. Every request is tried; nothing escapes. The operations are made, used and
// ended away from the window thread, which keeps handling all but user input meanwhile.
Reading ReadModule(quint8 address);

} // namespace moduleinfo
