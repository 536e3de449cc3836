// What an entry allows, in the words the windows and ternovia-calc share.
#pragma once

#include "model/FieldLimits.h"

#include <QString>
#include <QtGlobal>

namespace FieldTexts {

// A number as written, with a decimal comma: up to 15 significant digits, no trailing
// zeros ("2,5", "-16", "8").
QString NumberText(double value);
// scaled / 10^decimals exactly, with a decimal comma and no trailing zeros.
QString ScaledText(qint64 scaled, int decimals);

// The range a numeric entry takes, up to `max` (which may be lower than the field's
// designed maximum; maxNote then says what sets it): "liczba od 0 do 100, najwyżej
// 2 miejsca po przecinku", "liczba całkowita od 18 do 30", "liczba od 0 do 8 (długość
// pomieszczenia), najwyżej 2 miejsca po przecinku".
QString AllowedRange(const FieldLimits &field, double max, const QString &maxNote = QString());
// "wartość 150 jest poza zakresem"
QString OutOfRange(const QString &valueText);
// A refusal with what is allowed instead: "<what>; dozwolone: <allowed>".
QString Refused(const QString &what, const QString &allowed);

// What limits the window sizes of a wall or of the roof.
QString RoomLengthNote();
QString RoomWidthNote();
QString RoomHeightNote();

// The windows of one wall against the wall (lengths in hundredths of a metre):
// "ściana 1: 8 × 1,5 m × 1,5 m = 18 m², powierzchnia ściany 16 m²".
QString WindowArea(const QString &wallName, qint64 count, qint64 width100, qint64 height100, qint64 wallA100,
                   qint64 wallB100);

} // namespace FieldTexts
