// Named images drawn with QPainter at twice their size for high-density screens.

#include "Image.h"

#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <functional>

namespace {

// Makes images in two ways: small symbols drawn by code and looked up by name, and pictures read
// from files, scaled if asked. A named image is drawn on its first request onto a transparent
// canvas and then kept in a cache for later requests. File images are read anew on each call,
// turned as their metadata says. Failures come back as null images, so callers test isNull.
constexpr int kSide = 16;
// Pixels per drawing unit: the canvas has 32 by 32 pixels, yet the drawing code works in
// coordinates from 0 to 16.
constexpr qreal kScale = 2.0;

QImage canvas() {
    QImage image(int(kSide * kScale), int(kSide * kScale), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before anything is drawn on it.
    image.fill(Qt::transparent);
    // Set before a painter is opened, so that the painter scales the 16-unit coordinates to the
    // pixels.
    image.setDevicePixelRatio(kScale);
    return image;
}

// A filled disc with a symbol in white, the style of all the sex images.
QImage disc(const QColor& colour, const std::function<void(QPainter&)>& symbol) {
    QImage image = canvas();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(1, 1, kSide - 2, kSide - 2));
    QPen pen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    // The symbol callback starts with a white pen and no brush, so its circles and paths come out
    // as outlines.
    p.setBrush(Qt::NoBrush);
    symbol(p);
    return image;
}

QImage male() {
    return disc(QColor(52, 120, 198), [](QPainter& p) {
        p.drawEllipse(QRectF(4, 6.5, 5.5, 5.5));
        // The shaft starts on the ring: its centre is (6.75, 9.25) and its radius 2.75, which puts
        // the upper right edge at about (8.7, 7.3).
        p.drawLine(QPointF(8.7, 7.3), QPointF(11.8, 4.2));
        p.drawLine(QPointF(9.2, 4.2), QPointF(11.8, 4.2));
        p.drawLine(QPointF(11.8, 4.2), QPointF(11.8, 6.8));
    });
}

QImage female() {
    return disc(QColor(206, 72, 120), [](QPainter& p) {
        p.drawEllipse(QRectF(5.2, 3, 5.6, 5.6));
        p.drawLine(QPointF(8, 8.6), QPointF(8, 13));
        p.drawLine(QPointF(6, 11), QPointF(10, 11));
    });
}

QImage questionMark() {
    return disc(QColor(140, 140, 140), [](QPainter& p) {
        QPainterPath path;
        path.moveTo(5.6, 6.2);
        path.cubicTo(5.6, 2.8, 10.6, 2.8, 10.6, 5.9);
        path.cubicTo(10.6, 8.0, 8, 8.0, 8, 10.0);
        p.drawPath(path);
        // A point drawn with the round-capped pen is a dot as wide as the pen, 1.6 units.
        p.drawPoint(QPointF(8, 12.4));
    });
}

// 7.0's SEX X: neither male nor female, and known to be so (unlike the question mark).
QImage otherSex() {
    return disc(QColor(128, 96, 176), [](QPainter& p) {
        p.drawLine(QPointF(5.2, 5.2), QPointF(10.8, 10.8));
        p.drawLine(QPointF(10.8, 5.2), QPointF(5.2, 10.8));
    });
}

QImage triangle(bool up) {
    QImage image = canvas();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 90, 90));
    QPolygonF t;
    // y grows downwards, so the tip of the upward triangle has the smaller y, 5.5 against 10.5.
    if (up)
        t << QPointF(4, 10.5) << QPointF(12, 10.5) << QPointF(8, 5.5);
    else
        t << QPointF(4, 5.5) << QPointF(12, 5.5) << QPointF(8, 10.5);
    p.drawPolygon(t);
    return image;
}

QImage drawNamed(const std::string& name) {
    if (name == "male") return male();
    if (name == "female") return female();
    if (name == "questionMark") return questionMark();
    if (name == "otherSex") return otherSex();
    if (name == "sortAscending") return triangle(true);
    if (name == "sortDescending") return triangle(false);
    return {};
}

}  // namespace

Image Image::imageNamed(const std::string& name) {
    static QHash<QString, QImage> cache;
    const QString key = QString::fromStdString(name);
    auto it = cache.find(key);
    // Unknown names are cached too, as null images. The cache has no lock, so calls must not
    // overlap on different threads.
    if (it == cache.end()) it = cache.insert(key, drawNamed(name));
    Image image(*it);
    if (!image.isNull()) image.name_ = name;
    return image;
}

Image Image::imageWithContentsOfFile(const std::string& path) {
    QImageReader reader(QString::fromStdString(path));
    reader.setAutoTransform(true);
    return Image(reader.read());
}

Image Image::imageWithContentsOfFileScaledToHeight(const std::string& path, int height) {
    QImageReader reader(QString::fromStdString(path));
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (height <= 0) return {};
    // size() is the stored size, before any turn. A stored 4000 by 3000 photo asked for at height
    // 150 is decoded at 200 by 150; with a quarter turn that would end up 200 high, so such files
    // take the slower way below. The Rotate90 flag is also part of the other quarter-turn values.
    if (size.isValid() && size.height() > 0 &&
        !(reader.transformation() & QImageIOHandler::TransformationRotate90)) {
        // At least 1, since a very narrow image could round to width 0: 10 by 3000 at height 100
        // gives 0.33.
        const int width = std::max(1, qRound(double(height) * size.width() / size.height()));
        reader.setScaledSize(QSize(width, height));
        return Image(reader.read());
    }
    // The size is known only once read (or the image turns a quarter): read, then scale.
    const QImage image = reader.read();
    if (image.isNull() || image.height() <= 0) return {};
    return Image(image.scaledToHeight(height, Qt::SmoothTransformation));
}

Image Image::scaledToFit(int maxWidth, int maxHeight) const {
    if (isNull() || maxWidth <= 0 || maxHeight <= 0) return {};
    // Sizes are in pixels. An image that already fits is returned with its name; a scaled one has
    // no name. A 400 by 200 image in a 100 by 100 box becomes 100 by 50.
    if (image_.width() <= maxWidth && image_.height() <= maxHeight) return *this;
    return Image(image_.scaled(maxWidth, maxHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
