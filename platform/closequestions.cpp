#include "platform/closequestions.h"

#include <QAbstractButton>
#include <QPointer>

#include <atomic>
#include <utility>
#include <vector>

namespace platform {
namespace closequestions {

namespace {

std::atomic<bool> ending{false};

struct Open
{
    QPointer<QMessageBox> box;
    QPointer<QAbstractButton> safe;
};

// The boxes up, the innermost last: only the window thread touches them.
std::vector<Open>& OpenBoxes()
{
    static std::vector<Open> open;
    return open;
}

void AnswerSafely(QMessageBox& box, QAbstractButton* safe)
{
    // A click, not done(): the box then says which button answered it, as for a person's click.
    if (safe != nullptr)
        safe->click();
    else
        box.reject();
}

} // namespace

QAbstractButton* Ask(QMessageBox& box, QAbstractButton* safe)
{
    if (ending.load()) {
        AnswerSafely(box, safe);
        return box.clickedButton();
    }
    OpenBoxes().push_back({&box, safe});
    box.exec();
    auto& open = OpenBoxes();
    for (auto it = open.begin(); it != open.end(); ++it) {
        if (it->box == &box) {
            open.erase(it);
            break;
        }
    }
    return box.clickedButton();
}

QMessageBox::StandardButton Ask(QMessageBox& box, QMessageBox::StandardButton safe)
{
    QAbstractButton* const answer = Ask(box, box.button(safe));
    return answer != nullptr ? box.standardButton(answer) : QMessageBox::NoButton;
}

int AnswerForTheSystem()
{
    ending.store(true);
    // Copied: answering a box ends its loop only once the window thread is back in it, and a box
    // answered goes from the list on its own way out.
    const std::vector<Open> open = OpenBoxes();
    int answered = 0;
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        if (it->box == nullptr)
            continue;
        AnswerSafely(*it->box, it->safe);
        ++answered;
    }
    return answered;
}

bool EndingForTheSystem()
{
    return ending.load();
}

void ResetForTests()
{
    ending.store(false);
}

} // namespace closequestions
} // namespace platform
