// The fault matrix while disconnecting a connected unit.
#include "tests/faultmatrix/faultmatrix.h"

// Connects the unit without a fault, then injects the row's fault just before the release, so the
// disconnect's exchanges meet it.
class TestFaultsAtDisconnect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { faultmatrix::Setup(work); }
    void cases_data() { faultmatrix::AddRows(); }
    void cases() { faultmatrix::RunCase(faultmatrix::Phase::Disconnect); }

private:
    QTemporaryDir work;
};

QTEST_MAIN(TestFaultsAtDisconnect)
#include "tst_disconnect.moc"
