#include "framework/look.h"

#include <QApplication>
#include <QFont>
#include <QStyle>
#include <QStyleFactory>

namespace look {

void ApplyBenchLook()
{
    QStyle* style = QStyleFactory::create(QStringLiteral("fusion"));
    if (style != nullptr) {
        QApplication::setStyle(style);
        QApplication::setPalette(style->standardPalette());
    }
    QFont font = QApplication::font();
    font.setPointSize(10);
    font.setWeight(QFont::Bold);
    QApplication::setFont(font);
}

} // namespace look
