#include "framework/autotestdialog.h"

#include "framework/autotester.h"
#include "framework/look.h"
#include "framework/reportsaver.h"
#include "framework/settingsscope.h"
#include "framework/switchoffnotice.h"
#include "framework/unitregistry.h"
#include "framework/unitreply.h"
#include "platform/closequestions.h"
#include "platform/paintedwait.h"
#include "ui_autotestdialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QtMath>

namespace {

// Draws each event line whole, wrapped to the list's width as the main window's messages are: at
// word boundaries, and inside a word (a report file's path) only where it alone is wider than the
// list. The standard item drawing would cut such a line with "...".
class WrappedLineDelegate : public QStyledItemDelegate
{
public:
    explicit WrappedLineDelegate(QListWidget* list)
        : QStyledItemDelegate(list)
        , list(list)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem item(option);
        initStyleOption(&item, index);
        const QString text = item.text;
        item.text.clear();
        const QWidget* widget = item.widget;
        QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
        // Background, alternating rows and focus as the style draws them; the text below.
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
        QTextLayout layout(text, item.font);
        const int margin = TextMargin(style, widget);
        const QRect area = item.rect.adjusted(margin, 0, -margin, 0);
        const int height = Lay(&layout, area.width());
        painter->save();
        const QPalette::ColorGroup group = (item.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
        const QBrush foreground = index.data(Qt::ForegroundRole).value<QBrush>();
        painter->setPen(foreground.style() != Qt::NoBrush ? foreground.color() : item.palette.color(group, QPalette::Text));
        layout.draw(painter, QPointF(area.left(), area.top() + (area.height() - height) / 2));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem item(option);
        initStyleOption(&item, index);
        const QSize oneLine = QStyledItemDelegate::sizeHint(option, index);
        const int width = list->viewport()->width();
        const QWidget* widget = item.widget;
        const int margin = TextMargin(widget != nullptr ? widget->style() : QApplication::style(), widget);
        QTextLayout layout(item.text, item.font);
        const int height = Lay(&layout, width - 2 * margin);
        return {width, oneLine.height() - QFontMetrics(item.font).height() + height};
    }

private:
    static int TextMargin(const QStyle* style, const QWidget* widget)
    {
        return style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    }

    // Breaks the text into lines of the given width; returns their height.
    static int Lay(QTextLayout* layout, int width)
    {
        QTextOption wrap;
        wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout->setTextOption(wrap);
        qreal height = 0;
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(qMax(1, width));
            line.setPosition(QPointF(0, height));
            height += line.height();
        }
        layout->endLayout();
        return qCeil(height);
    }

    QListWidget* list;
};

} // namespace

AutoTestDialog::AutoTestDialog(const QString& deviceName, const QString& serial, const QString& nodeId,
                               const QString& firmware, QList<bool> tests, QList<bool> options, QWidget* parent)
    : AutoTestDialog(deviceName, serial, nodeId, firmware, std::move(tests), std::move(options),
                     [](const QString& name, const QString& serialText, const QString& nodeText) {
                         return CreateUnitAutotester(name, serialText, nodeText);
                     },
                     parent)
{
}

AutoTestDialog::AutoTestDialog(const QString& deviceName, const QString& serial, const QString& nodeId,
                               const QString& firmware, QList<bool> tests, QList<bool> options,
                               const TesterFactory& factory, QWidget* parent)
    : QDialog(parent)
    , tests(std::move(tests))
    , options(std::move(options))
    , deviceName(deviceName)
    , serial(serial)
    , firmware(firmware)
    , nodeId(nodeId)
    , ui(new Ui_AutoTestDialog)
{
    ui->setupUi(this);
    ui->EventList->setItemDelegate(new WrappedLineDelegate(ui->EventList));
    // The lines are laid out again for the new width when the window is resized.
    ui->EventList->setResizeMode(QListView::Adjust);
    ui->CloseButton->setText(tr("Cancel test"));
    ui->SaveReportButton->setEnabled(false);
    ui->ProgressBar->setValue(0);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    look::FitOnFirstShow(this);
    StartTest(factory);
}

AutoTestDialog::~AutoTestDialog()
{
    if (tester != nullptr) {
        // Nothing of the run may reach this window or its writer while they go.
        disconnect(tester, nullptr, this, nullptr);
        tester->SetReportSaver(nullptr);
    }
    // A report piece the tester may be waiting to hand over is let go by the stop below (or by the
    // next turn of the event loop): it finds no writer any more.
    delete reportSaver;
    reportSaver = nullptr;
    if (tester != nullptr) {
        if (tester->isRunning())
            tester->Stop();
        delete tester;
        tester = nullptr;
    }
    delete ui;
}

void AutoTestDialog::StartTest(const TesterFactory& factory)
{
    reportSaver = new ORV_report_saver(deviceName, serial, firmware, this);
    AppendEventList(tr("Test started."));
    tester = factory ? factory(deviceName, serial, nodeId) : nullptr;
    if (tester != nullptr) {
        tester->SetReportSaver(reportSaver);
        connect(tester, &GenericAutotester::ProgressChanged, ui->ProgressBar, &QProgressBar::setValue);
        connect(tester, &GenericAutotester::TestFinished, this, &AutoTestDialog::TestResultCheck);
        // A stop that outlasts its bound waits on for the switch-off, and the list says so.
        connect(tester, &GenericAutotester::StopOutlastsBound, this, &AutoTestDialog::AppendEventList);
        connect(tester, &GenericAutotester::TestFactorChanged, this, &AutoTestDialog::AppendEventList);
        connect(tester, &GenericAutotester::TestFactorStatusAdded, this, &AutoTestDialog::AppendTestFactorStatus);
        connect(tester, &GenericAutotester::SearchProgress, this, &AutoTestDialog::ShowSearchProgress);
        connect(tester, &GenericAutotester::IdentifyProgress, this, &AutoTestDialog::ShowIdentifyProgress);
        connect(tester, &GenericAutotester::TestStatusesChanged, this, [this](const QList<int>& said) {
            statuses = said;
            emit ProvideTestStatuses(statuses);
        });
        connect(ui->ShowReportButton, &QPushButton::clicked, reportSaver, &ORV_report_saver::ShowReport);
        connect(reportSaver, &ORV_report_saver::ReportNotShown, this, &AutoTestDialog::AppendEventList);
        // An operator box blocks the window's "Cancel test": the box's own takes the same way.
        tester->SetCancelRoute([this] { reject(); });
        tester->ApplySelection(tests, options);
        running.start();
        runningClock.setInterval(1000);
        connect(&runningClock, &QTimer::timeout, this, &AutoTestDialog::ShowRunningTime);
        runningClock.start();
        tester->start(QThread::InheritPriority);
    } else {
        const QString text = tr("Error: the device is not supported.");
        AppendErrorLine(text);
        reportSaver->AppendString(text);
        TestResultCheck();
    }
}

void AutoTestDialog::AppendEventList(QString item)
{
    AddLine(item, QColor());
}

void AutoTestDialog::AppendErrorLine(const QString& text)
{
    AddLine(text, QColor(Qt::red));
}

void AutoTestDialog::AppendTestFactorStatus(QString text, bool testresult)
{
    AddLine(text, QColor(testresult ? Qt::darkGreen : Qt::red));
}

void AutoTestDialog::AddLine(const QString& text, const QColor& colour)
{
    auto* line = new QListWidgetItem(text);
    if (colour.isValid())
        line->setForeground(QBrush(colour, Qt::SolidPattern));
    ui->EventList->addItem(line);
    ui->EventList->scrollToBottom();
    emit ProvideTestMessage(text, colour);
}

void AutoTestDialog::PassLinesOn(QObject* context, const std::function<void(const QString&, const QColor&)>& listener)
{
    for (int i = 0; i < ui->EventList->count(); ++i) {
        const QListWidgetItem* line = ui->EventList->item(i);
        const QBrush brush = line->foreground();
        listener(line->text(), brush.style() == Qt::NoBrush ? QColor() : brush.color());
    }
    connect(this, &AutoTestDialog::ProvideTestMessage, context, listener);
}

void AutoTestDialog::PassStatusesOn(QObject* context, const std::function<void(const QList<int>&)>& listener)
{
    if (!statuses.isEmpty())
        listener(statuses);
    connect(this, &AutoTestDialog::ProvideTestStatuses, context, listener);
}

void AutoTestDialog::ShowSearchProgress(int attempt, int attempts)
{
    ShowCountingLine(unitreply::SearchingText(serial, attempt, attempts), searchLine);
}

void AutoTestDialog::ShowIdentifyProgress(int nodeId, int attempt, int attempts)
{
    ShowCountingLine(unitreply::IdentifyingText(nodeId, attempt, attempts), identifyLine);
}

void AutoTestDialog::ShowCountingLine(const QString& text, QListWidgetItem*& line)
{
    // One line that counts the attempts, not one per attempt.
    if (line != nullptr && ui->EventList->row(line) == ui->EventList->count() - 1) {
        line->setText(text);
        return;
    }
    AppendEventList(text);
    line = ui->EventList->item(ui->EventList->count() - 1);
}

void AutoTestDialog::ShowRunningTime()
{
    const qint64 seconds = running.elapsed() / 1000;
    ui->ProgressBar->setFormat(QStringLiteral("%p% (%1:%2)")
                                   .arg(seconds / 60)
                                   .arg(seconds % 60, 2, 10, QLatin1Char('0')));
}

void AutoTestDialog::TestResultCheck()
{
    if (stoppedRunAtClose)
        return;
    // Whether to cancel a run that has ended is no question any more: it goes, answered No, and the
    // window stays with the run's end.
    cancelQuestion.WorkEnded();
    if (reportSaver != nullptr)
        reportSaver->RunFinished();
    runningClock.stop();
    // The bar says how the run ended, beside how far it came: a run that ended without a verdict at
    // 75 % is no run still under way.
    const GenericAutotester::OverallVerdict verdict =
        tester != nullptr ? tester->RunVerdict() : GenericAutotester::OverallVerdict::NoVerdict;
    const QString end = verdict == GenericAutotester::OverallVerdict::Passed   ? tr("test passed")
                        : verdict == GenericAutotester::OverallVerdict::Failed ? tr("test failed")
                                                                        : tr("no verdict");
    ui->ProgressBar->setFormat(QStringLiteral("%p% \u2014 ") + end);
    AppendEventList(tr("Test finished."));
    ui->SaveReportButton->setEnabled(true);
    ui->CloseButton->setText(tr("Close"));
    finished = true;
    if (settingsscope::AutoSaveReport()) {
        SaveReport();
        // A failed automatic save leaves the technician the button to try again, as does a report kept
        // as HTML when its Word document could not be made.
        if (reportSaved && reportSaver->KeptHtmlFile().isEmpty())
            ui->SaveReportButton->setEnabled(false);
    }
    runEnded = true;
}

void AutoTestDialog::SaveReport()
{
    if (reportSaver == nullptr)
        return;
    // A close meanwhile (the painted wait for the word processor takes the window system's closes) is
    // held until the report is saved: its end then asks nothing of a report that is.
    const platform::CloseRule::Hold hold(closeRule);
    AppendEventList(tr("Saving report..."));
    ui->SaveReportButton->setEnabled(false);
    ui->CloseButton->setEnabled(false);
    ui->ShowReportButton->setEnabled(false);
    finished = false;
    repaint();
    // Shows the line and the disabled buttons; the technician's input is refused until the save is over.
    windowthread::HandleWaitingEvents();

    // Making a Word document can take a while.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = reportSaver->SaveReport();
    QApplication::restoreOverrideCursor();
    if (ok) {
        reportSaved = true;
        AppendEventList(tr("Report saved."));
        AppendEventList(tr("Report file: %1")
                            .arg(QDir::toNativeSeparators(QFileInfo(reportSaver->LastSavedFile()).absoluteFilePath())));
    } else if (!reportSaver->KeptHtmlFile().isEmpty()) {
        // The Word document is missing, the report is not: the line says why and where it is.
        reportSaved = true;
        AppendErrorLine(reportSaver->LastError());
    } else {
        AppendErrorLine(tr("Error: unable to save report."));
        if (!reportSaver->LastError().isEmpty())
            AppendErrorLine(reportSaver->LastError());
    }
    ui->SaveReportButton->setEnabled(true);
    ui->CloseButton->setEnabled(true);
    ui->ShowReportButton->setEnabled(true);
    finished = true;
}

bool AutoTestDialog::RunPassed() const
{
    if (tester == nullptr || tester->isRunning() || !tester->RunCompleted())
        return false;
    const QList<int> statuses = tester->GetTestStatuses();
    const QList<bool> selection = tester->GetTestSelection();
    int ran = 0;
    for (int i = 0; i < statuses.size() && i < selection.size(); ++i) {
        if (!selection.at(i))
            continue;
        if (statuses.at(i) != 0)
            return false;
        ++ran;
    }
    return ran > 0;
}

bool AutoTestDialog::ConfirmClose()
{
    if (finished && reportSaved)
        return true;
    const bool cancelling = !finished;
    QMessageBox box(QMessageBox::Question, QString(),
                    cancelling ? tr("Do you really want to cancel the test?")
                               : tr("The report is not saved. Do you really want to finish the test?"),
                    QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    // One question at a time: one the run puts meanwhile waits for this answer (Yes answers it no).
    if (cancelling && tester != nullptr)
        tester->HoldQuestions(true);
    // The run's end takes the cancel question away (the window stays with the run's end); a request of
    // the system to end the program answers it, and the plain close's question, Yes: the run is
    // cancelled and switched off.
    const bool yes = (cancelling ? cancelQuestion.Ask(box, QMessageBox::No, QMessageBox::Yes)
                                 : platform::closequestions::Ask(box, QMessageBox::Yes))
                     == QMessageBox::Yes;
    if (cancelling && tester != nullptr)
        tester->HoldQuestions(false);
    return yes;
}

void AutoTestDialog::closeEvent(QCloseEvent* event)
{
    if (!closeRule.Take(event))
        QDialog::closeEvent(event);
}

bool AutoTestDialog::EndWindow()
{
    if (!ConfirmClose())
        return false;
    StopRunPainted();
    return true;
}

void AutoTestDialog::StopRunPainted()
{
    if (tester == nullptr || !tester->isRunning())
        return;
    // A cancelled run is no result to save: what it says on its way out is still shown. Its end is
    // told still (TestResultCheck looks at this mark) rather than disconnected: the run's thread, which
    // emits the signal, would free the dropped connection under Qt's own lock, unseen by the thread checks.
    stoppedRunAtClose = true;
    runningClock.stop();
    ui->CloseButton->setEnabled(false);
    ui->SaveReportButton->setEnabled(false);
    ui->ShowReportButton->setEnabled(false);
    AppendEventList(tr("Switching the unit off..."));
    setCursor(Qt::WaitCursor);
    // The run switches the unit off on its way out, which a slow stand makes seconds: the stop waits
    // for it with the window painted, input held off; past its bound it waits on, and the list says
    // so (StopOutlastsBound).
    tester->Stop();
    // What the run said on its way out is queued for this thread's windows and was not taken before its
    // end (the wait looks at the end between events): taken now, while the window still shows them,
    // not lost with it (the run's one overall line among them).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    unsetCursor();
    if (tester->UnitLeftPowered()) {
        // Its line is in the list; the box holds the window until the technician has read it.
        QMessageBox box(QMessageBox::Warning, QString(), switchoffnotice::SwitchOffFailedText(QString()),
                        QMessageBox::Ok, this);
        platform::closequestions::Ask(box, QMessageBox::Ok);
    }
}

void AutoTestDialog::reject()
{
    closeRule.Request();
}
