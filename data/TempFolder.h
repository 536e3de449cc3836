// TempFolder: the private per-user folder that receives the reference tables.
#pragma once

#include <QString>

// The folder is "ternovia-<uid>" inside the system temporary folder: $TMPDIR when it
// is an absolute path to an existing folder, otherwise /tmp (the rule the C library's
// temporary files follow), so a stale or relative $TMPDIR never puts the tables at
// the root of the file system or in the current folder.
// The system folder is shared by all users, so the private folder is created with
// mode 0700 and refused when it is a symbolic link, not a directory, owned by another
// user or writable by group or others: another user could otherwise redirect the
// program's writes or change the tables its calculations read.
struct TempFolderInfo
{
    QString Path;     // without a trailing separator
    QString Problem;  // empty when the folder is safe to use (in Polish)
    bool TakenByOtherUser = false;  // what stands at Path belongs to another user
};

// The system temporary folder by the rule above, without a trailing separator.
QString SystemTempFolder();

// Finds the folder and creates it when missing. When another user has taken its name
// (made a folder, a file or a link there first), that is still refused, and a private
// folder of this process's own making is used instead: "ternovia" in $XDG_RUNTIME_DIR
// when that is set (the user's own runtime folder), otherwise a new folder made with
// mkdtemp in the system temporary folder, removed again when the process ends.
// Standard error says so once per process.
TempFolderInfo ResolveTempFolder();

// Checks an existing or missing folder at path (creating it when missing).
TempFolderInfo CheckPrivateFolder(const QString &path);
