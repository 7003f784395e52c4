#pragma once
// Answers the next file dialog as the technician would, from the event loop.

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QString>
#include <QTimer>
#include <QtTest>

namespace testsupport {

// Picks path in the next file dialog, or cancels it when path is empty.
inline void AnswerFileDialog(const QString& path)
{
    QTimer::singleShot(50, [path] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return AnswerFileDialog(path);
        if (path.isEmpty()) {
            dialog->reject();
        } else {
            // Typed as the technician would type it; the dialog's model loads in the background.
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            QVERIFY(name != nullptr);
            name->setText(path);
            static_cast<QDialog*>(dialog)->accept();
        }
    });
}

} // namespace testsupport
