// The program's only settings: the maker's web and mail addresses, each stored once.
#pragma once

#include <QString>

namespace TernoviaSettings {

inline QString WebAddress() { return QStringLiteral("https://ternovia.example"); }
inline QString MailAddress() { return QStringLiteral("biuro@ternovia.example"); }

} // namespace TernoviaSettings
