#include "app/orvinfodialog.h"

#include "platform/closerule.h"

#include "framework/look.h"
#include "stand/standfault.h"

#include <QFontMetrics>
#include <QScrollBar>
#include <QShowEvent>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>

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
    for (const ModuleRow& row : kModuleRows) {
        // Once the program's end is asked (the main window's close, held for these reads, or the
        // system's request), the window will not open (its launch asks first): the rest is not read,
        // and the program ends within what the system gives it.
        if (platform::EndAsked(this))
            break;
        AppendModuleInfo(row.address, QLatin1String(row.module), QLatin1String(row.protocol));
    }
    FitToRows();
}

void ORVInfoDialog::FitToRows()
{
    // A line is one row of the table: it never wraps, and the columns stand where the widest text of
    // each (in the window's language, a module's failure in the name column) ends. A fixed tab stop
    // puts a long module name or header a column further, and a fixed size cut the first row and
    // wrapped the others.
    QTextEdit* const text = ui->textEdit;
    text->setLineWrapMode(QTextEdit::NoWrap);
    QTextDocument* const document = text->document();
    const QFontMetrics metrics(document->defaultFont());
    // A line's columns; a module line has an empty one after the module (its two tabs).
    const auto columnsOf = [](const QTextBlock& block, bool* spaced) {
        QStringList cells = block.text().remove(QLatin1Char('\r')).split(QLatin1Char('\t'));
        *spaced = cells.size() > 2 && cells.at(2).isEmpty();
        if (*spaced)
            cells.removeAt(2);
        return cells;
    };
    // A line's last text ends the line: only a text with another after it sets where that one starts
    // (a module's failure, the longest text, stands at the end of its line).
    QList<int> widths;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        bool spaced = false;
        const QStringList cells = columnsOf(block, &spaced);
        for (int i = 0; i + 1 < cells.size(); ++i) {
            if (i == widths.size())
                widths << 0;
            widths[i] = qMax(widths.at(i), metrics.horizontalAdvance(cells.at(i)));
        }
    }
    const int gap = metrics.horizontalAdvance(QStringLiteral("MM"));
    QList<qreal> stops;
    qreal at = 0;
    for (const int width : widths) {
        at += width + gap;
        stops << at;
    }
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        bool spaced = false;
        columnsOf(block, &spaced);
        QList<QTextOption::Tab> tabs;
        for (int i = 0; i < stops.size(); ++i) {
            // The module line's first tab ends its module name short of the protocol column, the
            // second reaches it.
            if (spaced && i == 1)
                tabs << QTextOption::Tab(stops.at(i) - 1, QTextOption::LeftTab);
            tabs << QTextOption::Tab(stops.at(i), QTextOption::LeftTab);
        }
        QTextBlockFormat format = block.blockFormat();
        format.setTabPositions(tabs);
        QTextCursor(block).setBlockFormat(format);
    }
}

void ORVInfoDialog::showEvent(QShowEvent* event)
{
    // At the first show the text's view has its real size and the window its frame: the dialog grows
    // by what the view lacks to show the whole table, no larger than the room of the screen it shows
    // on (where it would not fit, it scrolls rather than wraps), before it centres itself.
    if (!event->spontaneous() && !fitted) {
        fitted = true;
        QTextEdit* const text = ui->textEdit;
        const QSizeF table = text->document()->size();
        const QSize view = text->viewport()->size();
        const QSize room = look::WindowRoom(this);
        QSize grown = size() + QSize(qMax(0, static_cast<int>(std::ceil(table.width())) - view.width()),
                                     qMax(0, static_cast<int>(std::ceil(table.height())) - view.height()));
        // Where the room is too narrow, the scroll bar below the text takes height of its own.
        if (grown.width() > room.width())
            grown.rheight() += text->horizontalScrollBar()->sizeHint().height();
        resize(grown.boundedTo(room));
    }
    RuledDialog::showEvent(event);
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
