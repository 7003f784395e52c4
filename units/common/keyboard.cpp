/*
 * Turns key bits into colours: the constructor looks up one label per name, and Mark and Clear
 * restyle those labels.
 */
#include "units/common/keyboard.h"

#include <QLabel>
#include <QWidget>

const char* const KeyBoard::kSeenStyle = "background-color:green";
const char* const KeyBoard::kClearStyle = "background-color: rgba(0, 0, 0, 0)";

KeyBoard::KeyBoard(QWidget* window, const QStringList& names)
{
    // A name the window lacks leaves a null entry, so later labels keep their bit.
    for (const QString& name : names)
        labels << window->findChild<QLabel*>(name);
}

void KeyBoard::Mark(uint mask)
{
    for (int bit = 0; bit < labels.size() && (mask >> bit) != 0; ++bit) {
        if ((mask >> bit & 1) != 0 && labels[bit] != nullptr)
            labels[bit]->setStyleSheet(QLatin1String(kSeenStyle));
    }
}

void KeyBoard::Clear()
{
    for (QLabel* label : labels) {
        if (label != nullptr)
            label->setStyleSheet(QLatin1String(kClearStyle));
    }
}
