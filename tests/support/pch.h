// Precompiled once per test folder with ORV_PCH (see orv_precompile): QtTest and the widgets that
// most tests drive. Only for build speed: every test still includes what it uses.
#pragma once

#include "cmake/pch/widgets.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
