#pragma once
// The key boards of the keyboard units' windows (BTARP, BVINTA): a field per key, in key-bit order,
// that turns green when its key is seen and clears on the technician's reset.

#include <QList>
#include <QString>

class QLabel;
class QWidget;

class KeyBoard
{
public:
    // The window's key fields by object name, entry i for key bit i.
    KeyBoard(QWidget* window, const QStringList& names);

    // Every field whose bit is set turns green; bits beyond the fields are ignored. Fields only ever
    // turn green here.
    void Mark(uint mask);
    // Every field transparent again.
    void Clear();

    const QList<QLabel*>& Labels() const { return labels; }

    static const char* const kSeenStyle;
    static const char* const kClearStyle;

private:
    QList<QLabel*> labels;
};
