// A count with its noun in the grammatical form Polish gives it: "1 pokój", "2 pokoje", "5 pokoi".
#pragma once

#include <QString>

namespace PolishPlural {

// The noun's form after count: one after 1; few after a number ending in 2, 3 or 4 but
// not in 12, 13 or 14 ("2 pokoje", "23 pokoje"); many after every other (0, 5 to 21,
// 25 ...: "12 pokoi", "25 pokoi"). A phrase that asks for the genitive ("tablica 1
// elementu", "tablica 3 elementów") passes that case's forms.
QString Form(qint64 count, const QString &one, const QString &few, const QString &many);

// The count in digits, a space and the noun in its form: "2 pokoje".
QString Count(qint64 count, const QString &one, const QString &few, const QString &many);

} // namespace PolishPlural
