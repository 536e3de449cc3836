// Pictures drawn by the program: a snowflake-and-sun emblem, the name and gradients in the program's navy.
#include "ui/Pictures.h"

#include "ui/FlatControls.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <thread>
#include <utility>

namespace {

const QColor Navy(0x1F, 0x2F, 0x6B);
const QColor Blue(0x2F, 0x5F, 0xC0);
const QColor Ice(0xDD, 0xE8, 0xFB);
const QColor Sun(0xF2, 0x9A, 0x2E);

// A six-armed snowflake (cooling) over a warm sun arc (the heat gains it removes).
void DrawEmblem(QPainter &p, const QPointF &c, double r)
{
    p.save();
    p.setPen(Qt::NoPen);
    QRadialGradient sun(c + QPointF(r * 0.35, r * 0.35), r * 1.1);
    sun.setColorAt(0, Sun.lighter(130));
    sun.setColorAt(1, Sun);
    p.setBrush(sun);
    p.drawPie(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), -90 * 16, 90 * 16);

    QPen arm(Navy, qMax(1.5, r * 0.12), Qt::SolidLine, Qt::RoundCap);
    p.setPen(arm);
    for (int i = 0; i < 6; ++i) {
        const double a = qDegreesToRadians(90.0 + 60.0 * i);
        const QPointF dir(std::cos(a), -std::sin(a));
        const QPointF end = c + dir * r * 0.9;
        p.drawLine(c, end);
        for (int side : {-1, 1}) {
            const double b = a + side * qDegreesToRadians(40.0);
            const QPointF from = c + dir * r * 0.55;
            p.drawLine(from, from + QPointF(std::cos(b), -std::sin(b)) * r * 0.28);
        }
    }
    p.setBrush(Ice);
    p.setPen(QPen(Navy, qMax(1.0, r * 0.06)));
    p.drawEllipse(c, r * 0.14, r * 0.14);
    p.restore();
}

void DrawWordmark(QPainter &p, const QRectF &box, int pointSize, const QColor &color)
{
    QFont f(TernoviaFontFamily(), pointSize);
    f.setBold(true);
    f.setLetterSpacing(QFont::PercentageSpacing, 106);
    p.setFont(f);
    p.setPen(color);
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Ternovia"));
}

// Rows of a picture filled at a time with a gradient (see PaintMainEmblem).
constexpr int BandRows = 16;

QPixmap Blank(int width, int height)
{
    QPixmap pm(width, height);
    pm.fill(QColor(0xF0, 0xF3, 0xFB));
    return pm;
}

// The main window's pictures are painted on images, which a thread other than the
// window's may paint (see StartDrawingMainPictures); an image made from the blank
// picture has its format and resolution, so that it paints the same pixels.
void PaintMainEmblem(QImage &image)
{
    const int width = image.width();
    const int height = image.height();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient band(0, 0, width, 0);
    band.setColorAt(0, QColor(0xF0, 0xF3, 0xFB));
    band.setColorAt(0.35, Ice);
    band.setColorAt(1, QColor(0xC6, 0xD5, 0xF4));
    QPainterPath path;
    path.addRoundedRect(QRectF(0.5, 0.5, width - 1, height - 1), 6, 6);
    // Filled a few rows at a time: the same pixels, but each run of the filler stays
    // too short for Qt to hand it to helper threads, which would have to be started
    // for this one small picture.
    for (int top = 0; top < height; top += BandRows) {
        p.save();
        p.setClipRect(QRect(0, top, width, BandRows));
        p.fillPath(path, band);
        p.restore();
    }
    p.setPen(QPen(Navy, 1));
    p.drawPath(path);
    const double r = height * 0.36;
    DrawEmblem(p, QPointF(height * 0.55, height / 2.0), r);
    DrawWordmark(p, QRectF(height * 1.05, 0, width - height * 1.1, height * 0.68), 20, Navy);
    QFont small(TernoviaFontFamily(), 7);
    p.setFont(small);
    p.setPen(Blue.darker(120));
    p.drawText(QRectF(height * 1.07, height * 0.6, width - height * 1.1, height * 0.35),
               Qt::AlignLeft | Qt::AlignTop, QStringLiteral("zyski ciepła • klimatyzacja"));
}

void PaintCornerMark(QImage &image)
{
    const int width = image.width();
    const int height = image.height();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    DrawEmblem(p, QPointF(height * 0.5, height / 2.0), height * 0.38);
    QFont f(TernoviaFontFamily(), 10);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Navy);
    p.drawText(QRectF(height, 0, width - height, height), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Ternovia"));
}

// The two pictures of the main window, when StartDrawingMainPictures has begun them.
struct MainPictures
{
    std::thread Painter;
    QImage Emblem, Corner;
};

MainPictures &Pending()
{
    static MainPictures pending;
    return pending;
}

// The picture painted beside the window's construction if it has the size asked for,
// otherwise painted now.
QPixmap Take(QImage MainPictures::*which, int width, int height, void (*paint)(QImage &))
{
    MainPictures &pending = Pending();
    if (pending.Painter.joinable())
        pending.Painter.join();
    QImage image = std::exchange(pending.*which, QImage());
    if (image.size() != QSize(width, height)) {
        image = Blank(width, height).toImage();
        paint(image);
    }
    return QPixmap::fromImage(std::move(image));
}

} // namespace

void StartDrawingMainPictures(QSize emblem, QSize corner)
{
    MainPictures &pending = Pending();
    if (pending.Painter.joinable())
        return;
    pending.Emblem = Blank(emblem.width(), emblem.height()).toImage();
    pending.Corner = Blank(corner.width(), corner.height()).toImage();
    pending.Painter = std::thread([&pending] {
        PaintMainEmblem(pending.Emblem);
        PaintCornerMark(pending.Corner);
    });
}

QPixmap DrawMainEmblem(int width, int height)
{
    return Take(&MainPictures::Emblem, width, height, PaintMainEmblem);
}

QPixmap DrawCornerMark(int width, int height)
{
    return Take(&MainPictures::Corner, width, height, PaintCornerMark);
}

namespace {

// A banner: navy gradient on top with the emblem and the name, a light band below
// on which the windows place their link labels.
QPixmap Banner(int width, int height, double topShare, const QString &line1, const QString &line2)
{
    QPixmap pm = Blank(width, height);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double top = height * topShare;
    QLinearGradient g(0, 0, width, top);
    g.setColorAt(0, Navy);
    g.setColorAt(1, Blue);
    p.fillRect(QRectF(0, 0, width, top), g);
    // A soft wave where the dark part meets the light one: air in motion.
    QPainterPath wave;
    wave.moveTo(0, top - 14);
    wave.cubicTo(width * 0.3, top + 10, width * 0.6, top - 30, width, top - 6);
    wave.lineTo(width, top + 2);
    wave.lineTo(0, top + 2);
    wave.closeSubpath();
    p.fillPath(wave, QColor(0xF0, 0xF3, 0xFB));
    const double r = top * 0.3;
    QPainter &q = p;
    q.setBrush(Ice);
    q.setPen(Qt::NoPen);
    q.drawEllipse(QPointF(r * 1.6, top * 0.45), r * 1.15, r * 1.15);
    DrawEmblem(q, QPointF(r * 1.6, top * 0.45), r);
    DrawWordmark(q, QRectF(r * 3.2, top * 0.12, width - r * 3.4, top * 0.4), 26, Qt::white);
    QFont f(TernoviaFontFamily(), 10);
    q.setFont(f);
    q.setPen(Ice);
    q.drawText(QRectF(r * 3.25, top * 0.5, width - r * 3.5, top * 0.4),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, line1 + QLatin1Char('\n') + line2);
    return pm;
}

} // namespace

QPixmap DrawCompanyBanner(int width, int height)
{
    return Banner(width, height, 0.62, QStringLiteral("Oprogramowanie dla projektantów instalacji"),
                  QStringLiteral("wentylacji i klimatyzacji"));
}

QPixmap DrawProgramBanner(int width, int height)
{
    return Banner(width, height, 0.55,
                  QStringLiteral("Program wspomagający obliczenia zysków ciepła"),
                  QStringLiteral("w pomieszczeniach klimatyzowanych — wersja %1").arg(QStringLiteral(TERNOVIA_VERSION)));
}
