// SystemErrors: Polish texts for the system's error numbers, for the program's own messages.
#include "data/SystemErrors.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstring>
#include <iterator>

namespace {

struct ErrorText
{
    int Error;
    const char *Text;
};

// The errors that saving a file or making a folder can meet.
const ErrorText Texts[] = {
    {ENOSPC, "brak miejsca na dysku"},
    {EDQUOT, "przekroczono przydział miejsca na dysku"},
    {EFBIG, "plik byłby większy, niż system pozwala"},
    {EACCES, "brak uprawnień"},
    {EPERM, "operacja niedozwolona"},
    {EROFS, "system plików jest tylko do odczytu"},
    {ENOENT, "nie ma takiego pliku ani folderu"},
    {ENOTDIR, "część ścieżki nie jest folderem"},
    {EISDIR, "to jest folder"},
    {EEXIST, "plik już istnieje"},
    {ENAMETOOLONG, "nazwa pliku jest za długa"},
    {ELOOP, "za dużo dowiązań symbolicznych w ścieżce"},
    {EIO, "błąd wejścia-wyjścia"},
    {EMFILE, "za dużo otwartych plików"},
    {ENFILE, "za dużo otwartych plików w systemie"},
    {ENOMEM, "brak pamięci"},
    {EBUSY, "zasób jest zajęty"},
    {ETXTBSY, "plik jest w użyciu"},
    {EXDEV, "nie można przenieść pliku między systemami plików"},
};

} // namespace

QString SystemErrorText(int error)
{
    for (const ErrorText &t : Texts) {
        if (t.Error == error)
            return QString::fromUtf8(t.Text);
    }
    return QStringLiteral("błąd systemu nr %1 (%2)").arg(error).arg(QString::fromLocal8Bit(std::strerror(error)));
}

QString PolishFileError(const QString &platformText)
{
    for (const ErrorText &t : Texts) {
        // The text in the program's language, the untranslated one, and the one Qt's
        // own translations give for the few errors Qt words itself.
        const char *untranslated = ::strerrordesc_np(t.Error);
        if (platformText == QString::fromLocal8Bit(std::strerror(t.Error))
            || (untranslated
                && (platformText == QLatin1String(untranslated)
                    || platformText == QCoreApplication::translate("QIODevice", untranslated))))
            return QString::fromUtf8(t.Text);
    }
    return platformText;
}
