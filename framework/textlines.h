#pragma once
// Texts from outside the program (a unit's name or answer, a file's name, a stand's error) shown as
// the text they are, wherever they go: the lines of a message pane or a log view (a QTextEdit),
// labels, message boxes, tooltips, window titles and captions.

#include <QColor>
#include <QMessageBox>
#include <QString>

class QTextEdit;
class QWidget;

namespace textlines {

// Adds text as a new paragraph at the end of view, in colour, as QTextEdit::append() does, but always
// as plain text: a unit's name or a file's name that looks like markup ("<b>GA", "fw&1.glo") is shown
// whole, not taken for tags or entities. Line breaks in text start new paragraphs in the same
// colour. A view that showed its end keeps showing it. The colour is the line's alone: what the view
// is given next by any other way (typing, QTextEdit::append) is in the view's own colour.
void AppendPlainLine(QTextEdit* view, const QString& text, const QColor& colour);

// Has every label inside window whose form gave it no markup show what it is given as plain text: a
// label left at Qt::AutoText takes a text that starts like markup ("<b>GA") for rich text. Labels
// that show markup of the form's own keep it.
void KeepLabelsPlain(QWidget* window);

// A tooltip that shows text as it is: Qt shows a tooltip as rich text whenever Qt::mightBeRichText()
// says it may be, so such a text is handed over as the rich text of itself.
QString ToolTipText(const QString& text);

// A window title that shows text whole: Qt takes "[*]" in a title for the place of the window's
// modified mark, and "[*][*]" for "[*]".
QString TitleText(const QString& text);

// A caption (a group box's title, a button's text) that shows text whole: there '&' marks the
// shortcut letter, and "&&" stands for '&'.
QString CaptionText(const QString& text);

// A message box that shows its text as the text it is (a QMessageBox takes a text that starts like
// markup for rich text).
class PlainMessageBox : public QMessageBox
{
public:
    PlainMessageBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons = NoButton,
                    QWidget* parent = nullptr);
};

} // namespace textlines
