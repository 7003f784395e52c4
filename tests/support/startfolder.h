#pragma once
// The folder the test program started in: CTest gives every test a working folder of its own (its
// exchange logs, their lock and the files it makes are that test's alone, whatever runs beside it).
// A test that worked in a temporary folder goes back here before it removes that folder.

#include <QString>

namespace testsupport {

QString StartFolder();

} // namespace testsupport
