#pragma once
// The word processor that turns an HTML report into a Word document: LibreOffice Writer, run headless.

#include <QString>

namespace platform {

// The word processor's program found on the PATH ("soffice"), empty when none is installed.
QString WordProcessorProgram();
bool WordProcessorInstalled();

// Converts the HTML file into a Word 97 document written at docPath (which must not exist yet).
// Waits for the conversion and leaves no word processor running, whatever happens; on failure
// returns false and says why in *error (when error is not null).
bool ConvertHtmlToWord(const QString& htmlPath, const QString& docPath, QString* error);

// How long a conversion may take before the word processor is ended and the conversion fails (three
// minutes); a test puts in a bound of its own and gets the one it replaced.
int SetConversionBoundMs(int ms);

} // namespace platform
