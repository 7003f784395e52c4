// The main window's unit menu, built from the catalogue, and the test selection buttons.

#include "app/mainwindow.h"

#include "framework/autotester.h"
#include "framework/look.h"
#include "framework/unitregistry.h"
#include "ui_mainwindow.h"

#include <QCheckBox>
#include <QFile>
#include <QIcon>
#include <QVector>
#include <QtDebug>

#include <memory>

void MainWindow::BuildUnitMenu()
{
    QFile file(QStringLiteral(":/xml/xmlORV.xml"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    if (!catalogue.setContent(&file))
        return;
    const QDomElement blocks = catalogue.documentElement().firstChildElement(QStringLiteral("Blocks"));
    if (blocks.isNull())
        return;
    for (QDomElement group = blocks.firstChildElement(); !group.isNull(); group = group.nextSiblingElement()) {
        QMenu* submenu = ui->UnitMenu->addMenu(group.firstChildElement(QStringLiteral("name")).text());
        const QDomElement types = group.firstChildElement(QStringLiteral("Types"));
        for (QDomElement type = types.firstChildElement(); !type.isNull(); type = type.nextSiblingElement()) {
            auto* action = new QAction(type.firstChildElement(QStringLiteral("name")).text(), this);
            action->setData(QVariant(type.firstChildElement(QStringLiteral("devtype")).text()));
            submenu->addAction(action);
        }
        connect(submenu, &QMenu::triggered, this, &MainWindow::PaintTestList);
    }
}

void MainWindow::setVisible(bool visible)
{
    if (visible) {
        HoldTestColumnSize();
        // The form's own size is smaller than its layout needs (the window may be made as small
        // as 640x480 by hand): opened at that, it would cut labels and let the panels overlap.
        if (!openingSizeSet) {
            openingSizeSet = true;
            look::FitToRoom(this, look::WindowRoom(this));
        }
    }
    QMainWindow::setVisible(visible);
}

void MainWindow::HoldTestColumnSize()
{
    if (testColumnHeld)
        return;
    testColumnHeld = true;
    // The test column is made as wide as the longest test or option name of any unit in the
    // catalogue, so it keeps its width (and the fields beside it their place) whatever list it shows.
    QStringList names;
    for (QAction* group : ui->UnitMenu->actions()) {
        if (group->menu() == nullptr)
            continue;
        for (QAction* entry : group->menu()->actions()) {
            QStringList tests;
            QStringList options;
            if (ReadTesterLists(entry->data().toString(), QString(), QString(), &tests, &options))
                names << tests << options;
        }
    }
    QCheckBox* probe = testButtons[0];
    probe->setIcon(QIcon(QStringLiteral(":/img/unknown.png")));
    QString widest;
    int widestWidth = 0;
    for (const QString& name : names) {
        probe->setText(name);
        if (probe->sizeHint().width() > widestWidth) {
            widestWidth = probe->sizeHint().width();
            widest = name;
        }
    }
    probe->setText(widest);
    probe->show();
    const int width = qMax(ui->TestGroupBox->minimumSizeHint().width(), ui->TestParamGroupBox->minimumSizeHint().width());
    probe->hide();
    probe->setText(QString());
    probe->setIcon(QIcon());
    ui->TestGroupBox->setMinimumWidth(width);
    ui->TestParamGroupBox->setMinimumWidth(width);
    // As tall as full lists, so that the longest list never needs more room than the window has.
    struct Kept {
        QCheckBox* button;
        QString text;
        QIcon icon;
        bool hidden;
    };
    QVector<Kept> kept;
    for (QCheckBox* button : testButtons) {
        kept.append({button, button->text(), button->icon(), button->isHidden()});
        button->setIcon(QIcon(QStringLiteral(":/img/unknown.png")));
    }
    for (QCheckBox* button : optionButtons)
        kept.append({button, button->text(), button->icon(), button->isHidden()});
    for (const Kept& each : kept) {
        each.button->setText(widest);
        each.button->show();
    }
    ui->TestGroupBox->setMinimumHeight(ui->TestGroupBox->minimumSizeHint().height());
    ui->TestParamGroupBox->setMinimumHeight(ui->TestParamGroupBox->minimumSizeHint().height());
    for (const Kept& each : kept) {
        each.button->setText(each.text);
        each.button->setIcon(each.icon);
        each.button->setHidden(each.hidden);
    }
}

bool MainWindow::ReadTesterLists(const QString& unitName, const QString& serial, const QString& nodeId,
                                 QStringList* tests, QStringList* options)
{
    tests->clear();
    options->clear();
    // The tester is made only to read its lists, and deleted unstarted.
    std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester(unitName, serial, nodeId));
    if (!tester)
        return false;
    *tests = tester->GetTestNames();
    *options = tester->GetOptionNames();
    return true;
}

void MainWindow::PaintTestList(QAction* action)
{
    const QString unitName = action->data().toString();
    HoldTestColumnSize();
    // A type chosen in the menu is the technician's (an acquisition sets its own after this).
    acquiredName.clear();
    // The NodeID and firmware shown belong to the unit that gave its name; under another type
    // they would let a test certify that unit as what it is not.
    const bool noUnit = shownIdentification == QLatin1String("--");
    if (noUnit || IdentificationContradicts(unitName, shownIdentification)) {
        if (!noUnit)
            LogMessage(tr("Unit %1 identified itself as %2, not %3: its acquisition has ended. Acquire the unit again "
                          "(\"Unit acquisition\") to test it.")
                           .arg(searchedSerial, shownIdentification, unitName));
        EndIdentification(unitName);
    }
    const QString nodeId = ui->lineEdit_nodeID->text();
    const QString serial = ui->lineEdit_serialNumber->text();

    QStringList tests;
    QStringList options;
    const bool hasTester = ReadTesterLists(unitName, serial, nodeId, &tests, &options);

    ui->lineEdit_device_name->setText(unitName);
    ShowTesterLists(tests, options);
    testerListed = hasTester;
    ui->InverseSelectionButton->setEnabled(hasTester);
    UpdateLaunchButtons();
    // An empty list and a greyed Start say nothing by themselves.
    if (!hasTester || tests.isEmpty())
        LogMessage(tr("There is no automatic test for %1.").arg(unitName));
}

void MainWindow::ShowTesterLists(const QStringList& tests, const QStringList& options)
{
    for (QCheckBox* button : testButtons) {
        button->hide();
        button->setChecked(true);
        button->setIcon(QIcon());
    }
    for (QCheckBox* button : optionButtons) {
        button->hide();
        button->setChecked(false);
    }
    if (tests.size() > kTestButtonCount || options.size() > kOptionButtonCount)
        qWarning() << "The tester lists" << tests.size() << "tests and" << options.size()
                   << "options; only the first" << kTestButtonCount << "and" << kOptionButtonCount << "are shown.";
    for (int i = 0; i < tests.size() && i < kTestButtonCount; ++i) {
        testButtons[i]->setText(tests.at(i));
        testButtons[i]->setIcon(QIcon(QStringLiteral(":/img/unknown.png")));
        testButtons[i]->show();
    }
    for (int i = 0; i < options.size() && i < kOptionButtonCount; ++i) {
        optionButtons[i]->setText(options.at(i));
        optionButtons[i]->show();
    }
}

void MainWindow::ClearTestList()
{
    for (QCheckBox* button : testButtons) {
        button->hide();
        button->setChecked(true);
        button->setIcon(QIcon());
    }
    for (QCheckBox* button : optionButtons) {
        button->hide();
        button->setChecked(false);
    }
    testerListed = false;
    UpdateLaunchButtons();
}

void MainWindow::InverseTestSelection()
{
    for (QCheckBox* button : testButtons) {
        if (!button->isHidden())
            button->setChecked(!button->isChecked());
    }
    for (QCheckBox* button : optionButtons) {
        if (!button->isHidden())
            button->setChecked(!button->isChecked());
    }
}

QList<bool> MainWindow::GetTestSelection() const
{
    QList<bool> selection;
    for (const QCheckBox* button : testButtons) {
        if (button->isHidden())
            break;
        selection.append(button->isChecked());
    }
    return selection;
}

QList<bool> MainWindow::GetOptionSelection() const
{
    QList<bool> selection;
    for (const QCheckBox* button : optionButtons) {
        if (button->isHidden())
            break;
        selection.append(button->isChecked());
    }
    return selection;
}
