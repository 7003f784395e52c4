// The main window's File and Help menus: the exchange logs, the test reports and the About box.

#include "app/mainwindow.h"

#include "app/settingsscope.h"
#include "app/startup.h"
#include "app/unitnames.h"
#include "platform/desktop.h"
#include "ui_mainwindow.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QResource>
#include <QSound>

namespace {

const char kReportsFolder[] = "Reports";
const QString kReportCaption = QStringLiteral("Выбор файла отчёта");

// Offers the reports of one prefix in a folder and gives the chosen report's number: what lies
// between the prefix and its separator and the extension (0 when nothing does), -1 on cancel.
// The test frameworks will offer this for every report user; the main window needs only this.
int ChooseReportNumber(const QString& folder, const QString& prefix, const QString& extension)
{
    const QString chosen = QFileDialog::getOpenFileName(nullptr, kReportCaption, folder,
                                                        QStringLiteral("(") + prefix + QStringLiteral("*")
                                                            + extension + QStringLiteral(";)"));
    if (chosen.isEmpty())
        return -1;
    const QString fileName = QFileInfo(chosen).fileName();
    const int start = prefix.size() + 1;
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot <= start)
        return 0;
    return fileName.mid(start, dot - start).toInt();
}

// Opens a report with the viewer that the report type setting names. On this platform both
// viewers are the desktop's default program for the file.
void OpenReport(const QString& path, bool wordDocument)
{
    Q_UNUSED(wordDocument);
    platform::OpenLocalFile(path);
}

void OpenLog(const QString& name)
{
    platform::OpenLocalFile(QDir::current().absoluteFilePath(QStringLiteral("logs/") + name));
}

} // namespace

void MainWindow::on_ErrorLogAction_triggered()
{
    OpenLog(QStringLiteral("erroreventlog.txt"));
}

void MainWindow::on_FullLogAction_triggered()
{
    OpenLog(QStringLiteral("eventlog.txt"));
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
    if (!current.exists(QLatin1String(kReportsFolder)) && !current.mkdir(QLatin1String(kReportsFolder)))
        return;

    QString folder = QLatin1String(kReportsFolder) + QLatin1Char('/');
    const bool wordDocument = settingsscope::Value(settingsscope::kTypeDoc, false).toBool();
    const QString extension = wordDocument ? QStringLiteral(".doc") : QStringLiteral(".html");

    const QString unitType = unitnames::UnitType(deviceName);
    if (namesUnit && current.exists(folder + unitType)) {
        folder += unitType + QLatin1Char('/');
        if (current.exists(folder + deviceName)) {
            folder += deviceName + QLatin1Char('/');
            const QString prefix = deviceName + QLatin1Char('_') + serial;
            const int number = ChooseReportNumber(folder, prefix, extension);
            if (number < 0)
                return;
            QString file = folder + prefix;
            if (number != 0)
                file += QLatin1Char('_') + QString::number(number);
            file += extension;
            if (QFileInfo::exists(file)) {
                OpenReport(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()), wordDocument);
                return;
            }
        }
    }

    const QString chosen = QFileDialog::getOpenFileName(this, kReportCaption, folder,
                                                        QStringLiteral("DOC Файлы (*.doc);;HTML Файлы (*.html)"));
    if (chosen.isEmpty())
        return;
    // The viewer follows the setting, not the chosen file's extension.
    OpenReport(QDir::toNativeSeparators(chosen), wordDocument);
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
