// The eight orientation pictures of the room data dialog, drawn with QPainter.
#include "ui/OrientationPictures.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QtMath>

#include <cmath>

namespace {

const QColor Navy(0, 0, 128);
const QColor Wall1Red(200, 0, 0);

// Text centred on a point.
void DrawCentredText(QPainter &p, QPointF centre, const QString &text)
{
    const QRectF box(centre.x() - 20, centre.y() - 8, 40, 16);
    p.drawText(box, Qt::AlignCenter, text);
}

}  // namespace

QPixmap MakeOrientationPicture(int ringIndex)
{
    const int size = OrientationPictureSize;
    QPixmap picture(size, size);
    picture.fill(Qt::white);

    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const QPointF centre(size / 2.0, size / 2.0);

    // Outline and compass ring with a tick every 45 degrees.
    p.setPen(QPen(Navy, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, size - 1, size - 1));
    const double ring = 33;
    p.setPen(QPen(QColor(150, 160, 190), 1));
    p.drawEllipse(centre, ring, ring);
    for (int i = 0; i < 8; ++i) {
        const double a = qDegreesToRadians(45.0 * i);
        const double inner = (i % 2 == 0) ? ring - 5 : ring - 3;
        p.drawLine(QPointF(centre.x() + inner * std::sin(a), centre.y() - inner * std::cos(a)),
                   QPointF(centre.x() + ring * std::sin(a), centre.y() - ring * std::cos(a)));
    }

    // The four cardinal directions, north at the top.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(9);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Navy);
    DrawCentredText(p, QPointF(centre.x(), 6), QStringLiteral("Pn"));
    DrawCentredText(p, QPointF(centre.x(), size - 6), QStringLiteral("Pd"));
    // East and west run along the sides so that they fit beside the ring.
    p.save();
    p.translate(size - 6, centre.y());
    p.rotate(90);
    DrawCentredText(p, QPointF(0, 0), QStringLiteral("Wsch"));
    p.restore();
    p.save();
    p.translate(6, centre.y());
    p.rotate(-90);
    DrawCentredText(p, QPointF(0, 0), QStringLiteral("Zach"));
    p.restore();

    // The room plan, turned so that wall 1 (its top side before turning) faces the
    // ring direction: ring index 0 is 45 degrees clockwise from north.
    const double facing = 45.0 + 45.0 * ringIndex;
    p.save();
    p.translate(centre);
    p.rotate(facing);
    const QRectF room(-15, -11, 30, 22);
    p.setPen(QPen(Navy, 1.5));
    p.setBrush(QColor(224, 230, 248));
    p.drawRect(room);
    // Wall 1 and an arrow pointing out of it.
    p.setPen(QPen(Wall1Red, 3.5, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(room.topLeft(), room.topRight());
    p.setPen(QPen(Wall1Red, 1.5));
    p.drawLine(QPointF(0, room.top() - 2), QPointF(0, room.top() - 14));
    QPolygonF head;
    head << QPointF(0, room.top() - 19) << QPointF(-4, room.top() - 12) << QPointF(4, room.top() - 12);
    p.setBrush(Wall1Red);
    p.setPen(Qt::NoPen);
    p.drawPolygon(head);
    // The wall number, kept upright.
    p.translate(0, room.top() + 7);
    p.rotate(-facing);
    font.setBold(true);
    font.setPixelSize(9);
    p.setFont(font);
    p.setPen(Wall1Red);
    DrawCentredText(p, QPointF(0, 0), QStringLiteral("1"));
    p.restore();

    p.end();
    return picture;
}

QList<QPixmap> MakeOrientationPictures()
{
    QList<QPixmap> pictures;
    for (int i = 0; i < 8; ++i)
        pictures.append(MakeOrientationPicture(i));
    return pictures;
}
