#include "app/mainwindow.h"

#include "app/librarylist.h"
#include "app/settingsdialog.h"
#include "framework/settingsscope.h"
#include "framework/textlines.h"
#include "framework/unitregistry.h"
#include "app/sleeppreventer.h"
#include "app/unitnames.h"
#include "operations/orvthread.h"
#include "platform/paintedwait.h"
#include "stand/log/logwritenotice.h"
#include "stand/orv_library.h"
#include "stand/supplyrecord.h"
#include "ui_mainwindow.h"

#include <QDir>
#include <QLocale>
#include <QResource>
#include <QTextCharFormat>
#include <QTextCursor>

using namespace settingsscope;

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
{
    ui->setupUi(this);
    setMinimumSize(640, 480);

    aboutResource = new QResource(
        QStringLiteral(":/translations/AboutText_") + QLocale::system().name() + QStringLiteral(".html"),
        QLocale::system());
    if (!aboutResource->isValid()) {
        delete aboutResource;
        aboutResource = new QResource(QStringLiteral(":/translations/AboutText_en.html"), QLocale());
    }

    QCheckBox* const tests[kTestButtonCount] = {
        ui->TestCheckBox1, ui->TestCheckBox2, ui->TestCheckBox3,  ui->TestCheckBox4,
        ui->TestCheckBox5, ui->TestCheckBox6, ui->TestCheckBox7,  ui->TestCheckBox8,
        ui->TestCheckBox9, ui->TestCheckBox10, ui->TestCheckBox11, ui->TestCheckBox12,
    };
    QCheckBox* const options[kOptionButtonCount] = {
        ui->TestParamCheckBox1, ui->TestParamCheckBox2, ui->TestParamCheckBox3,
        ui->TestParamCheckBox4, ui->TestParamCheckBox5,
    };
    for (int i = 0; i < kTestButtonCount; ++i) {
        testButtons[i] = tests[i];
        testButtons[i]->hide();
    }
    for (int i = 0; i < kOptionButtonCount; ++i) {
        optionButtons[i] = options[i];
        optionButtons[i]->hide();
    }

    // The serial number travels to the stand as a 32-bit number and names report files.
    ui->lineEdit_serialNumber->setValidator(new SerialNumberValidator(ui->lineEdit_serialNumber));

    connect(ui->actionCANLoader, &QAction::triggered, this, &MainWindow::startCANLoader);
    connect(ui->actionBDMLoader, &QAction::triggered, this, &MainWindow::startBDMLoader);
    connect(ui->butConnectBlock, &QPushButton::clicked, this, &MainWindow::butConnectBlock_clicked);
    connect(ui->DisconnectButton, &QPushButton::clicked, this, &MainWindow::butDisconnectBlock_clicked);

    BuildUnitMenu();

    connect(&busyTimer, &QTimer::timeout, this, &MainWindow::update_CAN_info);

    ReadSettings();
    connect(ui->lineEdit_device_name, &QLineEdit::textChanged, this, &MainWindow::UpdateLaunchButtons);
    connect(ui->lineEdit_serialNumber, &QLineEdit::textChanged, this, &MainWindow::SerialNumberChanged);
    connect(ui->lineEdit_serialNumber, &QLineEdit::textChanged, this, &MainWindow::UpdateLaunchButtons);
    UpdateLaunchButtons();
    // A library that cannot be opened shows nothing here: the first connection check reports it.
    SetLibrary(ReadLibraryFileName());

    sleepPreventer = new SleepPreventer(this);
    sleepPreventer->start(QThread::InheritPriority);
    FollowLogWrites();
    closeRule = std::make_unique<platform::CloseRule>(this, [this] { return RunExit(); }, [this] { close(); });
    closeRule->OnHeld([this](bool first) { TellCloseHeld(first); });
    SayEarlierEndLeftOn();
}

void MainWindow::FollowLogWrites()
{
    // The writers tell it from their own threads, once for each spell of failures: it comes queued.
    // That the log is written again ends the spell: good news, in the pane's own colour.
    connect(&LogWriteNotice::Instance(), &LogWriteNotice::unwritable, this, [this](const QString& text) {
        LogMessage(text, text == LogWriteNotice::WrittenAgainText() ? QColor() : QColor(Qt::red));
    });
}

MainWindow::~MainWindow()
{
    // The close rule stays until the window's members go: the release below holds a close meanwhile.
    // The exit for the system's request (RunExit) has released the stand and tried what was left on
    // just now, and the system gives the end only seconds: any other end still does both here, without
    // the stand's settle pause for a next user of this program (there is none).
    going = true;
    if (!exitRan)
        orv_thread_release();
    // A program ended without its window's close (the system's end of the session) still says it.
    LogSupplyLeftOn();
    delete forcedThread;
    WriteSettings();
    sleepPreventer->Stop();
    delete sleepPreventer;
    delete aboutResource;
    delete ui;
}

void MainWindow::ReadSettings()
{
    QSettings settings{QLatin1String(kOrganisation), QLatin1String(kApplication)};
    const QString serial = settings.value(QLatin1String(kLastSerialNumber), 0).toString();
    // A stored value that is no serial number is not shown: Connect then asks for one.
    ui->lineEdit_serialNumber->setText(unitnames::IsSerialNumber(serial) ? serial : QString());
    // Of no acquisition of this session: shown, but never handed to a run as the unit's node.
    const QString nodeId = settings.value(QLatin1String(kLastNodeID), QString()).toString();
    ShowNodeId(unitnames::IsNodeIdField(nodeId) ? nodeId : QString(), QString());
    ui->lineEdit_device_name->setText(settings.value(QLatin1String(kLastDeviceName), QString()).toString().toUpper());
}

void MainWindow::WriteSettings()
{
    QSettings settings{QLatin1String(kOrganisation), QLatin1String(kApplication)};
    settings.setValue(QLatin1String(kLastSerialNumber), QVariant(ui->lineEdit_serialNumber->text()));
    settings.setValue(QLatin1String(kLastNodeID), QVariant(ui->lineEdit_nodeID->text()));
    settings.setValue(QLatin1String(kLastDeviceName), QVariant(ui->lineEdit_device_name->text()));
}

QString MainWindow::ReadLibraryFileName()
{
    QList<librarylist::Entry> entries;
    if (!librarylist::Read(&entries))
        return QString();
    const int index = librarylist::ClampedIndex(Value(kLibraryType, 0).toInt(), entries.size());
    return index < 0 ? QString() : entries.at(index).file;
}

bool MainWindow::SetLibrary(const QString& fileName)
{
    ORV_Library& library = ORV_Library::Instance();
    libraryFileName.clear();
    libraryProblemShown = false;
    libraryProblem.clear();
    // The library's close and open reach the stand's channels: away from this thread, which stays
    // painted.
    SwapLibrary(fileName);
    if (fileName.isEmpty()) {
        libraryProblem = tr("No stand library is chosen: the library list has no entry for the settings' choice.");
        return false;
    }
    if (!library.IsOpened()) {
        libraryProblem = tr("The stand library %1 could not be loaded: %2")
                             .arg(QDir::toNativeSeparators(library.fileName()), library.OpenError());
        return false;
    }
    libraryFileName = fileName;
    return true;
}

void MainWindow::SwapLibrary(const QString& fileName)
{
    windowthread::RunPainted([&fileName] {
        ORV_Library& library = ORV_Library::Instance();
        library.CloseLibrary();
        if (!fileName.isEmpty())
            library.OpenLibrary(fileName);
        return QString();
    });
}

void MainWindow::ReportLibraryProblem()
{
    if (libraryProblem.isEmpty() || libraryProblemShown)
        return;
    LogMessage(libraryProblem);
    libraryProblemShown = true;
}

void MainWindow::on_SettingsAction_triggered()
{
    SettingsDialog dialog(this);
    dialog.exec();
    const QString fileName = ReadLibraryFileName();
    if (fileName == libraryFileName)
        return;
    // The stand thread must not exchange while its library is swapped underneath it; the pause reads
    // the thread, so a close waits until the connection runs again.
    const CloseHold hold(this);
    orv_thread_suspend();
    SetLibrary(fileName);
    orv_thread_resume();
}

void MainWindow::ShowStatusPicture(const QString& resource)
{
    ui->label_CAN->setPixmap(QPixmap(resource));
}

void MainWindow::LogMessage(const QString& text, const QColor& colour)
{
    // Every line of the pane comes this way, each in a colour of its own: the pane's own unless given,
    // whatever the line before was (an error in red, older lines greyed).
    QTextCursor end(ui->textEdit_log->document());
    end.movePosition(QTextCursor::End);
    // The new line is shown, wherever the technician had clicked.
    ui->textEdit_log->setTextCursor(end);
    // What a unit or a file says is shown as it is, never taken for markup.
    textlines::AppendPlainLine(ui->textEdit_log, text,
                               colour.isValid() ? colour : ui->textEdit_log->palette().color(QPalette::Text));
}

void MainWindow::GreyOldMessages()
{
    QTextCursor all(ui->textEdit_log->document());
    all.select(QTextCursor::Document);
    QTextCharFormat grey;
    grey.setForeground(ui->textEdit_log->palette().color(QPalette::Disabled, QPalette::Text));
    all.mergeCharFormat(grey);
}

void MainWindow::ClearUnitFields()
{
    ShowNodeId(QString(), QString());
    ui->lineEdit_device_name->clear();
    ui->lineEdit_softVersion->clear();
    ui->lineEdit_amper->clear();
    shownIdentification.clear();
    acquiredSerial.clear();
    acquiredName.clear();
    // The unit's identification stays until a new one answers: a search stopped or cancelled before
    // then has learnt nothing that would let the unit be tested as another type.
    ClearTestList();
}

void MainWindow::SerialNumberChanged(const QString& serial)
{
    // The NodeID, firmware and type that an acquisition showed are its serial number's unit's: beside
    // another serial number they would be taken for that unit's (the manual launch's question, a run).
    // A running search clears them itself and brings its serial number back with its answer.
    // The connection itself stays, its identification with it (a type chosen then is judged against
    // it, as ever): only Disconnect, a launch or such a choice ends it.
    if (searching || acquiredSerial.isEmpty() || unitnames::SameSerialNumber(acquiredSerial, serial))
        return;
    acquiredSerial.clear();
    ShowNodeId(QString(), QString());
    ui->lineEdit_softVersion->clear();
    // A type the technician chose since stays: it names no unit.
    if (ui->lineEdit_device_name->text() == acquiredName) {
        ui->lineEdit_device_name->clear();
        ClearTestList();
    }
    acquiredName.clear();
}

void MainWindow::EndIdentification(const QString& chosenName)
{
    // A connection still open is ended the way the technician's Disconnect ends it: the unit's
    // supply goes off and the next test needs a new acquisition. Until then the old type and reading
    // stay, so the status bar says why; while the supply record says the unit may still be powered
    // (this switch-off or an earlier end's failed), the unit is not shown off.
    if (standThread != nullptr || forcedThread != nullptr || supplyrecord::LeftOn())
        ReleaseStandThread(tr("%1 was chosen: switching unit %2 off and ending its acquisition...")
                               .arg(chosenName, searchedSerial));
    shownIdentification.clear();
    acquiredSerial.clear();
    ShowNodeId(QString(), QString());
    ui->lineEdit_softVersion->clear();
    if (!supplyrecord::LeftOn())
        ShowStatusPicture(QStringLiteral(":/img/Close.png"));
}

bool MainWindow::IdentificationContradicts(const QString& unitName, const QString& identified)
{
    // The run's own rule: a unit naming its family alone may be tested as any type of that family.
    return !identified.isEmpty() && JudgeChosenUnit(unitName, identified).type == AnnouncedType::Other;
}

QString MainWindow::ContradictedIdentification(const QString& unitName, const QString& serial) const
{
    // The serial number goes to the stand as a number: "01001" is unit 1001.
    if (unitName.isEmpty() || !unitnames::IsSerialNumber(serial))
        return QString();
    const quint32 unit = static_cast<quint32>(serial.toULongLong());
    const QString identified = identifiedNames.value(unit);
    if (!IdentificationContradicts(unitName, identified))
        return QString();
    return tr("Unit %1 identified itself as %2: acquire it again to test it as %3.")
        .arg(QString::number(unit), identified, unitName);
}

bool MainWindow::RefuseContradictedLaunch(const QString& unitName, const QString& serial)
{
    const QString why = ContradictedIdentification(unitName, serial);
    if (why.isEmpty())
        return false;
    LogMessage(why);
    return true;
}

void MainWindow::UpdateLaunchButtons()
{
    const QString deviceName = ui->lineEdit_device_name->text();
    const bool placeholder = deviceName.startsWith(QLatin1String("--"));
    // A greyed button says nothing by itself.
    const QString why = ContradictedIdentification(deviceName, ui->lineEdit_serialNumber->text());
    const bool contradicts = !why.isEmpty();
    ui->AutotestButton->setEnabled(testerListed && !placeholder && !deviceName.isEmpty() && !searching && !contradicts);
    ui->pushButton_manual->setEnabled(!placeholder && !searching && !contradicts);
    // It names the unit as the unit named itself.
    const QString tip = textlines::ToolTipText(why);
    ui->AutotestButton->setToolTip(tip);
    ui->pushButton_manual->setToolTip(tip);
}
