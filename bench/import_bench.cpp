// Benchmark of the gbXML import: a generated building model of many spaces read from a file
// into a project (target: 2,000 spaces in at most 2 s), with the memory that stays per room.
#include "import/GbxmlImport.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

namespace {

QByteArray Point(double x, double y, double z)
{
    return "<CartesianPoint><Coordinate>" + QByteArray::number(x) + "</Coordinate><Coordinate>" + QByteArray::number(y)
        + "</Coordinate><Coordinate>" + QByteArray::number(z) + "</Coordinate></CartesianPoint>";
}

QByteArray Loop(const std::array<std::array<double, 3>, 4> &points)
{
    QByteArray text = "<PlanarGeometry><PolyLoop>";
    for (const auto &p : points)
        text += Point(p[0], p[1], p[2]);
    return text + "</PolyLoop></PlanarGeometry>";
}

QByteArray Surface(int &id, const char *type, const QByteArray &adjacent, double azimuth, double tilt,
                   const std::array<std::array<double, 3>, 4> &points, const QByteArray &openings = {})
{
    return "<Surface id=\"su-" + QByteArray::number(++id) + "\" surfaceType=\"" + type + "\">" + adjacent
        + "<RectangularGeometry><Azimuth>" + QByteArray::number(azimuth) + "</Azimuth><Tilt>" + QByteArray::number(tilt)
        + "</Tilt></RectangularGeometry>" + Loop(points) + openings + "</Surface>\n";
}

// A row of offices 4 m × 5 m × 3 m, on two storeys: each with a window wall to the south,
// an inside wall to the next office (split in two), a slab or a ceiling below, a flat roof
// or the office above.
QByteArray Model(int spaces)
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gbXML xmlns=\"http://www.gbxml.org/schema\" "
                      "lengthUnit=\"Meters\" areaUnit=\"SquareMeters\" volumeUnit=\"CubicMeters\">\n<Campus id=\"c\">"
                      "<Location><CADModelAzimuth>0</CADModelAzimuth></Location><Building id=\"b\"><Name>Biurowiec</Name>"
                      "<BuildingStorey id=\"s0\"><Name>Parter</Name></BuildingStorey>"
                      "<BuildingStorey id=\"s1\"><Name>Piętro</Name></BuildingStorey>\n";
    const int perStorey = (spaces + 1) / 2;
    for (int i = 0; i < spaces; ++i)
        text += "<Space id=\"sp-" + QByteArray::number(i) + "\" conditionType=\"HeatedAndCooled\" buildingStoreyIdRef=\"s"
            + QByteArray::number(i / perStorey) + "\"><Name>Biuro " + QByteArray::number(i) + "</Name><Area>20</Area>"
            "<Volume>60</Volume><PeopleNumber unit=\"NumberOfPeople\">2</PeopleNumber>"
            "<LightPowerPerArea unit=\"WattPerSquareMeter\">12</LightPowerPerArea>"
            "<EquipPowerPerArea unit=\"WattPerSquareMeter\">15</EquipPowerPerArea><AirChangesPerHour>1.5</AirChangesPerHour></Space>\n";
    text += "</Building>\n";
    int id = 0;
    for (int i = 0; i < spaces; ++i) {
        const int storey = i / perStorey, n = i % perStorey;
        const double x0 = n * 4, x1 = x0 + 4, z0 = storey * 3, z1 = z0 + 3;
        const QByteArray self = "<AdjacentSpaceId spaceIdRef=\"sp-" + QByteArray::number(i) + "\"/>";
        const QByteArray window = "<Opening id=\"op-" + QByteArray::number(i) + "\" openingType=\"FixedWindow\"><RectangularGeometry>"
                                  "<Width>2.4</Width><Height>1.5</Height></RectangularGeometry></Opening>";
        text += Surface(id, "ExteriorWall", self, 180, 90, {{{x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}}}, window);
        text += Surface(id, "ExteriorWall", self, 0, 90, {{{x1, 5, z0}, {x0, 5, z0}, {x0, 5, z1}, {x1, 5, z1}}});
        if (n + 1 < perStorey && i + 1 < spaces) {
            const QByteArray both = self + "<AdjacentSpaceId spaceIdRef=\"sp-" + QByteArray::number(i + 1) + "\"/>";
            text += Surface(id, "InteriorWall", both, 90, 90, {{{x1, 0, z0}, {x1, 2.5, z0}, {x1, 2.5, z1}, {x1, 0, z1}}});
            text += Surface(id, "InteriorWall", both, 90, 90, {{{x1, 2.5, z0}, {x1, 5, z0}, {x1, 5, z1}, {x1, 2.5, z1}}});
        } else {
            text += Surface(id, "ExteriorWall", self, 90, 90, {{{x1, 0, z0}, {x1, 5, z0}, {x1, 5, z1}, {x1, 0, z1}}});
        }
        if (n == 0)
            text += Surface(id, "ExteriorWall", self, 270, 90, {{{x0, 5, z0}, {x0, 0, z0}, {x0, 0, z1}, {x0, 5, z1}}});
        if (storey == 0) {
            text += Surface(id, "SlabOnGrade", self, 0, 180, {{{x0, 0, 0}, {x0, 5, 0}, {x1, 5, 0}, {x1, 0, 0}}});
            const int above = i + perStorey;
            if (above < spaces)
                text += Surface(id, "Ceiling", self + "<AdjacentSpaceId spaceIdRef=\"sp-" + QByteArray::number(above) + "\"/>", 0, 0,
                                {{{x0, 0, z1}, {x1, 0, z1}, {x1, 5, z1}, {x0, 5, z1}}});
            else
                text += Surface(id, "Roof", self, 0, 0, {{{x0, 0, z1}, {x1, 0, z1}, {x1, 5, z1}, {x0, 5, z1}}});
        } else {
            text += Surface(id, "Roof", self, 0, 0, {{{x0, 0, z1}, {x1, 0, z1}, {x1, 5, z1}, {x0, 5, z1}}});
        }
    }
    return text + "</Campus>\n</gbXML>\n";
}

long PeakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_ImportGbxml(benchmark::State &st)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("model.xml"));
    qint64 bytes = 0;
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            st.SkipWithError("cannot write the model");
            return;
        }
        const QByteArray text = Model(int(st.range(0)));
        bytes = text.size();
        file.write(text);
    }
    malloc_trim(0);
    double retained = 0;
    for (auto _ : st) {
        const std::size_t before = mallinfo2().uordblks;
        const GbxmlImport::Result result = GbxmlImport::ImportFile(path);
        if (!result.Error.isEmpty() || int(result.Project.Rooms.size()) != st.range(0) || result.HasErrors()) {
            st.SkipWithError("the model does not import whole");
            break;
        }
        retained = double(mallinfo2().uordblks - before);
        benchmark::DoNotOptimize(result.Project.Rooms.data());
    }
    st.counters["spaces"] = double(st.range(0));
    st.counters["fileMiB"] = double(bytes) / (1 << 20);
    st.counters["retainedPerRoomKiB"] = retained / double(st.range(0)) / 1024;
    st.counters["peakRssMiB"] = double(PeakKiB()) / 1024;
}
BENCHMARK(BM_ImportGbxml)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
