// The heat-gain calculation: peak hour, window gains, opaque gains, internal gains and the total.
#include "calc/HeatGains.h"

#include "data/EngineError.h"
#include "data/ParsedTables.h"
#include "data/TableSet.h"

#include <algorithm>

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

namespace {

// What a window's gain takes that does not depend on the hour (steps 1 to 6 and 8).
struct WindowPlan
{
    Fixed4 Area = 0;
    long double Factors = 0;  // frame x altitude x sun protection
    Fixed4 Accumulation = 0;
    Fixed4 WindowU = 0;
};

// Steps 1 to 6; the heat transfer coefficient (step 8) is read after the radiation.
WindowPlan PlanWindow(const ParsedTables &tables, const TSciana &surface, const CalcInputs &in)
{
    CheckWindowRecord(surface);
    const TOkno &w = surface.Window;
    const QByteArrayView code(CodeOf(surface.Orientation));
    const bool framed = w.FrameIndex >= 0 && w.FrameIndex <= 4;
    WindowPlan plan;

    // 1. area of one window
    plan.Area = WindowAreaOf(surface);

    // 2. frame factor by frame kind and area band
    const Fixed4 frameFactor = framed ? tables.FrameFactor(FrameRowOf(w.FrameIndex), FrameColumnOf(plan.Area)) : 0;

    // 3. altitude
    const Fixed4 altitudeFactor = in.TownName == QLatin1String("Zakopane") ? 10400 : 10200;

    // 4. sun protection: every non-blank line is read into the grid; no selection counts as "Brak"
    const Fixed4 shadingFactor =
        tables.ShadingFactor(ShadingRowOf(w.GlazingIndex, w.GlassIndex), (w.ShadingIndex < 0 ? 0 : w.ShadingIndex) + 1);
    plan.Factors = static_cast<long double>(frameFactor) * altitudeFactor * shadingFactor;

    // 5. blind kind: inside blinds and curtains, otherwise outside
    const bool inside = w.ShadingIndex == 1 || w.ShadingIndex == 2 || w.ShadingIndex == 7 || w.ShadingIndex == 8;
    const QByteArrayView blindKind(inside ? "ZALUZJE_WEW" : "ZALUZJE_ZEW");

    // 6. accumulation: the last "KC" line of the blind kind and code wins
    plan.Accumulation = tables.Accumulation(blindKind, code, w.MassIndex, code == QByteArrayView("DACH") ? 10000 : 0);
    return plan;
}

// Step 8: the heat transfer coefficient of the window.
Fixed4 WindowTransferOf(const ParsedTables &tables, const TSciana &surface)
{
    const TOkno &w = surface.Window;
    const bool framed = w.FrameIndex >= 0 && w.FrameIndex <= 4;
    return framed ? tables.WindowTransfer(w.GlazingIndex, w.FrameIndex == 3) : 0;
}

// Step 9: the gain of one window at a radiation, in extended precision in the order
// written, rounded once.
Fixed4 WindowGainAt(const WindowPlan &plan, Fixed4 radiation, const CalcInputs &in, const TSciana &surface)
{
    const long double bracket = static_cast<long double>(plan.Accumulation) * radiation * 10000.0L
                              + static_cast<long double>(in.OutdoorTemp - in.IndoorTemp) * plan.WindowU * 10000.0L;
    return Rounded(plan.Factors * bracket * plan.Area / 1e24L, "window gain", &surface);
}

} // namespace

void ComputeWindowGain(const ParsedTables &tables, TSciana &surface, const CalcInputs &in, QByteArrayView key, int peakHour)
{
    WindowPlan plan = PlanWindow(tables, surface, in);
    // 7. radiation at the peak hour
    const Fixed4 radiation = tables.Radiation(CodeOf(surface.Orientation), key, peakHour, surface.Kind);
    // 8. heat transfer coefficient of the window
    plan.WindowU = WindowTransferOf(tables, surface);
    // 9. the gain
    surface.WindowGain = WindowGainAt(plan, radiation, in, surface);
}

namespace {

// The sunlit surface's sol-air and reference temperatures at a radiation.
struct SunTemperatures
{
    Fixed4 SolAir = 0;
    Fixed4 Reference = 0;
};

SunTemperatures SunTemperaturesAt(Fixed4 radiation, const CalcInputs &in, const TSciana &surface)
{
    const long double outdoor = in.OutdoorTemp;
    const long double absorption = surface.Kind >= 3 ? 0.9L : 0.4L;
    SunTemperatures t;
    t.SolAir = Rounded(absorption * radiation / 23.0L + outdoor, "sol-air temperature", &surface);
    t.Reference = Rounded((15.0L * outdoor + radiation) / 15.0L, "reference temperature", &surface);
    return t;
}

// Half the net area of a sunlit surface: its gross area less all its windows.
long double HalfNetAreaOf(const TSciana &surface)
{
    const Fixed4 windowArea = WindowAreaOf(surface);
    const Fixed4 netArea = Rounded((static_cast<long double>(surface.Height) * surface.Width
                                    - static_cast<long double>(surface.WindowCount) * windowArea * 10000.0L)
                                   / 10000.0L,
                                   "net area", &surface);
    return netArea * 0.5L;
}

Fixed4 SunlitGainOf(const SunTemperatures &t, long double half, Fixed4 damping, const CalcInputs &in, const TSciana &surface)
{
    return Rounded((static_cast<long double>(t.Reference - in.IndoorTemp) * half * 10000.0L
                    + static_cast<long double>(t.SolAir - t.Reference) * half * damping)
                   / 1e8L,
                   "surface gain", &surface);
}

} // namespace

void ComputeOpaqueGain(const ParsedTables &tables, TSciana &surface, const CalcInputs &in, QByteArrayView key, int peakHour)
{
    const long double outdoor = in.OutdoorTemp;
    const long double indoor = in.IndoorTemp;
    if (surface.Kind == skExposed || surface.Kind == skCeilingUnconditioned) {
        const Fixed4 radiation = tables.Radiation(CodeOf(surface.Orientation), key, peakHour, surface.Kind);
        const SunTemperatures t = SunTemperaturesAt(radiation, in, surface);
        const Fixed4 damping = DampingFactorOf(surface);
        const long double half = HalfNetAreaOf(surface);
        surface.SurfaceGain = SunlitGainOf(t, half, damping, in, surface);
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
    state.PeopleSensibleGain = people;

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

namespace {

// A wall's or the roof's term: all its windows and the opaque part, rounded together once.
std::int64_t SurfaceTerm(const TSciana &s, Fixed4 windowGain, Fixed4 surfaceGain)
{
    std::int64_t raw;
    if (__builtin_mul_overflow(static_cast<std::int64_t>(s.WindowCount), windowGain, &raw)
        || __builtin_add_overflow(raw, surfaceGain, &raw))
        throw Overflow(QStringLiteral("windows and opaque gain"), &s);
    return Fixed4ToWhole(raw);
}

} // namespace

std::array<std::int64_t, TermCount> TotalTerms(const RoomState &state)
{
    std::array<std::int64_t, TermCount> t{};
    for (int i = TermWall1; i <= TermRoof; ++i) {
        const TSciana &s = SurfaceAt(state, i);
        t[i] = SurfaceTerm(s, s.WindowGain, s.SurfaceGain);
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
        details->Latent = LatentGain(state);
        details->Sensible = total - details->Latent;
        details->Hourly.reset();
    }
    return total;
}

std::int64_t LatentGain(const RoomState &state)
{
    return Fixed4ToWhole(state.PeopleGain) - Fixed4ToWhole(state.PeopleSensibleGain) + Fixed4ToWhole(state.MoistureGain);
}

HourlyLoads ComputeHourlyLoads(const RoomState &state, const CalcInputs &in, const ParsedTables &tables, int peakHour)
{
    const QByteArray key = SurroundingsKeyOf(in.SurroundingsIndex);
    const std::array<std::int64_t, TermCount> runTerms = TotalTerms(state);

    // What does not follow the sun: the internal gains, and the surfaces that are not
    // sunlit, whose terms are the run's.
    std::int64_t steady = 0;
    for (int i = TermMoisture; i < TermCount; ++i)
        steady += runTerms[std::size_t(i)];
    std::array<std::int64_t, 15> totals;
    totals.fill(steady);

    for (int i = 0; i < SurfaceCount; ++i) {
        const TSciana &s = SurfaceAt(state, i);
        if (s.Kind != skExposed && s.Kind != skCeilingUnconditioned) {
            for (std::int64_t &t : totals)
                t += runTerms[std::size_t(i)];
            continue;
        }
        // The same stages as the run's, with what does not depend on the hour worked
        // out once.
        WindowPlan plan = PlanWindow(tables, s, in);
        plan.WindowU = WindowTransferOf(tables, s);
        const Fixed4 damping = DampingFactorOf(s);
        const long double half = HalfNetAreaOf(s);
        const ParsedTables::RadiationHours radiation = tables.RadiationByHour(CodeOf(s.Orientation), key, s.Kind);
        for (int hour = 1; hour <= 15; ++hour) {
            const Fixed4 r = tables.ValueOf(radiation[std::size_t(hour - 1)]);
            const Fixed4 windowGain = WindowGainAt(plan, r, in, s);
            const Fixed4 surfaceGain = SunlitGainOf(SunTemperaturesAt(r, in, s), half, damping, in, s);
            // The floor has no window term.
            totals[std::size_t(hour - 1)] += i == TermFloor ? Fixed4ToWhole(surfaceGain) : SurfaceTerm(s, windowGain, surfaceGain);
        }
    }

    HourlyLoads loads;
    loads.Totals = totals;
    loads.Latent = LatentGain(state);
    const std::int64_t largest = *std::max_element(totals.begin(), totals.end());
    if (peakHour >= 1 && peakHour <= 15 && totals[std::size_t(peakHour - 1)] == largest) {
        loads.LargestHour = peakHour;
    } else {
        for (int hour = 15; hour >= 1; --hour) {
            if (totals[std::size_t(hour - 1)] == largest) {
                loads.LargestHour = hour;
                break;
            }
        }
    }
    return loads;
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
