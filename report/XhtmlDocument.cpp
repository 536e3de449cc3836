// XhtmlDocument: the text cleaning the reports share.
#include "report/XhtmlDocument.h"

namespace Xhtml {

QString XmlSafe(const QString &text)
{
    bool clean = true;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != 0x9 && u != 0xA && u != 0xD) || c.isSurrogate() || u == 0xFFFE || u == 0xFFFF) {
            clean = false;
            break;
        }
    }
    if (clean)
        return text;
    // Built character by character: QString::fromUcs4 would take a leading U+FEFF for a
    // byte order mark and drop it.
    QString out;
    for (char32_t c : text.toUcs4()) {
        const bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
                          || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
        out += QStringView(QChar::fromUcs4(allowed ? c : U'\uFFFD'));
    }
    return out;
}

} // namespace Xhtml
