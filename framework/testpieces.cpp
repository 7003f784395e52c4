/*
 * Runs the supply, power and CAN checks that testers configure with rows of data, and converts the
 * text fields they exchange. A check sets the supply, waits for it to settle, takes its readings
 * and collects table rows; status, result lines and tables follow only once its steps have run to
 * the end. A false return therefore means the check was cut short, while a unit that fails still
 * returns true with status 1. The activity classes hold a row and a translation context and pass
 * them to the free functions when run.
 */
#include "framework/testpieces.h"

#include "framework/unitregistry.h"
#include "operations/operationorv.h"
#include "stand/standclock.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>
#include <optional>

namespace testpieces {

QString Texts::operator()(const char* text) const
{
    return QCoreApplication::translate(context, text);
}

bool ForEachSupplyStep(GenericAutotester* tester, const SupplyLoop& loop,
                       const std::function<bool(const SupplyStep&)>& body)
{
    // The nominal supply comes last, so a loop that runs to its end leaves the unit at normal
    // volts, whichever range steps ran before.
    const SupplyStep steps[] = {{1, loop.volts.min}, {2, loop.volts.max}, {3, loop.volts.normal}};
    for (const SupplyStep& step : steps) {
        if (loop.cancelAtEveryStep && tester->IsCancelled())
            return false;
        // The option is read when its step comes, not once for the whole test.
        const bool range = loop.rangeOption != nullptr && loop.rangeOption->selected;
        // With the option off, steps 1 and 2 are passed over without touching the supply or the
        // progress, and the default volts give a single pass at 48 V.
        if (step.number != 3 && !range)
            continue;
        // Placed after the skip, so this look is made only for a step that will run, and before
        // its voltage is set.
        if (loop.cancelBeforeStep && tester->IsCancelled())
            return false;
        tester->operation->SetVoltage(step.volts);
        if (!tester->Sleep(loop.settleMs))
            return false;
        if (!body(step))
            return false;
        if (loop.stepProgress) {
            // The steps give 33, 66 and 99. Halved in whole numbers they become 16, 33 and 49, and
            // a second pass with an offset of 50 would show 66, 83 and 99. The offset counts only
            // when the range option is on.
            uint progress = static_cast<uint>(step.number * 33);
            if (loop.halveWithRange && range)
                progress = progress / 2 + loop.passOffset;
            tester->subProgress = progress;
            tester->RefreshProgress();
        }
    }
    return true;
}

QString VoltsCell(const Texts& tr, int volts)
{
    return QString::number(volts) + tr(" volt");
}

long Percent(double value, double limit)
{
    // The limit must not be 0, as it is the divisor. For example, 12.5 against 100 gives 13.
    return std::lround(value * 100.0 / limit);
}

bool RelativeErrorAbove(double measured, double fed, double limit)
{
    // Fed -10 and measured -9 give an error of 1 and a ratio of 0.1, which is above a limit of
    // 0.05. A ratio equal to the limit is not above it. The check for 0 comes before the division,
    // and there any deviation at all counts, whatever the limit.
    const double error = std::fabs(measured - fed);
    if (fed == 0.0)
        return error > 0.0;
    return error / std::fabs(fed) > limit;
}

namespace {

QString G6(double value)
{
    // Trailing zeros are dropped and the decimal sign is a point whatever the system's locale:
    // 48.50 gives 48.5.
    return QString::number(value, 'g', 6);
}

} // namespace

bool RunPowerTest(GenericAutotester* tester, GenericAutotester::GenericAutotestActivity* activity,
                  const PowerTestRow& row, const Texts& tr)
{
    const PowerLimits& limits = row.limits;
    ORVTable table;
    table << ORVTableRow{tr("Parameter"), tr("Maximum value"), tr("Actual value"), tr("Margin usage"), tr("Result")};

    // A powerUp of the row replaces the voltage setting altogether, so it has to bring the supply
    // up itself; the report still names row.volts.
    if (row.powerUp)
        row.powerUp(tester);
    else
        tester->operation->SetVoltage(row.volts);
    // Readings after a settle wait that a cancel cut short would be taken on an unsettled supply.
    if (!tester->Sleep(row.settleMs))
        return false;

    const double watts = tester->GetPowerConsumption();
    // A reading equal to the limit passes. The verdict uses the unrounded reading, so 50.1 against
    // a limit of 50 fails although its margin cell shows 100%.
    const bool powerPassed = watts <= limits.maxWatts;
    table << ORVTableRow{tr("Power consumption"), G6(limits.maxWatts) + tr(" Watt"), G6(watts) + tr(" Watt"),
                         G6(Percent(watts, limits.maxWatts)) + QStringLiteral("%"),
                         powerPassed ? tr("Passed") : tr("Failed")};

    // The reading is scaled by 1000 to compare with a limit in milliamps: 0.25 becomes 250.
    const double milliamps = tester->GetCurrentConsumption() * 1000.0;
    const bool currentPassed = milliamps <= limits.maxMilliamps;
    table << ORVTableRow{tr("Current consumption"), G6(limits.maxMilliamps) + tr(" mA"), G6(milliamps) + tr(" mA"),
                         G6(Percent(milliamps, limits.maxMilliamps)) + QStringLiteral("%"),
                         currentPassed ? tr("Passed") : tr("Failed")};

    const bool passed = powerPassed && currentPassed;
    activity->status = passed ? 0 : 1;
    // The report names the supply the readings were taken at.
    tester->ReportResult(passed, row.volts, true);
    tester->AddTable(table);
    if (row.afterTable)
        row.afterTable(tester);
    // True also for a failed unit; the verdict is in the status and the result lines.
    return true;
}

bool FinishWithTable(GenericAutotester* tester, GenericAutotester::GenericAutotestActivity* activity, bool completed,
                     bool passed, int volts, const ORVTable& table)
{
    // The empty title keeps a heading line from being added in front of the table.
    return FinishWithTables(tester, activity, completed, passed, volts, {{QString(), table}});
}

bool FinishWithTables(GenericAutotester* tester, GenericAutotester::GenericAutotestActivity* activity, bool completed,
                      bool passed, int volts, const QList<TitledTable>& tables)
{
    // Checked before anything is written, so a cancelled test leaves the activity's status as it
    // was.
    if (!completed)
        return false;
    activity->status = passed ? 0 : 1;
    tester->ReportResult(passed, volts, true);
    for (const TitledTable& titled : tables) {
        if (!titled.title.isEmpty())
            tester->AddLine(titled.title);
        tester->AddTable(titled.table);
    }
    return true;
}

void StepStatusLine(GenericAutotester* tester, const Texts& tr, int volts)
{
    tester->AddStatus(tr("Test at supply voltage of ") + QString::number(volts) + tr(" volt")
                                           + QStringLiteral("."),
                                       true);
}

void OverallResult(GenericAutotester* tester, const Texts&, bool passed)
{
    tester->ReportTestSummary(passed);
}

bool FinishOverall(GenericAutotester* tester, GenericAutotester::GenericAutotestActivity* activity, const Texts& tr,
                   bool completed, bool passed)
{
    if (!completed)
        return false;
    activity->status = passed ? 0 : 1;
    OverallResult(tester, tr, passed);
    return true;
}

bool RunCanTest(GenericAutotester* tester, GenericAutotester::GenericAutotestActivity* activity,
                const GenericAutotester::GenericAutotestActivity* rangeOption, const Texts& tr, const CanTestRow& row)
{
    ORVTable table;
    table << ORVTableRow{tr("Input voltage"), tr("Expected name"), tr("Actual name"), tr("Firmware version"),
                         tr("Result")};
    // Only ever turned to false, so one bad step fails the test even when later steps match.
    bool passed = true;
    SupplyLoop loop;
    loop.rangeOption = rangeOption;
    loop.volts = row.volts;
    loop.settleMs = row.settleMs;
    // The first step at which the unit's name went unanswered: the test's failure said in words.
    std::optional<CanSilence> silence;
    const bool completed = ForEachSupplyStep(tester, loop, [&](const SupplyStep& step) {
        // Taken before the read, so that the wait reported later covers the whole of it.
        const quint64 askedAt = StandClock::NowMs();
        const UnitIdentity unit = tester->operation->ReadUnitIdentity(tester->unitNodeId);
        // "--": no read of the name was answered (a name read loses its dashes); a node that is none
        // was never asked.
        if (!silence && unit.name == QLatin1String("--") && IsNodeId(tester->unitNodeId)) {
            silence = CanSilence();
            // Channel and sub-index keep their defaults, so the sentence speaks of object 0x1008/0
            // on CAN1.
            silence->objectIndex = 0x1008;
            silence->nodeId = tester->unitNodeId;
            silence->waitedMs = StandClock::NowMs() - askedAt;
        }
        const QString& firmware = unit.version;
        const AnnouncedName announced = JudgeAnnouncedName(tester->deviceType, unit.name);
        const bool match = announced.type == AnnouncedType::Tested;
        table << ORVTableRow{VoltsCell(tr, step.volts), tester->deviceType, announced.name, firmware,
                             match ? tr("DeviceName match") : tr("DeviceName - no match")};
        // A passed report certifies the unit as the tested type, and the main window cannot make sure
        // of that on every path (a restart, a type typed by hand, nothing acquired): the name the unit
        // gives here is the last word. A unit that named itself as another type fails, as does one
        // that gave no name or the "--" of a node that never answered; one that names its family
        // alone is shown as no match and passes.
        if (announced.type == AnnouncedType::Other || announced.type == AnnouncedType::None)
            passed = false;
        // A wrong name does not stop the loop: the remaining steps still run and get their rows in
        // the table.
        return true;
    });
    if (!completed)
        return false;

    // The last step's progress stays until the run moves to the next test.
    activity->status = passed ? 0 : 1;
    tester->ReportResult(passed, row.volts.normal, true);
    // The explanation has to follow the result line it explains, and it is given once, for the
    // first silent step, even if several were silent.
    if (!passed && silence)
        ReportCanSilence(tester, *silence);
    tester->AddLine(tr("Using NodeID = ") + QString::number(tester->unitNodeId) + QStringLiteral("."));
    tester->AddTable(table);
    return true;
}

QString CanSilenceText(const CanSilence& silence)
{
    // One context for the sentence of every tester's CAN checks.
    const auto tr = [](const char* text) { return QCoreApplication::translate("GenericAutotester", text); };
    // Upper case is applied to the digits alone, so the prefix keeps its small x. Padding is to a
    // minimum width: 0x82 with three digits gives 0x082.
    const auto hex = [](uint value, int digits) {
        return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
    };
    QString request;
    if (silence.objectIndex != 0) {
        // The values go in with one arg call, which fills the places in a single pass, so a
        // percent sign inside a value is not taken for a place.
        request = tr("the read of object %1/%2 at NodeID %3")
                      .arg(hex(silence.objectIndex, 4), QString::number(silence.objectSub),
                           QString::number(silence.nodeId));
    } else {
        QStringList ids;
        for (quint16 id : silence.messageIds)
            ids << hex(id, 3);
        request = (ids.size() == 1 ? tr("message %1") : tr("messages %1")).arg(ids.join(QStringLiteral(", ")));
    }
    // Tenths of a second, as the stand's clock counted them.
    const QString seconds = QString::number(static_cast<double>(silence.waitedMs) / 1000.0, 'f', 1);
    return tr("No answer on CAN%1 to %2 within %3 s.").arg(QString::number(silence.channel), request, seconds);
}

void ReportCanSilence(GenericAutotester* tester, const CanSilence& silence)
{
    if (tester->operation->StandFailed())
        return;
    tester->AddResult(CanSilenceText(silence), false);
}

quint16 CanRecordId(const uint8_t* record)
{
    // The record must hold at least three bytes. Bytes 0x01 and 0xE5 at positions 1 and 2 give
    // 0x1E5; the shift binds tighter than the or.
    return static_cast<quint16>(record[1] << 8 | record[2]);
}

QString FormatField(const ParamField& field)
{
    // The visit picks the overload by the pointer type held in the field, so a type added to
    // ParamField needs an overload here or the code does not compile. The pointer is followed at
    // the call, so the text shows the value of that moment and the target must still exist.
    struct Writer {
        QString operator()(const uint32_t* value) const { return QString::number(*value); }
        QString operator()(const int32_t* value) const { return QString::number(*value); }
        QString operator()(const uint16_t* value) const { return QString::number(*value); }
        QString operator()(const uint8_t* value) const { return QString::number(*value); }
        QString operator()(const double* value) const
        {
            // The stand reads decimal fields in the system's number format; whole numbers read the
            // same in every format.
            if (std::trunc(*value) == *value)
                return G6(*value);
            QLocale locale = QLocale::system();
            // Without this option a locale may put a separator between thousands. With it, 12345.5
            // reads 12345,5 where the decimal sign is a comma.
            locale.setNumberOptions(QLocale::OmitGroupSeparator);
            return locale.toString(*value, 'g', 6);
        }
    };
    return std::visit(Writer{}, field);
}

void ReadField(const ValueField& field, const QString& text)
{
    // The target is an untyped pointer, so the kind must name the type it really points to; the
    // compiler cannot check the casts.
    switch (field.kind) {
    case ValueField::Kind::Real:
        *static_cast<double*>(field.target) = text.toDouble();
        break;
    case ValueField::Kind::Int16:
        *static_cast<int16_t*>(field.target) = static_cast<int16_t>(text.toInt(nullptr, 10));
        break;
    case ValueField::Kind::UInt32:
        *static_cast<uint32_t*>(field.target) = text.toUInt(nullptr, 10);
        break;
    // The comparison is exact and case-sensitive, so an empty text or "false" sets the flag. For
    // FlagOk an empty text clears it.
    case ValueField::Kind::FlagNotFalse:
        *static_cast<bool*>(field.target) = text != QLatin1String("FALSE");
        break;
    case ValueField::Kind::FlagOk:
        *static_cast<bool*>(field.target) = text == QLatin1String("OK");
        break;
    }
}

void ClearField(const ValueField& field)
{
    switch (field.kind) {
    case ValueField::Kind::Real:
        *static_cast<double*>(field.target) = 0.0;
        break;
    case ValueField::Kind::Int16:
        *static_cast<int16_t*>(field.target) = 0;
        break;
    case ValueField::Kind::UInt32:
        *static_cast<uint32_t*>(field.target) = 0;
        break;
    // Both flags go to false, so clearing a FlagNotFalse field is not the same as reading an empty
    // text into it, which gives true.
    case ValueField::Kind::FlagNotFalse:
    case ValueField::Kind::FlagOk:
        *static_cast<bool*>(field.target) = false;
        break;
    }
}

QStringList CompleteFields(const QString& text)
{
    QStringList fields;
    int start = 0;
    for (;;) {
        const int blank = text.indexOf(QLatin1Char(' '), start);
        if (blank < 0)
            break;
        // "12 OK 7" gives "12" and "OK". Two blanks in a row give an empty field between them, so
        // the later fields keep their positions.
        fields << text.mid(start, blank - start);
        start = blank + 1;
    }
    return fields;
}

// ---- shared activities ----

PowerTestActivity::PowerTestActivity(GenericAutotester* tester, const Texts& tr, const char* activityName,
                                     const PowerTestRow& powerRow)
    : row(powerRow)
    , texts(tr)
{
    owner = tester;
    name = texts(activityName);
}

bool PowerTestActivity::Run()
{
    // The row is read when the test runs, so a change made to this public member before then takes
    // effect.
    return RunPowerTest(owner, this, row, texts);
}

CanTestActivity::CanTestActivity(GenericAutotester* tester, const Texts& tr, const char* activityName,
                                 const GenericAutotester::GenericAutotestActivity* option, const CanTestRow& canRow)
    : row(canRow)
    , texts(tr)
    , rangeOption(option)
{
    owner = tester;
    name = texts(activityName);
}

bool CanTestActivity::Run()
{
    // The option is passed on as a pointer and its selection is read during the steps, so the
    // option must live as long as this activity.
    return RunCanTest(owner, this, rangeOption, texts, row);
}

OptionActivity::OptionActivity(GenericAutotester* tester, const Texts& tr, const char* activityName)
{
    owner = tester;
    name = tr(activityName);
    isOption = true;
}

void NameActivities(GenericAutotester* tester, const Texts& tr, std::initializer_list<ActivityEntry> entries)
{
    for (const ActivityEntry& entry : entries) {
        // Set but never cleared, so an activity that marked itself as an option stays one when its
        // entry says nothing.
        if (entry.option)
            entry.activity->isOption = true;
        entry.activity->owner = tester;
        if (!entry.listed) {
            // Deselected as well as left out, so code that looks only at the selection does not
            // take it for chosen.
            entry.activity->selected = false;
            continue;
        }
        if (entry.title != nullptr)
            entry.activity->name = tr(entry.title);
    }
}

void ListActivities(GenericAutotester* tester, const Texts& tr, std::initializer_list<ActivityEntry> entries)
{
    // Owner, name and option mark are set for the whole table before the first activity enters the
    // list. Entries are appended without a look for duplicates, so a second call with the same
    // table lists them twice.
    NameActivities(tester, tr, entries);
    for (const ActivityEntry& entry : entries) {
        if (entry.listed)
            tester->activities << entry.activity;
    }
}

} // namespace testpieces
