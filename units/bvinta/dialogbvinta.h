#pragma once
// The manual test window of BVINTA keyboards: the key messages the unit sends on RS-485 light their
// key fields and show in the message line; the technician picks the speed the stand listens at.

#include "framework/standartinfodialog.h"

#include "units/common/keyboard.h"

#include <memory>

namespace Ui {
class DialogBVINTA;
}

class DialogBVINTA : public StandartInfoDialog
{
    Q_OBJECT

public:
    DialogBVINTA(uint devNumber, uint serial, uint nodeId, QWidget* parent = nullptr);
    ~DialogBVINTA() override;

    // The most characters kept while no complete key message has come: beyond it the oldest go,
    // keeping the last marker and what follows it.
    static constexpr int kReceiveLimit = 256;
    const QString& ReceiveBuffer() const { return receiveBuffer; }

protected:
    void ParseTestValues(const QString& values) override;
    QString TestOnParams(uint group) override;

private slots:
    void on_pushButton_clear_clicked();
    void on_comboBox_speed_currentIndexChanged(const QString& text);

private:
    void InitDialog();

    Ui::DialogBVINTA* ui;
    // Takes the first complete key message out of the buffer and lights its key; false when none is there.
    bool ParseNextMessage();
    void BoundReceiveBuffer();

    QString receiveBuffer;
    std::unique_ptr<KeyBoard> keyLabels;
};
