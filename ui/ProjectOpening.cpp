// ProjectOpening: the windows' limits of a project, its reading with progress, and the progress window.
#include "ui/ProjectOpening.h"

#include "roomfile/ProjectStream.h"
#include "roomfile/RoomFile.h"
#include "ui/FileMessages.h"

#include <QCoreApplication>
#include <QFile>
#include <QProgressDialog>

#include <sys/stat.h>
#include <unistd.h>

namespace ProjectOpening {

namespace {

// "20 000", as the messages write the limit.
QString RoomLimit()
{
    // The remainder is padded with zeros to three digits: 20000 splits into 20 and 0 and reads "20
    // 000", where an unpadded 0 would lose two digits.
    return QStringLiteral("%1 %2").arg(MaxRooms / 1000).arg(MaxRooms % 1000, 3, 10, QLatin1Char('0'));
}

QString ToolHint(const QString &path)
{
    return QStringLiteral("Taki projekt oblicza program wiersza poleceń: ternovia-calc %1").arg(Quoted(path));
}

} // namespace

bool IsProjectFile(const QString &path)
{
    QString problem;
    // The reason in problem is dropped here: a path that cannot be opened as a regular file simply
    // counts as no project.
    const int fd = RoomFile::OpenRoomFile(path, problem, RoomFile::FileKinds::RegularOnly);
    if (fd < 0)
        return false;
    QByteArray prefix;
    const bool project = ProjectFile::LooksLikeProject(RoomFile::RoomStream::FromDescriptor(fd), prefix, LookAhead);
    ::close(fd);
    return project;
}

Reading ReadForWindows(const QString &path, const ParsedTables &tables, Progress &progress)
{
    Reading reading;
    const auto refuse = [&](const QString &why) {
        reading.Refused = QStringLiteral("Nie otwarto pliku %1: %2\n%3").arg(Quoted(path), why, ToolHint(path));
        return reading;
    };
    QString problem;
    const int fd = RoomFile::OpenRoomFile(path, problem, RoomFile::FileKinds::RegularOnly);
    struct stat st;
    QFile file;
    // Once file.open succeeds, the QFile owns the descriptor and closes it when this function
    // returns; when an earlier test or the open fails, the descriptor is still ours to close.
    if (fd < 0 || ::fstat(fd, &st) != 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        reading.Parsed.Problems.push_back({QString(), problem.isEmpty() ? RoomFile::ReadProblem(path) : problem});
        return reading;
    }
    // Checked before reading, so that a file over the limit is not taken into memory.
    if (qint64(st.st_size) > MaxBytes)
        return refuse(QStringLiteral("to plik projektu, ale ma %1 MiB, a program okienkowy otwiera projekty do %2 MiB "
                                     "i do %3 pomieszczeń.")
                          .arg(qint64(st.st_size) >> 20)
                          .arg(MaxBytes >> 20)
                          .arg(RoomLimit()));
    // One byte past the limit is asked for, because the file may have grown since fstat: a result
    // longer than MaxBytes shows it is too large without reading the rest.
    const QByteArray content = file.read(MaxBytes + 1);
    if (content.size() > MaxBytes)
        return refuse(QStringLiteral("to plik projektu, ale ma ponad %1 MiB, a program okienkowy otwiera projekty do "
                                     "%1 MiB i do %2 pomieszczeń.")
                          .arg(MaxBytes >> 20)
                          .arg(RoomLimit()));
    // The rooms counted before any is read, so that a project too large is refused at once.
    int rooms = 0;
    {
        ProjectFile::ProjectStream stream(RoomFile::RoomStream::FromBytes(content));
        ProjectFile::Piece piece;
        while (stream.Next(piece)) {
            // The count goes up before it is compared: room 20000 passes, room 20001 is refused
            // and ends the pass.
            if (piece.What == ProjectFile::Piece::Kind::Room && ++rooms > MaxRooms)
                return refuse(QStringLiteral("projekt ma ponad %1 pomieszczeń, a program okienkowy otwiera projekty "
                                             "do %1 pomieszczeń.")
                                  .arg(RoomLimit()));
        }
    }
    // Set before the parsing starts, since Step takes the bar's range from it when it makes the
    // window.
    progress.SetRooms(rooms);
    reading.Parsed = ProjectFile::ParseProjectText(content, tables, [&progress](int) { return progress.Step(); });
    return reading;
}

Progress::Progress(QWidget *parent) : m_parent(parent)
{
    m_clock.start();
}

// Defaulted here, where QProgressDialog is a complete type, which unique_ptr needs to delete it.
Progress::~Progress() = default;

void Progress::SetRooms(int rooms)
{
    m_rooms = rooms;
}

bool Progress::Step()
{
    ++m_done;
    if (m_cancelled)
        return false;
    if (!m_dialog && m_clock.elapsed() >= 500) {
        // The range holds two steps a room, one for reading and one for computing. It is at least
        // 1, since a range from 0 to 0 would show a busy bar.
        m_dialog = std::make_unique<QProgressDialog>(QStringLiteral("Otwieranie projektu…"), QStringLiteral("Anuluj"), 0,
                                                     std::max(1, 2 * m_rooms), m_parent);
        m_dialog->setObjectName(QStringLiteral("ProjectProgress"));
        m_dialog->setWindowTitle(QStringLiteral("Ternovia"));
        m_dialog->setWindowModality(Qt::ApplicationModal);
        // Left on, these two would reset and hide the window when the bar reaches its maximum.
        m_dialog->setAutoReset(false);
        m_dialog->setAutoClose(false);
        m_dialog->setMinimumDuration(0);
        m_dialog->show();
        m_shown.start();
    }
    // The window is brought up to date ten times a second, not at every room.
    if (m_dialog && (m_done == 2 * m_rooms || m_shown.elapsed() >= 100)) {
        m_shown.restart();
        // With 300 rooms, step 300 reads "300 z 300" of the reading and step 301 "1 z 300" of the
        // computing.
        m_dialog->setLabelText(m_done <= m_rooms ? QStringLiteral("Wczytywanie pomieszczeń: %1 z %2").arg(m_done).arg(m_rooms)
                                                 : QStringLiteral("Obliczanie pomieszczeń: %1 z %2")
                                                       .arg(m_done - m_rooms)
                                                       .arg(m_rooms));
        m_dialog->setValue(std::min(m_done, m_dialog->maximum()));
        // The work holds up the event loop, so a click on "Anuluj" is delivered here and takes
        // effect at the pace of these updates.
        QCoreApplication::processEvents();
        m_cancelled = m_dialog->wasCanceled();
    }
    return !m_cancelled;
}

} // namespace ProjectOpening
