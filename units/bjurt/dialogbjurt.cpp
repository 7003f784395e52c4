/*
 * Fits the shared logic input window to the model of a BJURT unit. The constructor sets up the
 * form and the common inputs first, then chooses where logic bits and voltages show and which
 * switches can be used, and starts the unit last. The contact parameters are a single mask over
 * all inputs.
 */
#include "units/bjurt/dialogbjurt.h"

#include "ui_dialogbjurt.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int kInputs = 14;

// Where a model's logic bits show, and the input of values field 3 (later fields follow on).
struct ModelReadouts {
    uint model; // 0: any other
    LogicInputWindow::BitRun runs[2];
    int firstVoltageInput;
};
// Each run holds first bit, count and first input: model 2 shows bits 0 to 5 on inputs 2 to 7 and
// bits 7 to 12 on inputs 9 to 14. A count of 0 leaves the run empty. The row for other models must
// stay last, because ReadoutsOf falls back to the last row.
const ModelReadouts kReadouts[] = {
    {7, {{0, 8, 1}, {0, 0, 0}}, 1},
    {2, {{0, 6, 2}, {7, 6, 9}}, 2},
    {3, {{0, 7, 2}, {8, 5, 10}}, 2},
    {0, {{0, 13, 2}, {0, 0, 0}}, 2},
};

const ModelReadouts& ReadoutsOf(uint model)
{
    for (const ModelReadouts& row : kReadouts) {
        if (row.model == model)
            return row;
    }
    return kReadouts[sizeof kReadouts / sizeof kReadouts[0] - 1];
}

} // namespace

DialogBJURT::DialogBJURT(uint devNumber, uint serial, uint nodeId, QWidget* parent)
    : LogicInputWindow(QStringLiteral("BJURT"), devNumber, serial, nodeId, parent)
    , ui(new Ui::DialogBJURT)
{
    ui->setupUi(this);
    InitLogicInputs(FormOf(ui), kInputs);
    const ModelReadouts& readouts = ReadoutsOf(devNumber);
    logicRuns = {readouts.runs[0], readouts.runs[1]};
    firstVoltageLine = readouts.firstVoltageInput;
    // Needs the widget lists that InitLogicInputs fills.
    ShowModelSwitches();
    StartUnit(QStringLiteral("BJURT"));
}

DialogBJURT::~DialogBJURT()
{
    StopThread();
    delete ui;
}

void DialogBJURT::ShowModelSwitches()
{
    // The common "-" and the first input of each group differ between the models.
    switch (devNumber) {
    // Input 8 lies between the two groups and serves as the "-" of the second; it is bit 15 of the
    // tester's LineMask.
    case 2:
        ui->checkBox_w8_plus->setEnabled(false);
        ui->checkBox_w8_minus->setEnabled(true);
        break;
    // With seven lines in the first group, the same role moves to input 9, bit 17.
    case 3:
        ui->checkBox_w9_plus->setEnabled(false);
        ui->checkBox_w9_minus->setEnabled(true);
        break;
    // Here input 1 carries a line of its own, so it gets "+" in place of "-".
    case 7:
        ui->checkBox_w1_plus->setEnabled(true);
        ui->checkBox_w1_minus->setEnabled(false);
        ui->checkBox_w9_plus->setEnabled(false);
        ui->checkBox_w9_minus->setEnabled(false);
        ui->checkBox_w10_plus->setEnabled(false);
        ui->checkBox_w10_minus->setEnabled(true);
        // The lists are 0-based with two switches per input, so input 11 has switches 20 and 21.
        for (int line = 11; line <= kInputs; ++line) {
            for (QWidget* widget : {static_cast<QWidget*>(contactSwitches[2 * (line - 1)]),
                                    static_cast<QWidget*>(contactSwitches[2 * (line - 1) + 1]),
                                    static_cast<QWidget*>(voltageEdits[line - 1]),
                                    static_cast<QWidget*>(logicEdits[line - 1]),
                                    static_cast<QWidget*>(findChild<QLabel*>(QStringLiteral("label_w%1").arg(line)))}) {
                if (widget != nullptr)
                    widget->hide();
            }
        }
        break;
    default:
        break;
    }
}

QString DialogBJURT::ContactParams() const
{
    return SwitchMask(kInputs);
}

QString DialogBJURT::ContactParamsOff() const
{
    return QStringLiteral("0");
}
