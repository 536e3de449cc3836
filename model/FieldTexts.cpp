// What an entry allows, in the words the windows and ternovia-calc share.
#include "model/FieldTexts.h"

#include "model/PolishPlural.h"

namespace FieldTexts {

namespace {
// Indexed by a count of decimals, so callers of ScaledText must keep decimals within 0 to 4;
// WindowArea uses the last entry for its areas.
constexpr qint64 Pow10[] = {1, 10, 100, 1000, 10000};
}

QString NumberText(double value)
{
    // Fifteen significant digits hide binary rounding noise, and 'g' drops trailing zeros. The
    // exponent form starts only at 1e15, so a limit such as 999999 is written in full.
    return QString::number(value, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString ScaledText(qint64 scaled, int decimals)
{
    const bool negative = scaled < 0;
    // Adding 1 before negating keeps the most negative qint64 from overflowing; the 1 is put back
    // in unsigned arithmetic.
    const quint64 magnitude = negative ? quint64(-(scaled + 1)) + 1 : quint64(scaled);
    const quint64 unit = quint64(Pow10[decimals]);
    QString text = QString::number(magnitude / unit);
    const quint64 fraction = magnitude % unit;
    if (fraction != 0) {
        // The padding keeps zeros right after the comma: 1205 with 2 decimals leaves fraction 5,
        // padded to "05", giving "12,05". For 150 the fraction "50" is trimmed to "5", giving
        // "1,5".
        QString digits = QString::number(fraction).rightJustified(decimals, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char(',') + digits;
    }
    // The sign is added last because the whole part may be 0: -50 with 2 decimals must give
    // "-0,5".
    return negative ? QLatin1Char('-') + text : text;
}

QString AllowedRange(const FieldLimits &field, double max, const QString &maxNote)
{
    QString text = field.Decimals == 0 ? QStringLiteral("liczba całkowita od %1 do %2")
                                       : QStringLiteral("liczba od %1 do %2");
    text = text.arg(NumberText(field.Min), NumberText(max));
    if (!maxNote.isEmpty())
        text += QStringLiteral(" (") + maxNote + QLatin1Char(')');
    if (field.Decimals > 0)
        text += QStringLiteral(", najwyżej ") + PolishPlural::Count(field.Decimals, QStringLiteral("miejsce"), QStringLiteral("miejsca"), QStringLiteral("miejsc"))
              + QStringLiteral(" po przecinku");
    return text;
}

QString OutOfRange(const QString &valueText)
{
    return QStringLiteral("wartość %1 jest poza zakresem").arg(valueText);
}

QString Refused(const QString &what, const QString &allowed)
{
    return what + QStringLiteral("; dozwolone: ") + allowed;
}

QString RoomLengthNote() { return QStringLiteral("długość pomieszczenia"); }
QString RoomWidthNote() { return QStringLiteral("szerokość pomieszczenia"); }
QString RoomHeightNote() { return QStringLiteral("wysokość pomieszczenia"); }

// Hundredths times hundredths are ten-thousandths, hence ScaledText with 4 decimals for the areas:
// 8 × 150 × 150 = 180000 gives "18".
QString WindowArea(const QString &wallName, qint64 count, qint64 width100, qint64 height100, qint64 wallA100,
                   qint64 wallB100)
{
    // Both areas in 1/10000 m2, exact.
    return QStringLiteral("%1: %2 × %3 m × %4 m = %5 m², powierzchnia ściany %6 m²")
        .arg(wallName, QString::number(count), ScaledText(width100, 2), ScaledText(height100, 2),
             ScaledText(count * width100 * height100, 4), ScaledText(wallA100 * wallB100, 4));
}

} // namespace FieldTexts
