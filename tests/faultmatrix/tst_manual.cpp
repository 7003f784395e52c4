// The fault matrix while a manual test running, then the window closed.
#include "tests/faultmatrix/faultmatrix.h"

class TestFaultsInManualTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { faultmatrix::Setup(work); }
    void cases_data() { faultmatrix::AddRows(); }
    void cases() { faultmatrix::RunCase(faultmatrix::Phase::ManualTest); }

private:
    QTemporaryDir work;
};

QTEST_MAIN(TestFaultsInManualTest)
#include "tst_manual.moc"
