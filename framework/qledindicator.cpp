#include "framework/qledindicator.h"

#include <QPainter>
#include <QRadialGradient>

QLedIndicator::QLedIndicator(QWidget* parent)
    : QAbstractButton(parent)
    , onColor1(0, 255, 0)
    , offColor1(0, 38, 2)
    , onColor2(0, 192, 0)
    , offColor2(128, 128, 128)
    , errColor1(255, 0, 0)
    , errColor2(176, 0, 2)
    , dsrmColor1(255, 255, 128)
    , dsrmColor2(255, 192, 38)
{
    setMinimumSize(24, 24);
}

void QLedIndicator::FaceColors(int mode, QColor* highlight, QColor* rim, bool* litFromUpperLeft) const
{
    *litFromUpperLeft = true;
    switch (mode) {
    case 0:
    case 255:
        *highlight = onColor1;
        *rim = onColor2;
        break;
    case 1:
    case 2:
        *highlight = errColor1;
        *rim = errColor2;
        break;
    case 192:
        *highlight = dsrmColor1;
        *rim = dsrmColor2;
        break;
    default:
        // An off lamp looks lit from the other side than an active one.
        *highlight = offColor1;
        *rim = offColor2;
        *litFromUpperLeft = false;
        break;
    }
}

void QLedIndicator::resizeEvent(QResizeEvent* event)
{
    update();
    QWidget::resizeEvent(event);
}

void QLedIndicator::paintEvent(QPaintEvent* event)
{
    const qreal realSize = qMin(width(), height());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::black);
    pen.setWidth(1);

    // A logical square of 1000 units centred on the widget keeps the lamp round at any size.
    painter.translate(width() / 2, height() / 2);
    painter.scale(realSize / 1000.0, realSize / 1000.0);

    QRadialGradient outer(QPointF(-500, -500), 1500, QPointF(-500, -500));
    outer.setColorAt(0, QColor(224, 224, 224));
    outer.setColorAt(1, QColor(28, 28, 28));
    painter.setPen(pen);
    painter.setBrush(QBrush(outer));
    painter.drawEllipse(QRectF(-500, -500, 1000, 1000));

    QRadialGradient inner(QPointF(500, 500), 1500, QPointF(500, 500));
    inner.setColorAt(0, QColor(224, 224, 224));
    inner.setColorAt(1, QColor(28, 28, 28));
    painter.setBrush(QBrush(inner));
    painter.drawEllipse(QRectF(-450, -450, 900, 900));

    QColor highlight;
    QColor rim;
    bool upperLeft = true;
    FaceColors(CurrentMode, &highlight, &rim, &upperLeft);
    const QPointF centre = upperLeft ? QPointF(-500, -500) : QPointF(500, 500);
    QRadialGradient face(centre, 1500, centre);
    face.setColorAt(0, highlight);
    face.setColorAt(1, rim);
    painter.setPen(pen);
    painter.setBrush(QBrush(face));
    painter.drawEllipse(QRectF(-400, -400, 800, 800));
    painter.end();

    QWidget::paintEvent(event);
}
