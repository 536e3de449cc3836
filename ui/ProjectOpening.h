// ProjectOpening: a project file read for the windows: what counts as one, the windows' limits, and the progress shown while it opens.
#pragma once

#include "roomfile/ProjectFile.h"

#include <QElapsedTimer>
#include <QString>
#include <memory>

class QProgressDialog;
class QWidget;

namespace ProjectOpening {

// The largest project the windows open: every room is held, computed and listed, about
// 5 KB of memory a room. A larger one is refused with a message that names
// ternovia-calc, which computes a project of any size room by room.
constexpr int MaxRooms = 20000;
constexpr qint64 MaxBytes = qint64(256) << 20;
// How far into a file the key "rooms" is looked for.
constexpr qint64 LookAhead = qint64(4) << 20;

// True when the file at path is a regular file whose top-level object has "rooms"
// within its first LookAhead bytes, whatever its size (so that a project too large
// for the windows is refused as a project, not misread as a room file). The path may
// name the file in bytes that are not UTF-8 (RoomFile::FileNameFromBytes).
bool IsProjectFile(const QString &path);

// The project in the file, read for the windows: refused (Refused says why, in Polish)
// when it holds more than MaxBytes or MaxRooms; Parsed.Cancelled when the user stopped
// it in the progress window.
struct Reading
{
    ProjectFile::ParsedProject Parsed;
    QString Refused;
};
class Progress;
Reading ReadForWindows(const QString &path, const ParsedTables &tables, Progress &progress);

// The progress of opening a project: nothing for the first half second, then a window
// with a bar and "Anuluj". Each room read counts one step and each room computed one.
class Progress
{
public:
    explicit Progress(QWidget *parent);
    ~Progress();
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;

    void SetRooms(int rooms);
    // One step done; false once the user has chosen "Anuluj".
    bool Step();

private:
    QWidget *m_parent;
    QElapsedTimer m_clock;
    QElapsedTimer m_shown;  // since the window was last brought up to date
    std::unique_ptr<QProgressDialog> m_dialog;
    int m_rooms = 0;
    int m_done = 0;
    bool m_cancelled = false;
};

} // namespace ProjectOpening
