// The heat-gain calculation: peak hour, window gains, opaque gains, internal gains and the total.
#include "calc/HeatGains.h"

#include "data/EngineError.h"
#include "data/ParsedTables.h"
#include "data/TableSet.h"

void CalcInputs::SetTemperatures(long double outdoor, long double indoor)
{
    OutdoorTemp = ToFixed4(outdoor);
    IndoorTemp = ToFixed4(indoor);
    IndoorTempValue = indoor;
}

namespace {

// The table code of an orientation name; empty for "podloga" and any other text.
const char *CodeOf(const QString &orientation)
{
    static constexpr struct { QLatin1String name; const char *code; } codes[] = {
        {QLatin1String("Pn-Wsch"), "NE"}, {QLatin1String("Wsch"), "E"}, {QLatin1String("Pd-Wsch"), "SE"},
        {QLatin1String("Pd"), "S"}, {QLatin1String("Pd-Zach"), "SW"}, {QLatin1String("Zach"), "W"},
        {QLatin1String("Pn-Zach"), "NW"}, {QLatin1String("Pn"), "N"}, {QLatin1String("dach"), "DACH"},
    };
    for (const auto &c : codes) {
        if (orientation == c.name)
            return c.code;
    }
    return "";
}

} // namespace

QByteArray TableCodeOf(const QString &orientation)
{
    return QByteArray(CodeOf(orientation));
}

QByteArray SurroundingsKeyOf(std::int32_t surroundingsIndex)
{
    return QByteArray::number(static_cast<qlonglong>(surroundingsIndex) + 3);
}

namespace {

// Only absurd table numbers (or records) take a product of the calculation out of the
// 64-bit range; the run then stops with this error instead of going on with a wrapped
// value. The quantity is named so that the user knows where to look.
EngineError Overflow(const QString &quantity, const TSciana *surface = nullptr)
{
    return EngineError(surface ? QStringLiteral("Integer overflow in the %1 of surface \"%2\"").arg(quantity, surface->Orientation)
                               : QStringLiteral("Integer overflow in the %1").arg(quantity));
}

// RoundHalfEven for every rounding of the calculation, stopping the run on overflow.
Fixed4 Rounded(long double v, const char *quantity, const TSciana *surface = nullptr)
{
    std::int64_t r;
    if (!RoundHalfEvenInRange(v, r))
        throw Overflow(QLatin1String(quantity), surface);
    return r;
}

Fixed4 WindowAreaOf(const TSciana &surface)
{
    const TOkno &window = surface.Window;
    return Rounded(static_cast<long double>(window.Height) * window.Width / 10000.0L, "window area", &surface);
}

int FrameRowOf(int frameIndex)
{
    static const int rows[] = {1, 2, 1, 2, 3};
    return rows[frameIndex];
}

// Column of the frame-factor table for a window area; areas under 0.5 m2, for which
// the table has no band, take the first band.
int FrameColumnOf(Fixed4 area)
{
    static const Fixed4 bounds[] = {10000, 15000, 20000, 25000, 30000, 40000, 50000, 60000, 80000};
    int column = 1;
    for (Fixed4 bound : bounds) {
        if (area >= bound)
            ++column;
    }
    return column;
}

int ShadingRowOf(int glazingIndex, int glassIndex)
{
    if (glassIndex == 2)
        return 5;
    if (glazingIndex == 1)
        return glassIndex == 0 ? 3 : 4;
    return glassIndex == 0 ? 1 : 2;
}

Fixed4 DampingFactorOf(const TSciana &surface)
{
    static const Fixed4 factors[] = {6100, 2200, 1000, 9000};
    if (surface.ThicknessIndex < 0 || surface.ThicknessIndex > 3)
        throw EngineError(QStringLiteral("Wall thickness index %1 of surface \"%2\" is outside 0..3")
                              .arg(surface.ThicknessIndex)
                              .arg(surface.Orientation));
    return factors[surface.ThicknessIndex];
}

// The window's list choices that the tables have no entry for cannot come from the
// windows or the command line; such a record is refused instead of guessed at.
void CheckWindowRecord(const TSciana &surface)
{
    const TOkno &w = surface.Window;
    if (w.GlazingIndex < 0 || w.GlazingIndex > 3)
        throw EngineError(QStringLiteral("Window kind index %1 of surface \"%2\" is outside 0..3")
                              .arg(w.GlazingIndex).arg(surface.Orientation));
    if (w.GlassIndex < 0 || w.GlassIndex > 2)
        throw EngineError(QStringLiteral("Glass index %1 of surface \"%2\" is outside 0..2")
                              .arg(w.GlassIndex).arg(surface.Orientation));
    if (w.ShadingIndex < -1 || w.ShadingIndex > 8)
        throw EngineError(QStringLiteral("Sun-protection index %1 of surface \"%2\" is outside -1..8")
                              .arg(w.ShadingIndex).arg(surface.Orientation));
}

} // namespace

Fixed4 RadiationLookup(const ParsedTables &tables, QByteArrayView code, QByteArrayView key, int hour, std::int32_t kind)
{
    return tables.Radiation(code, key, hour, kind);
}

PeakHourResult FindPeakHour(const ParsedTables &tables, const RoomState &state, QByteArrayView key)
{
    // The four walls and the roof take part; the floor never does. Which values each
    // reads does not depend on the hour: find them once.
    ParsedTables::RadiationHours exposed[SurfaceCount - 1];
    int count = 0;
    for (int i = 0; i < SurfaceCount - 1; ++i) {
        const TSciana &s = SurfaceAt(state, i);
        if (s.Kind == skExposed)
            exposed[count++] = tables.RadiationByHour(CodeOf(s.Orientation), key, skExposed);
    }
    PeakHourResult r;
    for (int hour = 1; hour <= 15; ++hour) {
        Fixed4 sum = 0;
        for (int i = 0; i < count; ++i) {
            if (__builtin_add_overflow(sum, tables.ValueOf(exposed[i][std::size_t(hour - 1)]), &sum))
                throw Overflow(QStringLiteral("radiation sum of hour %1").arg(hour));
        }
        r.HourlySums[hour - 1] = sum;
        if (sum >= r.PeakSum) {
            r.PeakSum = sum;
            r.PeakHour = hour;
        }
    }
    return r;
}

void ComputeWindowGain(const ParsedTables &tables, TSciana &surface, const CalcInputs &in, QByteArrayView key, int peakHour)
{
    CheckWindowRecord(surface);
    const TOkno &w = surface.Window;
    const QByteArrayView code(CodeOf(surface.Orientation));
    const bool framed = w.FrameIndex >= 0 && w.FrameIndex <= 4;

    // 1. area of one window
    const Fixed4 area = WindowAreaOf(surface);

    // 2. frame factor by frame kind and area band
    const Fixed4 frameFactor = framed ? tables.FrameFactor(FrameRowOf(w.FrameIndex), FrameColumnOf(area)) : 0;

    // 3. altitude
    const Fixed4 altitudeFactor = in.TownName == QLatin1String("Zakopane") ? 10400 : 10200;

    // 4. sun protection: every non-blank line is read into the grid; no selection counts as "Brak"
    const Fixed4 shadingFactor =
        tables.ShadingFactor(ShadingRowOf(w.GlazingIndex, w.GlassIndex), (w.ShadingIndex < 0 ? 0 : w.ShadingIndex) + 1);

    // 5. blind kind: inside blinds and curtains, otherwise outside
    const bool inside = w.ShadingIndex == 1 || w.ShadingIndex == 2 || w.ShadingIndex == 7 || w.ShadingIndex == 8;
    const QByteArrayView blindKind(inside ? "ZALUZJE_WEW" : "ZALUZJE_ZEW");

    // 6. accumulation: the last "KC" line of the blind kind and code wins
    const Fixed4 accumulation = tables.Accumulation(blindKind, code, w.MassIndex, code == QByteArrayView("DACH") ? 10000 : 0);

    // 7. radiation at the peak hour
    const Fixed4 radiation = tables.Radiation(code, key, peakHour, surface.Kind);

    // 8. heat transfer coefficient of the window
    const Fixed4 windowU = framed ? tables.WindowTransfer(w.GlazingIndex, w.FrameIndex == 3) : 0;

    // 9. the gain, in extended precision in the order written, rounded once
    const long double factors = static_cast<long double>(frameFactor) * altitudeFactor * shadingFactor;
    const long double bracket = static_cast<long double>(accumulation) * radiation * 10000.0L
                              + static_cast<long double>(in.OutdoorTemp - in.IndoorTemp) * windowU * 10000.0L;
    surface.WindowGain = Rounded(factors * bracket * area / 1e24L, "window gain", &surface);
}

void ComputeOpaqueGain(const ParsedTables &tables, TSciana &surface, const CalcInputs &in, QByteArrayView key, int peakHour)
{
    const long double outdoor = in.OutdoorTemp;
    const long double indoor = in.IndoorTemp;
    if (surface.Kind == skExposed || surface.Kind == skCeilingUnconditioned) {
        const Fixed4 radiation = tables.Radiation(CodeOf(surface.Orientation), key, peakHour, surface.Kind);
        const long double absorption = surface.Kind >= 3 ? 0.9L : 0.4L;
        const Fixed4 solAir = Rounded(absorption * radiation / 23.0L + outdoor, "sol-air temperature", &surface);
        const Fixed4 reference = Rounded((15.0L * outdoor + radiation) / 15.0L, "reference temperature", &surface);
        const Fixed4 damping = DampingFactorOf(surface);
        const Fixed4 windowArea = WindowAreaOf(surface);
        const Fixed4 netArea = Rounded((static_cast<long double>(surface.Height) * surface.Width
                                        - static_cast<long double>(surface.WindowCount) * windowArea * 10000.0L)
                                       / 10000.0L,
                                       "net area", &surface);
        const long double half = netArea * 0.5L;
        surface.SurfaceGain = Rounded((static_cast<long double>(reference - in.IndoorTemp) * half * 10000.0L
                                       + static_cast<long double>(solAir - reference) * half * damping)
                                      / 1e8L,
                                      "surface gain", &surface);
    } else if (surface.Kind == skUnconditioned || surface.Kind == skFloorUnconditioned) {
        const Fixed4 grossArea = Rounded(static_cast<long double>(surface.Height) * surface.Width / 10000.0L, "gross area", &surface);
        if (surface.Kind == skUnconditioned)
            surface.SurfaceGain = Rounded((outdoor - indoor) * (grossArea * 1.0L) / 10000.0L, "surface gain", &surface);
        else
            surface.SurfaceGain = Rounded((outdoor - indoor) * (0.35L * grossArea) / 10000.0L, "surface gain", &surface);
    }
    // Any other kind: no gain; SurfaceGain keeps the 0 set when the surface's turn began.
}

void ComputeInternalGains(const ParsedTables &tables, RoomState &state, const CalcInputs &in)
{
    // 1. room type
    static const Fixed4 roomTypeFactors[] = {8000, 5000, 8500, 9000, 10000};
    const Fixed4 roomTypeFactor = (in.RoomTypeIndex >= 0 && in.RoomTypeIndex <= 4) ? roomTypeFactors[in.RoomTypeIndex] : 0;

    // 2. sensible heat from the first line of the indoor temperature
    const std::vector<ParsedTables::PeopleLine> &lines = tables.PeopleLines();
    const QByteArray temperatureKey = QByteArray::number(static_cast<qlonglong>(Rounded(in.IndoorTempValue, "indoor temperature")));
    const int k = in.ActivityIndex;
    const bool activity = k >= 0 && k <= 7;
    auto valueOf = [k, &tables](const ParsedTables::PeopleLine &line) { return tables.ValueOf(line.Activity[std::size_t(k)]); };
    auto matches = [&temperatureKey](const ParsedTables::PeopleLine &line) {
        // At most two characters on either side: compared here rather than by a library call.
        if (line.Start.size() != temperatureKey.size())
            return false;
        for (qsizetype i = 0; i < line.Start.size(); ++i)
            if (line.Start[i] != temperatureKey[i])
                return false;
        return true;
    };

    Fixed4 sensible = 0;
    bool looking = true;
    for (const ParsedTables::PeopleLine &line : lines) {
        if (looking && activity && matches(line)) {
            sensible = valueOf(line);
            looking = false;
        }
    }

    // 3. sensible part
    Fixed4 people = Rounded(in.PeopleCount * roomTypeFactor * sensible / 10000.0L, "people gain");
    state.PeopleGain = people;

    // 4. vapour: every matching line after the first, the last one winning
    Fixed4 vapour = 0;
    looking = true;
    for (const ParsedTables::PeopleLine &line : lines) {
        if (!activity || !matches(line))
            continue;
        if (!looking)
            vapour = valueOf(line);
        looking = false;
    }

    // 5. latent part
    people = Rounded((in.PeopleCount * roomTypeFactor * vapour / 3600.0L * 2567.24L
                      + static_cast<long double>(people) * 10000.0L)
                     / 10000.0L,
                     "people gain");
    state.PeopleGain = people;

    // 6..9. lighting, devices, moisture, ventilation
    state.LightingGain = Rounded(in.LightingSimultaneity / 100.0L * in.LightingPower * 10000.0L, "lighting gain");
    state.DeviceGain = Rounded(in.DeviceSimultaneity / 100.0L * in.DevicePower * 10000.0L, "device gain");
    state.MoistureGain = Rounded(in.MoistureLoad * 10000.0L, "moisture gain");
    state.VentilationGain = Rounded(in.AirFlow * 0.33L * static_cast<long double>(in.OutdoorTemp - in.IndoorTemp), "ventilation gain");
}

std::array<std::int64_t, TermCount> TotalTerms(const RoomState &state)
{
    std::array<std::int64_t, TermCount> t{};
    // Walls and roof: all their windows and the opaque part, rounded together once.
    for (int i = TermWall1; i <= TermRoof; ++i) {
        const TSciana &s = SurfaceAt(state, i);
        std::int64_t raw;
        if (__builtin_mul_overflow(static_cast<std::int64_t>(s.WindowCount), s.WindowGain, &raw)
            || __builtin_add_overflow(raw, s.SurfaceGain, &raw))
            throw Overflow(QStringLiteral("windows and opaque gain"), &s);
        t[i] = Fixed4ToWhole(raw);
    }
    t[TermFloor] = Fixed4ToWhole(state.Floor.SurfaceGain);  // the floor has no window term
    t[TermMoisture] = Fixed4ToWhole(state.MoistureGain);
    t[TermDevices] = Fixed4ToWhole(state.DeviceGain);
    t[TermLighting] = Fixed4ToWhole(state.LightingGain);
    t[TermVentilation] = Fixed4ToWhole(state.VentilationGain);
    t[TermPeople] = Fixed4ToWhole(state.PeopleGain);
    return t;
}

std::int64_t CalculateHeatGains(RoomState &state, const CalcInputs &in, const ParsedTables &tables, RunDetails *details)
{
    const QByteArray key = SurroundingsKeyOf(in.SurroundingsIndex);
    const PeakHourResult peak = FindPeakHour(tables, state, key);
    for (int i = 0; i < SurfaceCount; ++i) {
        TSciana &surface = SurfaceAt(state, i);
        surface.SurfaceGain = 0;
        if (surface.Kind == skExposed || surface.Kind == skCeilingUnconditioned)
            ComputeWindowGain(tables, surface, in, key, peak.PeakHour);
        ComputeOpaqueGain(tables, surface, in, key, peak.PeakHour);
    }
    ComputeInternalGains(tables, state, in);
    const auto terms = TotalTerms(state);
    // Each term is a Fixed4 divided by 10000, so eleven of them cannot leave 64 bits.
    std::int64_t total = 0;
    for (std::int64_t term : terms)
        total += term;
    if (details) {
        details->Peak = peak;
        details->Terms = terms;
    }
    return total;
}

Fixed4 RadiationLookup(TableSet &tables, const QByteArray &code, const QByteArray &key, int hour, std::int32_t kind)
{
    return RadiationLookup(ParsedTables(tables), code, key, hour, kind);
}

PeakHourResult FindPeakHour(TableSet &tables, const RoomState &state, const QByteArray &key)
{
    return FindPeakHour(ParsedTables(tables), state, key);
}

void ComputeWindowGain(TableSet &tables, TSciana &surface, const CalcInputs &in, const QByteArray &key, int peakHour)
{
    ComputeWindowGain(ParsedTables(tables), surface, in, key, peakHour);
}

void ComputeOpaqueGain(TableSet &tables, TSciana &surface, const CalcInputs &in, const QByteArray &key, int peakHour)
{
    ComputeOpaqueGain(ParsedTables(tables), surface, in, key, peakHour);
}

void ComputeInternalGains(TableSet &tables, RoomState &state, const CalcInputs &in)
{
    ComputeInternalGains(ParsedTables(tables), state, in);
}

std::int64_t CalculateHeatGains(RoomState &state, const CalcInputs &in, TableSet &tables, RunDetails *details)
{
    return CalculateHeatGains(state, in, ParsedTables(tables), details);
}

std::int64_t CalculateHeatGains(RoomState &state, const CalcInputs &in, const QString &folder, RunDetails *details)
{
    TableSet tables(folder);
    return CalculateHeatGains(state, in, tables, details);
}
