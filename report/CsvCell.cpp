// CsvCell: one text cell of a CSV line, neutralised and quoted.
#include "report/CsvCell.h"

#include "roomfile/RoomFile.h"

namespace Csv {

QByteArray Cell(const QString &text, char separator)
{
    QString shown = RoomFile::Escaped(text);
    if (!shown.isEmpty() && QStringView(u"=+-@").contains(shown.front()))
        shown.prepend(QLatin1Char('\''));
    QByteArray bytes = shown.toUtf8();
    if (!bytes.contains(separator) && !bytes.contains('"') && !bytes.contains('\n') && !bytes.contains('\r'))
        return bytes;
    bytes.replace("\"", "\"\"");
    return '"' + bytes + '"';
}

} // namespace Csv
