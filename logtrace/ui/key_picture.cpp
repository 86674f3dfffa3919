/*
 * Paints the word once, in the constructor, into a pixmap that the label then keeps. SetShown
 * merely places, raises or hides that finished picture.
 */
#include "logtrace/ui/key_picture.h"

#include <QCoreApplication>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScrollArea>

namespace kartoplan {

namespace {

QPixmap DrawKeyPicture() {
    QPixmap picture(KeyPicture::kWidth, KeyPicture::kHeight);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(13);
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    // The word of the window's language, as short as TASTE.
    const QString text = QCoreApplication::translate("KeyPicture", "TASTE");
    QPainterPath word;
    const QFontMetricsF metrics(font);
    const qreal x = (KeyPicture::kWidth - metrics.horizontalAdvance(text)) / 2.0;
    // addText takes the baseline, not the top: capitals 10 pixels high in the 16 pixel picture
    // give (16 + 10) / 2 = 13, which leaves 3 pixels above and below.
    const qreal y = (KeyPicture::kHeight + metrics.capHeight()) / 2.0;
    word.addText(QPointF(x, y), font, text);
    // A dark rim keeps the yellow letters readable on a bright map.
    painter.setPen(QPen(QColor(0, 0, 0, 160), 2.0));
    // The rim comes first, so the fill covers its inner half and the letters keep their full
    // width.
    painter.drawPath(word);
    painter.fillPath(word, QColor(255, 255, 0));
    return picture;
}

}  // namespace

KeyPicture::KeyPicture(QScrollArea* mapArea) : QLabel(mapArea->viewport()), mapArea_(mapArea) {
    setObjectName(QStringLiteral("img_key"));
    setFixedSize(kWidth, kHeight);
    setPixmap(DrawKeyPicture());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    hide();
}

void KeyPicture::SetShown(bool shown) {
    if (!shown) {
        hide();
        return;
    }
    // Worked out at each showing, because the viewport's width may have changed since the last
    // one.
    move(mapArea_->viewport()->width() - kWidth, 0);
    raise();
    show();
}

}  // namespace kartoplan
