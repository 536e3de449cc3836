// RoomFile: reading and checking room files, shared by the desktop program and ternovia-calc.
#include "roomfile/RoomFile.h"

#include "model/FieldLimits.h"
#include "model/FieldTexts.h"
#include "model/ListEntries.h"

#include "data/EngineError.h"
#include "data/TableReader.h"
#include "data/uDataModule.h"
#include "model/DesignClimate.h"
#include "model/Records.h"
#include "model/RoomRecords.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QSaveFile>

#include <cmath>
#include <array>
#include <initializer_list>
#include <optional>

namespace RoomFile {

namespace {

// A list of the program's windows: its entries as the windows show them, and
// whether "no selection" (-1) is a value the window can hand over.
struct ListDef
{
    QStringList Entries;
    bool AllowNone = false;
};

const ListDef &SurroundingsList()
{
    static const ListDef d{ListEntries::Surroundings(), true};
    return d;
}
const ListDef &ActivityList()
{
    static const ListDef d{ListEntries::Activities(), true};
    return d;
}
const ListDef &RoomTypeList()
{
    static const ListDef d{ListEntries::RoomTypes(), true};
    return d;
}
const ListDef &OrientationList()
{
    static const ListDef d{ListEntries::Orientations(), false};
    return d;
}
const ListDef &WallSituationList()
{
    static const ListDef d{ListEntries::WallSituations(), false};
    return d;
}
const ListDef &ThicknessList()
{
    static const ListDef d{ListEntries::Thicknesses(), false};
    return d;
}
const ListDef &CeilingList()
{
    static const ListDef d{ListEntries::Ceilings(), false};
    return d;
}
const ListDef &FloorList()
{
    static const ListDef d{ListEntries::Floors(), false};
    return d;
}
const ListDef &MassList()
{
    static const ListDef d{ListEntries::Masses(), false};
    return d;
}
const ListDef &ShadingList()
{
    static const ListDef d{ListEntries::Shadings(), true};
    return d;
}
const ListDef &GlazingList()
{
    static const ListDef d{ListEntries::Glazings(), false};
    return d;
}
const ListDef &FrameList()
{
    static const ListDef d{ListEntries::Frames(), true};
    return d;
}
const ListDef &GlassList()
{
    static const ListDef d{ListEntries::Glasses(), false};
    return d;
}

constexpr qint64 Pow10[] = {1, 10, 100, 1000, 10000};

using FieldTexts::ScaledText;
using FieldTexts::AllowedRange;
using FieldTexts::OutOfRange;
using FieldTexts::Refused;
// A value the user wrote, shown back with a decimal comma.
QString ValueText(double value) { return FieldTexts::NumberText(value); }

QString TypeName(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return QStringLiteral("wartość logiczną");
    case QJsonValue::Double: return QStringLiteral("liczbę");
    case QJsonValue::String: return QStringLiteral("tekst");
    case QJsonValue::Array: return QStringLiteral("tablicę");
    case QJsonValue::Object: return QStringLiteral("obiekt");
    default: return QStringLiteral("wartość nieokreśloną");
    }
}

QString Quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString ListAllowed(const ListDef &def)
{
    QString text = QStringLiteral("indeks od 0 do %1").arg(def.Entries.size() - 1);
    if (def.AllowNone)
        text += QStringLiteral(" lub -1 (brak wyboru)");
    text += QStringLiteral(" albo tekst pozycji: ");
    for (int i = 0; i < def.Entries.size(); ++i) {
        if (i > 0)
            text += QStringLiteral(", ");
        text += Quoted(def.Entries[i]);
    }
    return text;
}

QString JoinPath(const QString &prefix, const char *key)
{
    if (prefix.isEmpty())
        return QString::fromLatin1(key);
    return prefix + QLatin1Char('.') + QLatin1String(key);
}

// Collects the problems of one room.
class Checker
{
public:
    explicit Checker(std::vector<Problem> &problems) : m_problems(problems) {}

    void Add(QString path, QString text) { m_problems.push_back({std::move(path), std::move(text)}); }

    // A number within [def.Min, max] with at most def.Decimals decimals. On success
    // out is the value as the field would read its text, and scaled (when given) the
    // value times 10^decimals as an exact integer.
    bool Number(const QJsonValue &v, const QString &prefix, const char *key, const FieldLimits &def,
                long double &out, qint64 *scaled = nullptr)
    {
        return NumberUpTo(v, prefix, key, def, def.Max, QString(), out, scaled);
    }

    bool NumberUpTo(const QJsonValue &v, const QString &prefix, const char *key, const FieldLimits &def,
                    double max, const QString &maxNote, long double &out, qint64 *scaled = nullptr)
    {
        if (!v.isDouble()) {
            Add(JoinPath(prefix, key), QStringLiteral("oczekiwano liczby, podano %1; dozwolone: %2")
                                           .arg(TypeName(v), AllowedRange(def, max, maxNote)));
            return false;
        }
        const double d = v.toDouble();
        const qint64 unit = Pow10[def.Decimals];
        // Every field's limits lie well inside this; beyond it the decimals cannot be judged.
        if (!(std::fabs(d) <= 1e7)) {
            Add(JoinPath(prefix, key), Refused(OutOfRange(ValueText(d)), AllowedRange(def, max, maxNote)));
            return false;
        }
        const double s = d * double(unit);
        const double r = std::nearbyint(s);
        if (std::fabs(s - r) > 1e-7) {
            const QString what = def.Decimals == 0
                ? QStringLiteral("wartość %1 nie jest liczbą całkowitą").arg(ValueText(d))
                : QStringLiteral("wartość %1 ma za dużo miejsc po przecinku").arg(ValueText(d));
            Add(JoinPath(prefix, key), Refused(what, AllowedRange(def, max, maxNote)));
            return false;
        }
        const qint64 value = qint64(r);
        if (value < std::llround(def.Min * double(unit)) || value > std::llround(max * double(unit))) {
            Add(JoinPath(prefix, key), Refused(OutOfRange(ValueText(d)), AllowedRange(def, max, maxNote)));
            return false;
        }
        // The exact decimal value, as a field reads its text into an extended value.
        out = static_cast<long double>(value) / static_cast<long double>(unit);
        if (scaled)
            *scaled = value;
        return true;
    }

    // A list value: an index of the list (or -1 where the list allows no selection),
    // or the exact text of one of its entries.
    bool List(const QJsonValue &v, const QString &prefix, const char *key, const ListDef &def, std::int32_t &out)
    {
        if (v.isDouble()) {
            const double d = v.toDouble();
            if (d == std::floor(d) && ((d >= 0 && d < def.Entries.size()) || (d == -1 && def.AllowNone))) {
                out = std::int32_t(d);
                return true;
            }
            Add(JoinPath(prefix, key), QStringLiteral("indeks %1 nie wskazuje pozycji listy; dozwolone: %2")
                                           .arg(ValueText(d), ListAllowed(def)));
            return false;
        }
        if (v.isString()) {
            const QString text = v.toString();
            const qsizetype index = def.Entries.indexOf(text);
            if (index >= 0) {
                out = std::int32_t(index);
                return true;
            }
            Add(JoinPath(prefix, key), QStringLiteral("tekst %1 nie jest pozycją listy; dozwolone: %2")
                                           .arg(Quoted(text), ListAllowed(def)));
            return false;
        }
        Add(JoinPath(prefix, key), QStringLiteral("oczekiwano indeksu lub tekstu pozycji listy, podano %1; dozwolone: %2")
                                       .arg(TypeName(v), ListAllowed(def)));
        return false;
    }

    bool Object(const QJsonValue &v, const QString &path)
    {
        if (v.isObject())
            return true;
        Add(path, QStringLiteral("oczekiwano obiektu, podano %1").arg(TypeName(v)));
        return false;
    }

private:
    std::vector<Problem> &m_problems;
};

// The keys of one object: hands out the known ones and reports the others.
class Keys
{
public:
    template <std::size_t N>
    Keys(const QJsonObject &object, Checker &checker, QString prefix, const std::array<const char *, N> &known)
        : m_object(object), m_checker(checker), m_prefix(std::move(prefix)), m_known(known.data()), m_knownCount(N)
    {
    }

    std::optional<QJsonValue> Get(const char *key)
    {
        const auto it = m_object.constFind(QLatin1String(key));
        if (it == m_object.constEnd())
            return std::nullopt;
        ++m_found;
        return QJsonValue(*it);
    }

    const QString &Prefix() const { return m_prefix; }

    // Reports every key that is not one of the known ones (and a known one given twice).
    void Finish()
    {
        if (m_found == m_object.size())
            return;
        QStringList seen;
        for (auto it = m_object.constBegin(); it != m_object.constEnd(); ++it) {
            const QString key = it.key();
            bool known = false;
            for (std::size_t i = 0; i < m_knownCount; ++i)
                known = known || key == QLatin1String(m_known[i]);
            const QString path = m_prefix.isEmpty() ? key : m_prefix + QLatin1Char('.') + key;
            if (!known) {
                QString names;
                for (std::size_t i = 0; i < m_knownCount; ++i)
                    names += (names.isEmpty() ? QString() : QStringLiteral(", ")) + QLatin1String(m_known[i]);
                m_checker.Add(path, QStringLiteral("nieznany klucz; dozwolone klucze: ") + names);
            } else if (seen.contains(key)) {
                m_checker.Add(path, QStringLiteral("klucz podany więcej niż raz; dozwolony jeden raz"));
            }
            seen.append(key);
        }
    }

private:
    const QJsonObject &m_object;
    Checker &m_checker;
    QString m_prefix;
    const char *const *m_known;
    std::size_t m_knownCount;
    qsizetype m_found = 0;
};

// The keys each object of a room file may hold.
constexpr std::array<const char *, 23> RoomKeys{
    "length", "width", "height", "town", "summer", "winter", "indoor", "surroundings", "airFlow",
    "lighting", "lightingSimultaneity", "devices", "devicesSimultaneity", "moisture", "people",
    "activity", "roomType", "orientation", "walls", "ceiling", "floor", "ceilingFloorThickness", "name"};
constexpr std::array<const char *, 8> WallWindowKeys{"count", "width", "height", "mass", "shading", "glazing", "frame", "glass"};
constexpr std::array<const char *, 7> RoofWindowKeys{"count", "width", "height", "shading", "glazing", "frame", "glass"};
constexpr std::array<const char *, 3> WallKeys{"situation", "thickness", "window"};
constexpr std::array<const char *, 2> CeilingKeys{"situation", "window"};
constexpr std::array<const char *, 1> FloorKeys{"situation"};

// One window panel as read, with its exact values for the size and area checks.
struct PanelRead
{
    bool CountOk = true, WidthOk = true, HeightOk = true;
    bool WidthGiven = false, HeightGiven = false;
    qint64 Count = 0;
    qint64 Width100 = ToHundredths(Fields::WindowSize.Start);
    qint64 Height100 = ToHundredths(Fields::WindowSize.Start);
};

void ReadWindow(const QJsonValue &value, const QString &path, bool wall, Checker &checker,
                WindowPanelInputs &panel, PanelRead &read)
{
    if (!checker.Object(value, path)) {
        read.CountOk = read.WidthOk = read.HeightOk = false;
        return;
    }
    const QJsonObject object = value.toObject();
    Keys keys = wall ? Keys(object, checker, path, WallWindowKeys) : Keys(object, checker, path, RoofWindowKeys);
    if (auto v = keys.Get("count"))
        read.CountOk = checker.Number(*v, path, "count", Fields::WindowCount, panel.WinCount, &read.Count);
    // Width and height are checked against the wall afterwards; here only their form.
    if (auto v = keys.Get("width")) {
        read.WidthGiven = true;
        read.WidthOk = checker.Number(*v, path, "width", Fields::WindowSize, panel.WinWidth, &read.Width100);
    }
    if (auto v = keys.Get("height")) {
        read.HeightGiven = true;
        read.HeightOk = checker.Number(*v, path, "height", Fields::WindowSize, panel.WinHeight, &read.Height100);
    }
    if (wall) {
        if (auto v = keys.Get("mass"))
            checker.List(*v, path, "mass", MassList(), panel.MassChoice);
    }
    if (auto v = keys.Get("shading"))
        checker.List(*v, path, "shading", ShadingList(), panel.ShadingChoice);
    if (auto v = keys.Get("glazing"))
        checker.List(*v, path, "glazing", GlazingList(), panel.GlazingChoice);
    if (auto v = keys.Get("frame"))
        checker.List(*v, path, "frame", FrameList(), panel.FrameChoice);
    if (auto v = keys.Get("glass"))
        checker.List(*v, path, "glass", GlassList(), panel.GlassChoice);
    keys.Finish();
}

// The dialog's checks of one window panel against its wall: width and height within
// the wall's dimensions, and count x width x height not above the wall's area (equal
// passes), compared exactly as the dialog does.
//
// Like the dialog, which lowers a field's maximum without touching its value, a size
// at its start value (1,5 m) is not held against a smaller room while the panel has
// no windows, whether the file gives it or not (the program writes every key); once
// the panel has windows the size describes them and must fit.
void CheckPanel(const QString &path, const QString &wallName, const PanelRead &read,
                std::optional<qint64> width100Max, const QString &widthNote,
                std::optional<qint64> height100Max, const QString &heightNote, Checker &checker)
{
    bool sizesOk = read.WidthOk && read.HeightOk && read.CountOk;
    const bool hasWindows = read.CountOk && read.Count > 0;
    const auto checkSize = [&](const char *key, bool given, qint64 value100, std::optional<qint64> max100,
                               const QString &note) {
        const bool startValue = value100 == ToHundredths(Fields::WindowSize.Start);
        if (!max100 || value100 <= *max100 || (startValue && !hasWindows))
            return true;
        const QString keyPath = path + QLatin1Char('.') + QLatin1String(key);
        const QString what = given
            ? OutOfRange(ScaledText(value100, 2))
            : QStringLiteral("wartość domyślna %1 jest poza zakresem (okna są, podaj ich wymiar)").arg(ScaledText(value100, 2));
        checker.Add(keyPath, Refused(what, AllowedRange(Fields::WindowSize, double(*max100) / 100, note)));
        return false;
    };
    if (read.WidthOk && !checkSize("width", read.WidthGiven, read.Width100, width100Max, widthNote))
        sizesOk = false;
    if (read.HeightOk && !checkSize("height", read.HeightGiven, read.Height100, height100Max, heightNote))
        sizesOk = false;
    if (!sizesOk || !width100Max || !height100Max)
        return;
    if (WindowsExceedWall(read.Count, read.Width100, read.Height100, *width100Max, *height100Max)) {
        checker.Add(path, Refused(QStringLiteral("Powierzchnia okien większa od ściany (%1)")
                                      .arg(FieldTexts::WindowArea(wallName, read.Count, read.Width100, read.Height100,
                                                                  *width100Max, *height100Max)),
                                  QStringLiteral("ilość × szerokość × wysokość nie większa niż powierzchnia ściany")));
    }
}

const char *ParseErrorText(QJsonParseError::ParseError error)
{
    switch (error) {
    case QJsonParseError::NoError: return "brak błędu";
    case QJsonParseError::UnterminatedObject: return "niezamknięty obiekt";
    case QJsonParseError::MissingNameSeparator: return "brak dwukropka po nazwie klucza";
    case QJsonParseError::UnterminatedArray: return "niezamknięta tablica";
    case QJsonParseError::MissingValueSeparator: return "brak przecinka między wartościami";
    case QJsonParseError::IllegalValue: return "niedozwolona wartość";
    case QJsonParseError::TerminationByNumber: return "dane kończą się w środku liczby";
    case QJsonParseError::IllegalNumber: return "niepoprawna liczba";
    case QJsonParseError::IllegalEscapeSequence: return "niepoprawna sekwencja ze znakiem \\";
    case QJsonParseError::IllegalUTF8String: return "niepoprawny tekst UTF-8";
    case QJsonParseError::UnterminatedString: return "niezamknięty tekst";
    case QJsonParseError::MissingObject: return "oczekiwano obiektu";
    case QJsonParseError::DeepNesting: return "zbyt głębokie zagnieżdżenie";
    case QJsonParseError::DocumentTooLarge: return "dokument zbyt duży";
    case QJsonParseError::GarbageAtEnd: return "nadmiarowe znaki za końcem obiektu";
    }
    return "nieznany błąd";
}

// Line and column (both from 1) of a byte offset.
std::pair<int, int> LineColumn(QByteArrayView text, qsizetype offset)
{
    int line = 1;
    qsizetype lineStart = 0;
    offset = std::min(offset, text.size());
    for (qsizetype i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return {line, int(offset - lineStart + 1)};
}

ParsedRoom NotAnObject(const QJsonDocument &doc)
{
    ParsedRoom room;
    room.Problems.push_back({QString(), QStringLiteral("oczekiwano obiektu JSON z opisem pokoju, podano %1")
                                            .arg(doc.isArray() ? QStringLiteral("tablicę") : QStringLiteral("inną wartość"))});
    return room;
}

ParsedRoom Malformed(const QJsonParseError &error, QByteArrayView text, bool withLine)
{
    ParsedRoom room;
    const auto [line, column] = LineColumn(text, error.offset);
    const QString where = withLine ? QStringLiteral("wiersz %1, kolumna %2").arg(line).arg(column)
                                   : QStringLiteral("kolumna %1").arg(column);
    room.Problems.push_back({QString(), QStringLiteral("błędny JSON: %1 (%2)")
                                            .arg(QString::fromUtf8(ParseErrorText(error.error)), where)});
    return room;
}

bool IsBlank(QByteArrayView line)
{
    for (char c : line)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\f' && c != '\v')
            return false;
    return true;
}

} // namespace

ParsedRoom ParseRoomObject(const QJsonObject &object, TableSet &tables)
{
    ParsedRoom result;
    Checker checker(result.Problems);
    RoomDescription &room = result.Room;
    MainWindowValues &main = room.Main;
    RoomDataInputs &env = room.Envelope;
    const QString root;

    Keys keys(object, checker, root, RoomKeys);

    // Room dimensions in hundredths of a metre; empty when the entry was refused.
    std::optional<qint64> length100 = ToHundredths(Fields::RoomLength.Start);
    std::optional<qint64> width100 = ToHundredths(Fields::RoomWidth.Start);
    std::optional<qint64> height100 = ToHundredths(Fields::RoomHeight.Start);
    qint64 scaled = 0;
    if (auto v = keys.Get("length"))
        length100 = checker.Number(*v, root, "length", Fields::RoomLength, env.RoomLength, &scaled) ? std::optional<qint64>(scaled) : std::nullopt;
    if (auto v = keys.Get("width"))
        width100 = checker.Number(*v, root, "width", Fields::RoomWidth, env.RoomWidth, &scaled) ? std::optional<qint64>(scaled) : std::nullopt;
    if (auto v = keys.Get("height"))
        height100 = checker.Number(*v, root, "height", Fields::RoomHeight, env.RoomHeight, &scaled) ? std::optional<qint64>(scaled) : std::nullopt;

    const QStringList &towns = ListEntries::Towns();
    bool townOk = true;
    if (auto v = keys.Get("town")) {
        townOk = false;
        if (v->isString()) {
            townOk = true;
            main.TownName = v->toString();
        } else if (v->isDouble() && v->toDouble() == std::floor(v->toDouble()) && v->toDouble() >= 0
                   && v->toDouble() < towns.size()) {
            main.TownName = towns[qsizetype(v->toDouble())];
            townOk = true;
        } else {
            checker.Add(QStringLiteral("town"),
                        QStringLiteral("oczekiwano nazwy miejscowości (tekst) albo indeksu listy miejscowości, podano %1; "
                                       "dozwolone: dowolny tekst albo indeks od 0 do %2")
                            .arg(v->isDouble() ? QStringLiteral("liczbę ") + ValueText(v->toDouble()) : TypeName(*v))
                            .arg(towns.size() - 1));
        }
    }
    // The town box's selected entry is the one whose text the box shows; typed text
    // that matches no entry leaves it without a selection.
    main.TownIndex = int(towns.indexOf(main.TownName));

    bool summerOk = true, indoorOk = true;
    if (auto v = keys.Get("summer"))
        summerOk = checker.Number(*v, root, "summer", Fields::SummerTemp, main.SummerTemp);
    if (auto v = keys.Get("winter"))
        checker.Number(*v, root, "winter", Fields::WinterTemp, main.WinterTemp);
    if (auto v = keys.Get("indoor"))
        indoorOk = checker.Number(*v, root, "indoor", Fields::IndoorTemp, main.IndoorTemp);
    if (auto v = keys.Get("surroundings"))
        checker.List(*v, root, "surroundings", SurroundingsList(), main.SurroundingsIndex);
    if (auto v = keys.Get("airFlow"))
        checker.Number(*v, root, "airFlow", Fields::AirFlow, main.AirFlow);
    if (auto v = keys.Get("lighting"))
        checker.Number(*v, root, "lighting", Fields::LightingPower, main.LightingPower);
    if (auto v = keys.Get("lightingSimultaneity"))
        checker.Number(*v, root, "lightingSimultaneity", Fields::Simultaneity, main.LightingSimultaneity);
    if (auto v = keys.Get("devices"))
        checker.Number(*v, root, "devices", Fields::DevicePower, main.DevicePower);
    if (auto v = keys.Get("devicesSimultaneity"))
        checker.Number(*v, root, "devicesSimultaneity", Fields::Simultaneity, main.DeviceSimultaneity);
    if (auto v = keys.Get("moisture"))
        checker.Number(*v, root, "moisture", Fields::MoistureLoad, main.MoistureLoad);
    if (auto v = keys.Get("people"))
        checker.Number(*v, root, "people", Fields::PeopleCount, main.PeopleCount);
    if (auto v = keys.Get("activity"))
        checker.List(*v, root, "activity", ActivityList(), main.ActivityIndex);
    if (auto v = keys.Get("roomType"))
        checker.List(*v, root, "roomType", RoomTypeList(), main.RoomTypeIndex);
    if (auto v = keys.Get("orientation"))
        checker.List(*v, root, "orientation", OrientationList(), room.OrientationIndex);

    std::array<PanelRead, 5> panels;
    if (auto v = keys.Get("walls")) {
        if (!v->isArray() || v->toArray().size() != 4) {
            checker.Add(QStringLiteral("walls"),
                        QStringLiteral("oczekiwano tablicy czterech ścian, podano %1; dozwolone: tablica dokładnie "
                                       "4 obiektów (ściana 1 do ściana 4)")
                            .arg(v->isArray() ? QStringLiteral("tablicę %1 elementów").arg(v->toArray().size())
                                              : TypeName(*v)));
            for (auto &p : panels)
                p.CountOk = false;  // no wall window to check
        } else {
            const QJsonArray walls = v->toArray();
            for (int i = 0; i < 4; ++i) {
                const QString path = QStringLiteral("walls[%1]").arg(i);
                const QJsonValue wallValue = walls[i];
                if (!checker.Object(wallValue, path)) {
                    panels[i].CountOk = false;
                    continue;
                }
                const QJsonObject wall = wallValue.toObject();
                Keys wallKeys(wall, checker, path, WallKeys);
                if (auto s = wallKeys.Get("situation"))
                    checker.List(*s, path, "situation", WallSituationList(), env.WallChoice[i]);
                if (auto t = wallKeys.Get("thickness"))
                    checker.List(*t, path, "thickness", ThicknessList(), env.WallThickness[i]);
                if (auto w = wallKeys.Get("window"))
                    ReadWindow(*w, path + QStringLiteral(".window"), true, checker, env.WallWindows[i], panels[i]);
                wallKeys.Finish();
            }
        }
    }
    if (auto v = keys.Get("ceiling")) {
        const QString path = QStringLiteral("ceiling");
        if (checker.Object(*v, path)) {
            const QJsonObject ceiling = v->toObject();
            Keys ceilingKeys(ceiling, checker, path, CeilingKeys);
            if (auto s = ceilingKeys.Get("situation"))
                checker.List(*s, path, "situation", CeilingList(), env.CeilingChoice);
            if (auto w = ceilingKeys.Get("window"))
                ReadWindow(*w, path + QStringLiteral(".window"), false, checker, env.RoofWindow, panels[4]);
            ceilingKeys.Finish();
        }
    }
    if (auto v = keys.Get("floor")) {
        const QString path = QStringLiteral("floor");
        if (checker.Object(*v, path)) {
            const QJsonObject floor = v->toObject();
            Keys floorKeys(floor, checker, path, FloorKeys);
            if (auto s = floorKeys.Get("situation"))
                checker.List(*s, path, "situation", FloorList(), env.FloorChoice);
            floorKeys.Finish();
        }
    }
    if (auto v = keys.Get("ceilingFloorThickness"))
        checker.List(*v, root, "ceilingFloorThickness", ThicknessList(), env.CeilingFloorThickness);
    if (auto v = keys.Get("name")) {
        const QString allowed = QStringLiteral("dowolny tekst do %1 znaków").arg(MaxNameLength);
        if (!v->isString()) {
            checker.Add(QStringLiteral("name"), QStringLiteral("oczekiwano tekstu, podano %1; dozwolone: %2").arg(TypeName(*v), allowed));
        } else if (const qsizetype length = v->toString().toUcs4().size(); length > MaxNameLength) {
            checker.Add(QStringLiteral("name"), QStringLiteral("tekst ma %1 znaków; dozwolone: %2").arg(length).arg(allowed));
        } else {
            result.Name = v->toString();
        }
    }
    keys.Finish();

    // Leaving the indoor or the summer field puts the two in order, and a town's
    // summer value replaces the typed one before every calculation. A summer
    // temperature the town gives no value for stands: indoor may not be above it.
    if (townOk && summerOk && indoorOk && main.IndoorTemp > main.SummerTemp) {
        try {
            if (!DesignClimateLookup(main.TownName, main.TownIndex, tables).SummerTemp) {
                checker.Add(QStringLiteral("indoor"),
                            QStringLiteral("wartość %1 jest wyższa od summer (%2), a miejscowość %3 nie ma w tabeli "
                                           "temperatury lata, która by ją zastąpiła; dozwolone: indoor nie wyższa niż summer")
                                .arg(ValueText(double(main.IndoorTemp)), ValueText(double(main.SummerTemp)),
                                     Quoted(main.TownName)));
            }
        } catch (const EngineError &e) {
            result.TableError = e.message();
        }
    }

    // Every panel is checked, shown or hidden: the dialog keeps a panel's warning in
    // force while the panel is hidden and will not close until it is corrected.
    const QString lengthNote = FieldTexts::RoomLengthNote();
    const QString widthNote = FieldTexts::RoomWidthNote();
    const QString heightNote = FieldTexts::RoomHeightNote();
    for (int i = 0; i < 4; ++i) {
        const bool alongLength = (i % 2) == 0;  // walls 1 and 3 run along the room's length
        CheckPanel(QStringLiteral("walls[%1].window").arg(i), QStringLiteral("ściana %1").arg(i + 1), panels[i],
                   alongLength ? length100 : width100, alongLength ? lengthNote : widthNote,
                   height100, heightNote, checker);
    }
    CheckPanel(QStringLiteral("ceiling.window"), QStringLiteral("dach"), panels[4],
               length100, lengthNote, width100, widthNote, checker);
    return result;
}

ParsedRoom ParseRoomText(QByteArrayView text, TableSet &tables)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError)
        return Malformed(error, text, true);
    if (!doc.isObject())
        return NotAnObject(doc);
    return ParseRoomObject(doc.object(), tables);
}

void ForEachRoom(const QByteArray &input, TableSet &tables, const RoomCallback &callback)
{
    QByteArray content = input;
    if (content.startsWith("\xEF\xBB\xBF"))
        content.remove(0, 3);

    if (IsBlank(content)) {
        ParsedRoom room;
        room.Problems.push_back({QString(), QStringLiteral("brak opisu pokoju; dozwolone: jeden obiekt JSON "
                                                           "albo jeden obiekt w każdym wierszu (JSON Lines)")});
        callback(0, room);
        return;
    }

    QJsonParseError wholeError;
    const QJsonDocument whole = QJsonDocument::fromJson(content, &wholeError);
    if (wholeError.error == QJsonParseError::NoError) {
        ParsedRoom room = whole.isObject() ? ParseRoomObject(whole.object(), tables) : NotAnObject(whole);
        callback(0, room);
        return;
    }

    // Not one document: find the lines (1-based numbers) that hold something.
    struct Line { int Number; QByteArrayView Text; };
    std::vector<Line> lines;
    const QByteArrayView view(content);
    qsizetype start = 0;
    int number = 1;
    while (start <= view.size()) {
        qsizetype end = view.indexOf('\n', start);
        if (end < 0)
            end = view.size();
        QByteArrayView line = view.sliced(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        if (!IsBlank(line))
            lines.push_back({number, line});
        start = end + 1;
        ++number;
    }

    // JSON Lines when some unindented line is a whole object by itself. A pretty-printed
    // document with a syntax error has no such line ("{" and "}" alone do not parse),
    // so its error is reported once, where the parser found it.
    bool jsonLines = false;
    if (lines.size() > 1) {
        for (const Line &line : lines) {
            if (!line.Text.startsWith('{'))
                continue;
            QJsonParseError error;
            const QJsonDocument doc = QJsonDocument::fromJson(line.Text.toByteArray(), &error);
            if (error.error == QJsonParseError::NoError && doc.isObject()) {
                jsonLines = true;
                break;
            }
        }
    }
    if (!jsonLines) {
        ParsedRoom room = Malformed(wholeError, content, true);
        callback(0, room);
        return;
    }
    for (const Line &line : lines) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(line.Text.toByteArray(), &error);
        ParsedRoom room = error.error != QJsonParseError::NoError ? Malformed(error, line.Text, false)
                          : doc.isObject()                          ? ParseRoomObject(doc.object(), tables)
                                                                    : NotAnObject(doc);
        callback(line.Number, room);
    }
}

namespace {

QByteArray JsonString(const QString &text)
{
    // QJsonDocument writes the escapes; strip the array brackets around the one value.
    QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

QByteArray JsonNumber(long double value)
{
    // Every value has at most four decimals and six whole digits, so 15 significant
    // digits give it back exactly; a negative zero is written as 0.
    const double v = double(value);
    return QByteArray::number(v == 0 ? 0.0 : v, 'g', 15);
}

QByteArray ListJson(const ListDef &def, std::int32_t index)
{
    if (index < 0 || index >= def.Entries.size())
        return QByteArray::number(index);
    return JsonString(def.Entries[index]);
}

QByteArray ExampleWindow(const WindowPanelInputs &w, bool wall, const QByteArray &indent)
{
    QByteArray out = "{\n";
    const QByteArray in = indent + "  ";
    out += in + "\"count\": " + JsonNumber(w.WinCount) + ",\n";
    out += in + "\"width\": " + JsonNumber(w.WinWidth) + ",\n";
    out += in + "\"height\": " + JsonNumber(w.WinHeight) + ",\n";
    if (wall)
        out += in + "\"mass\": " + ListJson(MassList(), w.MassChoice) + ",\n";
    out += in + "\"shading\": " + ListJson(ShadingList(), w.ShadingChoice) + ",\n";
    out += in + "\"glazing\": " + ListJson(GlazingList(), w.GlazingChoice) + ",\n";
    out += in + "\"frame\": " + ListJson(FrameList(), w.FrameChoice) + ",\n";
    out += in + "\"glass\": " + ListJson(GlassList(), w.GlassChoice) + "\n";
    out += indent + "}";
    return out;
}

} // namespace

QByteArray WriteRoom(const RoomDescription &room, const QString &name)
{
    const MainWindowValues &m = room.Main;
    const RoomDataInputs &e = room.Envelope;
    QByteArray out = "{\n";
    out += "  \"name\": " + JsonString(name) + ",\n";
    out += "  \"length\": " + JsonNumber(e.RoomLength) + ",\n";
    out += "  \"width\": " + JsonNumber(e.RoomWidth) + ",\n";
    out += "  \"height\": " + JsonNumber(e.RoomHeight) + ",\n";
    out += "  \"town\": " + JsonString(m.TownName) + ",\n";
    out += "  \"summer\": " + JsonNumber(m.SummerTemp) + ",\n";
    out += "  \"winter\": " + JsonNumber(m.WinterTemp) + ",\n";
    out += "  \"indoor\": " + JsonNumber(m.IndoorTemp) + ",\n";
    out += "  \"surroundings\": " + ListJson(SurroundingsList(), m.SurroundingsIndex) + ",\n";
    out += "  \"airFlow\": " + JsonNumber(m.AirFlow) + ",\n";
    out += "  \"lighting\": " + JsonNumber(m.LightingPower) + ",\n";
    out += "  \"lightingSimultaneity\": " + JsonNumber(m.LightingSimultaneity) + ",\n";
    out += "  \"devices\": " + JsonNumber(m.DevicePower) + ",\n";
    out += "  \"devicesSimultaneity\": " + JsonNumber(m.DeviceSimultaneity) + ",\n";
    out += "  \"moisture\": " + JsonNumber(m.MoistureLoad) + ",\n";
    out += "  \"people\": " + JsonNumber(m.PeopleCount) + ",\n";
    out += "  \"activity\": " + ListJson(ActivityList(), m.ActivityIndex) + ",\n";
    out += "  \"roomType\": " + ListJson(RoomTypeList(), m.RoomTypeIndex) + ",\n";
    out += "  \"orientation\": " + ListJson(OrientationList(), room.OrientationIndex) + ",\n";
    out += "  \"walls\": [\n";
    for (int i = 0; i < 4; ++i) {
        out += "    {\n";
        out += "      \"situation\": " + ListJson(WallSituationList(), e.WallChoice[i]) + ",\n";
        out += "      \"thickness\": " + ListJson(ThicknessList(), e.WallThickness[i]) + ",\n";
        out += "      \"window\": " + ExampleWindow(e.WallWindows[i], true, "      ") + "\n";
        out += i < 3 ? "    },\n" : "    }\n";
    }
    out += "  ],\n";
    out += "  \"ceiling\": {\n";
    out += "    \"situation\": " + ListJson(CeilingList(), e.CeilingChoice) + ",\n";
    out += "    \"window\": " + ExampleWindow(e.RoofWindow, false, "    ") + "\n";
    out += "  },\n";
    out += "  \"floor\": {\n";
    out += "    \"situation\": " + ListJson(FloorList(), e.FloorChoice) + "\n";
    out += "  },\n";
    out += "  \"ceilingFloorThickness\": " + ListJson(ThicknessList(), e.CeilingFloorThickness) + "\n";
    out += "}\n";
    return out;
}

QByteArray ExampleRoom()
{
    return WriteRoom(RoomDescription());
}

QString ReadProblem(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("plik nie istnieje");
    if (info.isDir())
        return QStringLiteral("to jest folder, a nie plik");
    return QStringLiteral("nie można odczytać pliku");
}

ParsedRoom ReadRoomFile(const QString &path, TableSet &tables)
{
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        ParsedRoom room;
        room.Problems.push_back({QString(), ReadProblem(path)});
        return room;
    }
    const QByteArray content = file.readAll();
    ParsedRoom first;
    int rooms = 0;
    ForEachRoom(content, tables, [&](int, ParsedRoom &room) {
        if (rooms++ == 0)
            first = std::move(room);
    });
    if (rooms > 1) {
        ParsedRoom many;
        many.Problems.push_back({QString(), QStringLiteral("plik zawiera %1 pokoi, po jednym w wierszu (JSON Lines); "
                                                           "dozwolony jeden pokój w pliku")
                                                .arg(rooms)});
        return many;
    }
    return first;
}

QString SaveRoomFile(const QString &path, const QByteArray &content)
{
    // Unbuffered, so that every write reports what reached the file: a buffered
    // QSaveFile drops the rest of a short write (a full disk, a size limit) and
    // still commits the cut file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    for (qint64 done = 0; done < content.size();) {
        const qint64 written = file.write(content.constData() + done, content.size() - done);
        if (written <= 0) {
            const QString why = file.errorString();
            file.cancelWriting();
            return why;
        }
        done += written;
    }
    if (!file.commit())
        return file.errorString();
    return QString();
}

} // namespace RoomFile
