// TempFolder: the private per-user folder that receives the reference tables.
#pragma once

#include <QString>

// The folder is "ternovia-<uid>" inside the system temporary folder ($TMPDIR or /tmp).
// The system folder is shared by all users, so the private folder is created with
// mode 0700 and refused when it is a symbolic link, not a directory, owned by another
// user or writable by group or others: another user could otherwise redirect the
// program's writes or change the tables its calculations read.
struct TempFolderInfo
{
    QString Path;     // without a trailing separator
    QString Problem;  // empty when the folder is safe to use
};

// Finds the folder and creates it when missing.
TempFolderInfo ResolveTempFolder();

// Checks an existing or missing folder at path (creating it when missing).
TempFolderInfo CheckPrivateFolder(const QString &path);
