#pragma once
// A picture whose left half is red and right half blue, so that the way it was scaled, placed
// or flipped shows in a few pixels; and the colour comparison that survives JPEG's losses.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <cstdlib>

namespace kartoplan::test {

inline QImage Halves(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height, Qt::red);
    painter.fillRect(width / 2, 0, width - width / 2, height, Qt::blue);
    return image;
}

inline bool NearColor(QColor actual, QColor expected) {
    return std::abs(actual.red() - expected.red()) <= 16 &&
           std::abs(actual.green() - expected.green()) <= 16 &&
           std::abs(actual.blue() - expected.blue()) <= 16;
}

}  // namespace kartoplan::test
