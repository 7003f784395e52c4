// The main window's File and Help menus: the exchange logs, the test reports and the About box.

#include "app/mainwindow.h"

#include "framework/settingsscope.h"
#include "app/startup.h"
#include "app/unitnames.h"
#include "framework/reportsaver.h"
#include "framework/reportviewers.h"
#include "platform/desktop.h"
#include "platform/ownfile.h"
#include "ui_mainwindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QResource>
#include <QSound>

namespace {

const char kReportsFolder[] = "Reports";

// Opens a report with the viewer that the report type setting names; empty when it was shown,
// else what the technician needs to know to open it by hand.
QString OpenReport(const QString& path, bool wordDocument)
{
    const bool shown = wordDocument ? OpenDocReport(path) : OpenHtmlReport(path);
    return shown ? QString() : NoViewerText(path);
}

QString OpenLog(const QString& name)
{
    const QString path = QDir::current().absoluteFilePath(QStringLiteral("logs/") + name);
    if (!QFileInfo::exists(path))
        return QCoreApplication::translate("MainWindow", "The log %1 has not been written yet.")
            .arg(QDir::toNativeSeparators(path));
    return platform::OpenLocalFile(path) ? QString() : NoViewerText(path);
}

} // namespace

void MainWindow::on_ErrorLogAction_triggered()
{
    LogUnlessEmpty(OpenLog(QStringLiteral("erroreventlog.txt")));
}

void MainWindow::on_FullLogAction_triggered()
{
    LogUnlessEmpty(OpenLog(QStringLiteral("eventlog.txt")));
}

void MainWindow::LogUnlessEmpty(const QString& text)
{
    if (!text.isEmpty())
        LogMessage(text);
}

void MainWindow::on_ShowTestReportsAction_triggered()
{
    const QString deviceName = ui->lineEdit_device_name->text();
    const QString serial = ui->lineEdit_serialNumber->text();
    // Both become folder and file names: nothing may lead out of the reports folder or act as a wildcard.
    const bool namesUnit = !deviceName.isEmpty();
    if (namesUnit && (!unitnames::IsFileSafeName(deviceName) || !unitnames::IsSerialNumber(serial))) {
        LogMessage(tr("The device name or serial number cannot name a report file."));
        return;
    }

    QDir current = QDir::current();
    // Made, or there already: a save may make it at this very moment.
    const int error = platform::MakeFolder(current.absoluteFilePath(QLatin1String(kReportsFolder)));
    if (error != 0) {
        LogMessage(tr("The reports folder %1 cannot be made (%2).")
                       .arg(QDir::toNativeSeparators(current.absoluteFilePath(QLatin1String(kReportsFolder))),
                            platform::FileErrorText(error)));
        return;
    }

    QString folder = QLatin1String(kReportsFolder) + QLatin1Char('/');
    const bool wordDocument = settingsscope::Value(settingsscope::kTypeDoc, false).toBool();

    const QString unitType = unitnames::UnitType(deviceName);
    if (namesUnit && current.exists(folder + unitType)) {
        folder += unitType + QLatin1Char('/');
        if (current.exists(folder + deviceName)) {
            folder += deviceName + QLatin1Char('/');
            const QString prefix = deviceName + QLatin1Char('_') + serial;
            // Exactly the file that was picked, and only one of this unit's own reports.
            const QString picked = PickReportFile(folder, prefix);
            // It is shown in the format it was kept in: a report kept as HTML while Word reports are
            // chosen is HTML.
            const QString path = QDir::toNativeSeparators(QFileInfo(picked).absoluteFilePath());
            if (!picked.isEmpty() && !OpenKeptReport(path))
                LogMessage(NoViewerText(path));
            return;
        }
    }

    const QString chosen = QFileDialog::getOpenFileName(this, tr("Choose a report file"), folder,
                                                        tr("DOC files (*.doc);;HTML files (*.html)"));
    if (chosen.isEmpty())
        return;
    // The viewer follows the setting, not the chosen file's extension.
    LogUnlessEmpty(OpenReport(QDir::toNativeSeparators(chosen), wordDocument));
}

void MainWindow::ShowAbout()
{
    const QString soundFile = QStringLiteral("about_song.wav");
    QSound* sound = nullptr;
    // A missing file stays silent rather than making the sound backend complain.
    if (QFileInfo::exists(soundFile)) {
        sound = new QSound(soundFile, this);
        sound->setLoops(QSound::Infinite);
        sound->play();
    }

    QString text;
    QFile about(aboutResource->absoluteFilePath());
    if (about.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(about.readAll());
    text += tr("Built ") + QStringLiteral(__DATE__ "   " __TIME__);

    QMessageBox::about(this, tr("About TESMAR unit tester") + QLatin1Char(' ') + QLatin1String(startup::kProgramVersion)
                                 + QStringLiteral("..."),
                       text);
    if (sound != nullptr) {
        sound->stop();
        delete sound;
    }
}
