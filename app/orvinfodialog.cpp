#include "app/orvinfodialog.h"

#include "stand/standfault.h"

#include <QStringList>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

struct ModuleRow {
    quint8 address;
    const char* module;
    const char* protocol;
};

// Display order; the names are those the exchange log uses, but for address 5.
const ModuleRow kModuleRows[] = {
    {1, "Gateway", "M2"},   {2, "BDMLoad", "M2"},      {3, "PowerSupply", "M2"},
    {4, "ARMSupply", "M1"}, {5, "BhumraSupply", "M3"}, {6, "ReleSupply", "M4"},
};

} // namespace

ORVInfoDialog::ORVInfoDialog(QWidget* parent)
    : RuledDialog(parent)
    , ui(new Widgets)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ORVInfoDialog"));
    resize(450, 182);
    setSizeGripEnabled(false);
    setModal(true);

    ui->verticalLayout = new QVBoxLayout(this);
    ui->verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    ui->textEdit = new QTextEdit(this);
    ui->textEdit->setObjectName(QStringLiteral("textEdit"));
    ui->textEdit->setReadOnly(true);
    ui->textEdit->setTabStopDistance(50);
    ui->verticalLayout->addWidget(ui->textEdit);

    setWindowTitle(tr("ORV module info"));
    QMetaObject::connectSlotsByName(this);

    ui->textEdit->insertPlainText(tr("Address") + QLatin1Char('\t'));
    ui->textEdit->insertPlainText(tr("Module") + QLatin1Char('\t'));
    ui->textEdit->insertPlainText(tr("Protocol") + QLatin1Char('\t'));
    ui->textEdit->insertPlainText(tr("Name") + QLatin1Char('\t'));
    ui->textEdit->insertPlainText(tr("Version") + QStringLiteral("\r\n\r\n"));

    // Each line stands on its own: a module that does not answer says so on its line, and the next
    // one is read.
    for (const ModuleRow& row : kModuleRows)
        AppendModuleInfo(row.address, QLatin1String(row.module), QLatin1String(row.protocol));
}

ORVInfoDialog::~ORVInfoDialog()
{
    delete ui;
}

void ORVInfoDialog::AppendModuleInfo(quint8 address, const QString& module, const QString& protocol)
{
    const moduleinfo::Reading reading = moduleinfo::ReadModule(address);

    QTextEdit* text = ui->textEdit;
    text->insertPlainText(QString::number(address) + QStringLiteral(".\t"));
    text->insertPlainText(module + QStringLiteral("\t\t"));
    text->insertPlainText(protocol + QLatin1Char('\t'));
    text->insertPlainText(ReadingText(reading) + QStringLiteral("\r\n"));
}

QString ORVInfoDialog::ReadingText(const moduleinfo::Reading& reading)
{
    // A request that failed says in its column what the module did, in the words a run says it with
    // (it did not know the command, gave no whole answer, did not complete the exchange): a cleared
    // name or a 0.0 would pass for what the module reported. The module is named, as the failure may
    // be another's (the BDM loader is read through the supply). A module that answered neither is said
    // once, with the first request's failure.
    const auto failed = [](const ORV_Exception& problem) {
        return tr("%1 (address %2) %3.").arg(problem.moduleName).arg(problem.address).arg(standfault::WhatFailed(problem));
    };
    QStringList columns{reading.nameProblem == nullptr ? reading.name : failed(*reading.nameProblem)};
    if (reading.versionProblem == nullptr)
        columns << QString::number(reading.version >> 8) + QLatin1Char('.') + QString::number(reading.version & 0xFF);
    else if (reading.nameProblem == nullptr)
        columns << failed(*reading.versionProblem);
    return columns.join(QLatin1Char('\t'));
}
