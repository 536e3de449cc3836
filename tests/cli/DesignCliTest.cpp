// Tests of a project's design data in ternovia-calc against the desktop program's reader: the same rooms, the same loads.
#include "CalcProcess.h"

#include "calc/RoomRun.h"
#include "data/ParsedTables.h"
#include "data/TableSet.h"
#include "data/uDataModule.h"
#include "roomfile/ProjectFile.h"
#include "roomfile/RoomFile.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

class DesignData : public CalcProcess::ToolFolder
{
protected:
    void SetUp() override
    {
        ToolFolder::SetUp();
        const QString folder = Path(QStringLiteral("tables"));
        ASSERT_TRUE(QDir().mkpath(folder));
        TDataM([folder] { return TempFolderInfo{folder, {}}; }).DataModuleCreate();
        m_set = std::make_unique<TableSet>(folder);
        m_tables = std::make_unique<ParsedTables>(*m_set, ParsedTables::Use::ManyRooms);
    }

    // The rooms' lines of ternovia-calc --json on the file, without the file's name and
    // the line where the room starts in it.
    std::vector<QJsonObject> RoomLines(const QString &name, const QByteArray &content) const
    {
        WriteFile(name, content);
        const CalcProcess::ToolRun run = Calc({QStringLiteral("--json"), name});
        EXPECT_EQ(run.Status, 0) << run.Err.constData();
        std::vector<QJsonObject> rooms;
        for (const QByteArray &line : run.OutLines()) {
            QJsonObject room = QJsonDocument::fromJson(line).object();
            if (room.contains(QLatin1String("building")))
                continue;
            room.remove(QLatin1String("file"));
            room.remove(QLatin1String("line"));
            rooms.push_back(room);
        }
        return rooms;
    }

    std::unique_ptr<TableSet> m_set;
    std::unique_ptr<ParsedTables> m_tables;
};

// Rooms that lack every key the design data give, some of them, or none; a town the
// table knows, one it does not, and the list's own entry for a town given by hand.
TEST_F(DesignData, BothProgramsReadTheSameRoomsAndTheWrittenFileReadsTheSame)
{
    const QByteArray project = R"({"project": "Piętro 3",
"design": {"town": "Gdańsk", "summer": 29, "winter": -18, "indoor": 24, "surroundings": "obszary przemysłowe"},
"rooms": [
{"name": "A"},
{"name": "B", "town": "Kraków", "indoor": 20},
{"name": "C", "summer": 32, "orientation": 3, "people": 6},
{"name": "D", "town": "* INNA MIEJSCOWOŚĆ *", "winter": -20},
{"name": "E", "town": "Nigdzie", "surroundings": 0}
]}
)";
    const ProjectFile::ParsedProject read = ProjectFile::ParseProjectText(project, *m_tables);
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read.Value.Rooms.size(), 5u);

    const std::vector<QJsonObject> calc = RoomLines(QStringLiteral("projekt.json"), project);
    ASSERT_EQ(calc.size(), 5u);
    for (std::size_t i = 0; i < calc.size(); ++i) {
        SCOPED_TRACE(i);
        const RoomRunResult run = RunRoom(read.Value.Rooms[i].Room, *m_tables);
        EXPECT_EQ(calc[i].value(QLatin1String("total")).toInteger(), run.TotalGain);
        EXPECT_EQ(calc[i].value(QLatin1String("name")).toString(), read.Value.Rooms[i].Name);
    }
    // The design data reached the rooms: room A alone, without them, has the start values' load.
    const QByteArray design = project.mid(project.indexOf("\"design\""), project.indexOf("\"rooms\"") - project.indexOf("\"design\""));
    const std::vector<QJsonObject> without = RoomLines(QStringLiteral("bez.json"), QByteArray(project).replace(design, ""));
    ASSERT_EQ(without.size(), 5u);
    EXPECT_NE(without[0].value(QLatin1String("total")), calc[0].value(QLatin1String("total")));
    EXPECT_EQ(without[0].value(QLatin1String("total")).toInteger(), RunRoom(RoomFile::ParseRoomText("{}", *m_tables).Room, *m_tables).TotalGain);

    // As the desktop program writes it: the rooms whole, the design data kept. The
    // same file without the design data reads the same, for every room is whole.
    const QByteArray written = ProjectFile::WriteProject(read.Value);
    EXPECT_TRUE(written.contains("\"design\": {"));
    EXPECT_EQ(RoomLines(QStringLiteral("zapisany.json"), written), calc);
    ProjectFile::Project withoutDesign = read.Value;
    withoutDesign.Design = RoomFile::DesignData();
    EXPECT_EQ(RoomLines(QStringLiteral("bez-danych.json"), ProjectFile::WriteProject(withoutDesign)), calc);
}

} // namespace
