#pragma once
// A line of a message pane or a log view (a QTextEdit), added as plain text in a colour of its own.

#include <QColor>
#include <QString>

class QTextEdit;

namespace textlines {

// Adds text as a new paragraph at the end of view, in colour, as QTextEdit::append() does, but always
// as plain text: a unit's name or a file's name that looks like markup ("<b>GA", "fw&1.glo") is shown
// whole, not taken for tags or entities. Line breaks in text start new paragraphs in the same
// colour. A view that showed its end keeps showing it.
void AppendPlainLine(QTextEdit* view, const QString& text, const QColor& colour);

} // namespace textlines
