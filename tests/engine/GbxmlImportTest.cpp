// The gbXML import: small building models written here, bad files, and the shared sample house.
#include "TestSupport.h"

#include "data/ParsedTables.h"
#include "import/GbxmlImport.h"
#include "model/ListEntries.h"
#include "roomfile/ProjectFile.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <cmath>
#include <limits>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

using GbxmlImport::Result;

// A gbXML document from its parts: the units, what Location holds, the building's
// storeys and spaces, and the campus's surfaces.
struct Model
{
    // Metric by default, so a test can state sizes in metres; the test in feet replaces the whole
    // attribute text.
    QString Units = QStringLiteral(R"(lengthUnit="Meters" areaUnit="SquareMeters" volumeUnit="CubicMeters")");
    QString Location;
    QString Building;
    QString Surfaces;

    // Passing the four parts in a single arg call replaces them in one pass, so a percent sign
    // inside a part is not taken for another placeholder. Surfaces go after the building and
    // directly under the campus, which is why spaces and surfaces are kept in separate strings.
    QByteArray Text() const
    {
        return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<gbXML xmlns=\"http://www.gbxml.org/schema\" %1 version=\"0.37\">\n"
                               "<Campus id=\"c\"><Location>%2</Location>\n"
                               "<Building id=\"b\" buildingType=\"Office\"><Name>Biurowiec</Name>\n%3</Building>\n%4"
                               "</Campus></gbXML>\n")
                    .arg(Units, Location, Building, Surfaces))
            .toUtf8();
    }
};

QString Space(const QString &id, double area, double volume, const QString &extra = QString(),
              const QString &condition = QStringLiteral("HeatedAndCooled"), const QString &storey = QString())
{
    // The id doubles as the space's name, so a test can look for the same word in room names and
    // findings. The storey attribute is left out entirely when no storey is given. Later arg calls
    // fill the lowest placeholder still open, so their order has to follow %4, %5, %6.
    return QStringLiteral("<Space id=\"%1\" conditionType=\"%2\"%3><Name>%1</Name><Area>%4</Area><Volume>%5</Volume>%6</Space>\n")
        .arg(id, condition, storey.isEmpty() ? QString() : QStringLiteral(" buildingStoreyIdRef=\"%1\"").arg(storey))
        .arg(area)
        .arg(volume)
        .arg(extra);
}

// The order of the ids matters: azimuth and tilt are given as the first space sees the surface,
// and the second space sees it turned round.
QString Adjacent(const QStringList &spaces)
{
    QString text;
    for (const QString &s : spaces)
        text += QStringLiteral("<AdjacentSpaceId spaceIdRef=\"%1\"/>").arg(s);
    return text;
}

// Takes the width before the height, the same order as Wall. The type decides how the opening is
// treated, for example FixedSkylight in a roof.
QString Window(double width, double height, const QString &type = QStringLiteral("FixedWindow"))
{
    return QStringLiteral("<Opening id=\"o\" openingType=\"%1\"><RectangularGeometry><Width>%2</Width><Height>%3</Height>"
                          "</RectangularGeometry></Opening>")
        .arg(type)
        .arg(width)
        .arg(height);
}

// A vertical surface given by its azimuth and size.
QString Wall(const QString &type, const QStringList &spaces, double azimuth, double width, double height,
             const QString &openings = QString())
{
    // The tilt is fixed at 90 and the size is given directly, without a polygon. Openings are
    // placed inside the surface element, so they belong to this wall.
    return QStringLiteral("<Surface id=\"w\" surfaceType=\"%1\">%2<RectangularGeometry><Azimuth>%3</Azimuth><Tilt>90</Tilt>"
                          "<Width>%4</Width><Height>%5</Height></RectangularGeometry>%6</Surface>\n")
        .arg(type, Adjacent(spaces))
        .arg(azimuth)
        .arg(width)
        .arg(height)
        .arg(openings);
}

// A horizontal rectangle x0..x1 × y0..y1 at height z, with the tilt as the first space sees it.
QString Horizontal(const QString &type, const QStringList &spaces, double tilt, double x0, double y0, double x1, double y1,
                   double z = 0, const QString &openings = QString())
{
    QString loop;
    // Goes round the rectangle corner by corner. The order must stay that of a closed outline,
    // since two swapped corners would make it cross itself. No width or height is written for
    // these surfaces, so their size can only come from these points.
    for (const auto &p : {std::pair{x0, y0}, std::pair{x1, y0}, std::pair{x1, y1}, std::pair{x0, y1}})
        loop += QStringLiteral("<CartesianPoint><Coordinate>%1</Coordinate><Coordinate>%2</Coordinate><Coordinate>%3</Coordinate>"
                               "</CartesianPoint>")
                    .arg(p.first)
                    .arg(p.second)
                    .arg(z);
    return QStringLiteral("<Surface id=\"h\" surfaceType=\"%1\">%2<RectangularGeometry><Azimuth>0</Azimuth><Tilt>%3</Tilt>"
                          "</RectangularGeometry><PlanarGeometry><PolyLoop>%4</PolyLoop></PlanarGeometry>%5</Surface>\n")
        .arg(type, Adjacent(spaces))
        .arg(tilt)
        .arg(loop, openings);
}

// A 6 m × 4 m office, 3 m high, on the ground under a flat roof: two windows to the
// north, plain outside walls to the east and south, nothing given to the west.
Model Box()
{
    Model m;
    // The loads are given per area or per volume so that the import has to convert them: 10 W/m2
    // on 24 m2 is 240 W, 15.5 W/m2 is 372 W, and 2 changes of 72 m3 are 144 m3/h.
    m.Building = Space(QStringLiteral("A"), 24, 72,
                       QStringLiteral("<PeopleNumber unit=\"NumberOfPeople\">3</PeopleNumber>"
                                      "<LightPowerPerArea unit=\"WattPerSquareMeter\">10</LightPowerPerArea>"
                                      "<EquipPowerPerArea unit=\"WattPerSquareMeter\">15.5</EquipPowerPerArea>"
                                      "<AirChangesPerHour>2</AirChangesPerHour>"));
    m.Surfaces = Horizontal(QStringLiteral("SlabOnGrade"), {QStringLiteral("A")}, 180, 0, 0, 6, 4)
        + Wall(QStringLiteral("ExteriorWall"), {QStringLiteral("A")}, 0, 6, 3, Window(1.5, 1.2) + Window(1.5, 1.2))
        + Wall(QStringLiteral("ExteriorWall"), {QStringLiteral("A")}, 90, 4, 3)
        + Wall(QStringLiteral("ExteriorWall"), {QStringLiteral("A")}, 180, 6, 3)
        + Horizontal(QStringLiteral("Roof"), {QStringLiteral("A")}, 0, 0, 0, 6, 4, 3);
    return m;
}

// Finds a list position by its text, so the tests do not depend on numbers. A text that is not in
// the list gives -1, which then fails the comparison with a valid choice.
int IndexOf(const QStringList &list, const char *entry) { return int(list.indexOf(QString::fromUtf8(entry))); }

// Searches the description and the action of a finding together, so a phrase may come from either.
// Without a space id the findings of the whole project are searched.
bool Reported(const Result &r, const char *what, const QString &space = QString())
{
    for (const GbxmlImport::Finding &f : r.Findings)
        if ((space.isEmpty() || f.SpaceId == space) && (f.What + QLatin1Char(' ') + f.Done).contains(QString::fromUtf8(what)))
            return true;
    return false;
}

// The refusal text and the findings together, for failure messages where it is not known which of
// them holds the cause.
QString Report(const Result &r) { return r.Error + QLatin1Char('\n') + GbxmlImport::ReportText(r.Findings); }

class GbxmlImportTest : public TablesFolder
{
protected:
    void SetUp() override
    {
        // The base class has to run first, because the table set below is built on the folder it
        // prepares.
        TablesFolder::SetUp();
        m_set = std::make_unique<TableSet>(Folder());
        // Parsed once per test and shared by the room runs and the project reader.
        m_tables = std::make_unique<ParsedTables>(*m_set, ParsedTables::Use::ManyRooms);
    }
    // The project as written reads back unchanged and without a problem, and every room computes.
    void ExpectReadsBackAndComputes(const Result &r)
    {
        // Writes the project, parses that text and writes it again. Equal bytes mean that nothing
        // the writer puts down is lost or altered by the reader. The ASSERT checks end only this
        // helper, so the calling test goes on after a failure.
        const QByteArray text = ProjectFile::WriteProject(r.Project);
        const ProjectFile::ParsedProject back = ProjectFile::ParseProjectText(text, *m_tables);
        ASSERT_TRUE(back.ok()) << (back.Problems.empty() ? QString() : back.Problems.front().Path + QStringLiteral(": ") + back.Problems.front().Text).toStdString();
        ASSERT_EQ(back.Value.Rooms.size(), r.Project.Rooms.size());
        EXPECT_EQ(ProjectFile::WriteProject(back.Value), text);
        // A gain above zero shows that the imported choices are ones the engine accepts, since it
        // throws on list indices out of range.
        for (const auto &room : back.Value.Rooms)
            EXPECT_GT(RunRoom(room.Room, *m_tables).TotalGain, 0) << room.Name.toStdString();
    }
    std::unique_ptr<TableSet> m_set;
    // Declared after the table set, so it is destroyed before the set it was built from.
    std::unique_ptr<ParsedTables> m_tables;
};

TEST_F(GbxmlImportTest, BoxRoomTakesItsSizeWallsWindowsAndLoads)
{
    // Goes through the same bytes as a real file would, with units, location and namespace
    // included.
    const Result r = GbxmlImport::ImportBytes(Box().Text());
    ASSERT_TRUE(r.Error.isEmpty()) << r.Error.toStdString();
    ASSERT_EQ(r.Project.Rooms.size(), 1u);
    EXPECT_FALSE(r.HasErrors()) << Report(r).toStdString();
    EXPECT_EQ(r.Project.Name, QStringLiteral("Biurowiec"));
    const RoomDescription &room = r.Project.Rooms[0].Room;
    const RoomDataInputs &e = room.Envelope;
    // Wall 1 is the wall with the windows, facing north; the length runs along it.
    EXPECT_EQ(ListEntries::Orientations()[room.OrientationIndex], QStringLiteral("Pn"));
    EXPECT_EQ(e.RoomLength, 6.0L);
    EXPECT_EQ(e.RoomWidth, 4.0L);
    EXPECT_EQ(e.RoomHeight, 3.0L);
    const QStringList &walls = ListEntries::WallSituations();
    // The choices run clockwise from wall 1: north, east, south and west for this box. West has no
    // surface in the model, so it is taken as a wall to a conditioned room, which adds no heat,
    // and a finding says so.
    EXPECT_EQ(e.WallChoice[0], IndexOf(walls, "Ściana zewn. z oknem"));
    EXPECT_EQ(e.WallChoice[1], IndexOf(walls, "Ściana zewn."));
    EXPECT_EQ(e.WallChoice[2], IndexOf(walls, "Ściana zewn."));
    EXPECT_EQ(e.WallChoice[3], IndexOf(walls, "Ściana wewn. klimatyzow."));
    EXPECT_TRUE(Reported(r, "brak powierzchni w tym kierunku", QStringLiteral("A")));
    // Two openings of the same size become one window entry with a count of 2, because a wall
    // holds a single window size.
    EXPECT_EQ(e.WallWindows[0].WinCount, 2.0L);
    EXPECT_EQ(e.WallWindows[0].WinWidth, 1.5L);
    EXPECT_EQ(e.WallWindows[0].WinHeight, 1.2L);
    EXPECT_EQ(e.CeilingChoice, IndexOf(ListEntries::Ceilings(), "Płaski dach"));
    EXPECT_EQ(e.FloorChoice, IndexOf(ListEntries::Floors(), "Podziemie"));
    EXPECT_EQ(room.Main.PeopleCount, 3.0L);
    // 10 W/m2 x 24 m2 for lighting and 15.5 W/m2 x 24 m2 = 372 for devices.
    EXPECT_EQ(room.Main.LightingPower, 240.0L);
    EXPECT_EQ(room.Main.DevicePower, 372.0L);
    EXPECT_EQ(room.Main.AirFlow, 144.0L);  // 2 changes an hour of 72 m³
    // What the file does not give is said once for the project, and stays at the start values.
    EXPECT_TRUE(Reported(r, "brak miejscowości"));
    // The import has no town to set, so the field keeps the start value of the main window, and
    // the notes carry the remark into the saved project.
    EXPECT_EQ(room.Main.TownName, MainWindowValues().TownName);
    EXPECT_TRUE(r.Project.Notes.contains(QStringLiteral("brak miejscowości")));
    ExpectReadsBackAndComputes(r);
}

// A corner room: the window wall is wall 1 though a plain wall is larger; the side to an
// unconditioned store is an inside wall, a 45° bay joins its neighbour, the ceiling is
// under a conditioned room.
TEST_F(GbxmlImportTest, CornerRoomWithBayStoreAndRoomAbove)
{
    Model m;
    // Three spaces, of which S is unconditioned. It gives no room of its own but still decides
    // what kind of wall A has towards it.
    m.Building = Space(QStringLiteral("A"), 20, 56) + Space(QStringLiteral("S"), 10, 28, QString(), QStringLiteral("Unconditioned"))
        + Space(QStringLiteral("U"), 20, 56);
    // The shared wall names S first with azimuth 90, so A sees it at 270, opposite its own east
    // wall. The bay at 135 lies exactly between the east and south walls.
    m.Surfaces = Horizontal(QStringLiteral("SlabOnGrade"), {QStringLiteral("A")}, 180, 0, 0, 5, 4)
        + Wall(QStringLiteral("ExteriorWall"), {QStringLiteral("A")}, 90, 4, 2.8, Window(1, 1.5))
        + Wall(QStringLiteral("ExteriorWall"), {QStringLiteral("A")}, 180, 5, 2.8)
        + Wall(QStringLiteral("ExteriorWall"), {QStringLiteral("A")}, 135, 1, 2.8, Window(0.5, 1.5))
        + Wall(QStringLiteral("InteriorWall"), {QStringLiteral("S"), QStringLiteral("A")}, 90, 4, 2.8)
        + Horizontal(QStringLiteral("Ceiling"), {QStringLiteral("A"), QStringLiteral("U")}, 0, 0, 0, 5, 4, 2.8);
    const Result r = GbxmlImport::ImportBytes(m.Text());
    ASSERT_TRUE(r.Error.isEmpty()) << r.Error.toStdString();
    ASSERT_EQ(r.Project.Rooms.size(), 2u);  // the store is not a room
    EXPECT_TRUE(Reported(r, "nieklimatyzowana", QStringLiteral("S")));
    // Rooms keep the order of the spaces with the store skipped, so A is room 0 and U is room 1.
    const RoomDescription &a = r.Project.Rooms[0].Room;
    EXPECT_EQ(ListEntries::Orientations()[a.OrientationIndex], QStringLiteral("Wsch"));
    // The room runs 4 m along the east wall, 5 m deep.
    EXPECT_EQ(a.Envelope.RoomLength, 4.0L);
    EXPECT_EQ(a.Envelope.RoomWidth, 5.0L);
    EXPECT_EQ(a.Envelope.RoomHeight, 2.8L);
    const QStringList &walls = ListEntries::WallSituations();
    EXPECT_EQ(a.Envelope.WallChoice[0], IndexOf(walls, "Ściana zewn. z oknem"));
    EXPECT_EQ(a.Envelope.WallChoice[1], IndexOf(walls, "Ściana zewn."));
    EXPECT_EQ(a.Envelope.WallChoice[2], IndexOf(walls, "Ściana wewn."));  // seen from A the shared wall faces west
    EXPECT_EQ(a.Envelope.WallChoice[3], IndexOf(walls, "Ściana wewn. klimatyzow."));  // nothing to the north
    // The bay's window joins wall 1's: two windows of different sizes, same glazed area.
    EXPECT_TRUE(Reported(r, "pod kątem 45°", QStringLiteral("A")));
    EXPECT_TRUE(Reported(r, "różnych wymiarów", QStringLiteral("A")));
    const WindowPanelInputs &w = a.Envelope.WallWindows[0];
    EXPECT_EQ(w.WinCount, 2.0L);
    // 1 x 1.5 from the wall and 0.5 x 1.5 from the bay make 2.25 m2. Two equal windows can match
    // that only within rounding, hence the tolerance of one percent.
    EXPECT_NEAR(double(w.WinWidth * w.WinHeight * w.WinCount), 2.25, 2.25 * 0.01);
    EXPECT_EQ(a.Envelope.CeilingChoice, IndexOf(ListEntries::Ceilings(), "Pomieszczenie klimatyzowane"));
    // Seen from above, the same surface is U's floor.
    EXPECT_EQ(r.Project.Rooms[1].Room.Envelope.FloorChoice, IndexOf(ListEntries::Floors(), "Pomieszczenie klimatyzowane"));
    ExpectReadsBackAndComputes(r);
}

TEST_F(GbxmlImportTest, TwoStoreysNameTheRoomsAndPitchedRoofBecomesFlat)
{
    Model m;
    // The spaces refer to the storeys by id, while the rooms have to show the storey's name.
    m.Building = QStringLiteral("<BuildingStorey id=\"s0\"><Name>Parter</Name></BuildingStorey>"
                                "<BuildingStorey id=\"s1\"><Name>Piętro</Name></BuildingStorey>")
        + Space(QStringLiteral("salon"), 20, 50, QString(), QStringLiteral("HeatedAndCooled"), QStringLiteral("s0"))
        + Space(QStringLiteral("pokoj"), 20, 50, QString(), QStringLiteral("HeatedAndCooled"), QStringLiteral("s1"));
    // The floor between the storeys names the upper room first with tilt 180: a floor for "pokoj"
    // and, turned round, the ceiling of "salon". The roof is tilted by 30 degrees and carries a
    // skylight.
    m.Surfaces = Horizontal(QStringLiteral("SlabOnGrade"), {QStringLiteral("salon")}, 180, 0, 0, 5, 4)
        + Horizontal(QStringLiteral("InteriorFloor"), {QStringLiteral("pokoj"), QStringLiteral("salon")}, 180, 0, 0, 5, 4, 2.5)
        + Horizontal(QStringLiteral("Roof"), {QStringLiteral("pokoj")}, 30, 0, 0, 5, 4, 5,
                     Window(0.8, 1.2, QStringLiteral("FixedSkylight")))
        + Wall(QStringLiteral("ExteriorWall"), {QStringLiteral("salon")}, 180, 5, 2.5)
        + Wall(QStringLiteral("ExteriorWall"), {QStringLiteral("pokoj")}, 180, 5, 2.5);
    const Result r = GbxmlImport::ImportBytes(m.Text());
    ASSERT_EQ(r.Project.Rooms.size(), 2u) << Report(r).toStdString();
    EXPECT_EQ(r.Project.Rooms[0].Name, QStringLiteral("salon"));
    EXPECT_EQ(r.Project.Rooms[0].Placement.Storey, QStringLiteral("Parter"));
    EXPECT_EQ(r.Project.Rooms[1].Name, QStringLiteral("pokoj"));
    EXPECT_EQ(r.Project.Rooms[1].Placement.Storey, QStringLiteral("Piętro"));
    // The list of spaces runs parallel to the list of rooms, so the same index means the same
    // room.
    EXPECT_EQ(r.Spaces[1].Storey, QStringLiteral("Piętro"));
    const RoomDataInputs &down = r.Project.Rooms[0].Room.Envelope;
    const RoomDataInputs &up = r.Project.Rooms[1].Room.Envelope;
    EXPECT_EQ(down.CeilingChoice, IndexOf(ListEntries::Ceilings(), "Pomieszczenie klimatyzowane"));
    EXPECT_EQ(up.FloorChoice, IndexOf(ListEntries::Floors(), "Pomieszczenie klimatyzowane"));
    // The lists know only a flat roof, so the tilt is dropped with a finding, while the skylight
    // survives as the roof window.
    EXPECT_EQ(up.CeilingChoice, IndexOf(ListEntries::Ceilings(), "Płaski dach z oknem"));
    EXPECT_EQ(up.RoofWindow.WinCount, 1.0L);
    EXPECT_EQ(up.RoofWindow.WinWidth, 0.8L);
    EXPECT_TRUE(Reported(r, "dach spadzisty", QStringLiteral("pokoj")));
    // A room with no value for people, lighting or devices keeps the start values, said per room.
    EXPECT_EQ(up.RoomLength * up.RoomWidth, 20.0L);
    EXPECT_TRUE(Reported(r, "brak LightPowerPerArea", QStringLiteral("pokoj")));
    ExpectReadsBackAndComputes(r);
}

TEST_F(GbxmlImportTest, FeetAreConvertedToMetres)
{
    Model m;
    // All three units change together; the area and volume of the space are then in square and
    // cubic feet.
    m.Units = QStringLiteral(R"(lengthUnit="Feet" areaUnit="SquareFeet" volumeUnit="CubicFeet")");
    m.Building = Space(QStringLiteral("A"), 200, 1600,
                       QStringLiteral("<PeopleNumber unit=\"SquareFtPerPerson\">100</PeopleNumber>"
                                      "<LightPowerPerArea unit=\"WattPerSquareFoot\">1</LightPowerPerArea>"
                                      "<OAFlowPerPerson unit=\"CFM\">10</OAFlowPerPerson>"));
    m.Surfaces = Horizontal(QStringLiteral("SlabOnGrade"), {QStringLiteral("A")}, 180, 0, 0, 20, 10)
        + Wall(QStringLiteral("ExteriorWall"), {QStringLiteral("A")}, 180, 20, 8, Window(3, 4));
    const Result r = GbxmlImport::ImportBytes(m.Text());
    ASSERT_EQ(r.Project.Rooms.size(), 1u) << Report(r).toStdString();
    const RoomDescription &room = r.Project.Rooms[0].Room;
    // 20 ft × 10 ft × 8 ft: to the hundredth, the pair whose product is nearest 200 ft².
    EXPECT_NEAR(double(room.Envelope.RoomLength), 6.096, 0.01);
    EXPECT_NEAR(double(room.Envelope.RoomWidth), 3.048, 0.01);
    // Each side may be off by a rounding step, but the area must stay within a thousandth of 200
    // ft2 = 18.5806 m2, because gains follow the area.
    EXPECT_NEAR(double(room.Envelope.RoomLength * room.Envelope.RoomWidth), 18.5806, 18.5806 * 0.001);
    // Sizes are rounded to the hundredth of a metre: 8 ft is 2.4384 and becomes 2.44, 3 ft becomes
    // 0.91 and 4 ft becomes 1.22.
    EXPECT_EQ(room.Envelope.RoomHeight, 2.44L);
    EXPECT_EQ(room.Envelope.WallWindows[0].WinWidth, 0.91L);
    EXPECT_EQ(room.Envelope.WallWindows[0].WinHeight, 1.22L);
    // 200 ft2 at 100 ft2 per person makes 2 people, and 1 W per ft2 over the same area makes 200
    // W.
    EXPECT_EQ(room.Main.PeopleCount, 2.0L);
    EXPECT_EQ(room.Main.LightingPower, 200.0L);
    EXPECT_EQ(room.Main.AirFlow, 34.0L);  // 2 × 10 cfm = 33,98 m³/h
    EXPECT_TRUE(Reported(r, "przeliczono na metry"));
}

TEST_F(GbxmlImportTest, ModelAzimuthTurnsTheWallsToTrueNorth)
{
    // The same box, its model turned: model north is true east; then 30° more, a finding.
    for (const auto &[azimuth, orientation, off] : {std::tuple{90.0, "Wsch", false}, std::tuple{-90.0, "Zach", false},
                                                   std::tuple{30.0, "Pn-Wsch", true}}) {
        // The window wall has azimuth 0 in the model, so the turn alone decides its direction: 90
        // gives east and -90, the same as 270, gives west. 30 lies between two of the eight
        // directions and goes to 45 as the nearest, 15 degrees off.
        Model m = Box();
        m.Location = QStringLiteral("<CADModelAzimuth>%1</CADModelAzimuth>").arg(azimuth);
        const Result r = GbxmlImport::ImportBytes(m.Text());
        ASSERT_EQ(r.Project.Rooms.size(), 1u) << Report(r).toStdString();
        const RoomDescription &room = r.Project.Rooms[0].Room;
        EXPECT_EQ(ListEntries::Orientations()[room.OrientationIndex], QString::fromUtf8(orientation)) << azimuth;
        EXPECT_EQ(room.Envelope.RoomLength, 6.0L) << azimuth;  // still along the window wall
        EXPECT_EQ(room.Envelope.RoomWidth, 4.0L) << azimuth;
        EXPECT_TRUE(Reported(r, "CADModelAzimuth"));
        // The remark about the azimuth must appear only for the turn of 30, where the wall does
        // not match a listed direction. An exact match stays unreported.
        EXPECT_EQ(Reported(r, "o azymucie"), off) << azimuth;
    }
}

// Values beyond what a room takes are brought within it, as findings: the project always reads back.
TEST_F(GbxmlImportTest, ValuesBeyondTheRoomLimitsAreReducedAndReadBack)
{
    Model m;
    // The hall exceeds several limits at once: 150 m x 120 m x 60 m and 5000 people. Its lighting
    // would be 20 W/m2 x 18000 m2 = 360000 W.
    m.Building = Space(QStringLiteral("hala"), 150 * 120, 150 * 120 * 60,
                       QStringLiteral("<PeopleNumber unit=\"NumberOfPeople\">5000</PeopleNumber>"
                                      "<LightPowerPerArea unit=\"WattPerSquareMeter\">20</LightPowerPerArea>"))
        + Space(QStringLiteral("mały"), 4, 10);
    m.Surfaces = Horizontal(QStringLiteral("SlabOnGrade"), {QStringLiteral("hala")}, 180, 0, 0, 150, 120)
        + Wall(QStringLiteral("ExteriorWall"), {QStringLiteral("hala")}, 0, 150, 60, Window(120, 70))
        + Horizontal(QStringLiteral("SlabOnGrade"), {QStringLiteral("mały")}, 180, 0, 0, 2, 2)
        + Wall(QStringLiteral("ExteriorWall"), {QStringLiteral("mały")}, 0, 2, 2.5,
               Window(1, 2) + Window(1, 2) + Window(1, 2));
    const Result r = GbxmlImport::ImportBytes(m.Text());
    ASSERT_EQ(r.Project.Rooms.size(), 2u) << Report(r).toStdString();
    const RoomDescription &hall = r.Project.Rooms[0].Room;
    // Both sides are cut to 100 m on their own, so the proportions of the hall are not kept.
    EXPECT_EQ(hall.Envelope.RoomLength, 100.0L);
    EXPECT_EQ(hall.Envelope.RoomWidth, 100.0L);
    EXPECT_EQ(hall.Envelope.RoomHeight, 50.0L);
    EXPECT_EQ(hall.Main.PeopleCount, 1000.0L);
    EXPECT_EQ(hall.Main.LightingPower, 99999.0L);
    EXPECT_TRUE(Reported(r, "przycięte", QStringLiteral("hala")));
    // Three windows of 2 m² on a wall of 5 m²: reduced until they fit.
    const WindowPanelInputs &w = r.Project.Rooms[1].Room.Envelope.WallWindows[0];
    // Compared without a tolerance, since even a slight excess would mean that the windows do not
    // fit the wall. The given 3 x 2 m2 = 6 m2 must come down to 5 m2 or less.
    EXPECT_LE(w.WinCount * w.WinWidth * w.WinHeight, 2.0L * 2.5L);
    EXPECT_TRUE(Reported(r, "nie mieszczą się", QStringLiteral("mały")));
    ExpectReadsBackAndComputes(r);
}

// Many spaces with little in them: a long report is cut in the notes, where a project
// would not read back beyond its text limit, and kept whole up to its own limit.
TEST_F(GbxmlImportTest, LongReportIsCutInTheNotesAndTheProjectReadsBack)
{
    // Spaces without surfaces or loads, so each leaves several things to report and 3000 of them
    // exceed the limit on findings.
    Model m;
    for (int i = 0; i < 3000; ++i)
        m.Building += Space(QStringLiteral("s%1").arg(i), 20, 50);
    const Result r = GbxmlImport::ImportBytes(m.Text());
    ASSERT_EQ(r.Project.Rooms.size(), 3000u);
    // One more than the limit is allowed, for the closing entry that tells of the findings left
    // out.
    EXPECT_LE(int(r.Findings.size()), GbxmlImport::MaxFindings + 1);
    EXPECT_TRUE(r.Findings.back().What.startsWith(QStringLiteral("dalszych uwag")));
    // The limit counts UTF-8 bytes and not characters, and Polish letters take two bytes each.
    EXPECT_LE(r.Project.Notes.toUtf8().size(), GbxmlImport::MaxNotesBytes);
    EXPECT_TRUE(r.Project.Notes.endsWith(QStringLiteral("(dalsze uwagi w raporcie importu)\n")));
    const ProjectFile::ParsedProject back = ProjectFile::ParseProjectText(ProjectFile::WriteProject(r.Project), *m_tables);
    EXPECT_TRUE(back.ok());
    EXPECT_EQ(back.Value.Rooms.size(), 3000u);
    // The cut must not fall inside a character or leave text the reader would change, so the notes
    // are compared in full after reading back.
    EXPECT_EQ(back.Value.Notes, r.Project.Notes);
}

// An input with the message it must cause. Refused separates two outcomes: no project at all, or a
// project in which only the faulty part is missing.
struct BadCase
{
    const char *Name;
    QByteArray Text;
    const char *Message;   // in the error (file refused) or in an error finding
    bool Refused;          // the file gives no project
    int Rooms;
};

TEST(GbxmlBadInput, EveryFaultIsNamedAndNothingIsResolved)
{
    // Wraps one space and its surfaces in an otherwise good document, so the fault under test is
    // the only one.
    const auto withSpace = [](const QString &space, const QString &surfaces = QString()) {
        Model m;
        m.Building = space;
        m.Surfaces = surfaces;
        return m.Text();
    };
    const QString okSpace = Space(QStringLiteral("A"), 20, 50);
    // 100000 elements inside each other, all properly closed. The text is well formed, so only a
    // limit on depth can refuse it.
    const QByteArray deep = "<gbXML>" + QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000) + "</gbXML>";
    // The cases marked as refused fail as a whole: broken XML, another kind of document, an
    // unknown unit or a DOCTYPE, which is refused at its declaration, before an entity could be
    // expanded or a file fetched. The others have one bad value or reference. A bad area costs the
    // space itself, so no room is left, while a bad surface or opening still leaves the room.
    const std::vector<BadCase> cases{
        {"not XML", "to nie jest XML", "XML", true, 0},
        {"empty", "", "XML", true, 0},
        {"cut short", "<gbXML><Campus><Building>", "urywa", true, 0},
        {"another XML", "<html><body/></html>", "gbXML", true, 0},
        {"no spaces", "<gbXML lengthUnit=\"Meters\"><Campus/></gbXML>", "żadnej przestrzeni", true, 0},
        {"entity declared", "<!DOCTYPE gbXML [<!ENTITY x \"yyyy\">]><gbXML>&x;</gbXML>", "DOCTYPE", true, 0},
        {"external entity", "<!DOCTYPE gbXML [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><gbXML><Campus><Name>&x;</Name></Campus></gbXML>",
         "DOCTYPE", true, 0},
        {"external DTD", "<!DOCTYPE gbXML SYSTEM \"http://example.invalid/gbxml.dtd\"><gbXML/>", "DOCTYPE", true, 0},
        {"undeclared entity", "<gbXML><Campus><Name>&x;</Name></Campus></gbXML>", "XML", true, 0},
        {"deep nesting", deep, "zagnieżdżone", true, 0},
        {"unknown unit", "<gbXML lengthUnit=\"Furlongs\"><Campus/></gbXML>", "Furlongs", true, 0},
        {"unknown space", withSpace(okSpace, Wall(QStringLiteral("InteriorWall"), {QStringLiteral("A"), QStringLiteral("ghost")}, 0, 4, 2.5)),
         "nieznaną przestrzeń „ghost”", false, 1},
        {"area not a number", withSpace(Space(QStringLiteral("A"), std::nan(""), 50)), "nan", false, 0},
        {"negative area", withSpace(Space(QStringLiteral("A"), -20, 50)), "nieujemną", false, 0},
        {"negative window", withSpace(okSpace, Wall(QStringLiteral("ExteriorWall"), {QStringLiteral("A")}, 0, 4, 2.5, Window(-1, 1))),
         "Width", false, 1},
        {"infinite coordinate", withSpace(okSpace, Horizontal(QStringLiteral("SlabOnGrade"), {QStringLiteral("A")}, 180, 0, 0, std::numeric_limits<double>::infinity(), 4)),
         "Coordinate", false, 1},
    };
    for (const BadCase &c : cases) {
        // Names the case in the failure output, since all cases share the same checks.
        SCOPED_TRACE(c.Name);
        const Result r = GbxmlImport::ImportBytes(c.Text);
        if (c.Refused) {
            EXPECT_TRUE(r.Project.Rooms.empty());
            EXPECT_TRUE(r.Error.contains(QString::fromUtf8(c.Message))) << r.Error.toStdString();
            continue;
        }
        EXPECT_TRUE(r.Error.isEmpty()) << r.Error.toStdString();
        EXPECT_TRUE(r.HasErrors());
        EXPECT_EQ(int(r.Project.Rooms.size()), c.Rooms);
        // The text may stand in a finding or in the list of what was not imported, depending on
        // whether the surface or the whole space was dropped.
        EXPECT_TRUE(GbxmlImport::ReportText(r.Findings).contains(QString::fromUtf8(c.Message)) || r.NotImported.join(' ').contains(QString::fromUtf8(c.Message)))
            << GbxmlImport::ReportText(r.Findings).toStdString();
        if (c.Rooms == 0)
            EXPECT_EQ(r.NotImported.size(), 1);
    }
}

TEST(GbxmlBadInput, LargeFileIsRefusedWithoutBeingRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<gbXML>");
    // One byte above the limit, so a limit that is off by one would be noticed. The size is
    // reached without writing the content.
    ASSERT_TRUE(file.resize(GbxmlImport::MaxFileBytes + 1));  // sparse: no disk taken
    file.close();
    const Result r = GbxmlImport::ImportFile(path);
    EXPECT_TRUE(r.Error.contains(QStringLiteral("MiB"))) << r.Error.toStdString();
    // A missing file has a message of its own and is not reported as too large or as bad XML.
    EXPECT_TRUE(GbxmlImport::ImportFile(dir.filePath(QStringLiteral("missing.xml"))).Error.contains(QStringLiteral("nie istnieje")));
}

// A stream that never ends (a pipe or a FIFO has no size to check first): the start of a
// model, then comments of 64 kB without end. It counts what was taken from it.
class EndlessModel : public QIODevice
{
public:
    // A QIODevice has to be open before it can be read, so the constructor does it and the tests
    // can pass the object on directly.
    EndlessModel() { open(QIODevice::ReadOnly); }
    // A sequential device has no meaningful size, so a size check before reading cannot help and
    // the limit has to be applied while reading.
    bool isSequential() const override { return true; }
    // The running position in the endless text as well as the count the test checks; readData
    // continues from it.
    qint64 Given = 0;

protected:
    qint64 readData(char *data, qint64 size) override
    {
        // Static, so the 64 kB comment is built once and not at each read.
        static const QByteArray start = "<gbXML lengthUnit=\"Meters\"><Campus id=\"c\"><Building id=\"b\">";
        static const QByteArray comment = "<!--" + QByteArray(65536, 'x') + "-->";
        qint64 n = 0;
        // Fills the whole request, crossing from one piece of text to the next as needed, so the
        // reader never sees a short read or an end.
        while (n < size) {
            const qint64 at = Given + n;
            const QByteArray &from = at < start.size() ? start : comment;
            // Past the opening text the position wraps at the comment's length of 65536 + 7 =
            // 65543 bytes, so position 65543 after the start is the first byte of the next
            // comment. A request may begin and end in the middle of one.
            const qint64 offset = at < start.size() ? at : (at - start.size()) % comment.size();
            const qint64 take = std::min(size - n, qint64(from.size()) - offset);
            std::memcpy(data + n, from.constData() + offset, size_t(take));
            n += take;
        }
        Given += n;
        return n;
    }
    // QIODevice requires this override; -1 reports that writing is not possible.
    qint64 writeData(const char *, qint64) override { return -1; }
};

TEST(GbxmlBadInput, StreamWithoutEndIsRefusedAtTheSizeLimit)
{
    EndlessModel stream;
    // If the limit were missing, this call would not return, as the document never closes and
    // never breaks a rule of XML.
    const Result r = GbxmlImport::Import(stream);
    EXPECT_TRUE(r.Error.contains(QStringLiteral("MiB"))) << r.Error.toStdString();
    EXPECT_TRUE(r.Project.Rooms.empty());
    // Taken from the stream: the limit, and at most one read-ahead of the device's buffer.
    EXPECT_LE(stream.Given, GbxmlImport::MaxFileBytes + 65536);
}

// The shared sample house, when it is there: ten rooms that match the model.
TEST_F(GbxmlImportTest, SampleHouse)
{
    // The source folder is a string literal set by the build and joins the rest of the path at
    // compile time. Where the sample is absent the test is skipped, not failed.
    const QString path = QStringLiteral(TERNOVIA_SOURCE_DIR "/../shared/gbxml/detached_house.gbxml");
    if (!QFile::exists(path))
        GTEST_SKIP() << "no sample house at " << path.toStdString();
    const Result r = GbxmlImport::ImportFile(path);
    ASSERT_TRUE(r.Error.isEmpty()) << r.Error.toStdString();
    EXPECT_FALSE(r.HasErrors()) << Report(r).toStdString();

    // The model's own figures, read here without the import: each space's area, volume and
    // the glazed area of the windows on its surfaces.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    // Keyed by space id. Reading a missing key gives 0, so a space without windows is later
    // expected to have exactly no glazing.
    QHash<QString, double> area, volume, glazing;
    QString space, element, surfaceSpace, openingType;
    double width = 0, height = 0;
    bool inOpening = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // Remembers the element opened last, because the text arrives as a separate token
            // after the start tag.
            element = xml.name().toString();
            if (element == u"Space")
                space = xml.attributes().value(QStringLiteral("id")).toString();
            else if (element == u"Surface")
                surfaceSpace.clear();
            else if (element == u"AdjacentSpaceId" && surfaceSpace.isEmpty())
                surfaceSpace = xml.attributes().value(QStringLiteral("spaceIdRef")).toString();
            else if (element == u"Opening") {
                // Width and Height occur both in a surface and in its openings; the flag lets only
                // the opening's own values through.
                inOpening = true;
                openingType = xml.attributes().value(QStringLiteral("openingType")).toString();
            }
        } else if (xml.isCharacters() && !xml.isWhitespace()) {
            const double v = xml.text().toDouble();
            // An Area counts only inside a Space, so an area given for the building or another
            // element is not taken for a room's.
            if (element == u"Area" && !space.isEmpty())
                area[space] = v;
            else if (element == u"Volume" && !space.isEmpty())
                volume[space] = v;
            else if (inOpening && element == u"Width")
                width = v;
            else if (inOpening && element == u"Height")
                height = v;
        } else if (xml.isEndElement()) {
            if (xml.name() == u"Space")
                space.clear();
            if (xml.name() == u"Opening") {
                // Only types ending in "Window" count, which leaves out doors and skylights. The
                // glazing goes to the first space named by the surface, the one whose id was kept
                // above.
                if (openingType.endsWith(QStringLiteral("Window")))
                    glazing[surfaceSpace] += width * height;
                inOpening = false;
            }
            // Cleared at every end tag, so text that follows a closed child is not credited to
            // that child.
            element.clear();
        }
    }
    // The loop also ends on a syntax error, and figures from a half-read model would make the
    // comparison worthless.
    ASSERT_FALSE(xml.hasError());

    ASSERT_EQ(r.Project.Rooms.size(), 10u);  // the loft is not conditioned
    for (std::size_t i = 0; i < r.Spaces.size(); ++i) {
        const QString id = r.Spaces[i].SpaceId;
        SCOPED_TRACE(id.toStdString());
        // The loft must not appear among the rooms, though the findings still name it.
        EXPECT_NE(id, QStringLiteral("ROOF"));
        const RoomDataInputs &e = r.Project.Rooms[i].Room.Envelope;
        const double roomArea = double(e.RoomLength * e.RoomWidth);
        // The room's sides are rounded, so area and volume may differ from the model by one
        // percent.
        EXPECT_NEAR(roomArea, area[id], area[id] * 0.01);
        EXPECT_NEAR(roomArea * double(e.RoomHeight), volume[id], volume[id] * 0.01);
        double windows = 0;
        // Adds the windows only of walls whose choice is 1, an outside wall with a window. Other
        // walls may hold window values that play no part in the gain.
        for (int w = 0; w < 4; ++w)
            if (e.WallChoice[std::size_t(w)] == 1)
                windows += double(e.WallWindows[std::size_t(w)].WinCount * e.WallWindows[std::size_t(w)].WinWidth
                                  * e.WallWindows[std::size_t(w)].WinHeight);
        // Two percent here, wider than for the area, because rounding weighs more on the small
        // sides of a window and several sizes may be merged into one.
        EXPECT_NEAR(windows, glazing[id], glazing[id] * 0.02);
    }
    ExpectReadsBackAndComputes(r);
    // The report names the pitched roof, the doors, the split walls and the missing town.
    EXPECT_TRUE(Reported(r, "dach spadzisty", QStringLiteral("ROOF")));
    // Doors are not imported as glazing, so the report has to say where they were, matching the
    // window sum above, which leaves them out too.
    EXPECT_TRUE(Reported(r, "drzwi", QStringLiteral("KITCHEN")));
    EXPECT_TRUE(Reported(r, "drzwi", QStringLiteral("HALL")));
    EXPECT_TRUE(Reported(r, "(podzielona)", QStringLiteral("BEDROOM2")));
    EXPECT_TRUE(Reported(r, "brak miejscowości"));
}

} // namespace
