// ShownNames: suggested file names and title parts without the characters that reorder text.
#include "ui/ShownNames.h"

#include <QDir>
#include <QFileInfo>

// Cleans names for display and for saving. Each function first drops the characters that steer
// text direction, then does what its use needs: the file-name functions turn to the fallback when
// nothing is left, the title function wraps right-to-left text. No state is kept between calls.
QString WithoutBidiControls(QString text)
{
    text.removeIf([](QChar c) {
        // LRM, RLM and ALM have the same directions as ordinary letters, so a test of direction
        // alone would miss them; they are compared by code below.
        switch (c.direction()) {
        case QChar::DirLRE: case QChar::DirRLE: case QChar::DirLRO: case QChar::DirRLO: case QChar::DirPDF:
        case QChar::DirLRI: case QChar::DirRLI: case QChar::DirFSI: case QChar::DirPDI:
            return true;
        default:
            return c == QChar(0x200E) || c == QChar(0x200F) || c == QChar(0x061C);  // LRM, RLM, ALM
        }
    });
    return text;
}

QString SuggestedFileBase(const QString &name, const QString &fallback)
{
    QString base;
    for (QChar c : WithoutBidiControls(name).trimmed().left(100))
        base += (c.unicode() < 0x20 || c.unicode() == 0x7F || QStringLiteral("/\\:*?\"<>|").contains(c)) ? QLatin1Char('_') : c;
    while (base.startsWith(QLatin1Char('.')))
        base.remove(0, 1);
    return base.trimmed().isEmpty() ? fallback : base;
}

QString SuggestedSavePath(const QString &path, const QString &fallback)
{
    const QFileInfo file(path);
    const QString name = WithoutBidiControls(file.fileName());
    if (name == file.fileName())
        return path;
    return file.dir().filePath(name.trimmed().isEmpty() ? fallback : name);
}

QString TitlePart(const QString &name)
{
    QString shown = WithoutBidiControls(name);
    // A file name's byte that is no UTF-8 (kept as U+DC80..U+DCFF) shows as the
    // replacement character.
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const char16_t u = shown[i].unicode();
        // A low surrogate after a high one is half of a real character: U+1F480 is stored as D83D
        // DC80 and must stay whole.
        if (u >= 0xDC80 && u <= 0xDCFF && !(i > 0 && shown[i - 1].isHighSurrogate()))
            shown[i] = QChar(QChar::ReplacementCharacter);
    }
    for (QChar c : shown) {
        const QChar::Direction d = c.direction();
        if (d == QChar::DirR || d == QChar::DirAL || d == QChar::DirAN)
            return QChar(0x2068) + shown + QChar(0x2069);
    }
    return shown;
}
