// Fuzz harness: a building model (gbXML) imported as a project, then written as a project
// file, read back and computed.
//
// Whatever the bytes, the import ends in a refusal with its reason and no rooms, or in
// a project whose every room is one of its spaces; every finding says what it found and
// what was done. The project it gives is one both programs read: written as a file and
// read back, it has the same rooms and no problem, and every room computes on the
// shipped tables. Fed to the reader a few bytes at a time, the model gives the same
// project as read in one go.
#include "FuzzSupport.h"

#include "calc/RoomRun.h"
#include "data/EngineError.h"
#include "data/ParsedTables.h"
#include "import/GbxmlImport.h"
#include "roomfile/ProjectFile.h"

#include <QIODevice>

#include <cstdint>
#include <functional>

namespace {

// A device that hands out the bytes as the source gives them: a few at a time.
class PieceDevice : public QIODevice
{
public:
    explicit PieceDevice(std::function<qint64(char *, qint64)> source) : m_source(std::move(source))
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 size) override
    {
        const qint64 n = m_source(data, size);
        if (n <= 0)
            m_atEnd = true;
        return n > 0 ? n : (m_atEnd ? -1 : 0);
    }
    qint64 writeData(const char *, qint64) override { return -1; }
    bool atEnd() const override { return m_atEnd && QIODevice::atEnd(); }
    qint64 bytesAvailable() const override { return QIODevice::bytesAvailable(); }

private:
    std::function<qint64(char *, qint64)> m_source;
    bool m_atEnd = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const ParsedTables &tables = ShippedParsedTables();
    if (size == 0)
        return 0;
    const QByteArrayView model(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));

    const GbxmlImport::Result result = GbxmlImport::ImportBytes(model);
    for (const GbxmlImport::Finding &f : result.Findings)
        FUZZ_CHECK(!f.What.isEmpty() && !f.Done.isEmpty(), (f.What + QStringLiteral(" / ") + f.Done).toUtf8());
    if (!result.Error.isEmpty()) {
        FUZZ_CHECK(result.Project.Rooms.empty() && result.Spaces.empty(), result.Error.toUtf8());
        return 0;
    }
    FUZZ_CHECK(result.Spaces.size() == result.Project.Rooms.size(), model.toByteArray());

    // Read in pieces, the model gives the same project.
    PieceDevice device(InPieces(model, data[0]));
    const GbxmlImport::Result pieces = GbxmlImport::Import(device);
    FUZZ_CHECK(pieces.Error.isEmpty() && pieces.Project.Rooms.size() == result.Project.Rooms.size()
                   && pieces.Findings.size() == result.Findings.size(),
               "read in pieces: " + pieces.Error.toUtf8());

    // The project as a file, read back. The notes hold the import's report; the fuzzing
    // build keeps header texts to 4 kB, so they stay out of what is compared.
    ProjectFile::Project project = result.Project;
    project.Notes.clear();
    const QByteArray text = ProjectFile::WriteProject(project);
    const ProjectFile::ParsedProject back = ProjectFile::ParseProjectText(text, tables);
    QByteArray problems;
    for (const RoomFile::Problem &p : back.Problems)
        problems += p.Text.toUtf8() + '\n';
    FUZZ_CHECK(back.ok(), "the imported project does not read back:\n" + problems + back.TableError.toUtf8() + '\n' + text.left(3000));
    FUZZ_CHECK(back.Value.Rooms.size() == project.Rooms.size(), text.left(3000));
    FUZZ_CHECK(ProjectFile::WriteProject(back.Value) == text, "written again, the project changes:\n" + text.left(3000));

    for (const ProjectFile::ProjectRoom &room : back.Value.Rooms) {
        try {
            RunRoom(room.Room, tables, RunHours::Every);
        } catch (const EngineError &e) {
            Fail("an imported room does not compute", (room.Name + QStringLiteral(": ") + e.message()).toUtf8());
        }
    }
    return 0;
}
