// The fault matrix while closing a manual test window mid-test.
#include "tests/faultmatrix/faultmatrix.h"

class TestFaultsWhenClosingMidTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { faultmatrix::Setup(work); }
    void cases_data() { faultmatrix::AddRows(); }
    void cases() { faultmatrix::RunCase(faultmatrix::Phase::ClosedMidTest); }

private:
    QTemporaryDir work;
};

QTEST_MAIN(TestFaultsWhenClosingMidTest)
#include "tst_closed.moc"
