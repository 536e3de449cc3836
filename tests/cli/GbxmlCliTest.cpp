// Tests of ternovia-calc --from-gbxml: the project on standard output or in a file, the report, the statuses.
#include "CalcProcess.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using CalcProcess::ToolRun;

// The macro must expand to a string literal, because the compiler joins it to the path after it.
// The path climbs out of the source folder into a sibling one, so the file may be absent; the test
// that reads it checks for that first.
const QString SampleHouse = QStringLiteral(TERNOVIA_SOURCE_DIR "/../shared/gbxml/detached_house.gbxml");

// One office on the ground under a flat roof, its windows to the south; a second space
// with no area and no floor, which cannot become a room, when `withBadSpace`.
QByteArray Office(bool withBadSpace = false)
{
    // The document is put together in three pieces, and this first one leaves Building open so
    // that another space can follow. The figures agree with each other: the slab below is 5 by 4,
    // which gives the area of 20, and 60 / 20 gives the wall's height of 3.
    QByteArray text = R"(<?xml version="1.0"?>
<gbXML xmlns="http://www.gbxml.org/schema" lengthUnit="Meters" areaUnit="SquareMeters" volumeUnit="CubicMeters">
 <Campus id="c"><Location><Name>Kraków</Name></Location>
  <Building id="b"><Name>Biuro</Name>
   <Space id="s1" conditionType="HeatedAndCooled"><Name>Pokój 1</Name><Area>20</Area><Volume>60</Volume></Space>
)";
    // This has to be added before the next piece closes Building. No surface names s2 as its
    // adjacent space, so the geometry gives it no floor either.
    if (withBadSpace)
        text += R"(   <Space id="s2" conditionType="HeatedAndCooled"><Name>Schowek</Name></Space>
)";
    text += R"(  </Building>
  <Surface id="f" surfaceType="SlabOnGrade"><AdjacentSpaceId spaceIdRef="s1"/><PlanarGeometry><PolyLoop>
   <CartesianPoint><Coordinate>0</Coordinate><Coordinate>0</Coordinate><Coordinate>0</Coordinate></CartesianPoint>
   <CartesianPoint><Coordinate>5</Coordinate><Coordinate>0</Coordinate><Coordinate>0</Coordinate></CartesianPoint>
   <CartesianPoint><Coordinate>5</Coordinate><Coordinate>4</Coordinate><Coordinate>0</Coordinate></CartesianPoint>
   <CartesianPoint><Coordinate>0</Coordinate><Coordinate>4</Coordinate><Coordinate>0</Coordinate></CartesianPoint>
  </PolyLoop></PlanarGeometry></Surface>
  <Surface id="w" surfaceType="ExteriorWall"><AdjacentSpaceId spaceIdRef="s1"/>
   <RectangularGeometry><Azimuth>180</Azimuth><Tilt>90</Tilt><Width>5</Width><Height>3</Height></RectangularGeometry>
   <Opening id="o" openingType="OperableWindow"><RectangularGeometry><Width>2</Width><Height>1.5</Height></RectangularGeometry></Opening>
  </Surface>
 </Campus>
</gbXML>
)";
    return text;
}

// Adds nothing to the base; it only gives these tests a suite name of their own, with the folder,
// file and process helpers inherited.
class FromGbxml : public CalcProcess::ToolFolder
{
};

// The first run's output is the reference for the rest: it is fed to --summary, then compared byte
// for byte with the output of a piped run and with the file written by -o.
TEST_F(FromGbxml, ProjectOnStandardOutputReportOnStandardError)
{
    const QString file = WriteFile(QStringLiteral("biuro.xml"), Office());
    const ToolRun run = Calc({QStringLiteral("--from-gbxml"), file});
    EXPECT_EQ(run.Status, 0) << run.Err.constData();
    // Output that is not JSON gives an empty object here, so it shows up as failed expectations
    // below and not as a crash.
    const QJsonObject project = QJsonDocument::fromJson(run.Out).object();
    EXPECT_EQ(project.value(QStringLiteral("project")).toString(), QStringLiteral("Biuro"));
    const QJsonArray rooms = project.value(QStringLiteral("rooms")).toArray();
    // Stops the test when the count is wrong, since the next line indexes the array.
    ASSERT_EQ(rooms.size(), 1);
    const QJsonObject room = rooms[0].toObject();
    EXPECT_EQ(room.value(QStringLiteral("name")).toString(), QStringLiteral("Pokój 1"));
    EXPECT_EQ(room.value(QStringLiteral("town")).toString(), QStringLiteral("Kraków"));  // the town list has it
    // Follows from the wall's azimuth of 180, which is south.
    EXPECT_EQ(room.value(QStringLiteral("orientation")).toString(), QStringLiteral("Pd"));
    EXPECT_EQ(room.value(QStringLiteral("walls")).toArray()[0].toObject().value(QStringLiteral("situation")).toString(),
              QStringLiteral("Ściana zewn. z oknem"));
    // The report: what was assumed, room by room; the same text is in the project's notes.
    EXPECT_TRUE(run.ErrText().contains(QStringLiteral("„Pokój 1” (s1): brak PeopleNumber")));
    EXPECT_TRUE(project.value(QStringLiteral("notes")).toString().contains(QStringLiteral("„Pokój 1” (s1): brak PeopleNumber")));

    // Straight into the other options' work.
    const ToolRun summary = Calc({QStringLiteral("--summary"), QStringLiteral("-")}, run.Out);
    EXPECT_EQ(summary.Status, 0) << summary.Err.constData();
    // The line feed is part of the match: without it, a count of 10 or 12 would pass as 1.
    EXPECT_TRUE(summary.Out.contains("Pomieszczenia: 1\n")) << summary.Out.constData();

    // From standard input, and into a file (standard output then stays empty).
    const ToolRun piped = Calc({QStringLiteral("--from-gbxml"), QStringLiteral("-")}, Office());
    EXPECT_EQ(piped.Status, 0);
    // Equal bytes mean that the project may not depend on where the model came from, so a file
    // name or a time of writing put into it would break this.
    EXPECT_EQ(piped.Out, run.Out);
    const ToolRun saved = Calc({QStringLiteral("--from-gbxml"), file, QStringLiteral("-o"), QStringLiteral("projekt.json")});
    EXPECT_EQ(saved.Status, 0) << saved.Err.constData();
    EXPECT_TRUE(saved.Out.isEmpty());
    QFile written(Path(QStringLiteral("projekt.json")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), run.Out);
}

TEST_F(FromGbxml, StatusesAndMessages)
{
    struct Case
    {
        const char *Name;
        QByteArray Content;  // empty: the file does not exist
        // 0 when every space became a room, 1 when no project could be made, 2 when a project was
        // written but some space was left out of it.
        int Status;
        const char *Err;
        bool Project;        // a project on standard output
    };
    // The second row is the one where a non-zero status still comes with a project: s1 is
    // converted and s2 is only reported.
    const std::vector<Case> cases{
        {"every space a room", Office(), 0, "utworzono 1 pomieszczenie", true},
        {"a space without area", Office(true), 2, "nie utworzono pomieszczeń z przestrzeni: „s2” „Schowek”", true},
        {"missing file", QByteArray(), 1, "nie istnieje", false},
        {"not XML", "{\"rooms\": []}", 1, "błędny XML", false},
        {"not gbXML", "<project/>", 1, "to nie jest plik gbXML", false},
        {"entity", "<!DOCTYPE gbXML [<!ENTITY e SYSTEM \"/etc/hostname\">]><gbXML>&e;</gbXML>", 1, "DOCTYPE", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString name = QStringLiteral("model.xml");
        // All cases share one file name, so the previous case's model has to go; otherwise the
        // missing-file case would read it. On the first pass there is nothing to remove, and the
        // result is ignored.
        QFile::remove(Path(name));
        if (!c.Content.isEmpty())
            WriteFile(name, c.Content);
        const ToolRun run = Calc({QStringLiteral("--from-gbxml"), name});
        EXPECT_EQ(run.Status, c.Status);
        EXPECT_TRUE(run.ErrText().contains(QString::fromUtf8(c.Err))) << run.Err.constData();
        // Checks both directions: a project where one is due, and an entirely empty standard
        // output where the conversion failed.
        EXPECT_EQ(!run.Out.isEmpty(), c.Project);
    }
    // Usage: the option works alone (with -o), and -o only with it.
    for (const QStringList &args : {QStringList{QStringLiteral("--from-gbxml"), QStringLiteral("a.xml"), QStringLiteral("room.json")},
                                    QStringList{QStringLiteral("--from-gbxml"), QStringLiteral("a.xml"), QStringLiteral("--json")},
                                    QStringList{QStringLiteral("-o"), QStringLiteral("p.json"), QStringLiteral("room.json")},
                                    QStringList{QStringLiteral("--from-gbxml")}}) {
        const ToolRun run = Calc(args);
        // None of the named files is written by this test. A missing model gives status 1 above,
        // so 2 together with the hint at --help shows that the arguments themselves were refused.
        EXPECT_EQ(run.Status, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(run.ErrText().contains(QStringLiteral("--help"))) << run.Err.constData();
    }
}

TEST_F(FromGbxml, OutputFileIsReplacedWholeOrNotAtAll)
{
    const QString file = WriteFile(QStringLiteral("biuro.xml"), Office());
    // The content is deliberately no project, so it cannot be mistaken for something the tool
    // wrote.
    WriteFile(QStringLiteral("projekt.json"), "old");
    // A file that is not gbXML leaves the old project as it was.
    WriteFile(QStringLiteral("zly.xml"), "<html/>");
    EXPECT_EQ(Calc({QStringLiteral("--from-gbxml"), QStringLiteral("zly.xml"), QStringLiteral("-o"), QStringLiteral("projekt.json")}).Status, 1);
    QFile old(Path(QStringLiteral("projekt.json")));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    // Comparing the whole content also catches a file that was emptied or partly overwritten
    // before the conversion failed.
    EXPECT_EQ(old.readAll(), QByteArray("old"));
    // A folder that does not exist: status 1 and why.
    const ToolRun run = Calc({QStringLiteral("--from-gbxml"), file, QStringLiteral("-o"), QStringLiteral("brak/projekt.json")});
    // The model is the valid one here, so only the output path can be the cause of the failure.
    EXPECT_EQ(run.Status, 1);
    EXPECT_TRUE(run.ErrText().contains(QStringLiteral("brak/projekt.json"))) << run.Err.constData();
}

TEST_F(FromGbxml, SampleHouseGivesTenRoomsThatCompute)
{
    // Skipping ends the test at this point, so a checkout without the shared folder does not count
    // as a failure.
    if (!QFile::exists(SampleHouse))
        GTEST_SKIP() << "no sample house at " << SampleHouse.toStdString();
    const ToolRun run = Calc({QStringLiteral("--from-gbxml"), SampleHouse});
    // Assumptions listed in the report do not change the status: it stays 0 although standard
    // error holds the texts checked next.
    EXPECT_EQ(run.Status, 0) << run.Err.constData();
    for (const char *text : {"dach spadzisty", "drzwi", "(podzielona)", "brak miejscowości"})
        EXPECT_TRUE(run.ErrText().contains(QString::fromUtf8(text))) << text;
    const ToolRun summary = Calc({QStringLiteral("--summary"), QStringLiteral("-")}, run.Out);
    EXPECT_EQ(summary.Status, 0) << summary.Err.constData();
    // The rooms are counted by a second run that reads the project back, so all ten must be
    // accepted as input as well as written.
    EXPECT_TRUE(summary.Out.contains("Pomieszczenia: 10\n")) << summary.Out.constData();
}

} // namespace
