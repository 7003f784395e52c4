#include "app/orvinfodialog.h"

#include "app/moduleinfo.h"
#include "stand/orv_exception.h"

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
    : QDialog(parent)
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

    try {
        for (const ModuleRow& row : kModuleRows)
            AppendModuleInfo(row.address, QLatin1String(row.module), QLatin1String(row.protocol));
    } catch (const ORV_Exception&) {
        // The list ends at the module that failed; the lines already read stay.
    }
}

ORVInfoDialog::~ORVInfoDialog()
{
    delete ui;
}

void ORVInfoDialog::AppendModuleInfo(quint8 address, const QString& module, const QString& protocol)
{
    QString name;
    quint16 version = 0;
    moduleinfo::ReadModuleInfoByAddress(address, &name, &version);

    QTextEdit* text = ui->textEdit;
    text->insertPlainText(QString::number(address) + QStringLiteral(".\t"));
    text->insertPlainText(module + QStringLiteral("\t\t"));
    text->insertPlainText(protocol + QLatin1Char('\t'));
    text->insertPlainText(name + QLatin1Char('\t'));
    text->insertPlainText(QString::number(version >> 8) + QLatin1Char('.') + QString::number(version & 0xFF)
                          + QStringLiteral("\r\n"));
}
