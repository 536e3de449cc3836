// Benchmark of the gbXML import: a generated building model of many spaces read from a file
// into a project (target: 2,000 spaces in at most 2 s), and the process's peak memory.
#include "import/GbxmlImport.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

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
// or the office above. Written out as it is made, so that the process's peak memory is
// the import's, not the model text's. Gives the file's size.
qint64 Model(int spaces, QIODevice &out, int paddingMiB = 0)
{
    qint64 written = 0;
    const auto flush = [&](QByteArray &text, qsizetype above) {
        if (text.size() > above) {
            written += out.write(text);
            text.clear();
        }
    };
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gbXML xmlns=\"http://www.gbxml.org/schema\" "
                      "lengthUnit=\"Meters\" areaUnit=\"SquareMeters\" volumeUnit=\"CubicMeters\">\n<Campus id=\"c\">"
                      "<Location><CADModelAzimuth>0</CADModelAzimuth></Location><Building id=\"b\"><Name>Biurowiec</Name>"
                      "<BuildingStorey id=\"s0\"><Name>Parter</Name></BuildingStorey>"
                      "<BuildingStorey id=\"s1\"><Name>Piętro</Name></BuildingStorey>\n";
    const int perStorey = (spaces + 1) / 2;
    for (int i = 0; i < spaces; ++i) {
        flush(text, 1 << 16);
        text += "<Space id=\"sp-" + QByteArray::number(i) + "\" conditionType=\"HeatedAndCooled\" buildingStoreyIdRef=\"s"
            + QByteArray::number(i / perStorey) + "\"><Name>Biuro " + QByteArray::number(i) + "</Name><Area>20</Area>"
            "<Volume>60</Volume><PeopleNumber unit=\"NumberOfPeople\">2</PeopleNumber>"
            "<LightPowerPerArea unit=\"WattPerSquareMeter\">12</LightPowerPerArea>"
            "<EquipPowerPerArea unit=\"WattPerSquareMeter\">15</EquipPowerPerArea><AirChangesPerHour>1.5</AirChangesPerHour></Space>\n";
    }
    text += "</Building>\n";
    flush(text, 0);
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
        flush(text, 1 << 16);
    }
    text += "</Campus>\n";
    // Elements the import passes over (schedules), as many MiB as asked: the file grows,
    // the rooms do not.
    const QByteArray schedule = "<Schedule id=\"s\" type=\"Fraction\"><YearSchedule id=\"y\"><BeginDate>2026-01-01</BeginDate>"
                                "<EndDate>2026-12-31</EndDate><WeekScheduleId weekScheduleIdRef=\"w\"/></YearSchedule></Schedule>\n";
    while (written + text.size() < (qint64(paddingMiB) << 20)) {
        text += schedule;
        flush(text, 1 << 16);
    }
    text += "</gbXML>\n";
    flush(text, 0);
    return written;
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
        bytes = Model(int(st.range(0)), file, int(st.range(1)));
    }
    for (auto _ : st) {
        const GbxmlImport::Result result = GbxmlImport::ImportFile(path);
        if (!result.Error.isEmpty() || int(result.Project.Rooms.size()) != st.range(0) || result.HasErrors()) {
            st.SkipWithError("the model does not import whole");
            break;
        }
        benchmark::DoNotOptimize(result.Project.Rooms.data());
    }
    st.counters["spaces"] = double(st.range(0));
    st.counters["fileMiB"] = double(bytes) / (1 << 20);
    st.counters["peakRssMiB"] = double(PeakKiB()) / 1024;
}
// {spaces, MiB of elements the import passes over}. The peak memory is the process's: run
// one case alone (--benchmark_filter) to see its own.
BENCHMARK(BM_ImportGbxml)
    ->Args({500, 0})
    ->Args({2000, 0})
    ->Args({8000, 0})
    ->Args({500, 64})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
