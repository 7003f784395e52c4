#pragma once
// A test row of the exchange log's held lines: a folder of its own, the working folder while the row
// runs; afterwards whatever the row left is put back: the writers' stand-in for a refusing disk, the
// process's held lines (ended without a wait), the stop's wait for another program's lock, and the
// word told to the technician.

#include "stand/log/logappend.h"
#include "stand/log/logwritenotice.h"
#include "stand/log/orv_log_saver.h"
#include "tests/support/startfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

namespace testsupport {

class HeldLogFolder
{
public:
    HeldLogFolder()
    {
        valid = folder.isValid() && QDir::setCurrent(folder.path());
        LogWriteNotice::Instance().Written();
    }
    ~HeldLogFolder()
    {
        logwriting::writefault::Set(logwriting::writefault::Kind::None);
        logwriting::writefault::Watch(nullptr);
        ORV_log_saver::EndHeldLines(0);
        ORV_log_saver::SetLockWaitMs(ORV_log_saver::kLockWaitMs);
        LogWriteNotice::Instance().Written();
        QDir::setCurrent(testsupport::StartFolder());
    }
    HeldLogFolder(const HeldLogFolder&) = delete;
    HeldLogFolder& operator=(const HeldLogFolder&) = delete;

    bool Valid() const { return valid; }

private:
    QTemporaryDir folder;
    bool valid = false;
};

} // namespace testsupport
