#include "platform/jobquestion.h"

namespace platform {

int JobQuestion::Ask(QMessageBox& asked, int result)
{
    box = &asked;
    endResult = result;
    const int answer = asked.exec();
    box = nullptr;
    return answer;
}

void JobQuestion::WorkEnded()
{
    if (box != nullptr)
        box->done(endResult);
}

} // namespace platform
