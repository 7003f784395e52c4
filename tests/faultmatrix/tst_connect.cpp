// The fault matrix while connecting a unit (the main window's stand thread), then disconnecting it.
#include "tests/faultmatrix/faultmatrix.h"

class TestFaultsAtConnect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { faultmatrix::Setup(work); }
    void cases_data() { faultmatrix::AddRows(); }
    void cases() { faultmatrix::RunCase(faultmatrix::Phase::Connect); }

private:
    QTemporaryDir work;
};

QTEST_MAIN(TestFaultsAtConnect)
#include "tst_connect.moc"
