// SystemErrors: Polish texts for the system's error numbers, for the program's own messages.
#pragma once

#include <QString>

// The Polish text for a system error number (ENOSPC: "brak miejsca na dysku"). An
// error without one of its own is named by number, with the system's text.
QString SystemErrorText(int error);

// A file operation's failure as Qt or the C library words it ("No space left on
// device"), in Polish when the text is that of a system error with a Polish text;
// any other text is returned as it is.
QString PolishFileError(const QString &platformText);
