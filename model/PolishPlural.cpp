// Polish plural forms after a number.
#include "model/PolishPlural.h"

namespace PolishPlural {

QString Form(qint64 count, const QString &one, const QString &few, const QString &many)
{
    // The magnitude without overflow for the most negative count.
    const quint64 n = count < 0 ? quint64(0) - quint64(count) : quint64(count);
    if (n == 1)
        return one;
    const quint64 last = n % 10;
    const quint64 lastTwo = n % 100;
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        return few;
    return many;
}

QString Count(qint64 count, const QString &one, const QString &few, const QString &many)
{
    return QString::number(count) + QLatin1Char(' ') + Form(count, one, few, many);
}

} // namespace PolishPlural
