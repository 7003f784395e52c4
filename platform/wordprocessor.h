#pragma once
// The word processor that turns an HTML report into a Word document: LibreOffice Writer, run headless.

#include <QString>

namespace platform {

// The word processor's program found on the PATH ("soffice"), empty when none is installed.
QString WordProcessorProgram();
bool WordProcessorInstalled();

class OwnFile;

// Converts the HTML file into a Word 97 document that takes the place of document, the empty file
// the caller made for it (OwnFile::Create) before the conversion: the office writes into a folder of
// its own, and the document is moved onto that file only while it is still the caller's, empty. On
// failure nothing but the conversion's own files is removed (the caller's file stays for the caller
// to remove). Waits for the conversion and leaves no word processor running, whatever happens; on
// failure returns false and says why in *error (when error is not null).
bool ConvertHtmlToWord(const QString& htmlPath, OwnFile& document, QString* error);

// How long a conversion may take before the word processor is ended and the conversion fails (three
// minutes); a test puts in a bound of its own and gets the one it replaced.
int SetConversionBoundMs(int ms);

} // namespace platform
