#pragma once
// The three small dialogs in which the technician sets a value, watches a reading and gives the
// verdict of a self test check that the stand cannot judge by itself.

#include <QDialog>
#include <QString>
#include <QStringList>

class Ui_ValueInputTestDialog;
class Ui_ValueReadTestDialog;
class Ui_ValueReadValueWriteTestDialog;

// Neither verdict button is a default button: Enter never passes a check, the technician must
// press one of them. Closing the dialog any other way (its title bar, the desktop's close, Escape)
// answers nothing: the check has no result.

class ValueInputTestDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ValueInputTestDialog(QWidget* parent = nullptr);
    ~ValueInputTestDialog() override;

    // Appends the values to the list; the first one is picked when the list was empty.
    void SetValues(const QStringList& values);
    bool Passed() const { return passed; }
    // Whether the technician gave a verdict (a button), not closed the dialog otherwise.
    bool Answered() const { return answered; }

signals:
    void set_command(QString value);

private slots:
    void on_pushButton_yes_clicked();
    void on_pushButton_no_clicked();
    void on_SetButton_clicked();

private:
    Ui_ValueInputTestDialog* ui;
    bool passed = false;
    bool answered = false;
};

class ValueReadTestDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ValueReadTestDialog(QWidget* parent = nullptr);
    ~ValueReadTestDialog() override;

    bool Passed() const { return passed; }
    // Whether the technician gave a verdict (a button), not closed the dialog otherwise.
    bool Answered() const { return answered; }

    // Makes room for the widest of the readings the check can show, before the dialog shows, so
    // that every reading is shown whole without the dialog changing its width.
    void ReserveReadings(const QStringList& readings);

public slots:
    // Shows a reading exactly as given.
    void SetSlot(QString value);

private slots:
    void on_pushButton_no_clicked();
    void on_pushButton_yes_clicked();

private:
    Ui_ValueReadTestDialog* ui;
    bool passed = false;
    bool answered = false;
};

class ValueReadValueWriteTestDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ValueReadValueWriteTestDialog(QWidget* parent = nullptr);
    ~ValueReadValueWriteTestDialog() override;

    void SetValues(const QStringList& values);
    bool Passed() const { return passed; }
    // Whether the technician gave a verdict (a button), not closed the dialog otherwise.
    bool Answered() const { return answered; }
    void ReserveReadings(const QStringList& readings);

signals:
    void set_command(QString value);

public slots:
    void SetSlot(QString value);

private slots:
    void on_pushButton_no_clicked();
    void on_pushButton_yes_clicked();
    void on_SetButton_clicked();

private:
    Ui_ValueReadValueWriteTestDialog* ui;
    bool passed = false;
    bool answered = false;
};
