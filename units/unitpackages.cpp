#include "units/unitpackages.h"

#include "framework/unitregistry.h"
#include "units/bfelk/dialogbfelk.h"
#include "units/bgarn/bgarn_autotester.h"
#include "units/bgarn/dialogbgarn.h"
#include "units/bhumra/bhumra_autotester.h"
#include "units/bhumra/dialogbhumra.h"

#include <QDebug>

void RegisterUnitPackages()
{
    if (!RegisterDialogCreator("BGARN", &CreateDialog<DialogBGARN>, nullptr))
        qWarning() << "Unit registry: no row for BGARN";
    if (!RegisterDialogCreator("BHUMRA", &CreateDialog<DialogBHUMRA>, nullptr))
        qWarning() << "Unit registry: no row for BHUMRA";
    if (!RegisterDialogCreator("BFELK", &CreateDialog<DialogBFELK>, nullptr))
        qWarning() << "Unit registry: no row for BFELK";
    if (!RegisterAutotesterCreator("BGARN", &CreateBGARNAutotester, nullptr))
        qWarning() << "Unit registry: no tester row for BGARN";
    if (!RegisterAutotesterCreator("BHUMRA", &CreateBHUMRAAutotester, nullptr))
        qWarning() << "Unit registry: no tester row for BHUMRA";
}
