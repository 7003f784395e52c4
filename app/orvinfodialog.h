#pragma once
// Lists the stand's six micro-controllers with the program name and version each one reports.

#include "app/moduleinfo.h"
#include "platform/closerule.h"

class QTextEdit;
class QVBoxLayout;

// It has nothing to end, but its close comes after the event as every other window's does.
class ORVInfoDialog : public platform::RuledDialog
{
    Q_OBJECT

public:
    // Reads every micro-controller while it is built, away from the window thread, which keeps
    // handling all but user input meanwhile: the stand must have no other user meanwhile.
    explicit ORVInfoDialog(QWidget* parent);
    ~ORVInfoDialog() override;

    // Reads one micro-controller and appends its line.
    void AppendModuleInfo(quint8 address, const QString& module, const QString& protocol);
    // A line's name and version columns, or why they were not answered.
    static QString ReadingText(const moduleinfo::Reading& reading);

protected:
    // The first show sizes the dialog to show every line whole (see FitToRows).
    void showEvent(QShowEvent* event) override;

private:
    // Sets the columns where the widest text of each ends; no line wraps.
    void FitToRows();
    bool fitted = false;

    // Built in code: the dialog has no form description.
    struct Widgets {
        QVBoxLayout* verticalLayout = nullptr;
        QTextEdit* textEdit = nullptr;
    };
    Widgets* ui;
};
