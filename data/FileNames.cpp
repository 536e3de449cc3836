// FileNames: file names as the system gives them, in bytes, held in a QString and given back byte for byte.
#include "data/FileNames.h"

#include <algorithm>

namespace FileNames {

QString FromBytes(QByteArrayView bytes)
{
    QString name;
    name.reserve(bytes.size());
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = p + bytes.size();
    const auto *run = p;  // start of the UTF-8 not yet taken
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        // The well-formed sequence at p, taken whole; any other byte on its own.
        qsizetype length = 0;
        for (qsizetype n = 2; n <= std::min<qsizetype>(4, end - p) && length == 0; ++n) {
            if (QByteArrayView(p, n).isValidUtf8())
                length = n;
        }
        if (length > 0) {
            p += length;
            continue;
        }
        name += QString::fromUtf8(QByteArrayView(run, p - run));
        name += QChar(char16_t(0xDC00 + *p));
        run = ++p;
    }
    name += QString::fromUtf8(QByteArrayView(run, p - run));
    return name;
}

QByteArray Bytes(const QString &name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype run = 0;  // start of the text not yet taken
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t u = name[i].unicode();
        const bool paired = i > 0 && name[i - 1].isHighSurrogate();
        if (u < 0xDC80 || u > 0xDCFF || paired)
            continue;
        bytes += QStringView(name).sliced(run, i - run).toUtf8();
        bytes += char(u - 0xDC00);
        run = i + 1;
    }
    bytes += QStringView(name).sliced(run).toUtf8();
    return bytes;
}

} // namespace FileNames
