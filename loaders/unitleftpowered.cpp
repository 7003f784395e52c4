/*
 * Builds the warning from two fixed sentences with the caller's problem between them, in Russian
 * on request or else through the program's translation.
 */
#include "loaders/unitleftpowered.h"

#include <QCoreApplication>
#include <QStringList>

QString UnitLeftPoweredText(const QString& problem, bool inRussian)
{
    // The Russian texts are the catalogue's translations of the English ones, word for word.
    QStringList parts{inRussian ? QStringLiteral("Не удалось отключить питание блока.")
                                : QCoreApplication::translate("UnitLeftPowered", "The unit's supply could not be switched off.")};
    // An empty problem is not added, as the join would then put two blanks between the fixed
    // sentences.
    if (!problem.isEmpty())
        parts << problem;
    parts << (inRussian ? QStringLiteral("Блок может оставаться под напряжением: отключите питание на стенде.")
                        : QCoreApplication::translate("UnitLeftPowered",
                                                      "The unit may still be powered: switch the supply off at the stand."));
    return parts.join(QLatin1Char(' '));
}
