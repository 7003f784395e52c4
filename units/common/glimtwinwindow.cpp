/*
 * Keeps one window's logic working for two forms by driving it from a table row. InitTwin must run
 * first: it finds the numbered widgets and stores them in vectors that the other methods use by
 * group number. A radio button that turns on enables its box, clears old read-outs and then
 * updates supply and contacts, whose texts are built by TestOnParams and TestOffParams. Values
 * coming back pass through ParseTestValues, which wraps the same widgets in a view for ShowValues.
 */
#include "units/common/glimtwinwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

using namespace glimwindow;

namespace {

// The source level of the AS inputs' test.
constexpr char kAsLevel[] = "10";
// The load entry selected at start ("100 Om").
constexpr int kStartLoadEntry = 13;

// Widgets 1 to count whose names the pattern gives.
template <class T>
std::vector<T*> Widgets(QWidget* window, const QString& pattern, int count)
{
    std::vector<T*> widgets;
    // Names count from 1, entries from 0. A name the window lacks gives a null entry, and the
    // entries are dereferenced later, so the form must hold every name up to count.
    for (int i = 0; i < count; ++i)
        widgets.push_back(window->findChild<T*>(pattern.arg(i + 1)));
    return widgets;
}

} // namespace

// The form's widgets must already be children of this window, since the numbered ones are found by
// searching it.
void GlimTwinWindow::InitTwin(const Form& formControls, const Row& twinRow)
{
    form = formControls;
    row = twinRow;
    SetupWindow(form.block);
    BindStandardControls(form.voltage, form.turnOn, form.turnOnTest, form.supplyCurrent, form.power, form.led,
                         form.errorLabel);
    // The list is filled before an entry is chosen, and both come before the connect below, so
    // choosing the start entry does not call UpdateParametersPS.
    FillResistanceCombo(form.load, 1);
    form.load->setCurrentIndex(kStartLoadEntry);

    wireVoltageEdits = Widgets<QLineEdit>(this, QStringLiteral("lineEdit_voltage_1w_%1"), row.wireLines);
    wireValueEdits = Widgets<QLineEdit>(this, QStringLiteral("lineEdit_1w_%1"), row.wireLines);
    keyButtons = Widgets<QPushButton>(this, QStringLiteral("pushButton_du%1"), row.keys);
    keyCurrentEdits = Widgets<QLineEdit>(this, QStringLiteral("lineEdit_du%1"), row.keys);
    keyShortLabels = Widgets<QLabel>(this, QStringLiteral("label_short_du%1"), row.keys);
    // One set per group whatever its kind, so a group number indexes row.groups and inputs alike;
    // groups of other kinds keep empty vectors and a null box.
    inputs.assign(row.groups.size(), Inputs{});
    for (size_t group = 0; group < row.groups.size(); ++group) {
        const GroupRow& groupRow = row.groups[group];
        if (groupRow.kind != ValuesView::Inputs)
            continue;
        const QString name = QLatin1String(groupRow.inputs);
        Inputs& set = inputs[group];
        set.box = findChild<QGroupBox*>(QStringLiteral("groupBox_") + name);
        set.boxes = Widgets<QCheckBox>(this, QStringLiteral("checkBox_") + name + QStringLiteral("_%1"), groupRow.count);
        set.voltages = Widgets<QLineEdit>(this, QStringLiteral("lineEdit_voltage_") + name + QStringLiteral("_%1"),
                                          groupRow.count);
        set.logic = Widgets<QLineEdit>(this, QStringLiteral("lineEdit_logic_") + name + QStringLiteral("_%1"),
                                       groupRow.count);
    }

    for (QSpinBox* spin : {form.testVolts, form.level1, form.level0})
        connect(spin, &QSpinBox::editingFinished, this, &GlimTwinWindow::UpdateParametersPS);
    connect(form.load, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &GlimTwinWindow::UpdateParametersPS);
    for (QCheckBox* box : form.asSelect)
        connect(box, &QCheckBox::stateChanged, this, &GlimTwinWindow::UpdateParametersContact);
    // stateChanged also goes out when code unchecks a box, so clearing a group calls
    // UpdateParametersContact for each box that was checked.
    for (const Inputs& set : inputs) {
        for (QCheckBox* box : set.boxes)
            connect(box, &QCheckBox::stateChanged, this, &GlimTwinWindow::UpdateParametersContact);
    }

    form.wireBox->setEnabled(true);
    for (const Inputs& set : inputs) {
        if (set.box != nullptr)
            set.box->setEnabled(false);
    }
    form.keysBox->setEnabled(false);
    form.asBox->setEnabled(false);
}

bool GlimTwinWindow::IsGroup(uint group, ValuesView::Kind kind) const
{
    // The range test comes first, so a number without a row answers false instead of indexing past
    // the end.
    return group < row.groups.size() && row.groups[group].kind == kind;
}

QString GlimTwinWindow::SelectionText(uint group) const
{
    const QString number = QString::number(group) + QLatin1Char(' ');
    if (group >= row.groups.size())
        return number;
    const GroupRow& groupRow = row.groups[group];
    switch (groupRow.kind) {
    case ValuesView::Wire:
        return number;
    case ValuesView::Inputs:
        // Boxes 1 and 3 checked in group 1 give mask 1 + 4 = 5, so the text is "1 5", or "1 5 "
        // with blankAfterMask.
        return number + QString::number(CheckedMask(inputs[group].boxes.data(), groupRow.count))
               + (groupRow.blankAfterMask ? QStringLiteral(" ") : QString());
    case ValuesView::As:
        return number + QString::number(CheckedMask(form.asSelect, 2)) + QLatin1Char(' ');
    case ValuesView::Keys:
        return number + QString::number(CheckedMask(keyButtons.data(), row.keys)) + QLatin1Char(' ');
    }
    return number;
}

QString GlimTwinWindow::TestOnParams(uint set)
{
    const uint group = TestGroup();
    if (set == 0) {
        // text() includes a spin box's prefix and suffix, so these boxes must have none if the set
        // is to carry bare numbers.
        QString level = form.testVolts->text();
        int load = LoadCode(1, form.load->currentIndex());
        // Only level and load are replaced; the logic thresholds still come from the form,
        // although their box is disabled for this group.
        if (IsGroup(group, ValuesView::As)) {
            // The AS inputs are fed from a fixed source through a fixed load.
            level = QLatin1String(kAsLevel);
            load = LoadCode(1, row.asLoadEntry);
        }
        return SupplySetText(group, level, load, form.level1->text(), form.level0->text());
    }
    // This adds a blank to the one SelectionText may already end in: 1-Wire as group 0 gives "1 0"
    // and two blanks, an inputs group without blankAfterMask ends in one.
    if (set == 1)
        return QStringLiteral("1 ") + SelectionText(group) + QLatin1Char(' ');
    return QString::number(set) + QLatin1Char(' ');
}

QString GlimTwinWindow::TestOffParams(uint set)
{
    if (set == 0)
        return QStringLiteral("0 ") + QLatin1String(row.supplyOff);
    if (set == 1)
        return QStringLiteral("1 0");
    return QString::number(set) + QLatin1Char(' ');
}

void GlimTwinWindow::ParseTestValues(const QString& values)
{
    qDebug() << values;
    // Filled by position, so the order must follow ValuesView's members; several neighbours share
    // a type and a swap would still compile. The view borrows the vectors' storage and lives only
    // for this call.
    ValuesView view{form.current,         form.measuredVolts,  wireVoltageEdits.data(), wireValueEdits.data(),
                    row.wireLines,        form.asCurrents,     keyButtons.data(),       keyCurrentEdits.data(),
                    keyShortLabels.data(), row.keys,           {}};
    for (size_t group = 0; group < row.groups.size(); ++group) {
        const GroupRow& groupRow = row.groups[group];
        view.groups.push_back({groupRow.kind, inputs[group].voltages.data(), inputs[group].logic.data(),
                               groupRow.kind == ValuesView::Inputs ? groupRow.count : 0});
    }
    ShowValues(values, view);
}

void GlimTwinWindow::UpdateBoth()
{
    // A change of group needs both updates, because the supply text and the contact text each
    // carry the group number.
    UpdateParametersPS();
    UpdateParametersContact();
}

void GlimTwinWindow::on_radioButton_1w_toggled(bool checked)
{
    if (WireToggled(checked, form.wireBox, wireVoltageEdits.data(), wireValueEdits.data(), row.wireLines))
        UpdateBoth();
}

void GlimTwinWindow::InputsGroupToggled(bool checked, uint group)
{
    // at() throws for a number outside the table. The group must be one of inputs, since others
    // have no box to enable.
    const Inputs& set = inputs.at(group);
    if (glimwindow::InputsToggled(checked, set.box, set.boxes.data(), set.voltages.data(), set.logic.data(),
                                  int(set.boxes.size())))
        UpdateBoth();
}

void GlimTwinWindow::on_radioButton_as_toggled(bool checked)
{
    if (AsToggled(checked, form.asBox, form.source, form.logicLevels, form.asSelect, form.asCurrents))
        UpdateBoth();
}

void GlimTwinWindow::on_radioButton_du1_toggled(bool checked)
{
    if (KeysToggled(checked, form.keysBox, keyButtons.data(), keyCurrentEdits.data(), keyShortLabels.data(),
                    row.keys))
        UpdateBoth();
}

void GlimTwinWindow::SelectKey(int index)
{
    // The qualified name is needed: unqualified, the member of the same name would be found first.
    // With key 1 closed, clicking key 2 takes the mask from 3 to 2 before the contact update reads
    // it.
    glimwindow::SelectKey(keyButtons.data(), keyCurrentEdits.data(), keyShortLabels.data(), row.keys, index);
    UpdateParametersContact();
}
