#include "loaderwindow.h"
#include "loaders/loaderthread.h"
#include "platform/closequestions.h"

#include "framework/enterkey.h"
#include "framework/look.h"
#include "framework/settingsscope.h"
#include "framework/textlines.h"
#include "platform/endclock.h"
#include "platform/paintedwait.h"
#include "stand/log/logturnover.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTextCodec>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

const char kJobFailed[] = "ОШИБКА ПРИ РАБОТЕ С БЛОКОМ";

// The IANA number of UTF-8, as QTextCodec gives it.
constexpr int kUtf8Mib = 106;

} // namespace

LoaderWindow::LoaderWindow(const QString& logName, const QString& extendedLogName, const QString& serial,
                           const QString& nodeId, QWidget* parent)
    : RuledDialog(parent)
    , logFile(logName)
    , extendedLogFile(extendedLogName)
    , logView(std::make_unique<QTextEdit>())
    , extendedLogView(std::make_unique<QTextEdit>())
    , serialText(serial)
    , nodeIdText(nodeId)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // The views only collect the text of the log files: nothing to undo.
    logView->setUndoRedoEnabled(false);
    extendedLogView->setUndoRedoEnabled(false);
    KeepEnterInFields(this);
    look::FitOnFirstShow(this);
    recordTimer.setInterval(kRecordFlushMs);
    connect(&recordTimer, &QTimer::timeout, this, &LoaderWindow::FlushRecord);
}

LoaderWindow::~LoaderWindow() = default;

void LoaderWindow::Bind(const Widgets& bound)
{
    w = bound;
    // The bar repaints itself at every percent of a job, synchronously. Filling its own background
    // spares the repaint of the group boxes under it (their frames and titles laid out each time),
    // which cost most of the window thread's time during a job.
    if (w.progress != nullptr)
        w.progress->setAutoFillBackground(true);
    // The status line is as high empty as with a step's text in it: the window is not laid out
    // anew, and repainted whole, each time a step's line comes or goes.
    if (w.status != nullptr)
        w.status->setMinimumHeight(w.status->fontMetrics().height());
    // The file's name, the steps and the reasons may name any file: the labels show them as text.
    textlines::KeepLabelsPlain(this);
}

int LoaderWindow::exec()
{
    if (!logsOpened)
        return QDialog::Rejected;
    return QDialog::exec();
}

bool LoaderWindow::OpenLogs()
{
    QDir().mkpath(QStringLiteral("logs"));
    for (QFile* file : {&logFile, &extendedLogFile}) {
        if (!file->open(file->exists() ? QIODevice::Append : QIODevice::WriteOnly)) {
            logFile.close();
            extendedLogFile.close();
            QMessageBox box;
            box.setText(QStringLiteral("Ошибка открытия лог-файла"));
            box.exec();
            return false;
        }
    }
    logFile.close();
    extendedLogFile.close();
    firmwarePath.clear();
    logsOpened = true;
    return true;
}

bool LoaderWindow::ExtendedLogOn()
{
    return settingsscope::ExtendedLog();
}

void LoaderWindow::AppendLine(QTextEdit* view, const QString& text, const QColor& color)
{
    // A firmware file's name and a unit's answer are plain text, whatever characters they hold.
    textlines::AppendPlainLine(view, text, color);
}

void LoaderWindow::updateData(QString str, QColor color)
{
    if (extendedLines.empty())
        extendedLines.emplace_back();
    extendedLines.back().push_back({std::move(str), color});
}

void LoaderWindow::TakeLogLines(LogLineRelay::Lines&& batch)
{
    extendedLines.push_back(std::move(batch));
}

void LoaderWindow::FillExtendedLog()
{
    if (extendedLines.empty())
        return;
    // One edit: the document tells its layout of the change once, not once per line.
    QTextCursor edit(extendedLogView->document());
    edit.beginEditBlock();
    for (const LogLineRelay::Lines& batch : extendedLines) {
        for (const LogLine& line : batch)
            AppendLine(extendedLogView.get(), line.Text(), line.color);
    }
    edit.endEditBlock();
    extendedLines.clear();
}

namespace {

// Appends text as QString::toHtmlEscaped() gives it, without making two strings of every line.
void AppendHtmlEscaped(QString* to, const QStringRef& text)
{
    const QChar* const begin = text.unicode();
    const QChar* const end = begin + text.size();
    const QChar* run = begin;
    for (const QChar* c = begin; c != end; ++c) {
        QLatin1String entity("");
        switch (c->unicode()) {
        case '<': entity = QLatin1String("&lt;"); break;
        case '>': entity = QLatin1String("&gt;"); break;
        case '&': entity = QLatin1String("&amp;"); break;
        case '"': entity = QLatin1String("&quot;"); break;
        default: continue;
        }
        to->append(run, static_cast<int>(c - run));
        to->append(entity);
        run = c + 1;
    }
    to->append(run, static_cast<int>(end - run));
}

// Appends text as QString::toHtmlEscaped() gives it, in UTF-8. For plain text (IsPlainText): no
// surrogates, so every character takes one to three bytes.
void AppendHtmlEscapedUtf8(QByteArray* to, const QStringRef& text)
{
    const int start = to->size();
    // The longest a character can become: "&quot;".
    to->resize(start + text.size() * 6);
    char* out = to->data() + start;
    const auto entity = [&out](const char* text, int length) {
        std::memcpy(out, text, static_cast<size_t>(length));
        out += length;
    };
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u < 0x80) {
            switch (u) {
            case '<': entity("&lt;", 4); break;
            case '>': entity("&gt;", 4); break;
            case '&': entity("&amp;", 5); break;
            case '"': entity("&quot;", 6); break;
            default: *out++ = static_cast<char>(u); break;
            }
        } else if (u < 0x800) {
            *out++ = static_cast<char>(0xC0 | (u >> 6));
            *out++ = static_cast<char>(0x80 | (u & 0x3F));
        } else {
            *out++ = static_cast<char>(0xE0 | (u >> 12));
            *out++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    to->resize(static_cast<int>(out - to->data()));
}

// A piece of the extended log's HTML being made: as text, encoded when handed on (TextPiece), or
// straight in UTF-8 bytes (Utf8Piece), for a LoaderWindow::DocumentPieces. A piece is handed on once it holds kPieceSize characters or
// bytes: the buffer is used again, warm, instead of one string of the whole document (tens of
// megabytes for a long job).
constexpr int kPieceSize = 64 * 1024;

template <class Document>
class TextPiece
{
public:
    explicit TextPiece(Document& to)
        : to(to)
    {
        piece.reserve(kPieceSize + 1024);
    }
    void Ascii(QLatin1String text) { piece += text; }
    void Raw(const QStringRef& text) { piece += text; }
    void Escaped(const QStringRef& text) { AppendHtmlEscaped(&piece, text); }
    void HandOn(bool last)
    {
        if (last || piece.size() >= kPieceSize) {
            to.Text(piece);
            piece.resize(0);
        }
    }

private:
    Document& to;
    QString piece;
};

template <class Document>
class Utf8Piece
{
public:
    explicit Utf8Piece(Document& to)
        : to(to)
    {
        piece.reserve(kPieceSize + 8 * 1024);
    }
    void Ascii(QLatin1String text) { piece.append(text.data(), text.size()); }
    void Raw(const QStringRef& text) { piece += text.toUtf8(); }
    void Escaped(const QStringRef& text) { AppendHtmlEscapedUtf8(&piece, text); }
    void HandOn(bool last)
    {
        if (last || piece.size() >= kPieceSize) {
            to.Utf8Bytes(piece);
            piece.resize(0);
        }
    }

private:
    Document& to;
    QByteArray piece;
};

// The kept lines as the view exports them, as paragraphs; the first one without the line break
// that comes between two.
template <class Piece>
void WriteParagraphs(Piece& piece, const std::vector<LogLineRelay::Lines>& lines, bool first)
{
    // What the view exports for a paragraph of one colour, and for an empty one.
    static const QLatin1String kParagraph("<p style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; "
                                          "-qt-block-indent:0; text-indent:0px;\"><span style=\" color:");
    static const QLatin1String kEmptyParagraph("<p style=\"-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; "
                                               "margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; color:");
    QByteArray colour;
    QRgb colourOf = 0;
    // The view makes a paragraph of each line and of each part of it between line breaks; a line's
    // answer bytes follow its last part as decimal text.
    const auto paragraph = [&](const QStringRef& part, const LogLine* decimalsOf) {
        if (!first)
            piece.Ascii(QLatin1String("\n"));
        first = false;
        const bool withDecimals = decimalsOf != nullptr && !decimalsOf->decimals.isEmpty();
        if (part.isEmpty() && !withDecimals) {
            piece.Ascii(kEmptyParagraph);
            piece.Ascii(QLatin1String(colour));
            piece.Ascii(QLatin1String(";\"><br /></p>"));
        } else {
            piece.Ascii(kParagraph);
            piece.Ascii(QLatin1String(colour));
            piece.Ascii(QLatin1String(";\">"));
            piece.Escaped(part);
            if (withDecimals)
                piece.Ascii(QLatin1String(decimalsOf->DecimalText()));
            piece.Ascii(QLatin1String("</span></p>"));
        }
    };
    for (const LogLineRelay::Lines& batch : lines) {
        for (const LogLine& line : batch) {
            if (colour.isEmpty() || line.color.rgba() != colourOf) {
                colour = line.color.name().toLatin1();
                colourOf = line.color.rgba();
            }
            if (line.text.contains(QLatin1Char('\n'))) {
                const QString whole = line.Text();
                for (const QStringRef& part : whole.splitRef(QLatin1Char('\n')))
                    paragraph(part, nullptr);
            } else {
                paragraph(QStringRef(&line.text), &line);
            }
            piece.HandOn(false);
        }
    }
}

const QLatin1String kDocumentEnd("</body></html>");

// Paragraphs made into a string, for the lines of a record that are written anew.
struct HtmlText {
    QString html;
    void Text(const QString& piece) { html += piece; }
};

// Plain lines as the view exports them, each behind a line break.
QString PlainParagraphs(const LogLineRelay::Lines& lines)
{
    HtmlText out;
    {
        TextPiece<HtmlText> piece(out);
        WriteParagraphs(piece, {lines}, false);
        piece.HandOn(true);
    }
    return out.html;
}

// Where the head of a view's HTML ends (behind its body's opening); -1 when it has none.
int HeadEnd(const QString& html)
{
    const int body = html.indexOf(QLatin1String("<body"));
    const int head = body < 0 ? -1 : html.indexOf(QLatin1String(">\n"), body);
    return head < 0 ? -1 : head + 2;
}

// A view's HTML without the document's end.
QString WithoutEnd(const QString& html)
{
    return html.endsWith(kDocumentEnd) ? html.left(html.size() - kDocumentEnd.size()) : html;
}

// Whether the view keeps a line's characters as they are, apart from its line breaks: then it is
// written straight to HTML. The view takes every line as plain text (AppendLine), so a '<' or an '&'
// is escaped like any other mark.
bool IsPlainText(const QString& text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u < 0x20) {
            if (u != '\n')
                return false;
        } else if (u < QChar::LineSeparator ? u == 0x7F || u == QChar::Nbsp
                                            : u <= QChar::ParagraphSeparator || u == QChar::ObjectReplacementCharacter
                                                  || c.isSurrogate() || u >= 0xFFF0) {
            return false;
        }
    }
    return true;
}

} // namespace

void LoaderWindow::ExtendedLogPieces(DocumentPieces& to)
{
    to.Text(ExtendedLogHead());
    ExtendedLinePieces(to, true);
    to.Text(kDocumentEnd);
}

QString LoaderWindow::ExtendedLogHead() const
{
    // The view exports its document's font and the like in the head; that is the head of an empty one.
    QTextDocument empty;
    empty.setDefaultFont(extendedLogView->document()->defaultFont());
    empty.setDefaultStyleSheet(extendedLogView->document()->defaultStyleSheet());
    const QString html = extendedLogView->document()->isEmpty() ? extendedLogView->toHtml() : empty.toHtml();
    const int head = HeadEnd(html);
    return head < 0 ? WithoutEnd(html) : html.left(head);
}

void LoaderWindow::logRec(QString strLog, int flagLog)
{
    switch (flagLog) {
    case 0:
        // A caption the job's stop has shown already stays as it is shown.
        if (++captionsShown > captionsAhead)
            w.status->setText(strLog);
        stepCaption = strLog;
        captionLogged = false;
        break;
    case 1:
        // A step's caption goes into the log once, with its first result: a job that fails, or is
        // stopped, after its step said "OK", or whose inner and outer steps both say "FALSE", still
        // ran that step once.
        if (!captionLogged)
            AppendLine(logView.get(), stepCaption, strLog == QLatin1String("OK") ? Qt::darkGreen : Qt::red);
        captionLogged = true;
        break;
    case 2:
        AppendLine(logView.get(), strLog, Qt::blue);
        w.status->clear();
        stepCaption.clear();
        captionLogged = false;
        break;
    default:
        lastError = strLog;
        break;
    }
}

void LoaderWindow::ShowStepAtStop(const StepRelay::AtStop& at)
{
    // Its queued caption, and those before it, follow: the line shows the step now, and their results
    // are logged under their own captions.
    if (at.captions <= captionsShown)
        return;
    captionsAhead = at.captions;
    w.status->setText(at.caption);
}

void LoaderWindow::answerProg(int ans)
{
    success = ans != 0;
    switch (ans) {
    case 0:
        // The worker's lines before its result come first in the extended log.
        if (liveLines != nullptr)
            liveLines->Deliver();
        // What the job changed in the unit: the worker's log has it among the job's lines; the log has
        // it in the job's reason, or under it when the step that failed gave none.
        // A stopped job failed at nothing: the log says it was stopped, with no fault headline.
        if (!stopText.isEmpty()) {
            AppendLine(logView.get(), stopText, Qt::red);
            break;
        }
        AppendLine(logView.get(), QString::fromUtf8(kJobFailed), Qt::red);
        LogFailureReason();
        if (!lastError.contains(unitChangeText))
            AppendLine(logView.get(), unitChangeText, Qt::red);
        break;
    case 1:
    case 3: AppendLine(logView.get(), QStringLiteral("ПРОГРАММА ЗАГРУЖЕНА"), Qt::darkGreen); break;
    case 2: AppendLine(logView.get(), QStringLiteral("ДАННЫЕ СЧИТАНЫ"), Qt::darkGreen); break;
    case 4: AppendLine(logView.get(), QStringLiteral("БЛОК ПЕРЕЗАПУЩЕН"), Qt::darkGreen); break;
    case 6: AppendLine(logView.get(), QStringLiteral("ДАННЫЕ ЗАПИСАНЫ"), Qt::darkGreen); break;
    default: break;
    }
}

QString LoaderWindow::FailureText() const
{
    return lastError.isEmpty() ? QString::fromUtf8(kJobFailed) : lastError;
}

void LoaderWindow::readPercent(int per)
{
    if (per > 99) {
        w.progress->setValue(100);
        return;
    }
    if (w.progress->isHidden()) {
        w.progress->setEnabled(true);
        w.progress->show();
    }
    w.progress->setValue(per);
}

void LoaderWindow::readNodeID(uchar nID)
{
    w.nodeId->setText(QString::number(nID));
}

void LoaderWindow::ShowResultIcon(const QString& text)
{
    w.progress->hide();
    if (text.isEmpty()) {
        w.image->hide();
        w.info->hide();
        w.image->clear();
        w.info->clear();
        return;
    }
    w.image->show();
    w.info->show();
    // Only the stand warnings under a result are rich text; a reason may name any file.
    w.info->setTextFormat(Qt::PlainText);
    // The icons are read once per window, and the label is restyled only when its colour changes:
    // each new style sheet polishes the label again and lays out the window.
    QPixmap& icon = success ? tickIcon : blockIcon;
    if (icon.isNull())
        icon.load(success ? QStringLiteral(":/img/tick_32.png") : QStringLiteral(":/img/block_32.png"));
    w.image->setPixmap(icon);
    const QString style = success ? QStringLiteral("color: rgb(0, 128, 0)") : QStringLiteral("color: rgb(255, 0, 0)");
    if (w.info->styleSheet() != style)
        w.info->setStyleSheet(style);
    success = false;
    w.info->setText(text);
}

bool LoaderWindow::CheckSerial()
{
    const QString text = w.serial->text();
    QString message;
    bool ok = false;
    if (text.isEmpty())
        message = QStringLiteral("Серийный номер блока не задан !!!");
    else if (text.toUInt(&ok) == 0 || !ok)
        message = QStringLiteral("Серийный номер блока задан не верно !!!");
    if (message.isEmpty())
        return true;
    success = false;
    ShowResultIcon(message);
    LogLineOnly(message);
    w.serial->setFocus();
    return false;
}

bool LoaderWindow::CheckNodeID()
{
    const QString text = w.nodeId->text();
    QString message;
    if (text.isEmpty()) {
        message = QStringLiteral("Node ID не задан !!!");
    } else {
        bool ok = false;
        const int node = text.toInt(&ok);
        if (!ok || node < 1 || node > 127)
            message = QStringLiteral("Node ID задан не верно !!! (1-127)");
    }
    if (message.isEmpty())
        return true;
    success = false;
    ShowResultIcon(message);
    LogLineOnly(message);
    w.nodeId->setFocus();
    return false;
}

bool LoaderWindow::CheckFirmwareFile()
{
    if (!firmwarePath.isEmpty())
        return true;
    success = false;
    ShowResultIcon(QStringLiteral("Файл прошивки не выбран !!!"));
    LogLineOnly(QStringLiteral("Файл прошивки не выбран !!!"));
    return false;
}

void LoaderWindow::ChooseFirmwareFile(const QString& filter)
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Choose firmware file"), QString(), filter);
    if (path.isEmpty())
        return;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        firmwarePath = path;
        w.fileName->setText(path);
        file.close();
    } else {
        w.fileName->setText(QStringLiteral("Ошибка открытия файла"));
    }
}

LoaderWindow::DocumentPieces::DocumentPieces(QByteArray& bytes)
    : bytes(bytes)
{
    QTextCodec* codec = QTextCodec::codecForLocale();
    if (codec != nullptr) {
        encoder.reset(codec->makeEncoder(QTextCodec::IgnoreHeader));
        utf8 = codec->mibEnum() == kUtf8Mib;
    }
}

LoaderWindow::DocumentPieces::~DocumentPieces() = default;

void LoaderWindow::DocumentPieces::Text(const QString& piece)
{
    bytes += encoder ? encoder->fromUnicode(piece) : piece.toLocal8Bit();
}

void LoaderWindow::DocumentPieces::Utf8Bytes(const QByteArray& piece)
{
    bytes += piece;
}

QByteArray LoaderWindow::Encoded(const QString& text)
{
    QByteArray bytes;
    DocumentPieces(bytes).Text(text);
    return bytes;
}

namespace {

// The record's lines in a piece of its document: its paragraphs.
qint64 Paragraphs(const QByteArray& piece)
{
    return piece.count("</p>");
}

} // namespace

QString LoaderWindow::RecordLostText(const QString& file, qint64 lines, const QString& reason)
{
    return tr("The job's record in %1 could not be written whole: %2 of its lines are lost (%3).")
        .arg(file)
        .arg(lines)
        .arg(reason);
}

QString LoaderWindow::RecordAsideText(const QString& aside, const QString& file)
{
    return tr("The job's record waits in %1 while another program writes %2: it is added to it as soon as it can be.")
        .arg(aside, file);
}

QString LoaderWindow::RecordLostHereText(qint64 lines)
{
    return tr("%1 lines of this record are lost here: the disk did not take them.").arg(lines);
}

bool LoaderWindow::AppendDocument(QFile& file, const std::function<void(DocumentPieces&)>& pieces)
{
    QByteArray bytes;
    {
        DocumentPieces to(bytes);
        pieces(to);
    }
    const QByteArray end = Encoded(kDocumentEnd);
    if (bytes.endsWith(end))
        bytes.chop(end.size());
    logwriting::LiveRecord record;
    record.Begin(file.fileName(), bytes, Paragraphs(bytes), QByteArray());
    return record
        .End(QByteArray(), 0, end,
             [](qint64 lost) { return Encoded(PlainParagraphs({{RecordLostHereText(lost), Qt::red}}) + kDocumentEnd); })
        .whole;
}

void LoaderWindow::MarkLines(bool start)
{
    QFont font = logView->font();
    font.setPointSize(10);
    logView->setFont(font);
    logView->setTextColor(Qt::darkGreen);
    extendedLogView->setTextColor(Qt::darkGreen);
    if (start) {
        extendedLog = ExtendedLogOn();
        logView->clear();
        extendedLogView->clear();
        extendedLines.clear();
        updateData(QStringLiteral("Запуск программы: ") + LoaderLogTime(), Qt::darkGreen);
        AppendLine(logView.get(), QStringLiteral("Запуск программы: ") + LoaderLogTime(), Qt::darkGreen);
        return;
    }
    updateData(QStringLiteral("Программа завершена:") + LoaderLogTime(), Qt::darkGreen);
    AppendLine(logView.get(), QStringLiteral("Программа завершена:") + LoaderLogTime(), Qt::darkGreen);
    updateData(QStringLiteral(" \n"), Qt::darkGreen);
    AppendLine(logView.get(), QStringLiteral(" \n"), Qt::darkGreen);
}

void LoaderWindow::WriteLogMark(bool start)
{
    MarkLines(start);
    if (start) {
        BeginRecord();
        return;
    }
    // A log that cannot be written is named in the window; the other one is still written.
    const QStringList failed = EndRecord();
    if (!failed.isEmpty())
        w.status->setText(QStringLiteral("Ошибка записи лог-файла: ") + failed.join(QStringLiteral(", ")));
    // The job's result says what became of a record that is not in its log whole.
    if (!recordWords.isEmpty() && w.info != nullptr) {
        AddRedLines(recordWords);
        // The words take more lines than the result had: the window grows to show them, within the screen.
        const int missing = w.info->heightForWidth(w.info->width()) - w.info->height();
        if (missing > 0)
            resize(width(), std::min(height() + missing, look::WindowRoom(this).height()));
    }
    // Lines logged alone meanwhile follow the job's document.
    std::vector<std::pair<QString, QString>> later;
    later.swap(laterDocuments);
    for (const auto& document : later)
        AppendDocuments(document.first, document.second);
}

void LoaderWindow::BeginRecord()
{
    unitChangeText.clear();
    recordWords.clear();
    const QByteArray running = Encoded(PlainParagraphs(
        {{tr("The job is running: this record is written as it goes, and a record without the job's end mark was cut "
             "short."),
          Qt::red}}));
    recordedLogHtml = WithoutEnd(logView->toHtml());
    const QByteArray logHead = Encoded(recordedLogHtml);
    liveLog.Begin(logFile.fileName(), logHead, Paragraphs(logHead), running);
    // Without the extended log nobody reads its lines.
    if (extendedLog) {
        QByteArray head;
        {
            DocumentPieces to(head);
            to.Text(ExtendedLogHead());
            ExtendedLinePieces(to, true);
        }
        liveExtended.Begin(extendedLogFile.fileName(), head, Paragraphs(head), running);
    }
    // On the disk from the start: a job that is killed at once leaves its record all the same.
    FlushRecord();
    recordTimer.start();
}

QString LoaderWindow::NewLogHtml()
{
    // The view's HTML of its lines so far starts with what the record has: only the rest is new.
    const QString html = WithoutEnd(logView->toHtml());
    const QString added = html.startsWith(recordedLogHtml) ? html.mid(recordedLogHtml.size()) : QString();
    recordedLogHtml = html;
    return added;
}

void LoaderWindow::ExtendedLinePieces(DocumentPieces& to, bool first)
{
    if (extendedLines.empty())
        return;
    const auto allPlain = [](const LogLineRelay::Lines& batch) {
        return std::all_of(batch.begin(), batch.end(), [](const LogLine& line) {
            return line.color.isValid() && line.color.alpha() == 255 && IsPlainText(line.text);
        });
    };
    if (!std::all_of(extendedLines.begin(), extendedLines.end(), allPlain)) {
        // A line the view takes its own way: these lines as the view exports them, alone in it.
        extendedLogView->clear();
        FillExtendedLog();
        const QString html = WithoutEnd(extendedLogView->toHtml());
        extendedLogView->clear();
        const int head = HeadEnd(html);
        to.Text((first ? QString() : QStringLiteral("\n")) + html.mid(std::max(head, 0)));
        return;
    }
    if (to.Utf8()) {
        Utf8Piece piece(to);
        WriteParagraphs(piece, extendedLines, first);
        piece.HandOn(true);
    } else {
        TextPiece piece(to);
        WriteParagraphs(piece, extendedLines, first);
        piece.HandOn(true);
    }
    extendedLines.clear();
}

QString LoaderWindow::RecordTail() const
{
    if (unitChangeText.isEmpty())
        return kDocumentEnd;
    return PlainParagraphs({{unitChangeText, Qt::red}}) + kDocumentEnd;
}

void LoaderWindow::FlushRecord()
{
    if (!liveLog.Open() && !liveExtended.Open()) {
        // Between jobs: records that wait aside go into the logs once no other program holds them.
        if (asideWaiting) {
            const bool log = logwriting::LiveRecord::WriteAside(logFile.fileName());
            asideWaiting = !(logwriting::LiveRecord::WriteAside(extendedLogFile.fileName()) && log);
        }
        if (!asideWaiting)
            recordTimer.stop();
        return;
    }
    if (liveLines != nullptr)
        liveLines->Deliver();
    const QByteArray tail = Encoded(RecordTail());
    const QByteArray added = Encoded(NewLogHtml());
    liveLog.Add(added, Paragraphs(added));
    liveLog.Flush(tail);
    if (liveExtended.Open()) {
        QByteArray more;
        {
            DocumentPieces to(more);
            ExtendedLinePieces(to, false);
        }
        liveExtended.Add(more, Paragraphs(more));
        liveExtended.Flush(tail);
    }
}

QStringList LoaderWindow::EndRecord()
{
    recordTimer.stop();
    if (liveLines != nullptr)
        liveLines->Deliver();
    const QByteArray end = Encoded(kDocumentEnd);
    // Where the disk refused the record's last lines: how many, and what the job changed, end it.
    const auto lastWords = [this](qint64 lost) {
        return Encoded(PlainParagraphs({{RecordLostHereText(lost), Qt::red}}) + RecordTail());
    };
    QStringList failed;
    const auto ended = [&](const logwriting::LiveRecord::Outcome& outcome, const QString& file) {
        if (!outcome.whole) {
            failed << file;
            recordWords << RecordLostText(file, outcome.lost, outcome.reason);
        } else if (!outcome.aside.isEmpty()) {
            recordWords << RecordAsideText(QDir::toNativeSeparators(outcome.aside), file);
            asideWaiting = true;
        }
    };
    if (liveExtended.Open()) {
        QByteArray rest;
        {
            DocumentPieces to(rest);
            ExtendedLinePieces(to, false);
        }
        ended(liveExtended.End(rest, Paragraphs(rest), end, lastWords), extendedLogFile.fileName());
    }
    extendedLines.clear();
    const QByteArray added = Encoded(NewLogHtml());
    ended(liveLog.End(added, Paragraphs(added), end, lastWords), logFile.fileName());
    recordedLogHtml.clear();
    unitChangeText.clear();
    if (asideWaiting)
        recordTimer.start();
    return failed;
}

void LoaderWindow::AppendDocuments(const QString& logHtml, const QString& extendedHtml)
{
    if (liveLog.Open() || liveExtended.Open()) {
        laterDocuments.emplace_back(logHtml, extendedHtml);
        return;
    }
    QStringList failed;
    if (!extendedHtml.isEmpty() && !AppendDocument(extendedLogFile, [&extendedHtml](DocumentPieces& to) { to.Text(extendedHtml); }))
        failed << extendedLogFile.fileName();
    if (!AppendDocument(logFile, [&logHtml](DocumentPieces& to) { to.Text(logHtml); }))
        failed << logFile.fileName();
    // A document that met another program's lock waits aside: tried again at each flush's time.
    if (!logwriting::LiveRecord::Aside(logFile.fileName()).isEmpty()
        || !logwriting::LiveRecord::Aside(extendedLogFile.fileName()).isEmpty()) {
        asideWaiting = true;
        recordTimer.start();
    }
    if (!failed.isEmpty())
        w.status->setText(QStringLiteral("Ошибка записи лог-файла: ") + failed.join(QStringLiteral(", ")));
}

void LoaderWindow::RunWorker(SyncedThread* worker, std::function<void()> stop)
{
    const QPointer<SyncedThread> outer = activeWorker;
    const std::function<void()> outerStop = stopActive;
    activeWorker = worker;
    stopActive = std::move(stop);
    // Whether to cancel a job that has ended is no question any more.
    const QMetaObject::Connection ended =
        connect(worker, &QThread::finished, this, [this] { cancelQuestion.WorkEnded(); }, Qt::QueuedConnection);
    worker->RunHandlingEvents();
    endclock::Phase(QStringLiteral("the loader's job ended"));
    disconnect(ended);
    activeWorker = outer;
    stopActive = outerStop;
    if (closeJobPending && activeWorker.isNull()) {
        closeJobPending = false;
        RunCloseJob();
    }
}

void LoaderWindow::WaitForActiveJob()
{
    if (!JobRunning())
        return;
    if (WaitForActiveJob(kStopWaitMs) || !JobRunning())
        return;
    // Past the bound the job is in a step its stop does not cut (its switch-off as a rule), or stuck in
    // an exchange: the window waits for it, painted, and says so, rather than going without it; only
    // the last resort, far beyond what a stand that refuses or answers late takes, leaves it behind.
    const QString waiting = QStringLiteral("Работа не остановилась за %1 с после отмены: окно ждёт её окончания")
                                .arg(kStopWaitMs / 1000);
    qWarning().noquote() << "Loader: the job has not ended" << kStopWaitMs << "ms after the cancel - waiting for it.";
    w.status->setText(waiting);
    AppendLine(logView.get(), waiting, Qt::red);
    waitedPastBound = true;
    WaitForActiveJob(windowthread::LastResortMs());
}

bool LoaderWindow::WaitForActiveJob(unsigned long waitMs)
{
    // Painted: what the job says meanwhile is shown, the technician's input refused, and a close of the
    // window system taken at once (the window's end runs, so it changes nothing). The job counts as ended
    // once Qt's finishing code is over too (SyncedThread::isFinished): a busy machine's job that had
    // stopped was told as one that did not stop when its end signal was taken for it.
    return windowthread::WaitPainted([this] { return !JobRunning(); },
                                     QDeadlineTimer(qint64(std::min<unsigned long>(waitMs, INT_MAX))));
}

bool LoaderWindow::End()
{
    if (JobRunning()) {
        QMessageBox box(QMessageBox::Warning, tr("Warning"), tr("Process is not completed !"));
        box.setInformativeText(tr("Do you really want to cancel the process ?"));
        QPushButton* yes = box.addButton(tr("Yes"), QMessageBox::ActionRole);
        QPushButton* no = box.addButton(tr("No"), QMessageBox::ActionRole);
        box.setDefaultButton(no);
        // A job that ends meanwhile takes the question away: the window stays with its result. A request
        // of the system to end the program answers it Yes: the job stops where it stands.
        if (cancelQuestion.Ask(box, QMessageBox::No, yes) != yes)
            return false;
        // The job ends at its next exchange and puts the unit into a safe state itself.
        if (stopActive) {
            endclock::Phase(QStringLiteral("the loader's job asked to stop"));
            stopActive();
        }
        WaitForActiveJob();
        TellCancelOutcome();
    }
    // A job that did not end in time takes the close job with it when it ends.
    if (JobRunning())
        closeJobPending = true;
    else
        RunCloseJob();
    return true;
}

QString LoaderWindow::CancelOutcomeText() const
{
    if (JobRunning())
        return QStringLiteral("Работа не остановилась за %1 с после отмены: окно закрыто, работа завершится без него")
            .arg((kStopWaitMs + (waitedPastBound ? windowthread::LastResortMs() : 0)) / 1000);
    // Only a button job reports its result to the window; a check box's job is a single command.
    if (buttonJobSuccess.isEmpty())
        return QString();
    if (!stopText.isEmpty())
        return stopText;
    if (success)
        return QStringLiteral("Работа завершена до отмены: ") + buttonJobSuccess;
    // The reason is in the window's language: so are the words around it.
    return tr("The job had ended with an error before the cancel: %1").arg(FailureText());
}

void LoaderWindow::TellCancelOutcome()
{
    // The job's last signals first: its result, or its stop, decides what is said.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    const QString text = CancelOutcomeText();
    if (text.isEmpty())
        return;
    // The stop may have come too late: the job ran to its end, and the window that is about to go
    // says so, in the job's log too, instead of leaving the technician to think it was cut short. The
    // log has a stop's line already, from the job's result.
    if (stopText.isEmpty() || text != stopText)
        AppendLine(logView.get(), text, success && stopText.isEmpty() && !JobRunning() ? Qt::darkGreen : Qt::red);
    // A unit the job left changed (or may still change) is a warning; a job that changed nothing, or
    // ran to its end, only a notice.
    const bool unitAtStake = JobRunning() || (!success && !unitChangeText.isEmpty());
    textlines::PlainMessageBox box(unitAtStake ? QMessageBox::Warning : QMessageBox::Information, windowTitle(), text,
                                   QMessageBox::Ok, this);
    platform::closequestions::Ask(box, QMessageBox::Ok);
}

void LoaderWindow::LogFailureReason()
{
    if (!lastError.isEmpty())
        AppendLine(logView.get(), lastError, Qt::red);
}

void LoaderWindow::LogLineOnly(const QString& text)
{
    // In views of its own: a job whose document is still open (the one a close job follows) keeps
    // its lines for its own end mark.
    auto log = std::make_unique<QTextEdit>();
    auto extended = std::make_unique<QTextEdit>();
    std::vector<LogLineRelay::Lines> lines;
    const bool outerExtendedLog = extendedLog;
    log.swap(logView);
    extended.swap(extendedLogView);
    lines.swap(extendedLines);
    MarkLines(true);
    // Behind the start mark, like every line the extended log keeps until it is written.
    updateData(text, Qt::red);
    AppendLine(logView.get(), text, Qt::red);
    MarkLines(false);
    FillExtendedLog();
    // Without the extended log nobody reads its lines.
    AppendDocuments(logView->toHtml(), extendedLog ? extendedLogView->toHtml() : QString());
    log.swap(logView);
    extended.swap(extendedLogView);
    lines.swap(extendedLines);
    extendedLog = outerExtendedLog;
}

void LoaderWindow::standNotRestored(QString text)
{
    // The extended log has the worker's own red line for the step, in the order of its lines.
    AppendLine(logView.get(), text, Qt::red);
    standWarnings << text;
}

void LoaderWindow::jobStopped(QString text)
{
    stopText = text;
}

void LoaderWindow::unitChanged(QString text)
{
    if (text == unitChangeText)
        return;
    unitChangeText = text;
    FlushRecord();
}

void LoaderWindow::ShowStandWarnings()
{
    if (standWarnings.isEmpty())
        return;
    AddRedLines(standWarnings);
    standWarnings.clear();
}

void LoaderWindow::AddRedLines(const QStringList& lines)
{
    // The result stays as it was shown (already rich text after earlier lines); each line is text.
    QString html = w.info->textFormat() == Qt::RichText ? w.info->text() : w.info->text().toHtmlEscaped();
    for (const QString& line : lines)
        html += QStringLiteral("<br><span style=\"color: #ff0000\">%1</span>").arg(line.toHtmlEscaped());
    w.info->setTextFormat(Qt::RichText);
    w.info->setWordWrap(true);
    w.info->setText(html);
    w.image->show();
    w.info->show();
}
