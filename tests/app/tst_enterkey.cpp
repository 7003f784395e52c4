// Enter in a value field of any window: the field takes the value typed (and the stand gets it where
// the field sends one), and no button of the window is pressed. Tab, which ends the entry without
// Enter, is the control row of each case: what it gives, Enter gives too.
// A voltage box gives the stand a voltage when the technician commits it (Enter, Tab, leaving the
// box), never a value on the way while it is typed, and Enter gives it once; the arrows, the wheel
// and the voltage buttons still give theirs at once.

#include "tests/app/appsupport.h"

#include "app/mainwindow.h"
#include "app/settingsdialog.h"
#include "framework/standartinfodialog.h"
#include "framework/unitregistry.h"
#include "loaders/dialogbdm.h"
#include "loaders/dialogcan.h"
#include "operations/standprotocol.h"
#include "selftest/valuedialogs.h"
#include "stand/orv_library.h"
#include "tests/support/benchwindows.h"
#include "tests/support/shard.h"
#include "tests/support/standsim.h"
#include "tests/support/windowfixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <cmath>
#include <functional>
#include <memory>

using namespace apptest;

namespace {

namespace protocol = standprotocol;

// The keys that end an entry: Enter, keypad Enter, and Tab as the control.
constexpr Qt::Key kEndingKeys[] = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Tab};

const char* KeyName(Qt::Key key)
{
    return key == Qt::Key_Return ? "Enter" : key == Qt::Key_Enter ? "Enter on the keypad" : "Tab";
}

// What became of a few keys typed into a field.
struct Typed {
    QStringList clicked; // the buttons whose clicked() fired, by name
    QStringList dialogs; // the modal windows that opened meanwhile (closed at once)
};

// Shows the window, types text into the field and ends the entry with the key, watching every button
// of the window. A window that a button opens is closed again and named, so that a fault shows as a
// failure and not as a test that waits for a technician.
Typed TypeInto(QWidget* window, QWidget* field, const QString& text, Qt::Key key)
{
    Typed typed;
    window->show();
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowActive(window))
        qWarning() << "window not active";
    field->setFocus(Qt::TabFocusReason);
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(field))
        spin->selectAll();
    else if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->selectAll();

    std::vector<QMetaObject::Connection> watching;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        watching.push_back(QObject::connect(button, &QAbstractButton::clicked, [&typed, button] {
            typed.clicked << button->objectName();
        }));
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&typed, window] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == window)
            return;
        typed.dialogs << QLatin1String(modal->metaObject()->className()) + QLatin1Char(' ') + modal->windowTitle();
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    });
    closer.start(5);

    QTest::keyClicks(field, text);
    QTest::keyClick(field, key);
    QTest::qWait(20);

    closer.stop();
    for (const QMetaObject::Connection& connection : watching)
        QObject::disconnect(connection);
    return typed;
}

QString Describe(const Typed& typed)
{
    return QStringLiteral("buttons clicked: [%1]; windows opened: [%2]")
        .arg(typed.clicked.join(QStringLiteral(", ")), typed.dialogs.join(QStringLiteral(", ")));
}

// A voltage the voltage box allows that none of the voltage buttons gives: not its value now (the
// normal voltage), its least or its greatest; a box with fewer than four voltages gives another one.
int VoltageOfNoButton(const QSpinBox* box)
{
    for (int volts = box->minimum() + 1; volts < box->maximum(); ++volts) {
        if (volts != box->value())
            return volts;
    }
    return box->value() == box->minimum() ? box->maximum() : box->minimum();
}

// The supply holds the volts: on one channel whole, or a third on each of the three in series
// (in hundredths of a volt, rounded down).
bool SupplyCarries(int volts)
{
    const double third = std::floor(volts * 100 / 3) / 100.0;
    for (const testsupport::SupplyChannel& channel : testsupport::SupplyChannels()) {
        if ((std::abs(channel.volts - volts) < 0.005 || std::abs(channel.volts - third) < 0.005))
            return true;
    }
    return false;
}

// What the technician does to a voltage box whose supply is on: a partial edit (the last digit
// deleted, another typed) ended by a key or by leaving the box, or a control that sets the voltage
// at once.
enum class VoltageEdit { TypedEnter, TypedKeypadEnter, TypedTab, TypedFocusOut, Arrow, Wheel, Button };

// The digit that, typed in place of the value's last one, gives another voltage the box allows;
// -1 when there is none (a box of one voltage).
int DigitForAnotherVoltage(const QSpinBox* box)
{
    const QString kept = QString::number(box->value()).chopped(1);
    for (int digit = 0; digit <= 9; ++digit) {
        const int volts = (kept + QString::number(digit)).toInt();
        if (volts >= box->minimum() && volts <= box->maximum() && volts != box->value())
            return digit;
    }
    return -1;
}

// A widget of the window other than the box that takes the focus on a click: where the focus goes
// when the box is left (given the focus, a button is not pressed).
QWidget* OtherField(QWidget* window, const QWidget* box)
{
    for (QWidget* field : window->findChildren<QWidget*>()) {
        if (field != box && !box->isAncestorOf(field) && field->isVisible() && field->isEnabled() &&
            (field->focusPolicy() & Qt::ClickFocus) != 0)
            return field;
    }
    return nullptr;
}

QStringList VoltagesSent(const QSignalSpy& sent)
{
    return Texts(sent).filter(QRegularExpression(QStringLiteral("^") + protocol::kSetVoltage));
}

// The other windows with value fields, each made fresh for a row.
std::unique_ptr<QDialog> MakeWindow(const QString& kind)
{
    if (kind == QLatin1String("BDM loader"))
        return std::make_unique<DialogBDM>(QString(), QString(), nullptr);
    if (kind == QLatin1String("CAN loader"))
        return std::make_unique<DialogCAN>(QString(), QString(), nullptr);
    if (kind == QLatin1String("settings"))
        return std::make_unique<SettingsDialog>(nullptr);
    const QStringList values{QStringLiteral("0 V"), QStringLiteral("10 V"), QStringLiteral("20 V")};
    if (kind == QLatin1String("value input")) {
        auto dialog = std::make_unique<ValueInputTestDialog>();
        dialog->SetValues(values);
        return dialog;
    }
    auto dialog = std::make_unique<ValueReadValueWriteTestDialog>();
    dialog->SetValues(values);
    return dialog;
}

// What a field shows: a combo's entry, a line edit's text, a check box's state ("1" or "0").
QString Shown(QWidget* field)
{
    if (auto* combo = qobject_cast<QComboBox*>(field))
        return combo->currentText();
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        return edit->text();
    if (auto* box = qobject_cast<QAbstractButton*>(field))
        return QLatin1String(box->isChecked() ? "1" : "0");
    return QString();
}

} // namespace

Q_DECLARE_METATYPE(VoltageEdit)

class TestEnterKey : public QObject
{
    Q_OBJECT

    QTemporaryDir work;
    QString oldCurrent;

private slots:
    void initTestCase()
    {
        // The loaders write their logs into the working folder.
        oldCurrent = QDir::currentPath();
        QVERIFY(QDir::setCurrent(work.path()));
        benchunits::KeepWindowPictures();
    }
    void cleanupTestCase()
    {
        QDir::setCurrent(oldCurrent);
        testsupport::CloseStand();
    }
    void init() { QVERIFY(testsupport::OpenStand()); }

    void voltageBoxGivesTheStandTheVoltageTyped_data();
    void voltageBoxGivesTheStandTheVoltageTyped();
    void mainWindowVoltageBoxAppliesWhatIsCommitted();
    void voltageBoxAppliesWhatIsCommitted_data();
    void voltageBoxAppliesWhatIsCommitted();
    void fieldKeepsTheValueTyped_data();
    void fieldKeepsTheValueTyped();
};

void TestEnterKey::voltageBoxGivesTheStandTheVoltageTyped_data()
{
    benchunits::AddUnitColumns();
    QTest::addColumn<Qt::Key>("key");
    // Every row opens a window of its own, so the shares take rows in turn.
    int rows = 0;
    for (const DialogEntry* row : benchunits::WindowRows()) {
        const std::optional<benchunits::BenchUnit> unit = benchunits::UnitFor(row);
        if (!unit)
            continue;
        const QByteArray name = unit->name.toLatin1();
        for (const Qt::Key key : kEndingKeys) {
            if (testsupport::InThisShard(rows++))
                QTest::addRow("%s: %s", name.constData(), KeyName(key)) << *unit << key;
        }
    }
}

void TestEnterKey::voltageBoxGivesTheStandTheVoltageTyped()
{
    QFETCH(Qt::Key, key);
    std::unique_ptr<StandartInfoDialog> window = benchunits::OpenRowWindow(benchunits::Connection::None);
    QVERIFY(window != nullptr);
    auto* box = window->findChild<QSpinBox*>(QStringLiteral("spinBox_voltage"));
    if (box == nullptr)
        QSKIP("the window has no voltage box");
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);
    QVERIFY(SetWidget(window.get(), QStringLiteral("radio_turn_on=1")));
    const int volts = VoltageOfNoButton(box);

    const Typed typed = TypeInto(window.get(), box, QString::number(volts), key);
    QVERIFY2(typed.clicked.isEmpty() && typed.dialogs.isEmpty(), qPrintable(Describe(typed)));
    QCOMPARE(box->value(), volts);
    // The last voltage the window asked for is the one typed (typing may pass through others; a box
    // that allows one voltage only has sent it when the supply went on).
    QStringList voltages = Texts(sent).filter(QRegularExpression(QStringLiteral("^") + protocol::kSetVoltage));
    QVERIFY2(!voltages.isEmpty() && voltages.last() == protocol::SetVoltage(volts), qPrintable(voltages.join(", ")));

    QVERIFY2(QTest::qWaitFor([volts] { return SupplyCarries(volts); }, 10000), qPrintable(testsupport::SupplyState()));
    // Some passes more of the worker, enough for its supply reading (every 20th) to come round:
    // nothing sets another voltage after it.
    QVERIFY(benchunits::WorkerPassed(*window, 20));
    QVERIFY2(SupplyCarries(volts), qPrintable(testsupport::SupplyState()));
    QCOMPARE(Texts(sent).filter(QRegularExpression(QStringLiteral("^") + protocol::kSetVoltage)), voltages);
}

void TestEnterKey::voltageBoxAppliesWhatIsCommitted_data()
{
    benchunits::AddUnitColumns();
    QTest::addColumn<VoltageEdit>("edit");
    const std::pair<VoltageEdit, const char*> edits[] = {
        {VoltageEdit::TypedEnter, "digit typed, Enter"},
        {VoltageEdit::TypedKeypadEnter, "digit typed, Enter on the keypad"},
        {VoltageEdit::TypedTab, "digit typed, Tab"},
        {VoltageEdit::TypedFocusOut, "digit typed, box left"},
        {VoltageEdit::Arrow, "arrow key"},
        {VoltageEdit::Wheel, "wheel"},
        {VoltageEdit::Button, "Umin button"},
    };
    int rows = 0;
    for (const DialogEntry* row : benchunits::WindowRows()) {
        const std::optional<benchunits::BenchUnit> unit = benchunits::UnitFor(row);
        if (!unit)
            continue;
        const QByteArray name = unit->name.toLatin1();
        for (const auto& [edit, what] : edits) {
            if (testsupport::InThisShard(rows++))
                QTest::addRow("%s: %s", name.constData(), what) << *unit << edit;
        }
    }
}

void TestEnterKey::voltageBoxAppliesWhatIsCommitted()
{
    QFETCH(VoltageEdit, edit);
    std::unique_ptr<StandartInfoDialog> window = benchunits::OpenRowWindow(benchunits::Connection::None);
    QVERIFY(window != nullptr);
    auto* box = window->findChild<QSpinBox*>(QStringLiteral("spinBox_voltage"));
    if (box == nullptr)
        QSKIP("the window has no voltage box");
    QVERIFY(SetWidget(window.get(), QStringLiteral("radio_turn_on=1")));
    window->show();
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    box->setFocus(Qt::TabFocusReason);
    QVERIFY(box->hasFocus());
    const int before = box->value();
    QSignalSpy sent(window.get(), &StandartInfoDialog::dialog_send_command);

    // The voltage the edit leads to; the box's own where it allows no other.
    int expected = before;
    const bool up = before < box->maximum();
    const int stepped = up ? before + 1 : qMax(before - 1, box->minimum());
    switch (edit) {
    case VoltageEdit::TypedEnter:
    case VoltageEdit::TypedKeypadEnter:
    case VoltageEdit::TypedTab:
    case VoltageEdit::TypedFocusOut: {
        const int digit = DigitForAnotherVoltage(box);
        const QString digits = QString::number(before);
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClick(box, Qt::Key_Backspace);
        if (digit >= 0) {
            QTest::keyClick(box, char('0' + digit));
            expected = (digits.chopped(1) + QString::number(digit)).toInt();
        } else {
            QTest::keyClick(box, digits.back().toLatin1());
        }
        QTest::qWait(20);
        QVERIFY2(VoltagesSent(sent).isEmpty(), qPrintable(QStringLiteral("while typing: ") + VoltagesSent(sent).join(", ")));
        if (edit == VoltageEdit::TypedFocusOut) {
            QWidget* other = OtherField(window.get(), box);
            QVERIFY(other != nullptr);
            other->setFocus(Qt::MouseFocusReason);
            QVERIFY(!box->hasFocus());
        } else {
            QTest::keyClick(box, edit == VoltageEdit::TypedEnter ? Qt::Key_Return
                                 : edit == VoltageEdit::TypedKeypadEnter ? Qt::Key_Enter
                                                                          : Qt::Key_Tab);
        }
        break;
    }
    case VoltageEdit::Arrow:
        expected = stepped;
        QTest::keyClick(box, up ? Qt::Key_Up : Qt::Key_Down);
        break;
    case VoltageEdit::Wheel: {
        expected = stepped;
        const QPoint at = box->rect().center();
        QWheelEvent wheel(at, box->mapToGlobal(at), QPoint(), QPoint(0, up ? 120 : -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &wheel);
        break;
    }
    case VoltageEdit::Button: {
        // Umin: the box's least voltage (Umax may stand below the box's greatest, the limit).
        auto* button = window->findChild<QAbstractButton*>(QStringLiteral("button_min_voltage"));
        if (button == nullptr || !button->isVisible())
            QSKIP("the window has no Umin button");
        // A button the form disables sets nothing.
        expected = button->isEnabled() ? box->minimum() : before;
        QTest::mouseClick(button, Qt::LeftButton);
        break;
    }
    }
    QTest::qWait(20);

    QCOMPARE(box->value(), expected);
    // Once for a new voltage, never for the one the supply holds already.
    const QStringList once = expected == before ? QStringList() : QStringList{protocol::SetVoltage(expected)};
    QCOMPARE(VoltagesSent(sent), once);
    QVERIFY2(QTest::qWaitFor([expected] { return SupplyCarries(expected); }, 10000),
             qPrintable(testsupport::SupplyState()));
    // Leaving the box afterwards sends nothing more.
    if (box->hasFocus()) {
        if (QWidget* other = OtherField(window.get(), box))
            other->setFocus(Qt::MouseFocusReason);
    }
    QTest::qWait(20);
    QCOMPARE(VoltagesSent(sent), once);
}

void TestEnterKey::mainWindowVoltageBoxAppliesWhatIsCommitted()
{
    // The main window's box sends its voltage to a connected unit as a manual window's does.
    if (!testsupport::InThisShard(0))
        QSKIP("the first share runs it");
    ClearSettings();
    MainWindow window(nullptr);
    auto* box = window.findChild<QSpinBox*>(QStringLiteral("spinBox_voltage"));
    QVERIFY(box != nullptr);
    QSignalSpy changed(box, QOverload<int>::of(&QSpinBox::valueChanged));
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    box->setFocus(Qt::TabFocusReason);
    const int before = box->value();
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClick(box, Qt::Key_Backspace);
    const int digit = DigitForAnotherVoltage(box);
    QVERIFY(digit >= 0);
    QTest::keyClick(box, char('0' + digit));
    QVERIFY2(changed.isEmpty(), "a voltage went out while it was typed");
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(changed.count(), 1);
    QVERIFY(box->value() != before);
}

void TestEnterKey::fieldKeepsTheValueTyped_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text"); // typed into the field
    QTest::addColumn<QString>("shown"); // what the field shows then
    QTest::addColumn<Qt::Key>("key");
    struct Case {
        const char* window;
        const char* field;
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"BDM loader", "lineEdit_Serial", "123456", "123456"},
        {"BDM loader", "lineEdit_NodeID", "7", "7"},
        {"BDM loader", "comboBoxCPUType", "HCS12X", "HCS12X"},
        {"CAN loader", "lineEdit_Serial", "4711", "4711"},
        {"CAN loader", "lineEdit_NodeID", "21", "21"},
        // A list read from the program's folder: the first entry is empty, typing picks none.
        {"CAN loader", "comboBox_TypeBlock", "", ""},
        {"value input", "comboBox", "2", "20 V"},
        {"value read and write", "comboBox", "1", "10 V"},
        // The dialog's one enabled field kind: the check boxes (the library list is fixed).
        {"settings", "checkBox_ExtendedLog", "", "1"},
    };
    int rows = 0;
    for (const Case& c : cases) {
        for (const Qt::Key key : kEndingKeys) {
            if (testsupport::InThisShard(rows++))
                QTest::addRow("%s %s: %s", c.window, c.field, KeyName(key)) << c.window << c.field << c.text << c.shown << key;
        }
    }
}

void TestEnterKey::fieldKeepsTheValueTyped()
{
    QFETCH(QString, window);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(Qt::Key, key);

    ClearSettings();
    std::unique_ptr<QDialog> dialog = MakeWindow(window);
    auto* widget = dialog->findChild<QWidget*>(field);
    QVERIFY(widget != nullptr && widget->isEnabled());
    // The value dialogs hand a value on with "Set" only.
    std::unique_ptr<QSignalSpy> setCommands;
    if (dialog->metaObject()->indexOfSignal("set_command(QString)") >= 0)
        setCommands = std::make_unique<QSignalSpy>(dialog.get(), SIGNAL(set_command(QString)));

    const Typed typed = TypeInto(dialog.get(), widget, text, key);
    QVERIFY2(typed.clicked.isEmpty() && typed.dialogs.isEmpty(), qPrintable(Describe(typed)));
    QVERIFY(dialog->isVisible());
    QCOMPARE(Shown(widget), shown);
    QVERIFY(setCommands == nullptr || setCommands->isEmpty());
}

ORV_APP_TEST_MAIN(TestEnterKey, "en_US.UTF-8")
#include "tst_enterkey.moc"
