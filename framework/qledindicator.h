#pragma once
// The circular status lamp of the manual test windows; its mode chooses the colours of its face.

#include <QAbstractButton>
#include <QColor>

class QLedIndicator : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(QColor onColor1 READ getOnColor1 WRITE setOnColor1)
    Q_PROPERTY(QColor onColor2 READ getOnColor2 WRITE setOnColor2)
    Q_PROPERTY(QColor offColor1 READ getOffColor1 WRITE setOffColor1)
    Q_PROPERTY(QColor offColor2 READ getOffColor2 WRITE setOffColor2)
    Q_PROPERTY(QColor dsrmColor1 READ getDsrmColor1 WRITE setDsrmColor1)
    Q_PROPERTY(QColor dsrmColor2 READ getDsrmColor2 WRITE setDsrmColor2)
    Q_PROPERTY(QColor errColor1 READ getErrColor1 WRITE setErrColor1)
    Q_PROPERTY(QColor errColor2 READ getErrColor2 WRITE setErrColor2)
    Q_PROPERTY(int CurrentMode READ getCurrentMode WRITE setCurrentMode)

public:
    // The modes the windows use: answers arrive, a stand error, an answer nobody asked for, off.
    enum Mode { ModeOn = 0, ModeError = 1, ModeUnexpected = 192, ModeOff = 12 };

    explicit QLedIndicator(QWidget* parent = nullptr);

    QColor getOnColor1() const { return onColor1; }
    QColor getOnColor2() const { return onColor2; }
    QColor getOffColor1() const { return offColor1; }
    QColor getOffColor2() const { return offColor2; }
    QColor getDsrmColor1() const { return dsrmColor1; }
    QColor getDsrmColor2() const { return dsrmColor2; }
    QColor getErrColor1() const { return errColor1; }
    QColor getErrColor2() const { return errColor2; }
    int getCurrentMode() const { return CurrentMode; }

    // Writing only stores the value: the caller asks for a repaint where it wants the change seen.
    void setOnColor1(const QColor& color) { onColor1 = color; }
    void setOnColor2(const QColor& color) { onColor2 = color; }
    void setOffColor1(const QColor& color) { offColor1 = color; }
    void setOffColor2(const QColor& color) { offColor2 = color; }
    void setDsrmColor1(const QColor& color) { dsrmColor1 = color; }
    void setDsrmColor2(const QColor& color) { dsrmColor2 = color; }
    void setErrColor1(const QColor& color) { errColor1 = color; }
    void setErrColor2(const QColor& color) { errColor2 = color; }
    void setCurrentMode(int mode) { CurrentMode = mode; }

    // The face colours (highlight, rim) and whether the highlight sits at the upper left, by mode.
    void FaceColors(int mode, QColor* highlight, QColor* rim, bool* litFromUpperLeft) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    QColor onColor1;
    QColor offColor1;
    QColor onColor2;
    QColor offColor2;
    QColor errColor1;
    QColor errColor2;
    QColor dsrmColor1;
    QColor dsrmColor2;
    // A further lamp of a form may be painted before anybody sets its mode: it then shows "off"
    // rather than whatever an uninitialised value would pick.
    int CurrentMode = ModeOff;
};
