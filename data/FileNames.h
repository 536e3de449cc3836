// FileNames: file names as the system gives them, in bytes, held in a QString and given back byte for byte.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace FileNames {

// A file name as the system gave it, in bytes, and back. Bytes that are not UTF-8 (a
// name in Windows-1250, say) are kept each as one character U+DC80..U+DCFF, so that
// Bytes gives the very bytes again and opens the file. (QFile::encodeName would turn
// such a character into other bytes.)
QString FromBytes(QByteArrayView bytes);
QByteArray Bytes(const QString &name);

} // namespace FileNames
