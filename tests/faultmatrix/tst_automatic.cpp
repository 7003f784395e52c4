// The fault matrix while an automatic test, from the unit powered to its end.
#include "tests/faultmatrix/faultmatrix.h"

class TestFaultsInAutomaticTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { faultmatrix::Setup(work); }
    void cases_data() { faultmatrix::AddRows(); }
    void cases() { faultmatrix::RunCase(faultmatrix::Phase::AutomaticTest); }

private:
    QTemporaryDir work;
};

QTEST_MAIN(TestFaultsInAutomaticTest)
#include "tst_automatic.moc"
