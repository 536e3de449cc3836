// GbxmlImport: gbXML spaces read as a stream and made into box-shaped rooms, every guess reported.
#include "import/GbxmlImport.h"

#include "model/FieldLimits.h"
#include "model/FieldTexts.h"
#include "model/ListEntries.h"
#include "model/PolishPlural.h"
#include "roomfile/RoomFile.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace GbxmlImport {

namespace {

// Streams a gbXML model through a size-capped reader and makes a box-shaped room of each usable
// conditioned space, noting guesses, cuts and omissions as findings. The reading phase stores each
// space and adds each surface to the spaces it bounds as soon as it is read, so surfaces are kept
// only as sums and outline points. Finish then settles the town, has BuildRoom turn the spaces
// into rooms and joins findings, project name and notes. The reading methods share one stream
// position, one element depth and one error: each must consume its element to the end tag, and the
// first error stops them all.
constexpr double Pi = 3.14159265358979323846;
constexpr int MaxTextChars = 4096;        // the longest value text kept
constexpr std::size_t MaxPoints = 10000;  // points kept of one polygon
constexpr std::size_t MaxOpenings = 10000;  // openings kept of one surface
constexpr std::size_t MaxFloorPoints = 20000;  // floor points kept of one space
constexpr std::size_t MaxWallParts = 512;      // wall directions kept of one space
// Findings beyond this are only counted in the space's MoreFindings, so one damaged space cannot
// fill the report.
constexpr int MaxSpaceFindings = 200;
constexpr double FlatRoofTilt = 5;       // degrees; steeper is a pitched roof
constexpr double SqFtPerSqM = 10.763910416709722;

// Rounds to the given number of decimals before the text is made. A tie goes to the even neighbour
// in the default rounding mode: Num(2.5, 0) shows 2 and Num(3.5, 0) shows 4.
QString Num(double v, int decimals = 2)
{
    return FieldTexts::NumberText(std::nearbyint(v * std::pow(10.0, decimals)) / std::pow(10.0, decimals));
}
QString Area(double m2) { return Num(m2) + QStringLiteral(" m²"); }
QString Metres(double m) { return Num(m) + QStringLiteral(" m"); }
QString Q(const QString &text) { return QStringLiteral("„") + RoomFile::Shown(text) + QStringLiteral("”"); }
QString Surfaces(qint64 n)
{
    return PolishPlural::Count(n, QStringLiteral("powierzchnia"), QStringLiteral("powierzchnie"), QStringLiteral("powierzchni"));
}

// The first chars characters of text (a character beyond the basic plane counts once).
QString CutCharacters(const QString &text, qsizetype chars)
{
    // The cut is made on whole code points, so a surrogate pair is not split in two.
    const QList<uint> u = text.toUcs4();
    if (u.size() <= chars)
        return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(u.constData()), chars);
}

const QString &Entry(const QStringList &list, int index) { return list[index]; }

// Compass names of the eight 45° sectors from north, clockwise, as the orientation list has them.
int OrientationIndexOfSector(int sector) { return (sector + 7) % 8; }
// Sector 0, north, is entry 7 of the orientation list and sector 1 is entry 0: the list begins
// with north-east.
QString SectorName(int sector) { return ListEntries::Orientations()[OrientationIndexOfSector(sector)]; }

// Brings an angle into one turn: -90 becomes 270. A tiny negative angle can round up to exactly
// 360, which the callers that form a sector or a tenth of a degree fold back to 0 with their
// modulo.
double Normalised(double degrees)
{
    double d = std::fmod(degrees, 360.0);
    if (d < 0)
        d += 360.0;
    return d;
}

// A point or a vector in model axes. ReadPoint fills it in the file's length unit; ApplySurface
// turns the points of surfaces and openings into metres.
struct P3
{
    double X = 0, Y = 0, Z = 0;
};

// Newell's normal of a polygon: its direction is the outward normal of a loop listed
// anticlockwise seen from outside, its length twice the area.
P3 NewellNormal(const std::vector<P3> &pts)
{
    // For the unit square (0,0), (1,0), (1,1), (0,1) at height 0 only the edge from (1,1) to (0,1)
    // adds to Z, by 1 × 2, so the normal is (0, 0, 2) and the area half its length, 1.
    P3 n;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const P3 &a = pts[i];
        // The modulo joins the last point to the first. A loop that repeats its first point at the
        // end gives the same sum, because two equal points add nothing.
        const P3 &b = pts[(i + 1) % pts.size()];
        n.X += (a.Y - b.Y) * (a.Z + b.Z);
        n.Y += (a.Z - b.Z) * (a.X + b.X);
        n.Z += (a.X - b.X) * (a.Y + b.Y);
    }
    return n;
}
double Length(const P3 &v) { return std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z); }

// The kind of what lies behind a wall, a ceiling or a floor.
enum Behind : int { Exterior, Conditioned, Unconditioned, Ground, Exposed, BehindCount };

// A running sum of windows. While the sizes agree, the first width and height stand for them all;
// once one differs, BuildRoom works with averages from Area and HeightSum instead.
struct Glazing
{
    int Count = 0;
    double Area = 0;
    double FirstWidth = 0, FirstHeight = 0;
    double HeightSum = 0;
    bool SizesDiffer = false;

    void Add(double width, double height, int count = 1)
    {
        if (Count == 0) {
            FirstWidth = width;
            FirstHeight = height;
        } else if (std::fabs(width - FirstWidth) > 0.005 || std::fabs(height - FirstHeight) > 0.005) {
            // Sizes are compared with the first window only, with 5 mm allowed in each direction,
            // so rounding in the file does not count as a difference.
            SizesDiffer = true;
        }
        Count += count;
        Area += width * height * count;
        HeightSum += height * count;
    }
    void Add(const Glazing &other)
    {
        // An empty group has the size 0 × 0, which would otherwise be taken for a differing
        // window.
        if (other.Count == 0)
            return;
        if (Count > 0 && (other.SizesDiffer || std::fabs(other.FirstWidth - FirstWidth) > 0.005
                          || std::fabs(other.FirstHeight - FirstHeight) > 0.005))
            SizesDiffer = true;
        // An empty sum takes over the other's first size and its flag; the comparison above was
        // passed over for it.
        if (Count == 0) {
            FirstWidth = other.FirstWidth;
            FirstHeight = other.FirstHeight;
            SizesDiffer = other.SizesDiffer;
        }
        Count += other.Count;
        Area += other.Area;
        HeightSum += other.HeightSum;
    }
};

// The walls of a space that face one way (to a tenth of a degree, in model axes) with one kind behind them.
struct WallPart
{
    // Kept in model axes from 0 to 3599. The turn to true north waits for BuildRoom, when the
    // whole file, CADModelAzimuth included, has been read.
    int Azimuth10 = 0;
    Behind Kind = Exterior;
    double Area = 0;
    int Surfaces = 0;
    Glazing Windows;
};

// Sums for one boundary of a room, with Behind as the array index. A space has one for its ceiling
// and one for its floor, and BuildRoom makes four more for the walls; the pitched values are
// filled for ceilings only.
struct Side
{
    std::array<double, BehindCount> Area{};
    std::array<int, BehindCount> Surfaces{};
    Glazing Windows;
    double PitchedArea = 0;
    double MaxTilt = 0;
    int PitchedSurfaces = 0;
};

// What is known of one space between reading and BuildRoom. Area and Volume stay in the file's
// units until BuildRoom converts them, while everything taken from geometry is already in metres.
struct SpaceData
{
    QString Id, Name, StoreyRef, Condition, SpaceType;
    bool Conditioned = true;
    bool Duplicate = false;
    // Empty when the element is missing or its text was refused. BuildRoom also tells an empty
    // value from a 0, so the two must not be merged.
    std::optional<double> Area, Volume;
    std::optional<double> People;
    QString PeopleUnit;
    std::optional<double> Light, Equip;
    QString LightUnit, EquipUnit;
    std::optional<double> OaPerson, OaArea, Ach;
    QString OaPersonUnit, OaAreaUnit;
    std::vector<WallPart> Walls;
    Side Ceiling, Floor;
    double FloorPolygonArea = 0;
    std::vector<std::array<double, 2>> FloorPoints;
    std::vector<std::array<double, 2>> OwnFloorPoints;  // the Space's own PlanarGeometry
    double OwnFloorArea = 0;
    // The extremes start the wrong way round, so the test WallMaxZ > WallMinZ fails until a wall
    // polygon with some height has been added.
    double WallMinZ = HUGE_VAL, WallMaxZ = -HUGE_VAL, WallRectHeight = 0;
    int Doors = 0;
    double DoorArea = 0;
    int InteriorOpenings = 0;
    int AirSurfaces = 0;
    int UnknownAzimuth = 0;
    std::vector<Finding> Findings;
    int MoreFindings = 0;
};

// One opening of the surface being read. A size of -1 means that no rectangle gave it;
// ApplySurface then tries the polygon.
struct OpeningRec
{
    QString Id, Type;
    double RectWidth = -1, RectHeight = -1;
    std::vector<P3> Points;
};

// Holds one surface while it is being read. ApplySurface adds it to the sums of its spaces and the
// record is then dropped, so a model with many surfaces does not pile them up.
struct SurfaceRec
{
    QString Id, Type;
    struct Adjacent
    {
        QString Ref, Type;
    };
    std::vector<Adjacent> Adjacents;
    std::optional<double> Azimuth, Tilt;
    double RectWidth = -1, RectHeight = -1;
    std::vector<P3> Points;
    std::vector<OpeningRec> Openings;
    int MoreOpenings = 0;
};

// Metres in one unit. The match is exact in spelling and case; an unknown unit returns 1 with
// known set to false, so callers must look at known before they use the factor.
double LengthFactor(QStringView unit, bool &known)
{
    known = true;
    if (unit == u"Meters") return 1;
    if (unit == u"Centimeters") return 0.01;
    if (unit == u"Millimeters") return 0.001;
    if (unit == u"Kilometers") return 1000;
    if (unit == u"Feet") return 0.3048;
    if (unit == u"Inches") return 0.0254;
    if (unit == u"Yards") return 0.9144;
    if (unit == u"Miles") return 1609.344;
    known = false;
    return 1;
}

// "SquareFeet" is (Feet)², "CubicMeters" (Meters)³.
double PowerUnitFactor(QStringView unit, QStringView prefix, int power, bool &known)
{
    known = false;
    if (!unit.startsWith(prefix))
        return 1;
    // For "SquareFeet" the prefix is cut off, "Feet" gives 0.3048 and the power 2 makes it
    // 0.09290304 m². LengthFactor sets known for the part after the prefix.
    const double f = LengthFactor(unit.sliced(prefix.size()), known);
    return std::pow(f, power);
}

// The model as the XML reader takes it: the device's bytes up to one past the largest
// file read, and then its end. A pipe or a FIFO has no size to check first, and the
// reader holds a whole text node in memory before it hands it on, so the bytes are
// counted as they are read: however long the stream, no more than the limit comes in.
QString TooLarge()
{
    return QStringLiteral("plik jest większy niż %1 MiB; dozwolone: najwyżej %1 MiB").arg(MaxFileBytes >> 20);
}

// Sits between the real device and the XML reader. Once the limit is passed Over stays true, so
// Fail and Child can still ask for it after the reader has stopped.
class CappedDevice : public QIODevice
{
public:
    explicit CappedDevice(QIODevice &inner) : m_inner(inner) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    // The end is reported only when the inner device is done or the limit is passed, and QIODevice
    // itself has no buffered bytes left to hand out.
    bool atEnd() const override { return (Over() || m_inner.atEnd()) && QIODevice::atEnd(); }
    // More than MaxFileBytes were read: the model is larger than the limit.
    bool Over() const { return m_read > MaxFileBytes; }

protected:
    qint64 readData(char *data, qint64 size) override
    {
        if (Over())
            return -1;
        // One byte more than the limit may be read, and that byte is what makes Over true: a model
        // of exactly MaxFileBytes is accepted, one byte more is not.
        const qint64 n = m_inner.read(data, std::min(size, MaxFileBytes + 1 - m_read));
        if (n > 0)
            m_read += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QIODevice &m_inner;
    qint64 m_read = 0;
};

// Holds the state of one import. Run moves the result out at its end, so an object serves for one
// file only.
class Importer
{
public:
    // The reader keeps the address of m_device, so m_device must be declared, and thereby built,
    // before m_xml.
    explicit Importer(QIODevice &device) : m_device(device), m_xml(&m_device) {}

    Result Run();

private:
    // Reading
    bool Child();
    void Skip();
    QString Text();
    void Fail(const QString &text);
    bool Failed() const { return !m_result.Error.isEmpty(); }
    // The view points into the reader, so it must be compared or copied before the next token is
    // read.
    QStringView Name() const { return m_xml.name(); }
    // Works only while the reader stands on a start tag. Callers take their attributes before
    // Child, Text or Skip moves on.
    QString Attribute(QStringView name) const { return m_xml.attributes().value(name.toString()).toString().left(MaxTextChars); }
    void Skipped(QStringView parent);

    void ReadRoot();
    void ReadCampus();
    void ReadLocation();
    void ReadBuilding();
    void ReadSpace();
    void ReadSurface();
    void ReadRectangular(double &width, double &height, std::optional<double> *azimuth, std::optional<double> *tilt,
                         const QString &where);
    void ReadPlanar(std::vector<P3> &points, const QString &where);
    void ReadPolyLoop(std::vector<P3> &points, const QString &where);
    bool ReadPoint(P3 &point, const QString &where);
    void ReadOpening(OpeningRec &opening, const QString &where);

    std::optional<double> Number(const QString &text, const QString &what, const QString &where, bool positive,
                                 SpaceData *space = nullptr);

    // Assembling
    void ApplySurface(SurfaceRec &surface);
    void AddFinding(SpaceData *space, const QString &what, const QString &done, bool error = false);
    void BuildRoom(SpaceData &space);
    void Finish();

    CappedDevice m_device;
    QXmlStreamReader m_xml;
    // Counts the elements open at the moment. Whoever reads a start or an end tag must change it,
    // which is why Text does so as well as Child.
    int m_depth = 0;
    Result m_result;

    double m_length = 1, m_area = 1, m_volume = 1;  // unit factors to metres
    QString m_lengthUnit = QStringLiteral("Meters");
    double m_cadAzimuth = 0;
    QString m_locationName;
    QString m_town;  // the town list's entry the location names, if any
    QString m_campusName, m_buildingName;
    QHash<QString, QString> m_storeys;
    // Holds positions in m_spaces rather than pointers, because the vector moves its elements when
    // it grows.
    QHash<QString, int> m_spaceIndex;
    std::vector<SpaceData> m_spaces;
    std::vector<Finding> m_fileFindings;
    int m_moreFileFindings = 0;
    // The map is sorted by name, which gives the report a fixed order.
    QMap<QString, int> m_skipped;
    int m_shades = 0;
    int m_surfaces = 0;
};

// Keeps the first error only. Once it is set, the loops of Child and Text end, and the reading
// methods above them return one after another.
void Importer::Fail(const QString &text)
{
    // Past the limit the reader met the end of what it was given: whatever it says of
    // that end, the file is too large.
    if (m_result.Error.isEmpty())
        m_result.Error = m_device.Over() ? TooLarge() : text;
}

// Moves to the next child of the current element. After true the reader stands on the child's
// start tag and the caller must consume it with Text, Skip or a reading method, or the child's own
// children would be taken for its siblings. False means that the current element or the document
// has ended, or that an error was noted.
bool Importer::Child()
{
    while (!Failed()) {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        // Asked before the token is judged: past the limit the reader sees a cut-off stream and
        // would report broken XML instead of the size.
        if (m_device.Over()) {
            Fail(TooLarge());
            return false;
        }
        switch (token) {
        case QXmlStreamReader::StartElement:
            // The limit also bounds the recursion of Skip, which goes one call deeper for each
            // nested element.
            if (++m_depth > MaxDepth) {
                Fail(QStringLiteral("elementy zagnieżdżone głębiej niż %1 poziomy (wiersz %2); dozwolone: najwyżej %1")
                         .arg(MaxDepth).arg(m_xml.lineNumber()));
                return false;
            }
            return true;
        case QXmlStreamReader::EndElement:
            --m_depth;
            return false;
        // A plain DOCTYPE is passed over and reading goes on; one that declares entities or names
        // another file ends the import.
        case QXmlStreamReader::DTD:
            if (!m_xml.entityDeclarations().isEmpty() || !m_xml.dtdSystemId().isEmpty() || !m_xml.dtdPublicId().isEmpty()
                || m_xml.text().contains(u"<!ENTITY")) {
                Fail(QStringLiteral("plik zawiera deklarację DOCTYPE z encjami lub z odwołaniem do innego pliku; "
                                    "takich deklaracji program nie czyta"));
                return false;
            }
            break;
        case QXmlStreamReader::EntityReference:
            Fail(QStringLiteral("plik odwołuje się do encji %1 (wiersz %2); program nie rozwija encji")
                     .arg(Q(m_xml.name().toString())).arg(m_xml.lineNumber()));
            return false;
        case QXmlStreamReader::Invalid:
            if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
                Fail(QStringLiteral("plik XML urywa się przed końcem (wiersz %1)").arg(m_xml.lineNumber()));
            else
                Fail(QStringLiteral("błędny XML: %1 (wiersz %2, kolumna %3)")
                         .arg(m_xml.errorString()).arg(m_xml.lineNumber()).arg(m_xml.columnNumber()));
            return false;
        // The end of the document is not an error here; Run tells the cases apart by asking
        // Failed.
        case QXmlStreamReader::EndDocument:
            return false;
        default:
            break;
        }
    }
    return false;
}

// Consumes the rest of the current element with all that is nested in it. Each true from Child has
// entered a child, which the inner call finishes before the loop goes on.
void Importer::Skip()
{
    while (Child())
        Skip();
}

// Returns the trimmed text of the current element and consumes its end tag. Text before and after
// a nested element is joined, while the nested element's own text is left out.
QString Importer::Text()
{
    QString text;
    while (!Failed()) {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        if (token == QXmlStreamReader::Characters) {
            // Beyond the limit the characters are read but not kept, since the element must still
            // be consumed to its end.
            if (text.size() < MaxTextChars)
                text += m_xml.text().left(MaxTextChars - text.size());
            continue;
        }
        if (token == QXmlStreamReader::StartElement) {
            // The start tag was read here and not by Child, so it is counted by hand; Skip takes
            // the count back when it meets the end tag.
            ++m_depth;
            Skip();
            continue;
        }
        if (token == QXmlStreamReader::EndElement) {
            --m_depth;
            return text.trimmed();
        }
        if (token == QXmlStreamReader::Comment || token == QXmlStreamReader::ProcessingInstruction)
            continue;
        // Anything else (an error, an entity) is judged by Child.
        if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EntityReference || token == QXmlStreamReader::DTD) {
            // Re-raise through the common path.
            if (token == QXmlStreamReader::EntityReference)
                Fail(QStringLiteral("plik odwołuje się do encji %1 (wiersz %2); program nie rozwija encji")
                         .arg(Q(m_xml.name().toString())).arg(m_xml.lineNumber()));
            else
                Fail(QStringLiteral("błędny XML: %1 (wiersz %2, kolumna %3)")
                         .arg(m_xml.errorString()).arg(m_xml.lineNumber()).arg(m_xml.columnNumber()));
        }
    }
    return QString();
}

void Importer::Skipped(QStringView parent)
{
    // The key is built before Skip moves the reader on. Elements directly under the root have no
    // parent in their key.
    const QString key = parent.isEmpty() ? Name().toString() : parent.toString() + QLatin1Char('/') + Name().toString();
    // At most 200 different names are kept; a name already in the map goes on being counted after
    // that.
    if (m_skipped.size() < 200 || m_skipped.contains(key))
        ++m_skipped[key];
    Skip();
}

// With a space the finding is kept with it, without one it belongs to the file. Finish puts the
// file's findings first and then those of each space in reading order.
void Importer::AddFinding(SpaceData *space, const QString &what, const QString &done, bool error)
{
    if (space) {
        if (int(space->Findings.size()) >= MaxSpaceFindings) {
            ++space->MoreFindings;
            return;
        }
        // The id and the name are copied as they are now. A finding made before the space's Name
        // was read has an empty name, and ReportText then shows the id alone.
        space->Findings.push_back({space->Id, space->Name, what, done, error});
        return;
    }
    // The file's own findings may take half of the list, so that room is left for those of the
    // spaces.
    if (int(m_fileFindings.size()) >= MaxFindings / 2) {
        ++m_moreFileFindings;
        return;
    }
    m_fileFindings.push_back({QString(), QString(), what, done, error});
}

// Reads a number or reports why not: a refused text becomes an error finding and an empty result,
// and the import goes on. The flag positive refuses negative values only; zero passes.
std::optional<double> Importer::Number(const QString &text, const QString &what, const QString &where, bool positive,
                                       SpaceData *space)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (ok && std::isfinite(v) && (!positive || v >= 0))
        return v;
    const QString prefix = where.isEmpty() ? QString() : where + QStringLiteral(": ");
    AddFinding(space,
               prefix + QStringLiteral("%1 = %2 nie jest %3").arg(what, Q(text), positive ? QStringLiteral("liczbą nieujemną") : QStringLiteral("liczbą")),
               QStringLiteral("wartość pominięta"), true);
    return std::nullopt;
}

Result Importer::Run()
{
    // The first element is the root; what comes before it (the declaration, a DOCTYPE) is checked on the way.
    if (!Child()) {
        if (!Failed())
            Fail(QStringLiteral("to nie jest plik XML (brak elementu głównego)"));
    } else if (Name() != u"gbXML") {
        Fail(QStringLiteral("to nie jest plik gbXML: element główny to %1, oczekiwano gbXML").arg(Q(Name().toString())));
    } else {
        ReadRoot();
        // Whatever follows the root must still be well-formed.
        while (!Failed() && !m_xml.atEnd())
            Child();
    }
    if (Failed()) {
        // A fresh result carries the error alone, so nothing of a half-read model reaches the
        // caller.
        Result failed;
        failed.Error = m_result.Error;
        return failed;
    }
    if (m_spaces.empty()) {
        m_result.Error = QStringLiteral("plik gbXML nie zawiera żadnej przestrzeni (Space); nie ma z czego utworzyć pomieszczeń");
        return std::move(m_result);
    }
    // Runs only after the whole file was read without error, because BuildRoom needs the final
    // sums of all surfaces.
    Finish();
    return std::move(m_result);
}

void Importer::ReadRoot()
{
    // Copied before the first Child, which moves the reader off the root's start tag.
    const auto attrs = m_xml.attributes();
    // Sets one factor to metres. False means that an unknown unit has ended the import, since
    // sizes on a wrong scale would make the rooms worthless; a missing attribute is only a
    // finding.
    const auto unit = [&](QStringView name, QStringView prefix, int power, double &factor, QString &shown) {
        const QString value = attrs.value(name.toString()).toString().left(MaxTextChars);
        bool known = false;
        if (value.isEmpty()) {
            AddFinding(nullptr, QStringLiteral("brak atrybutu %1").arg(name.toString()),
                       power == 1 ? QStringLiteral("przyjęto metry")
                                  : QStringLiteral("przyjęto jednostkę długości (%1) do potęgi %2").arg(m_lengthUnit).arg(power));
            // With lengths in feet and no areaUnit, areas count as square feet: 0.3048 to the
            // power 2. For lengthUnit itself m_length is still 1 here, so metres are assumed.
            factor = std::pow(m_length, power);
            return true;
        }
        factor = power == 1 ? LengthFactor(value, known) : PowerUnitFactor(value, prefix, power, known);
        if (!known) {
            Fail(QStringLiteral("nieznana jednostka %1=%2; dozwolone: Meters, Centimeters, Millimeters, Kilometers, Feet, "
                                "Inches, Yards, Miles (dla pól: Square…, dla objętości: Cubic…)")
                     .arg(name.toString(), Q(value)));
            return false;
        }
        shown = value;
        return true;
    };
    QString areaUnit = QStringLiteral("SquareMeters"), volumeUnit = QStringLiteral("CubicMeters");
    // lengthUnit has to come first, because the other two fall back on m_length when their
    // attribute is missing.
    if (!unit(u"lengthUnit", u"", 1, m_length, m_lengthUnit) || !unit(u"areaUnit", u"Square", 2, m_area, areaUnit)
        || !unit(u"volumeUnit", u"Cubic", 3, m_volume, volumeUnit))
        return;
    if (m_length != 1 || m_area != 1 || m_volume != 1)
        AddFinding(nullptr, QStringLiteral("jednostki pliku: %1, %2, %3").arg(m_lengthUnit, areaUnit, volumeUnit),
                   QStringLiteral("wszystkie wymiary przeliczono na metry"));
    while (Child()) {
        if (Name() == u"Campus")
            ReadCampus();
        else
            Skipped(QString());
    }
}

// Each branch consumes its element to the end tag, and what has no branch is counted by Skipped. A
// Surface is applied at once, so it can reach only the spaces read before it.
void Importer::ReadCampus()
{
    while (Child()) {
        const QStringView name = Name();
        if (name == u"Name")
            m_campusName = Text();
        else if (name == u"Location")
            ReadLocation();
        else if (name == u"Building")
            ReadBuilding();
        else if (name == u"Surface")
            ReadSurface();
        else
            Skipped(u"Campus");
    }
}

void Importer::ReadLocation()
{
    while (Child()) {
        if (Name() == u"CADModelAzimuth") {
            // A refused number leaves the angle as it was, which is 0 unless an earlier element
            // set it.
            if (auto v = Number(Text(), QStringLiteral("CADModelAzimuth"), QString(), false))
                m_cadAzimuth = *v;
        } else if (Name() == u"Name" || Name() == u"CityName") {
            const QString text = Text();
            // The first of Name and CityName that is not empty wins, in the order of the file.
            if (m_locationName.isEmpty())
                m_locationName = text;
        } else {
            Skipped(u"Location");
        }
    }
}

void Importer::ReadBuilding()
{
    while (Child()) {
        const QStringView name = Name();
        if (name == u"Name") {
            m_buildingName = Text();
        } else if (name == u"BuildingStorey") {
            // Taken before the inner loop, which moves the reader away from the storey's start
            // tag.
            const QString id = Attribute(u"id");
            QString storeyName;
            while (Child()) {
                if (Name() == u"Name")
                    storeyName = Text();
                else
                    Skip();  // Level, PlanarGeometry: the rooms take their heights from the spaces
            }
            // The first storey with an id keeps it. One without a name is shown by its id, and the
            // map stops growing at 100000 entries.
            if (!m_storeys.contains(id) && m_storeys.size() < 100000)
                m_storeys.insert(id, storeyName.isEmpty() ? id : storeyName);
        } else if (name == u"Space") {
            ReadSpace();
        } else {
            Skipped(u"Building");
        }
    }
}

// Gathers one space and stores it at the end of its element, because the name and the numbers may
// stand in any order. The attributes are read first, while the reader is still on the start tag.
void Importer::ReadSpace()
{
    SpaceData space;
    space.Id = Attribute(u"id");
    space.Condition = Attribute(u"conditionType");
    space.StoreyRef = Attribute(u"buildingStoreyIdRef");
    space.SpaceType = Attribute(u"spaceType");
    // Whatever is not exactly "Unconditioned" counts as conditioned, a missing attribute included;
    // BuildRoom reports the doubtful cases.
    space.Conditioned = space.Condition != u"Unconditioned";
    const QString where;
    while (Child()) {
        const QStringView name = Name();
        // The space's numbers, each with the unit its element names.
        struct Value
        {
            QStringView Name;
            std::optional<double> SpaceData::*Number;
            QString SpaceData::*Unit;
        };
        // Ties each element name to the members that take its value and its unit. A null unit
        // means that the value has no unit attribute of its own, as Area follows the unit named at
        // the root.
        static const Value values[] = {
            {u"Area", &SpaceData::Area, nullptr},
            {u"Volume", &SpaceData::Volume, nullptr},
            {u"PeopleNumber", &SpaceData::People, &SpaceData::PeopleUnit},
            {u"LightPowerPerArea", &SpaceData::Light, &SpaceData::LightUnit},
            {u"EquipPowerPerArea", &SpaceData::Equip, &SpaceData::EquipUnit},
            {u"OAFlowPerPerson", &SpaceData::OaPerson, &SpaceData::OaPersonUnit},
            {u"OAFlowPerArea", &SpaceData::OaArea, &SpaceData::OaAreaUnit},
            {u"AirChangesPerHour", &SpaceData::Ach, nullptr},
        };
        const auto value = std::find_if(std::begin(values), std::end(values), [&](const Value &v) { return v.Name == name; });
        if (name == u"Name") {
            space.Name = Text();
        } else if (value != std::end(values)) {
            // The unit must be fetched before Text, which reads on to the end tag.
            if (value->Unit)
                space.*(value->Unit) = Attribute(u"unit");
            // The space is handed over so that a refused value is reported with it. When an
            // element is repeated, the last one decides.
            space.*(value->Number) = Number(Text(), value->Name.toString(), where, true, &space);
        } else if (name == u"PlanarGeometry") {
            std::vector<P3> points;
            ReadPlanar(points, QStringLiteral("PlanarGeometry przestrzeni"));
            if (points.size() >= 3) {
                // The polygon is still in the file's length unit, so its area needs the factor
                // twice. The areas of several PlanarGeometry elements are added up.
                space.OwnFloorArea += Length(NewellNormal(points)) / 2 * m_length * m_length;
                for (const P3 &p : points)
                    if (space.OwnFloorPoints.size() < MaxFloorPoints)
                        space.OwnFloorPoints.push_back({p.X * m_length, p.Y * m_length});
            }
        } else {
            Skipped(u"Space");
        }
    }
    if (Failed())
        return;
    if (space.Name.isEmpty())
        space.Name = space.Id;
    // Surfaces name their spaces by id, so a space without one could not get any walls. It counts
    // as not imported only when conditioned, since an unconditioned space would give no room
    // anyway.
    if (space.Id.isEmpty()) {
        AddFinding(nullptr, QStringLiteral("przestrzeń %1 bez atrybutu id").arg(Q(space.Name)),
                   QStringLiteral("nie można jej przypisać powierzchni; pominięta"), true);
        if (space.Conditioned)
            m_result.NotImported << Q(space.Name);
        return;
    }
    // The first space keeps the id, because surfaces that name it cannot tell the two apart.
    if (m_spaceIndex.contains(space.Id)) {
        AddFinding(nullptr, QStringLiteral("druga przestrzeń o id %1").arg(Q(space.Id)),
                   QStringLiteral("pominięta; powierzchnie należą do pierwszej"), true);
        if (space.Conditioned)
            m_result.NotImported << Q(space.Id) + QLatin1Char(' ') + Q(space.Name);
        return;
    }
    // The size before push_back is the position the new space gets.
    m_spaceIndex.insert(space.Id, int(m_spaces.size()));
    m_spaces.push_back(std::move(space));
}

// Two coordinates are enough, with the height then left at 0; a fourth and later ones are read but
// not used. A coordinate that is no number makes the whole point unusable.
bool Importer::ReadPoint(P3 &point, const QString &where)
{
    std::array<double, 3> c{0, 0, 0};
    int n = 0;
    bool ok = true;
    while (Child()) {
        if (Name() != u"Coordinate") {
            Skipped(u"CartesianPoint");
            continue;
        }
        const QString text = Text();
        if (n < 3) {
            if (auto v = Number(text, QStringLiteral("Coordinate"), where, false))
                c[std::size_t(n)] = *v;
            else
                ok = false;
        }
        ++n;
    }
    point = {c[0], c[1], c[2]};
    return ok && n >= 2;
}

void Importer::ReadPolyLoop(std::vector<P3> &points, const QString &where)
{
    bool cut = false;
    while (Child()) {
        if (Name() != u"CartesianPoint") {
            Skipped(u"PolyLoop");
            continue;
        }
        P3 p;
        const bool ok = ReadPoint(p, where);
        // An unusable point is left out and the polygon goes on with the remaining ones.
        if (!ok)
            continue;
        if (points.size() < MaxPoints)
            points.push_back(p);
        else
            cut = true;
    }
    // Reported once for the polygon and not for each point beyond the limit.
    if (cut)
        AddFinding(nullptr, where + QStringLiteral(": wielokąt ma ponad %1 punktów").arg(MaxPoints),
                   QStringLiteral("wzięto pierwsze %1").arg(MaxPoints), true);
}

// Takes the first PolyLoop that yields points. Later loops are counted by Skipped, so that two
// outlines do not run together into one polygon.
void Importer::ReadPlanar(std::vector<P3> &points, const QString &where)
{
    while (Child()) {
        if (Name() == u"PolyLoop" && points.empty())
            ReadPolyLoop(points, where);
        else
            Skipped(u"PlanarGeometry");
    }
}

// Reads a rectangle with its sizes turned into metres at once, unlike polygon points, which
// ApplySurface converts. For an opening azimuth and tilt are null, and those elements are passed
// over.
void Importer::ReadRectangular(double &width, double &height, std::optional<double> *azimuth, std::optional<double> *tilt,
                               const QString &where)
{
    while (Child()) {
        const QStringView name = Name();
        if (name == u"Width") {
            // A refused value leaves the width as it was, normally -1 for not given.
            if (auto v = Number(Text(), QStringLiteral("Width"), where, true))
                width = *v * m_length;
        } else if (name == u"Height") {
            if (auto v = Number(Text(), QStringLiteral("Height"), where, true))
                height = *v * m_length;
        } else if (name == u"Azimuth" && azimuth) {
            *azimuth = Number(Text(), QStringLiteral("Azimuth"), where, false);
        } else if (name == u"Tilt" && tilt) {
            *tilt = Number(Text(), QStringLiteral("Tilt"), where, false);
        } else {
            Skip();  // the corner point: the room places nothing by it
        }
    }
}

void Importer::ReadOpening(OpeningRec &opening, const QString &where)
{
    opening.Id = Attribute(u"id");
    opening.Type = Attribute(u"openingType");
    const QString at = where + QStringLiteral(", otwór ") + opening.Id;
    while (Child()) {
        if (Name() == u"RectangularGeometry")
            ReadRectangular(opening.RectWidth, opening.RectHeight, nullptr, nullptr, at);
        else if (Name() == u"PlanarGeometry")
            ReadPlanar(opening.Points, at);
        else
            Skipped(u"Opening");
    }
}

// Collects one surface in any order of its parts and applies it when its end tag has been read.
void Importer::ReadSurface()
{
    SurfaceRec surface;
    surface.Id = Attribute(u"id");
    surface.Type = Attribute(u"surfaceType");
    const QString where = QStringLiteral("powierzchnia ") + RoomFile::Shown(surface.Id);
    while (Child()) {
        const QStringView name = Name();
        if (name == u"AdjacentSpaceId") {
            // No more than 8 neighbours are kept; ApplySurface uses the first two and reports that
            // there were others.
            if (surface.Adjacents.size() < 8)
                surface.Adjacents.push_back({Attribute(u"spaceIdRef"), Attribute(u"surfaceType")});
            // The attributes do not consume the element, so its end has to be read as well.
            Skip();
        } else if (name == u"RectangularGeometry") {
            ReadRectangular(surface.RectWidth, surface.RectHeight, &surface.Azimuth, &surface.Tilt, where);
        } else if (name == u"PlanarGeometry") {
            ReadPlanar(surface.Points, where);
        } else if (name == u"Opening") {
            OpeningRec opening;
            // An opening beyond the limit is still read, since the reader has to get past it; it
            // is then only counted.
            ReadOpening(opening, where);
            if (surface.Openings.size() < MaxOpenings)
                surface.Openings.push_back(std::move(opening));
            else
                ++surface.MoreOpenings;
        } else {
            Skipped(u"Surface");
        }
    }
    // After an error the surface may be half read, so it must not reach the sums of the spaces.
    if (!Failed())
        ApplySurface(surface);
}

// Where a surface lies for one of its spaces.
enum class Role { Wall, Ceiling, Floor, Skip };

// Works out area, azimuth, tilt and openings once, then adds the surface to each of the first two
// spaces it bounds. The direction and the kind behind it depend on the side it is seen from, so
// they are settled for each space separately.
void Importer::ApplySurface(SurfaceRec &surface)
{
    ++m_surfaces;
    const QString &type = surface.Type;
    const QString label = QStringLiteral("powierzchnia %1 (%2)").arg(RoomFile::Shown(surface.Id), RoomFile::Shown(type));
    // Taken out before the neighbours are looked at, so a shade that bounds no space is counted
    // here and not reported one by one.
    if (type == u"Shade" || type == u"FreestandingColumn" || type == u"EmbeddedColumn") {
        ++m_shades;
        return;
    }
    // The spaces the surface bounds, as known so far (spaces come before surfaces in gbXML).
    std::vector<int> spaces;
    for (const auto &adj : surface.Adjacents) {
        const auto it = m_spaceIndex.constFind(adj.Ref);
        if (it == m_spaceIndex.constEnd()) {
            AddFinding(nullptr, label + QStringLiteral(" wskazuje nieznaną przestrzeń %1").arg(Q(adj.Ref)),
                       QStringLiteral("ta strona powierzchni pominięta"), true);
            // The -1 keeps the place, so that spaces[k] still belongs to Adjacents[k] and a second
            // space is still treated as the second.
            spaces.push_back(-1);
        } else {
            spaces.push_back(*it);
        }
    }
    if (surface.Adjacents.empty()) {
        AddFinding(nullptr, label + QStringLiteral(" nie przylega do żadnej przestrzeni"), QStringLiteral("pominięta"));
        return;
    }
    if (surface.Adjacents.size() > 2)
        AddFinding(nullptr, label + QStringLiteral(" przylega do %1 przestrzeni").arg(surface.Adjacents.size()),
                   QStringLiteral("wzięto dwie pierwsze"), true);

    // Geometry in metres.
    for (P3 &p : surface.Points) {
        p.X *= m_length;
        p.Y *= m_length;
        p.Z *= m_length;
    }
    const P3 normal = surface.Points.size() >= 3 ? NewellNormal(surface.Points) : P3{};
    const double polygonArea = Length(normal) / 2;
    // The polygon's area goes before the rectangle's. Without either the area is 0 and the surface
    // is refused further down.
    double area = polygonArea > 0 ? polygonArea
                : surface.RectWidth > 0 && surface.RectHeight > 0 ? surface.RectWidth * surface.RectHeight : 0;
    std::optional<double> azimuth = surface.Azimuth;
    std::optional<double> tilt = surface.Tilt;
    // The tilt is the angle between the normal and straight up: 0 for a surface facing up, 90 for
    // a wall, 180 for one facing down. Rounding can push the quotient just past 1, where acos has
    // no value, hence the clamp.
    if (!tilt && polygonArea > 0)
        tilt = std::acos(std::clamp(normal.Z / (2 * polygonArea), -1.0, 1.0)) * 180 / Pi;
    // With X first atan2 counts clockwise from the Y axis: a normal along X gives 90. A level
    // polygon has no direction, so its azimuth stays empty; the threshold grows with the area
    // because the normal does too.
    if (!azimuth && polygonArea > 0 && std::hypot(normal.X, normal.Y) > 1e-9 * polygonArea)
        azimuth = Normalised(std::atan2(normal.X, normal.Y) * 180 / Pi);

    // Openings: windows as glazing, the others counted.
    Glazing glazing;
    int doors = 0, others = 0;
    double doorArea = 0;
    QStringList otherTypes;
    for (OpeningRec &o : surface.Openings) {
        for (P3 &p : o.Points) {
            p.X *= m_length;
            p.Y *= m_length;
            p.Z *= m_length;
        }
        double w = o.RectWidth, h = o.RectHeight;
        const double polyArea = o.Points.size() >= 3 ? Length(NewellNormal(o.Points)) / 2 : 0;
        // For openings the rectangle goes before the polygon. From a polygon the height is its
        // extent in Z and the width follows from the area: 1.8 m² with a height of 1.2 m gives 1.5
        // m.
        if (!(w > 0 && h > 0) && polyArea > 0) {
            double minZ = HUGE_VAL, maxZ = -HUGE_VAL;
            for (const P3 &p : o.Points) {
                minZ = std::min(minZ, p.Z);
                maxZ = std::max(maxZ, p.Z);
            }
            h = maxZ - minZ;
            if (h < 0.01)  // a horizontal opening: a square of its area
                h = std::sqrt(polyArea);
            w = polyArea / h;
        }
        const bool window = o.Type == u"FixedWindow" || o.Type == u"OperableWindow" || o.Type == u"SlidingWindow"
            || o.Type == u"FixedSkylight" || o.Type == u"OperableSkylight";
        const bool door = o.Type == u"NonSlidingDoor" || o.Type == u"SlidingDoor" || o.Type == u"OverheadDoor";
        // Written as a negation so that the -1 of a size not given is caught together with 0.
        if (!(w > 0 && h > 0)) {
            AddFinding(nullptr, label + QStringLiteral(": otwór %1 (%2) bez wymiarów").arg(RoomFile::Shown(o.Id), RoomFile::Shown(o.Type)),
                       QStringLiteral("pominięty"), true);
            continue;
        }
        if (window) {
            glazing.Add(w, h);
        } else if (door) {
            ++doors;
            doorArea += w * h;
        } else {
            ++others;
            // Each type is named once in the finding, while others counts every opening of this
            // sort.
            if (!otherTypes.contains(o.Type))
                otherTypes << o.Type;
        }
    }
    if (surface.MoreOpenings > 0)
        AddFinding(nullptr, label + QStringLiteral(": ponad %1 otworów").arg(MaxOpenings),
                   QStringLiteral("pominięto %1").arg(surface.MoreOpenings), true);

    const bool wallType = type == u"ExteriorWall" || type == u"InteriorWall" || type == u"UndergroundWall";
    const bool horizontalType = type == u"Ceiling" || type == u"InteriorFloor" || type == u"UndergroundCeiling";
    const bool known = wallType || horizontalType || type == u"Roof" || type == u"SlabOnGrade" || type == u"UndergroundSlab"
        || type == u"RaisedFloor" || type == u"ExposedFloor" || type == u"Air";
    if (!known) {
        AddFinding(nullptr, label + QStringLiteral(": nieznany rodzaj powierzchni"), QStringLiteral("pominięta"), true);
        return;
    }
    // Asked after the type, so a surface of an unknown type gets that finding alone and not one
    // about its geometry as well.
    if (!(area > 0)) {
        AddFinding(nullptr, label + QStringLiteral(" bez geometrii (brak wielokąta i wymiarów)"),
                   QStringLiteral("pominięta"), true);
        return;
    }

    for (std::size_t k = 0; k < spaces.size() && k < 2; ++k) {
        if (spaces[k] < 0)
            continue;
        SpaceData &space = m_spaces[std::size_t(spaces[k])];
        const bool second = k == 1;
        // The space on the other side, or -1 when the surface names only one space or the other id
        // is unknown.
        const int otherIndex = spaces.size() >= 2 ? spaces[second ? 0 : 1] : -1;
        const bool hasOther = spaces.size() >= 2 && otherIndex >= 0;
        // An unknown or missing neighbour counts as conditioned.
        const bool otherConditioned = hasOther ? m_spaces[std::size_t(otherIndex)].Conditioned : true;
        const QString &adjType = surface.Adjacents[k].Type;
        if (type == u"Air") {
            ++space.AirSurfaces;
            continue;
        }
        // Given only when the surface names a single space; a second one with an unknown id has
        // been reported above.
        if ((type == u"InteriorWall" || horizontalType) && !hasOther && spaces.size() < 2)
            AddFinding(&space, label + QStringLiteral(" ma tylko jedną przestrzeń"),
                       QStringLiteral("po drugiej stronie przyjęto pomieszczenie klimatyzowane"));

        // The role for this space: by the surface's type, for ceilings and floors between
        // two spaces by the side that faces the space (the tilt is seen from the first).
        Role role = Role::Skip;
        if (wallType) {
            role = Role::Wall;
        } else if (type == u"Roof") {
            role = Role::Ceiling;
        } else if (type == u"SlabOnGrade" || type == u"UndergroundSlab" || type == u"RaisedFloor" || type == u"ExposedFloor") {
            role = Role::Floor;
        } else if (horizontalType) {
            // The neighbour's own surfaceType decides first, then the tilt, then the surface's
            // type. A tilt of 180 makes a floor for the first space and, as 180 - 180 = 0, a
            // ceiling for the second. With nothing else to go by, an InteriorFloor is the floor of
            // the first space and the ceiling of the second, and a Ceiling the reverse.
            if (adjType == u"Ceiling" || adjType == u"Roof" || adjType == u"UndergroundCeiling")
                role = Role::Ceiling;
            else if (adjType == u"InteriorFloor" || adjType == u"SlabOnGrade" || adjType == u"UndergroundSlab"
                     || adjType == u"RaisedFloor" || adjType == u"ExposedFloor")
                role = Role::Floor;
            else if (tilt)
                role = ((second ? 180 - *tilt : *tilt) < 90) ? Role::Ceiling : Role::Floor;
            else
                role = ((type == u"InteriorFloor") != second) ? Role::Floor : Role::Ceiling;
        }

        if (role == Role::Wall) {
            if (!azimuth) {
                // Without a direction the wall cannot be given to a side of the room, so neither
                // its area nor its height is used; BuildRoom reports the number of such walls.
                ++space.UnknownAzimuth;
                continue;
            }
            // The azimuth is that of the normal seen from the first space. The second space looks
            // at the other face: 90 becomes 270.
            const double seen = Normalised(second ? *azimuth + 180 : *azimuth);
            Behind kind = type == u"ExteriorWall" ? Exterior
                        : type == u"UndergroundWall" ? Ground
                        : otherConditioned ? Conditioned : Unconditioned;
            // The modulo folds the top of the circle: 359.96° rounds to 3600 tenths and becomes 0.
            const int az10 = int(std::nearbyint(seen * 10)) % 3600;
            // Walls with the same direction and the same kind behind them share one part, so a
            // wall split into many pieces takes one entry.
            auto part = std::find_if(space.Walls.begin(), space.Walls.end(),
                                     [&](const WallPart &p) { return p.Azimuth10 == az10 && p.Kind == kind; });
            if (part == space.Walls.end()) {
                if (space.Walls.size() >= MaxWallParts) {
                    AddFinding(&space, label + QStringLiteral(": ponad %1 kierunków ścian").arg(MaxWallParts),
                               QStringLiteral("pominięta"), true);
                    continue;
                }
                space.Walls.push_back({az10, kind, 0, 0, {}});
                part = space.Walls.end() - 1;
            }
            part->Area += area;
            ++part->Surfaces;
            // Only exterior walls pass on their glazing. Windows in other walls are counted as
            // interior openings below.
            if (kind == Exterior)
                part->Windows.Add(glazing);
            // Collects the lowest and the highest wall point of the space, from which BuildRoom
            // takes the height when the file gives no volume.
            for (const P3 &p : surface.Points) {
                space.WallMinZ = std::min(space.WallMinZ, p.Z);
                space.WallMaxZ = std::max(space.WallMaxZ, p.Z);
            }
            space.WallRectHeight = std::max(space.WallRectHeight, surface.RectHeight);
        } else if (role == Role::Ceiling) {
            Side &c = space.Ceiling;
            Behind kind = type == u"Roof" ? Exterior
                        : type == u"UndergroundCeiling" ? Ground
                        : otherConditioned ? Conditioned : Unconditioned;
            c.Area[kind] += area;
            ++c.Surfaces[kind];
            if (kind == Exterior) {
                c.Windows.Add(glazing);
                // A roof without a tilt is taken as flat, and one of exactly 5° still is.
                const double t = tilt ? std::fabs(*tilt) : 0;
                if (t > FlatRoofTilt) {
                    c.PitchedArea += area;
                    ++c.PitchedSurfaces;
                    c.MaxTilt = std::max(c.MaxTilt, t);
                }
            }
        } else if (role == Role::Floor) {
            Side &f = space.Floor;
            // Slabs on or in the ground have ground behind them, raised and exposed floors open
            // space. For the types between rooms the neighbour decides.
            Behind kind = (type == u"SlabOnGrade" || type == u"UndergroundSlab") ? Ground
                        : (type == u"RaisedFloor" || type == u"ExposedFloor") ? Exposed
                        : otherConditioned ? Conditioned : Unconditioned;
            f.Area[kind] += area;
            ++f.Surfaces[kind];
            // polygonArea is 0 for a floor without a polygon; the rectangle's area is then added
            // below instead.
            space.FloorPolygonArea += polygonArea;
            // The points of all floor surfaces go into one list. Their order does not matter,
            // since BuildRoom uses only their extent.
            for (const P3 &p : surface.Points)
                if (space.FloorPoints.size() < MaxFloorPoints)
                    space.FloorPoints.push_back({p.X, p.Y});
            if (surface.Points.size() < 3 && surface.RectWidth > 0 && surface.RectHeight > 0)
                space.FloorPolygonArea += surface.RectWidth * surface.RectHeight;
        }

        // Openings for this space: glazing of an exterior wall or roof goes with it (above);
        // glazing elsewhere, doors and the rest are reported.
        const bool exteriorGlazing = type == u"ExteriorWall" || type == u"Roof";
        if (glazing.Count > 0 && !exteriorGlazing) {
            space.InteriorOpenings += glazing.Count;
        }
        // Counted for each space the surface bounds, so a door between two rooms appears in the
        // findings of both.
        if (doors > 0) {
            space.Doors += doors;
            space.DoorArea += doorArea;
        }
        if (others > 0)
            AddFinding(&space, label + QStringLiteral(": %1 otworów typu %2").arg(others).arg(otherTypes.join(QStringLiteral(", "))),
                       QStringLiteral("pominięte"));
    }
}

// Rounds metres to whole hundredths, within [1, max] hundredths.
qint64 Hundredths(double metres, qint64 max = std::numeric_limits<qint64>::max())
{
    // 2.718 m gives 272. The negated test also sends not-a-number to 1, and the comparison with
    // max is made on the double, before the conversion to an integer.
    const double r = std::nearbyint(metres * 100);
    if (!(r >= 1))
        return 1;
    return r > double(max) ? max : qint64(r);
}

double M(qint64 hundredths) { return double(hundredths) / 100; }
// The value a room file's reader gives for the same hundredths.
long double Exact(qint64 hundredths) { return static_cast<long double>(hundredths) / 100.0L; }

// Makes one room of a space, or none, in steps that build on each other: floor area, direction of
// wall 1, the four sides, the box, the height, then the windows, which need the final box, and
// last the loads. What the file does not give keeps the program's start value and is reported.
void Importer::BuildRoom(SpaceData &space)
{
    SpaceData *s = &space;
    const auto finding = [&](const QString &what, const QString &done, bool error = false) { AddFinding(s, what, done, error); };
    const QStringList &wallsList = ListEntries::WallSituations();
    const QStringList &ceilings = ListEntries::Ceilings();
    const QStringList &floors = ListEntries::Floors();

    // Asked before the conditioning, so a plenum or a shaft gives no room even when it is
    // conditioned. It is reported but not listed in NotImported.
    if (!space.SpaceType.isEmpty() && (space.SpaceType.contains(u"Plenum", Qt::CaseInsensitive)
                                       || space.SpaceType.contains(u"Shaft", Qt::CaseInsensitive))) {
        finding(QStringLiteral("przestrzeń typu %1").arg(Q(space.SpaceType)), QStringLiteral("to nie jest pomieszczenie; pominięta"));
        return;
    }
    if (!space.Conditioned) {
        finding(QStringLiteral("przestrzeń nieklimatyzowana (conditionType Unconditioned)"),
                QStringLiteral("nie jest pomieszczeniem projektu; pokoje obok niej mają tu „Ściana wewn.”, "
                               "pod nią sufit „Pomieszczenie”, nad nią podłogę „Pomieszczenie”"));
        if (space.Ceiling.PitchedSurfaces > 0)
            finding(QStringLiteral("dach spadzisty: %1, %2, nachylenie do %3°")
                        .arg(Surfaces(space.Ceiling.PitchedSurfaces), Area(space.Ceiling.PitchedArea), Num(space.Ceiling.MaxTilt, 1)),
                    QStringLiteral("należy do przestrzeni nieklimatyzowanej, więc nie trafia do żadnego pokoju; "
                                   "jego zyski ciepła nie są liczone"));
        return;
    }
    if (space.Condition.isEmpty())
        finding(QStringLiteral("brak conditionType"), QStringLiteral("przyjęto przestrzeń klimatyzowaną"));
    else if (space.Condition != u"HeatedAndCooled" && space.Condition != u"Cooled")
        finding(QStringLiteral("conditionType %1").arg(Q(space.Condition)), QStringLiteral("zaimportowana jak przestrzeń klimatyzowana"));

    // Floor area and the floor's outline.
    std::vector<std::array<double, 2>> &points = space.FloorPoints.empty() ? space.OwnFloorPoints : space.FloorPoints;
    // Must be chosen by the same test as points, so that area and outline come from the same
    // polygons: those of the floor surfaces or, without them, the space's own.
    const double polygonArea = space.FloorPoints.empty() ? space.OwnFloorArea : space.FloorPolygonArea;
    double area = 0;
    if (space.Area && *space.Area > 0) {
        // The space's Area is in the file's area unit and is converted here; polygon areas are in
        // square metres already.
        area = *space.Area * m_area;
    } else if (polygonArea > 0) {
        area = polygonArea;
        finding(space.Area ? QStringLiteral("Area = 0") : QStringLiteral("brak Area"),
                QStringLiteral("powierzchnia podłogi z wielokąta podłogi: %1").arg(Area(area)));
    } else {
        finding(QStringLiteral("brak powierzchni podłogi (Area) i wielokąta podłogi"),
                QStringLiteral("nie można utworzyć pomieszczenia"), true);
        // A conditioned space is lost here, which is why it is listed and makes HasErrors true.
        m_result.NotImported << Q(space.Id) + QStringLiteral(" ") + Q(space.Name);
        return;
    }

    // Wall directions: the model's azimuths turned to true north, in 45° sectors.
    std::array<double, 8> exteriorArea{}, anyArea{};
    std::array<int, 8> exteriorWindows{};
    std::array<QList<double>, 8> offSector;
    for (const WallPart &p : space.Walls) {
        const double az = Normalised(p.Azimuth10 / 10.0 + m_cadAzimuth);
        // The nearest of the eight directions: 30° is 0.67 of a sector and becomes 1, north-east;
        // 350° rounds to 8, which the modulo makes 0, north.
        const int sector = int(std::nearbyint(az / 45)) % 8;
        if (p.Kind == Exterior) {
            exteriorArea[std::size_t(sector)] += p.Area;
            exteriorWindows[std::size_t(sector)] += p.Windows.Count;
            // The distance has to go the short way round. For 350° in sector 0 off is 350, and 360
            // - 350 leaves the true 10°, which is more than 1 and is reported.
            const double off = std::fabs(az - sector * 45.0);
            if (std::min(off, 360 - off) > 1 && offSector[std::size_t(sector)].size() < 4)
                offSector[std::size_t(sector)] << az;
        }
        anyArea[std::size_t(sector)] += p.Area;
    }
    for (int sct = 0; sct < 8; ++sct)
        if (!offSector[std::size_t(sct)].isEmpty())
            finding(QStringLiteral("ściana zewnętrzna o azymucie %1°").arg(Num(offSector[std::size_t(sct)].front(), 1)),
                    QStringLiteral("przyjęto kierunek %1 (%2°)").arg(SectorName(sct)).arg(sct * 45));
    int first = -1;
    // Finds the sector with the largest area, or -1 when none qualifies. A later sector must be
    // larger by more than 1e-9, so equal walls give the first one clockwise from north whatever
    // the rounding.
    const auto best = [&](const std::array<double, 8> &areas, bool needWindows) {
        int b = -1;
        for (int sct = 0; sct < 8; ++sct) {
            if (areas[std::size_t(sct)] <= 0 || (needWindows && exteriorWindows[std::size_t(sct)] == 0))
                continue;
            if (b < 0 || areas[std::size_t(sct)] > areas[std::size_t(b)] + 1e-9)
                b = sct;
        }
        return b;
    };
    // Wall 1 faces the way of the largest exterior wall area among the directions with windows,
    // failing that of the largest exterior area, and failing that of the largest area of any kind.
    first = best(exteriorArea, true);
    if (first < 0)
        first = best(exteriorArea, false);
    if (first < 0) {
        first = best(anyArea, false);
        if (first >= 0)
            finding(QStringLiteral("brak ścian zewnętrznych"),
                    QStringLiteral("ściana 1 w kierunku największej ściany wewnętrznej (%1)").arg(SectorName(first)));
    }
    if (first < 0) {
        first = 1;  // the program's start orientation, "Pn-Wsch"
        finding(QStringLiteral("brak ścian z kierunkiem"), QStringLiteral("zostaje położenie startowe %1").arg(SectorName(first)));
    }
    if (space.UnknownAzimuth > 0)
        finding(QStringLiteral("%1 ścian bez azymutu i bez wielokąta").arg(space.UnknownAzimuth), QStringLiteral("pominięte"), true);

    // The four sides: each wall part goes to the side it faces, a 45° bay to the side before it.
    std::array<Side, 4> sides;
    for (const WallPart &p : space.Walls) {
        const double az = Normalised(p.Azimuth10 / 10.0 + m_cadAzimuth);
        const int sector = int(std::nearbyint(az / 45)) % 8;
        // Counted clockwise from wall 1. With wall 1 facing east (sector 2), a south-west wall
        // (sector 5) has the offset 3 and goes to side 1, which faces south.
        const int offset = (sector - first + 8) % 8;
        const int side = offset / 2;
        if (offset % 2 == 1 && (p.Kind == Exterior))
            finding(QStringLiteral("ściana zewnętrzna w kierunku %1 (%2) leży pod kątem 45° do ścian pokoju")
                        .arg(SectorName(sector), Area(p.Area)),
                    QStringLiteral("dodana do ściany %1 (%2)").arg(side + 1).arg(SectorName((first + 2 * side) % 8)));
        Side &sd = sides[std::size_t(side)];
        sd.Area[p.Kind] += p.Area;
        sd.Surfaces[p.Kind] += p.Surfaces;
        sd.Windows.Add(p.Windows);
    }

    RoomDescription room;
    RoomDataInputs &env = room.Envelope;
    room.OrientationIndex = OrientationIndexOfSector(first);

    // The box: the floor's bounding rectangle along wall 1, scaled to the floor area.
    // Wall 1's outward normal in model axes: that of the largest wall facing its way, so that a
    // room turned off the compass keeps its own sides; without walls the sector's middle.
    double frame = first * 45.0 - m_cadAzimuth;
    {
        double largest = 0;
        for (const WallPart &p : space.Walls) {
            const double az = Normalised(p.Azimuth10 / 10.0 + m_cadAzimuth);
            if (int(std::nearbyint(az / 45)) % 8 == first && p.Area > largest) {
                largest = p.Area;
                // Taken as stored: Azimuth10 is in model axes, as the floor points are.
                frame = p.Azimuth10 / 10.0;
            }
        }
    }
    const double a = frame * Pi / 180;
    // The unit vector of wall 1's outward normal, with X to the east and Y to the north of the
    // model.
    const double nx = std::sin(a), ny = std::cos(a);
    double length = 0, width = 0;
    if (points.size() >= 3) {
        double minT = HUGE_VAL, maxT = -HUGE_VAL, minN = HUGE_VAL, maxN = -HUGE_VAL;
        for (const auto &p : points) {
            // t runs along wall 1 and n across it. With wall 1 facing along X the normal is (1,
            // 0), so t = -Y and n = X: a floor of 4 m in X and 6 m in Y gets the length 6 and the
            // width 4.
            const double t = p[0] * ny - p[1] * nx;
            const double n = p[0] * nx + p[1] * ny;
            minT = std::min(minT, t);
            maxT = std::max(maxT, t);
            minN = std::min(minN, n);
            maxN = std::max(maxN, n);
        }
        length = maxT - minT;
        width = maxN - minN;
    }
    // An extent of a millimetre or less is no usable outline, and dividing by its area would blow
    // the scale up.
    if (length > 0.001 && width > 0.001) {
        const double rectangle = length * width;
        if (polygonArea > 0 && polygonArea < 0.99 * rectangle)
            finding(QStringLiteral("podłoga nie jest prostokątem: %1 w prostokącie %2 × %3").arg(Area(polygonArea), Metres(length), Metres(width)),
                    QStringLiteral("wymiary prostokąta zmniejszone tak, by dał powierzchnię podłogi"));
        // Both sides shrink or grow by the same factor, so the proportions stay. An L-shaped floor
        // of 16 m² in a rectangle of 5 × 4 m gives 0.894 and a box of about 4.47 × 3.58 m.
        const double k = std::sqrt(area / rectangle);
        length *= k;
        width *= k;
    } else {
        length = width = std::sqrt(area);
        finding(QStringLiteral("brak wielokąta podłogi"), QStringLiteral("przyjęto kwadrat %1 × %1 o powierzchni podłogi").arg(Metres(length)));
    }
    const qint64 maxSide = qint64(std::nearbyint(Fields::RoomLength.Max * 100));
    if (length > Fields::RoomLength.Max || width > Fields::RoomWidth.Max)
        finding(QStringLiteral("wymiary %1 × %2 przekraczają %3 m").arg(Metres(length), Metres(width), Num(Fields::RoomLength.Max)),
                QStringLiteral("przycięte do %1 m; powierzchnia pokoju mniejsza niż przestrzeni").arg(Num(Fields::RoomLength.Max)));
    // Hundredths whose product is nearest the floor area.
    qint64 length100 = Hundredths(length, maxSide);
    qint64 width100 = Hundredths(width, maxSide);
    {
        // In square hundredths, the unit of the products compared below.
        const double target = area * 10000;
        double bestError = std::fabs(double(length100) * double(width100) - target);
        const qint64 l0 = length100;
        // Rounding both sides can miss the area, so lengths up to 2 cm away are tried with the
        // width that suits each. A square of 12 m² starts as 346 × 346 = 119716, off by 284; 344 ×
        // 349 = 120056 is off by 56 and wins.
        for (qint64 l = std::max<qint64>(1, l0 - 2); l <= std::min(maxSide, l0 + 2); ++l) {
            const qint64 w = Hundredths(target / double(l) / 100, maxSide);
            const double error = std::fabs(double(l) * double(w) - target);
            if (error < bestError - 1e-9) {
                bestError = error;
                length100 = l;
                width100 = w;
            }
        }
    }
    // The area of the rounded box, not the space's own: the height and the air volume below refer
    // to the room as it is written.
    const double roomArea = M(length100) * M(width100);

    // Height: the volume over the floor area, else the walls' height.
    double height = 0;
    if (space.Volume && *space.Volume > 0) {
        // Dividing by the box's area keeps the space's volume even when the sides were rounded or
        // cut. 36 m³ over 12.0056 m² gives 2.9986 m, stored as 3.00.
        height = *space.Volume * m_volume / roomArea;
    } else {
        // The span from the lowest to the highest point of all walls, or the tallest rectangle
        // when no wall had a polygon.
        const double wallHeight = space.WallMaxZ > space.WallMinZ ? space.WallMaxZ - space.WallMinZ : space.WallRectHeight;
        if (wallHeight > 0) {
            height = wallHeight;
            finding(space.Volume ? QStringLiteral("Volume = 0") : QStringLiteral("brak Volume"),
                    QStringLiteral("wysokość z wysokości ścian: %1").arg(Metres(height)));
        } else {
            height = Fields::RoomHeight.Start;
            finding(QStringLiteral("brak Volume i wysokości ścian"), QStringLiteral("zostaje wysokość startowa %1").arg(Metres(height)));
        }
    }
    const qint64 maxHeight = qint64(std::nearbyint(Fields::RoomHeight.Max * 100));
    if (height > Fields::RoomHeight.Max)
        finding(QStringLiteral("wysokość %1 przekracza %2 m").arg(Metres(height), Num(Fields::RoomHeight.Max)),
                QStringLiteral("przycięta do %1 m").arg(Num(Fields::RoomHeight.Max)));
    const qint64 height100 = Hundredths(height, maxHeight);
    env.RoomLength = Exact(length100);
    env.RoomWidth = Exact(width100);
    env.RoomHeight = Exact(height100);

    // A window group of count windows, w × h each, that fits a wall of wallA × wallB (hundredths).
    const auto windows = [&](const QString &wallName, const Glazing &g, qint64 wallA, qint64 wallB, WindowPanelInputs &panel) {
        qint64 count = std::min<qint64>(g.Count, qint64(Fields::WindowCount.Max));
        // For windows of different sizes the mean height is used, with the width that keeps the
        // total area. One of 1 × 1 m and one of 2 × 2 m give 3 / 2 = 1.5 m high and 5 / (2 × 1.5)
        // = 1.67 m wide.
        double h = g.SizesDiffer ? g.HeightSum / g.Count : g.FirstHeight;
        double w = g.SizesDiffer ? g.Area / (g.Count * h) : g.FirstWidth;
        if (g.SizesDiffer)
            finding(QStringLiteral("%1: okna różnych wymiarów (%2, razem %3)").arg(wallName).arg(g.Count).arg(Area(g.Area)),
                    QStringLiteral("wspólny wymiar %1 × %2 o tej samej powierzchni").arg(Metres(w), Metres(h)));
        // Sizes beyond a window field's maximum are cut to it first, which also keeps
        // every product below within 64 bits.
        const qint64 maxSize = qint64(std::nearbyint(Fields::WindowSize.Max * 100));
        qint64 h100 = Hundredths(h, maxSize), w100 = Hundredths(w, maxSize);
        // The width that keeps the glazed area nearest when rounding moved it.
        const double target = g.Area * 10000;
        const auto glazed = [&](qint64 width100) { return double(count) * double(width100) * double(h100); };
        // Tries one hundredth to either side. A window of 1.004 × 2.004 m rounds to 100 × 200 =
        // 20000 against a target of 20120; the width 101 gives 20200, which is nearer, and is
        // taken.
        for (qint64 cand = std::max<qint64>(1, w100 - 1); cand <= std::min(maxSize, w100 + 1); ++cand)
            if (std::fabs(glazed(cand) - target) < std::fabs(glazed(w100) - target) - 1e-9)
                w100 = cand;
        // Remembered before the cuts below, so that the finding can show both areas.
        const double before = M(w100) * M(h100) * count;
        bool reduced = false;
        // A window taller than the wall is cut to its height and widened to keep its area: 100 ×
        // 400 under a height of 300 becomes 133 × 300.
        if (h100 > wallB) {
            w100 = std::max<qint64>(1, qint64(std::nearbyint(double(w100) * double(h100) / double(wallB))));
            h100 = wallB;
            reduced = true;
        }
        if (w100 > wallA) {
            w100 = wallA;
            reduced = true;
        }
        // The windows together must not exceed the wall. Three of 200 × 200 take 120000 of a 400 ×
        // 250 wall, which has 100000; the division rounds down to a width of 166, and 99600 fits.
        // The count is lowered only when even the least width of 1 is too much.
        if (count * w100 * h100 > wallA * wallB) {
            w100 = std::max<qint64>(1, (wallA * wallB) / (count * h100));
            if (count * w100 * h100 > wallA * wallB)
                count = std::max<qint64>(0, (wallA * wallB) / (w100 * h100));
            reduced = true;
        }
        if (reduced)
            finding(QStringLiteral("%1: okna (%2) nie mieszczą się w ścianie %3 × %4").arg(wallName, Area(before), Metres(M(wallA)), Metres(M(wallB))),
                    QStringLiteral("zmniejszone do %1 × %2 × %3 = %4").arg(count).arg(Metres(M(w100)), Metres(M(h100)),
                                                                           Area(double(count) * M(w100) * M(h100))));
        panel.WinCount = count;
        panel.WinWidth = Exact(w100);
        panel.WinHeight = Exact(h100);
    };

    const std::array<QString, BehindCount> behindNames{QStringLiteral("zewnętrzne"), QStringLiteral("do pomieszczeń klimatyzowanych"),
                                                       QStringLiteral("do pomieszczeń nieklimatyzowanych"), QStringLiteral("do gruntu"),
                                                       QStringLiteral("nad otwartą przestrzenią")};
    // The kind of largest area of a side, and a finding when the side has several kinds or several surfaces.
    const auto dominant = [&](const Side &sd, const QString &sideName) {
        // Stays -1 when the side has no area of any kind; the callers take that as a missing wall,
        // ceiling or floor.
        int kind = -1, kinds = 0;
        for (int k = 0; k < BehindCount; ++k) {
            if (sd.Area[std::size_t(k)] <= 0)
                continue;
            ++kinds;
            // Must be strictly larger, so of two equal areas the one earlier in Behind is kept, an
            // exterior part before all others.
            if (kind < 0 || sd.Area[std::size_t(k)] > sd.Area[std::size_t(kind)])
                kind = k;
        }
        if (kinds > 1) {
            QStringList parts;
            for (int k = 0; k < BehindCount; ++k)
                if (sd.Area[std::size_t(k)] > 0)
                    parts << behindNames[std::size_t(k)] + QStringLiteral(" ") + Area(sd.Area[std::size_t(k)]);
            finding(QStringLiteral("%1 z części różnego rodzaju: %2").arg(sideName, parts.join(QStringLiteral(", "))),
                    QStringLiteral("przyjęto rodzaj największej: %1").arg(behindNames[std::size_t(kind)]));
        }
        for (int k = 0; k < BehindCount; ++k)
            if (sd.Surfaces[std::size_t(k)] > 1)
                finding(QStringLiteral("%1: %2 %3 (podzielona)").arg(sideName, Surfaces(sd.Surfaces[std::size_t(k)]), behindNames[std::size_t(k)]),
                        QStringLiteral("połączone w jedną przegrodę pokoju"));
        return kind;
    };

    for (int i = 0; i < 4; ++i) {
        const Side &sd = sides[std::size_t(i)];
        const QString wallName = QStringLiteral("ściana %1 (%2)").arg(i + 1).arg(SectorName((first + 2 * i) % 8));
        const int kind = dominant(sd, wallName);
        // The position in the list of wall situations: 0 exterior without windows, 1 exterior with
        // windows, 2 next to an unconditioned space, 3 for the rest, conditioned neighbours among
        // them.
        int choice = 3;
        if (kind < 0) {
            finding(QStringLiteral("%1: brak powierzchni w tym kierunku").arg(wallName),
                    QStringLiteral("przyjęto %1").arg(Q(Entry(wallsList, 3))));
        } else if (kind == Exterior) {
            choice = sd.Windows.Count > 0 ? 1 : 0;
        } else if (kind == Unconditioned) {
            choice = 2;
        } else if (kind == Ground) {
            choice = 3;
            finding(QStringLiteral("%1: ściana podziemna").arg(wallName),
                    QStringLiteral("przyjęto %1 (grunt nie daje zysków ciepła)").arg(Q(Entry(wallsList, 3))));
        }
        // Only exterior parts bring windows into a side, so windows here show that a smaller part
        // of it is exterior.
        if (kind != Exterior && sd.Windows.Count > 0) {
            choice = 1;
            finding(QStringLiteral("%1: przeważa ściana wewnętrzna, ale część zewnętrzna ma okna").arg(wallName),
                    QStringLiteral("przyjęto %1, by nie zgubić okien").arg(Q(Entry(wallsList, 1))));
        }
        env.WallChoice[std::size_t(i)] = choice;
        // Walls 1 and 3 run along the box's length, walls 2 and 4 along its width, so the windows
        // are fitted to the matching side.
        if (choice == 1)
            windows(wallName, sd.Windows, i % 2 == 0 ? length100 : width100, height100, env.WallWindows[std::size_t(i)]);
    }

    // Ceiling.
    {
        const Side &c = space.Ceiling;
        const int kind = dominant(c, QStringLiteral("sufit"));
        // The position in the ceiling list: 0 roof without windows, 1 roof with windows, 2 below a
        // conditioned space or the ground, 3 below an unconditioned one.
        int choice = 0;
        if (kind < 0) {
            finding(QStringLiteral("brak sufitu i dachu"), QStringLiteral("zostaje wartość startowa %1").arg(Q(Entry(ceilings, 0))));
        } else if (kind == Exterior || c.Windows.Count > 0) {
            choice = c.Windows.Count > 0 ? 1 : 0;
            if (kind != Exterior)
                finding(QStringLiteral("sufit: przeważa strop wewnętrzny, ale dach ma okna"),
                        QStringLiteral("przyjęto %1, by nie zgubić okien").arg(Q(Entry(ceilings, 1))));
            if (c.PitchedSurfaces > 0)
                finding(QStringLiteral("dach spadzisty: %1, %2, nachylenie do %3°").arg(Surfaces(c.PitchedSurfaces), Area(c.PitchedArea), Num(c.MaxTilt, 1)),
                        QStringLiteral("przyjęto %1 o powierzchni podłogi").arg(Q(Entry(ceilings, choice))));
        } else if (kind == Conditioned || kind == Ground) {
            choice = 2;
        } else {
            // Only Unconditioned is left here, because ApplySurface does not use Exposed for
            // ceilings.
            choice = 3;
        }
        env.CeilingChoice = choice;
        // A roof has no outline of its own in the box, so its windows must fit the floor's length
        // and width.
        if (choice == 1)
            windows(QStringLiteral("dach"), c.Windows, length100, width100, env.RoofWindow);
    }
    // Floor.
    {
        const Side &f = space.Floor;
        const int kind = dominant(f, QStringLiteral("podłoga"));
        // The position in the floor list: 0 when the model has no floor, 1 on the ground, 2 above
        // a conditioned space, 3 above an unconditioned space or in the open.
        int choice = 0;
        if (kind < 0)
            finding(QStringLiteral("brak podłogi"), QStringLiteral("zostaje wartość startowa %1").arg(Q(Entry(floors, 0))));
        else if (kind == Ground)
            choice = 1;
        else if (kind == Conditioned)
            choice = 2;
        else
            choice = 3;
        if (kind == Exposed)
            finding(QStringLiteral("podłoga nad otwartą przestrzenią (RaisedFloor/ExposedFloor)"),
                    QStringLiteral("przyjęto %1").arg(Q(Entry(floors, 3))));
        env.FloorChoice = choice;
    }

    if (space.Doors > 0)
        finding(QStringLiteral("%1 (%2)").arg(PolishPlural::Count(space.Doors, QStringLiteral("drzwi"), QStringLiteral("drzwi"), QStringLiteral("drzwi")), Area(space.DoorArea)),
                QStringLiteral("pominięte; liczone jak ściana, w której są"));
    if (space.InteriorOpenings > 0)
        finding(QStringLiteral("%1 okien w przegrodach wewnętrznych").arg(space.InteriorOpenings), QStringLiteral("pominięte"));
    if (space.AirSurfaces > 0)
        finding(QStringLiteral("%1 otwartych przejść (Air)").arg(space.AirSurfaces), QStringLiteral("pominięte"));

    // Internal loads.
    MainWindowValues &main = room.Main;
    // Finish settles the town before the first room is built. When it is empty, the start values
    // of MainWindowValues remain.
    if (!m_town.isEmpty()) {
        main.TownName = m_town;
        main.TownIndex = int(ListEntries::Towns().indexOf(m_town));
    }
    // The loads per area use the space's own floor area and not the box's, so cutting the sides to
    // their maximum does not lower them.
    const double areaFt2 = area * SqFtPerSqM;
    if (space.People) {
        // Below 0 means that no unit matched. A value per person is turned round: 40 m² at 10 m²
        // per person gives 4 people.
        double people = -1;
        if (space.PeopleUnit.isEmpty() || space.PeopleUnit == u"NumberOfPeople")
            people = *space.People;
        else if (space.PeopleUnit == u"SquareMPerPerson" && *space.People > 0)
            people = area / *space.People;
        else if (space.PeopleUnit == u"SquareFtPerPerson" && *space.People > 0)
            people = areaFt2 / *space.People;
        if (people < 0) {
            finding(QStringLiteral("PeopleNumber w nieznanej jednostce %1").arg(Q(space.PeopleUnit)),
                    QStringLiteral("zostaje wartość startowa %1").arg(Num(Fields::PeopleCount.Start)));
        } else {
            double n = std::nearbyint(people);
            // A fraction of a person must not vanish: 0.3 rounds to 0 and is raised to 1, while a
            // true 0 stays 0.
            if (people > 0 && n < 1)
                n = 1;
            if (n > Fields::PeopleCount.Max)
                n = Fields::PeopleCount.Max;
            if (std::fabs(n - people) > 1e-9)
                finding(QStringLiteral("liczba osób %1").arg(Num(people)), QStringLiteral("przyjęto %1").arg(Num(n, 0)));
            main.PeopleCount = n;
        }
    } else {
        finding(QStringLiteral("brak PeopleNumber"), QStringLiteral("zostaje wartość startowa %1").arg(Num(Fields::PeopleCount.Start)));
    }
    // Turns a power per area into whole watts for the room: 10 W/m² on 12 m² gives 120. A missing
    // unit is read as watts per square metre. The output is written only on success, so otherwise
    // the start value stays.
    const auto power = [&](const std::optional<double> &value, const QString &unit, const char *what, const FieldLimits &field,
                           long double &out) {
        const QString name = QString::fromLatin1(what);
        if (!value) {
            finding(QStringLiteral("brak %1").arg(name), QStringLiteral("zostaje wartość startowa %1 W").arg(Num(field.Start)));
            return;
        }
        double watts = -1;
        if (unit.isEmpty() || unit == u"WattPerSquareMeter")
            watts = *value * area;
        else if (unit == u"WattPerSquareFoot")
            watts = *value * areaFt2;
        if (watts < 0) {
            finding(QStringLiteral("%1 w nieznanej jednostce %2").arg(name, Q(unit)),
                    QStringLiteral("zostaje wartość startowa %1 W").arg(Num(field.Start)));
            return;
        }
        double w = std::nearbyint(watts);
        if (w > field.Max) {
            finding(QStringLiteral("%1: %2 W").arg(name, Num(watts)), QStringLiteral("przycięte do %1 W").arg(Num(field.Max)));
            w = field.Max;
        }
        out = w;
    };
    power(space.Light, space.LightUnit, "LightPowerPerArea", Fields::LightingPower, main.LightingPower);
    power(space.Equip, space.EquipUnit, "EquipPowerPerArea", Fields::DevicePower, main.DevicePower);

    // Ventilation air, m³/h.
    {
        // The volume of the finished box, with its sides and height already rounded and cut.
        const double volume = roomArea * M(height100);
        double perPeople = -1, perArea = -1;
        // Converts a flow into m³/h, per person or per square metre: 10 LPerSec is 36. Unlike the
        // powers, a flow without a unit is not accepted, since each system of units has its own.
        const auto flow = [](const QString &unit, double v, bool perArea, bool &known) {
            known = true;
            if (!perArea) {
                if (unit == u"CubicMPerHr") return v;
                if (unit == u"LPerSec") return v * 3.6;
                if (unit == u"CFM") return v * 1.6990108;
                if (unit == u"CubicMPerSec") return v * 3600;
            } else {
                if (unit == u"CubicMPerHrSquareM" || unit == u"CubicMPerHrPerSquareM") return v;
                if (unit == u"LPerSecPerSquareM") return v * 3.6;
                if (unit == u"CFMPerSquareFoot") return v * 1.6990108 * SqFtPerSqM;
                if (unit == u"CubicMPerSecPerSquareM") return v * 3600;
            }
            known = false;
            return 0.0;
        };
        bool known = true;
        if (space.OaPerson) {
            // Uses the people count set above, rounded and cut, or the start value when the file
            // gave none; this block must therefore stay behind that one.
            perPeople = flow(space.OaPersonUnit, *space.OaPerson, false, known) * double(main.PeopleCount);
            if (!known) {
                finding(QStringLiteral("OAFlowPerPerson w nieznanej jednostce %1").arg(Q(space.OaPersonUnit)), QStringLiteral("pominięte"));
                // An unknown unit returned 0, which would pass for a given flow of nothing; -1
                // marks it as missing again.
                perPeople = -1;
            }
        }
        if (space.OaArea) {
            perArea = flow(space.OaAreaUnit, *space.OaArea, true, known) * area;
            if (!known) {
                finding(QStringLiteral("OAFlowPerArea w nieznanej jednostce %1").arg(Q(space.OaAreaUnit)), QStringLiteral("pominięte"));
                perArea = -1;
            }
        }
        double air = -1;
        QString from;
        if (perPeople >= 0 || perArea >= 0) {
            // The two flows add up, and max turns a missing one from -1 into 0.
            air = std::max(0.0, perPeople) + std::max(0.0, perArea);
            from = QStringLiteral("z OAFlowPerPerson/OAFlowPerArea");
            if (space.Ach)
                finding(QStringLiteral("podano strumień powietrza na osobę lub m² i AirChangesPerHour"),
                        QStringLiteral("przyjęto strumień na osobę i m²"));
        } else if (space.Ach) {
            // Air changes count only when neither of the flows was usable: 0.5 changes in 36 m³
            // give 18 m³/h.
            air = *space.Ach * volume;
            from = QStringLiteral("%1 wymian/h × %2 m³").arg(Num(*space.Ach), Num(volume));
        }
        if (air >= 0) {
            double v = std::nearbyint(air);
            if (v > Fields::AirFlow.Max)
                v = Fields::AirFlow.Max;
            main.AirFlow = v;
            finding(QStringLiteral("powietrze wentylacyjne %1").arg(from), QStringLiteral("%1 m³/h").arg(Num(v, 0)));
        } else {
            finding(QStringLiteral("brak strumienia powietrza wentylacyjnego"),
                    QStringLiteral("zostaje wartość startowa %1 m³/h").arg(Num(Fields::AirFlow.Start)));
        }
    }

    {
        ImportedSpace imported;
        imported.SpaceId = space.Id;
        imported.SpaceName = space.Name;
        imported.Storey = m_storeys.value(space.StoreyRef);
        // value gives an empty name for an unknown storey, so the case has to be asked for
        // separately to be reported.
        if (!space.StoreyRef.isEmpty() && !m_storeys.contains(space.StoreyRef))
            finding(QStringLiteral("nieznana kondygnacja %1").arg(Q(space.StoreyRef)), QStringLiteral("pokój bez kondygnacji"), true);
        imported.Room = room;
        QString name = space.Name;
        // Only the room's name is cut; the entry in Spaces keeps the full one.
        if (CutCharacters(name, RoomFile::MaxNameLength) != name) {
            finding(QStringLiteral("nazwa pokoju dłuższa niż %1 znaków").arg(RoomFile::MaxNameLength), QStringLiteral("skrócona"));
            name = CutCharacters(name, RoomFile::MaxNameLength);
        }
        // The storey is the room's own key, as the project's storeys add it up.
        RoomPlacement placement;
        placement.Storey = imported.Storey;
        if (CutCharacters(placement.Storey, MaxGroupNameLength) != placement.Storey) {
            finding(QStringLiteral("nazwa kondygnacji dłuższa niż %1 znaków").arg(MaxGroupNameLength), QStringLiteral("skrócona"));
            placement.Storey = CutCharacters(placement.Storey, MaxGroupNameLength);
        }
        // Both lists get one entry for each room made, so the same index names the same room in
        // both.
        m_result.Project.Rooms.push_back({room, name, placement});
        m_result.Spaces.push_back(std::move(imported));
    }
}

// Order matters here: the town must be known before BuildRoom, and the findings may be joined only
// after the last room, when no more are added.
void Importer::Finish()
{
    // Project-wide findings first.
    QString &town = m_town;
    if (m_locationName.isEmpty()) {
        AddFinding(nullptr, QStringLiteral("brak miejscowości (Location) w pliku"),
                   QStringLiteral("zostaje miejscowość startowa „%1” — ustaw ją dla wszystkich pokoi").arg(MainWindowValues().TownName));
    } else {
        // The comparison ignores case, and the list's own spelling is taken, since BuildRoom looks
        // the town up by exactly that text.
        for (const QString &t : ListEntries::Towns())
            if (t.compare(m_locationName, Qt::CaseInsensitive) == 0)
                town = t;
        if (town.isEmpty())
            AddFinding(nullptr, QStringLiteral("miejscowość %1 nie ma na liście miejscowości").arg(Q(m_locationName)),
                       QStringLiteral("zostaje miejscowość startowa „%1” — ustaw ją dla wszystkich pokoi").arg(MainWindowValues().TownName));
        else
            AddFinding(nullptr, QStringLiteral("miejscowość %1").arg(Q(m_locationName)), QStringLiteral("przyjęto %1").arg(Q(town)));
    }
    AddFinding(nullptr, QStringLiteral("plik nie podaje temperatury wewnętrznej, rodzaju aktywności, rodzaju pomieszczenia, "
                                       "okien (szyby, ramy) ani ochrony przed słońcem; grubości przegród nie są importowane"),
               QStringLiteral("zostają wartości startowe programu — ustaw je dla wszystkich pokoi"));
    if (m_cadAzimuth != 0)
        AddFinding(nullptr, QStringLiteral("model obrócony względem północy o %1° (CADModelAzimuth)").arg(Num(m_cadAzimuth, 1)),
                   QStringLiteral("kierunki ścian liczone względem północy"));
    if (m_shades > 0)
        AddFinding(nullptr, QStringLiteral("%1 zacieniających lub słupów").arg(Surfaces(m_shades)), QStringLiteral("pominięte"));
    if (!m_skipped.isEmpty()) {
        QStringList parts;
        for (auto it = m_skipped.cbegin(); it != m_skipped.cend(); ++it)
            parts << QStringLiteral("%1 (%2)").arg(RoomFile::Shown(it.key())).arg(it.value());
        AddFinding(nullptr, QStringLiteral("elementy, których import nie używa: ") + parts.join(QStringLiteral(", ")),
                   QStringLiteral("pominięte"));
    }

    for (SpaceData &space : m_spaces)
        BuildRoom(space);
    // A model may hold unconditioned spaces only. The project is then still returned, without
    // rooms, and this error finding makes HasErrors true.
    if (m_result.Project.Rooms.empty())
        AddFinding(nullptr, QStringLiteral("brak przestrzeni klimatyzowanych"), QStringLiteral("projekt bez pomieszczeń"), true);

    m_result.Project.Name = (!m_buildingName.isEmpty() ? m_buildingName : !m_campusName.isEmpty() ? m_campusName : QStringLiteral("Import z gbXML"));
    m_result.Project.Name = CutCharacters(m_result.Project.Name, ProjectFile::MaxProjectNameLength);

    std::vector<Finding> &all = m_result.Findings;
    // Empties the file's list, so a finding added to the file after this point would not be
    // reported.
    all = std::move(m_fileFindings);
    qint64 more = m_moreFileFindings;
    for (SpaceData &space : m_spaces) {
        for (Finding &f : space.Findings) {
            if (int(all.size()) < MaxFindings)
                all.push_back(std::move(f));
            else
                ++more;
        }
        // Those beyond the limit of a space were never stored and are added to the count here.
        if (space.MoreFindings > 0)
            more += space.MoreFindings;
        // Swapping with an empty vector gives the memory back at once, where clear would keep it
        // until the import ends.
        std::vector<Finding>().swap(space.Findings);
    }
    // Added without asking for the limit, so the list can be one longer than MaxFindings.
    if (more > 0)
        all.push_back({QString(), QString(), QStringLiteral("dalszych uwag: %1").arg(more), QStringLiteral("nie wypisano"), false});

    QString notes = QStringLiteral("Import z gbXML: %1 z %2 przestrzeni.\n")
                        .arg(PolishPlural::Count(qint64(m_result.Project.Rooms.size()), QStringLiteral("pomieszczenie"),
                                                 QStringLiteral("pomieszczenia"), QStringLiteral("pomieszczeń")))
                        .arg(m_spaces.size());
    const QString report = ReportText(all);
    if (notes.size() + report.size() > MaxNotesBytes / 3) {
        // UTF-8 takes at most 3 bytes a UTF-16 unit; cut at a line.
        const qsizetype cut = report.lastIndexOf(QLatin1Char('\n'), MaxNotesBytes / 3 - notes.size());
        notes += report.left(cut + 1) + QStringLiteral("… (dalsze uwagi w raporcie importu)\n");
    } else {
        notes += report;
    }
    m_result.Project.Notes = notes;
}

} // namespace

// True when a conditioned space was lost or a finding is marked as an error. The Error text of an
// import that failed as a whole is not looked at, so callers have to check it themselves.
bool Result::HasErrors() const
{
    return !NotImported.isEmpty()
        || std::any_of(Findings.begin(), Findings.end(), [](const Finding &f) { return f.Error; });
}

// The device must already be open for reading; it is read from its present position.
Result Import(QIODevice &device)
{
    Importer importer(device);
    return importer.Run();
}

Result ImportBytes(QByteArrayView bytes)
{
    // QBuffer reads from a QByteArray, and the copy also makes the import independent of the
    // caller's memory.
    QByteArray copy = bytes.toByteArray();
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return Import(buffer);
}

Result ImportFile(const QString &path)
{
    QString problem;
    const int fd = RoomFile::OpenRoomFile(path, problem, RoomFile::FileKinds::Any);
    QFile file;
    // With AutoCloseHandle the file closes the descriptor when it is destroyed, so no path below
    // has to do it.
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        Result result;
        result.Error = problem.isEmpty() ? RoomFile::ReadProblem(path) : problem;
        return result;
    }
    // A large file on disk is refused before a byte is read. A pipe has no size to ask for, so
    // CappedDevice counts its bytes instead.
    if (!file.isSequential() && file.size() > MaxFileBytes) {
        Result result;
        result.Error = TooLarge();
        return result;
    }
    return Import(file);
}

// Writes one line for each finding: whom it concerns, what was found and what was done about it.
// Finish relies on the line end after each finding when it shortens the notes.
QString ReportText(const std::vector<Finding> &findings)
{
    QString text;
    for (const Finding &f : findings) {
        QString who;
        // Only findings of the file itself have neither id nor name. A space without a name of its
        // own was given its id as name, and the id is then shown once.
        if (f.SpaceId.isEmpty() && f.SpaceName.isEmpty())
            who = QStringLiteral("plik");
        else if (f.SpaceName == f.SpaceId || f.SpaceName.isEmpty())
            who = Q(f.SpaceId);
        else
            who = QStringLiteral("%1 (%2)").arg(Q(f.SpaceName), RoomFile::Shown(f.SpaceId));
        text += who + QStringLiteral(": ") + (f.Error ? QStringLiteral("błąd: ") : QString()) + f.What + QStringLiteral(" — ")
            + f.Done + QLatin1Char('\n');
    }
    return text;
}

} // namespace GbxmlImport
