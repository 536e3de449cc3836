// FileSave: the one way the programs write a file (room, project, CSV, PDF): whole or not at all, and what a file on disk is now.
#pragma once

#include <QByteArray>
#include <QString>

namespace FileSave {

// Replaces the file at path with content as a whole or not at all: the content goes
// into a new file beside it (".name.ternovia-XXXXXX", hidden), is flushed to the disk,
// and takes the old file's place by one rename; the folder is flushed after it, so
// that the new name survives a power cut. A file that a save stopped part-way left
// beside it (the program killed before the rename) is removed first. The new file
// keeps the old one's permissions; a link is followed to the file it names. Returns
// an empty text on success; otherwise why it failed (in Polish), and the file at path
// is as it was. Path may name a file in bytes that are not UTF-8 (RoomFile::FileNameBytes).
QString Replace(const QString &path, const QByteArray &content);

// The name of the files Replace writes beside path before they take its place, less
// their six random characters; for telling them from the user's own files.
QByteArray PartialFilePrefix(const QString &path);

// What the file at path is on disk now: which file (device and inode, so that a file
// replaced by another program's save counts as changed even with the same size and
// time), its size and its last change, to the nanosecond. Two stamps are equal when
// the file is the same and unchanged, or absent both times.
struct Stamp
{
    bool Exists = false;
    quint64 Device = 0, Inode = 0;
    qint64 Size = 0;
    qint64 ModifiedSeconds = 0, ModifiedNanoseconds = 0;
    bool operator==(const Stamp &o) const
    {
        return Exists == o.Exists && (!Exists
            || (Device == o.Device && Inode == o.Inode && Size == o.Size && ModifiedSeconds == o.ModifiedSeconds
                && ModifiedNanoseconds == o.ModifiedNanoseconds));
    }
    bool operator!=(const Stamp &o) const { return !(*this == o); }
};
Stamp StampOf(const QString &path);

} // namespace FileSave
