// RoomFile: reading and checking room files, shared by the desktop program and ternovia-calc.
#include "roomfile/RoomFile.h"

#include "model/FieldLimits.h"
#include "model/FieldTexts.h"
#include "model/ListEntries.h"
#include "model/PolishPlural.h"

#include "data/EngineError.h"
#include "data/FileNames.h"
#include "data/SystemErrors.h"
#include "data/TableReader.h"
#include "data/uDataModule.h"
#include "model/DesignClimate.h"
#include "model/Records.h"
#include "model/RoomRecords.h"

#include "data/ParsedTables.h"
#include "roomfile/JsonReader.h"
#include "roomfile/RoomStream.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <array>
#include <cmath>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RoomFile {

namespace {

// "1 znak", "2 znaki", "5 znaków"; "tablicę 1 elementu", "tablicę 2 elementów".
QString Characters(qint64 count)
{
    return PolishPlural::Count(count, QStringLiteral("znak"), QStringLiteral("znaki"), QStringLiteral("znaków"));
}

QString Elements(qint64 count)
{
    return PolishPlural::Count(count, QStringLiteral("elementu"), QStringLiteral("elementów"), QStringLiteral("elementów"));
}

// A list of the program's windows: its entries as the windows show them, and
// whether "no selection" (-1) is a value the window can hand over.
struct ListDef
{
    ListDef(const QStringList &entries, bool allowNone) : Entries(entries), AllowNone(allowNone)
    {
        for (const QString &e : entries)
            Utf8.append(e.toUtf8());
    }
    QStringList Entries;
    bool AllowNone = false;
    QByteArrayList Utf8;  // the entries in UTF-8, as room files hold them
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

QString ListAllowed(const ListDef &def)
{
    QString text = QStringLiteral("indeks od 0 do %1").arg(def.Entries.size() - 1);
    if (def.AllowNone)
        text += QStringLiteral(" lub -1 (brak wyboru)");
    text += QStringLiteral(" albo tekst pozycji: ");
    for (int i = 0; i < def.Entries.size(); ++i) {
        if (i > 0)
            text += QStringLiteral(", ");
        text += QuotedValue(def.Entries[i]);
    }
    return text;
}

// Where a value stands in the room ("walls[2].window"): spelled out only for a message.
struct Path
{
    const Path *Parent = nullptr;
    const char *Key = nullptr;  // a member of the parent object
    int Index = -1;             // or an element of the parent array

    QString Text() const
    {
        const QString parent = Parent ? Parent->Text() : QString();
        if (Index >= 0)
            return parent + QStringLiteral("[%1]").arg(Index);
        if (!Key)
            return parent;
        return parent.isEmpty() ? QString::fromLatin1(Key) : parent + QLatin1Char('.') + QLatin1String(Key);
    }
    QString Join(const char *key) const { return Path{this, key}.Text(); }
};

// One value of the room being read.
class Value
{
public:
    Value(const Json::Document &doc, std::uint32_t index) : m_doc(&doc), m_index(index) {}

    Json::Type Kind() const { return Node().Kind; }
    bool IsNumber() const { return Kind() == Json::Type::Number; }
    bool IsString() const { return Kind() == Json::Type::String; }
    double Number() const { return Node().Number; }
    QString Text() const { return m_doc->Text(m_index); }
    QByteArrayView Utf8(QByteArray &scratch) const { return m_doc->Utf8(m_index, scratch); }
    std::uint32_t Count() const { return Node().Count; }
    const Json::Document &Doc() const { return *m_doc; }
    std::uint32_t Index() const { return m_index; }

    QString TypeName() const
    {
        switch (Kind()) {
        case Json::Type::Null: return QStringLiteral("null");
        case Json::Type::Bool: return QStringLiteral("wartość logiczną");
        case Json::Type::Number: return QStringLiteral("liczbę");
        case Json::Type::String: return QStringLiteral("tekst");
        case Json::Type::Array: return QStringLiteral("tablicę");
        case Json::Type::Object: return QStringLiteral("obiekt");
        }
        return QStringLiteral("wartość nieokreśloną");
    }

private:
    const Json::Node &Node() const { return (*m_doc)[m_index]; }

    const Json::Document *m_doc;
    std::uint32_t m_index;
};

// What is wrong with a number against [def.Min, max] and def.Decimals decimals, without
// what is allowed; empty when it is right, and scaled is then the value times 10^decimals.
QString OutsideLimits(double d, const FieldLimits &def, double max, qint64 &scaled)
{
    const qint64 unit = Pow10[def.Decimals];
    // Every field's limits lie well inside this; beyond it the decimals cannot be judged.
    if (!(std::fabs(d) <= 1e7))
        return OutOfRange(ValueText(d));
    const double s = d * double(unit);
    const double r = std::nearbyint(s);
    if (std::fabs(s - r) > 1e-7) {
        return def.Decimals == 0 ? QStringLiteral("wartość %1 nie jest liczbą całkowitą").arg(ValueText(d))
                                 : QStringLiteral("wartość %1 ma za dużo miejsc po przecinku").arg(ValueText(d));
    }
    const qint64 value = qint64(r);
    if (value < std::llround(def.Min * double(unit)) || value > std::llround(max * double(unit)))
        return OutOfRange(ValueText(d));
    scaled = value;
    return QString();
}

// Collects the problems of one room.
class Checker
{
public:
    explicit Checker(std::vector<Problem> &problems) : m_problems(problems) {}

    // The first MaxProblemsListed problems are kept; the others are only counted, so
    // that a room of many thousands of faults takes no more memory than one of a few.
    void Add(QString path, QString text)
    {
        if (m_problems.size() < std::size_t(MaxProblemsListed))
            m_problems.push_back({std::move(path), std::move(text)});
        else
            ++m_more;
    }

    // Says how many problems were not kept, after the ones that were.
    void Finish()
    {
        if (m_more > 0)
            m_problems.push_back({QString(), QStringLiteral("dalszych błędów tego pokoju nie wypisano: %1").arg(m_more)});
        m_more = 0;
    }

    // A number within [def.Min, max] with at most def.Decimals decimals. On success
    // out is the value as the field would read its text, and scaled (when given) the
    // value times 10^decimals as an exact integer.
    bool Number(const Value &v, const Path &at, const char *key, const FieldLimits &def, long double &out,
                qint64 *scaled = nullptr)
    {
        return NumberUpTo(v, at, key, def, def.Max, nullptr, out, scaled);
    }

    // maxNote, when given, says what sets a maximum lower than the field's own.
    bool NumberUpTo(const Value &v, const Path &at, const char *key, const FieldLimits &def, double max,
                    QString (*maxNote)(), long double &out, qint64 *scaled = nullptr)
    {
        const auto allowed = [&] { return AllowedRange(def, max, maxNote ? maxNote() : QString()); };
        if (!v.IsNumber()) {
            Add(at.Join(key), QStringLiteral("oczekiwano liczby, podano %1; dozwolone: %2").arg(v.TypeName(), allowed()));
            return false;
        }
        const double d = v.Number();
        const qint64 unit = Pow10[def.Decimals];
        qint64 value = 0;
        if (const QString what = OutsideLimits(d, def, max, value); !what.isEmpty()) {
            Add(at.Join(key), Refused(what, allowed()));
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
    bool List(const Value &v, const Path &at, const char *key, const ListDef &def, std::int32_t &out)
    {
        if (v.IsNumber()) {
            const double d = v.Number();
            if (d == std::floor(d) && ((d >= 0 && d < def.Entries.size()) || (d == -1 && def.AllowNone))) {
                out = std::int32_t(d);
                return true;
            }
            Add(at.Join(key), QStringLiteral("indeks %1 nie wskazuje pozycji listy; dozwolone: %2")
                                  .arg(ValueText(d), ListAllowed(def)));
            return false;
        }
        if (v.IsString()) {
            const QByteArrayView text = v.Utf8(m_scratch);
            for (qsizetype i = 0; i < def.Utf8.size(); ++i) {
                if (def.Utf8[i] == text) {
                    out = std::int32_t(i);
                    return true;
                }
            }
            Add(at.Join(key), QStringLiteral("tekst %1 nie jest pozycją listy; dozwolone: %2")
                                  .arg(QuotedValue(v.Text()), ListAllowed(def)));
            return false;
        }
        Add(at.Join(key), QStringLiteral("oczekiwano indeksu lub tekstu pozycji listy, podano %1; dozwolone: %2")
                              .arg(v.TypeName(), ListAllowed(def)));
        return false;
    }

    // A town: its name, or an index of the town list (the entry's name is taken).
    bool Town(const Value &v, const Path &at, QString &out)
    {
        const QStringList &towns = ListEntries::Towns();
        const double d = v.IsNumber() ? v.Number() : -1;
        if (v.IsString()) {
            out = v.Text();
            return true;
        }
        if (v.IsNumber() && d == std::floor(d) && d >= 0 && d < towns.size()) {
            out = towns[qsizetype(d)];
            return true;
        }
        Add(at.Join("town"), QStringLiteral("oczekiwano nazwy miejscowości (tekst) albo indeksu listy miejscowości, podano %1; "
                                            "dozwolone: dowolny tekst albo indeks od 0 do %2")
                                 .arg(v.IsNumber() ? QStringLiteral("liczbę ") + ValueText(d) : v.TypeName())
                                 .arg(towns.size() - 1));
        return false;
    }

    bool Object(const Value &v, const Path &at)
    {
        if (v.Kind() == Json::Type::Object)
            return true;
        Add(at.Text(), QStringLiteral("oczekiwano obiektu, podano %1").arg(v.TypeName()));
        return false;
    }

private:
    std::vector<Problem> &m_problems;
    qint64 m_more = 0;
    QByteArray m_scratch;
};

// The members of one object, walked once: hands out the value of each known key and
// reports the other keys, and a known key given more than once.
class Keys
{
public:
    template <std::size_t N>
    Keys(const Value &object, const std::array<QByteArrayView, N> &known) : m_known(known.data()), m_knownCount(N)
    {
        static_assert(N <= MaxKeys);
        const Json::Document &doc = object.Doc();
        QByteArray scratch;
        std::uint32_t i = object.Index() + 1;
        for (std::uint32_t m = 0; m < object.Count(); ++m) {
            const std::uint32_t value = i + 1;
            const QByteArrayView key = doc.Utf8(i, scratch);
            const int k = KnownIndex(key);
            if (k < 0) {
                m_others.push_back({key.toByteArray(), true, m});
            } else {
                if (m_values[std::size_t(k)] != 0 && !m_given[std::size_t(k)]) {
                    m_given[std::size_t(k)] = true;
                    m_givenAgainAt[std::size_t(k)] = m;
                }
                m_values[std::size_t(k)] = value;  // the last one given, as other readers take it
            }
            i = doc[value].Next;
        }
        m_doc = &doc;
    }

    // The value of a known key, if the object has it.
    std::optional<Value> Get(const char *key) const
    {
        const std::uint32_t index = m_values[std::size_t(KnownIndex(key))];
        if (index == 0)
            return std::nullopt;
        return Value(*m_doc, index);
    }

    // Reports every key that is not one of the known ones (once, however often it is
    // given), and a known one given more than once (where it comes again), in the order
    // they stand in the file.
    void Finish(Checker &checker, const Path &at)
    {
        for (std::size_t i = 0; i < m_knownCount; ++i) {
            if (m_given[i])
                m_others.push_back({m_known[i].toByteArray(), false, m_givenAgainAt[i]});
        }
        if (m_others.empty())
            return;
        std::stable_sort(m_others.begin(), m_others.end(),
                         [](const Other &a, const Other &b) { return a.Position < b.Position; });
        QSet<QByteArray> reported;
        const QString prefix = at.Text();
        QString names;
        for (std::size_t i = 0; i < m_knownCount; ++i)
            names += (i > 0 ? QStringLiteral(", ") : QString()) + QLatin1String(m_known[i]);
        for (std::size_t i = 0; i < m_others.size(); ++i) {
            const Other &o = m_others[i];
            if (o.Unknown && !Inserted(reported, o.Key))
                continue;  // an unknown key given twice is reported once
            const QString key = Shown(QString::fromUtf8(o.Key));
            const QString path = prefix.isEmpty() ? key : prefix + QLatin1Char('.') + key;
            if (o.Unknown)
                checker.Add(path, QStringLiteral("nieznany klucz; dozwolone klucze: ") + names);
            else
                checker.Add(path, QStringLiteral("klucz podany więcej niż raz; dozwolony jeden raz"));
        }
    }

private:
    static constexpr std::size_t MaxKeys = 26;
    struct Other
    {
        QByteArray Key;
        bool Unknown;
        std::uint32_t Position;  // of the key among the object's members
    };

    static bool Inserted(QSet<QByteArray> &set, const QByteArray &key)
    {
        const qsizetype before = set.size();
        set.insert(key);
        return set.size() > before;
    }

    // Keys mostly come in the order of the table (the program writes them so), so the
    // search starts after the key found last.
    int KnownIndex(QByteArrayView key) const
    {
        for (std::size_t n = 0; n < m_knownCount; ++n) {
            const std::size_t i = (m_hint + n) % m_knownCount;
            if (key == m_known[i]) {
                m_hint = i + 1;
                return int(i);
            }
        }
        return -1;
    }
    int KnownIndex(const char *key) const
    {
        // The callers name the keys with the literals of the tables below.
        for (std::size_t n = 0; n < m_knownCount; ++n) {
            const std::size_t i = (m_hint + n) % m_knownCount;
            if (m_known[i].data() == key) {
                m_hint = i + 1;
                return int(i);
            }
        }
        return KnownIndex(QByteArrayView(key));
    }

    const QByteArrayView *m_known;
    std::size_t m_knownCount;
    mutable std::size_t m_hint = 0;
    const Json::Document *m_doc = nullptr;
    std::array<std::uint32_t, MaxKeys> m_values{};  // 0: not given (no member value is the root)
    std::array<bool, MaxKeys> m_given{};            // given more than once
    std::array<std::uint32_t, MaxKeys> m_givenAgainAt{};  // where it came the second time
    std::vector<Other> m_others;
};

// The keys each object of a room file may hold.
constexpr std::array<QByteArrayView, 26> RoomKeys{
    "length", "width", "height", "town", "summer", "winter", "indoor", "surroundings", "airFlow",
    "lighting", "lightingSimultaneity", "devices", "devicesSimultaneity", "moisture", "people",
    "activity", "roomType", "orientation", "walls", "ceiling", "floor", "ceilingFloorThickness", "name",
    "storey", "system", "multiplier"};
// The keys of a project's design data.
constexpr std::array<QByteArrayView, 5> DesignKeys{"town", "summer", "winter", "indoor", "surroundings"};
constexpr std::array<QByteArrayView, 8> WallWindowKeys{"count", "width", "height", "mass", "shading", "glazing", "frame", "glass"};
constexpr std::array<QByteArrayView, 7> RoofWindowKeys{"count", "width", "height", "shading", "glazing", "frame", "glass"};
constexpr std::array<QByteArrayView, 3> WallKeys{"situation", "thickness", "window"};
constexpr std::array<QByteArrayView, 2> CeilingKeys{"situation", "window"};
constexpr std::array<QByteArrayView, 1> FloorKeys{"situation"};

// A window's start size (1,5 m) in hundredths of a metre.
const qint64 StartSize100 = qint64(ToHundredths(Fields::WindowSize.Start));

// One window panel as read, with its exact values for the size and area checks.
struct PanelRead
{
    bool CountOk = true, WidthOk = true, HeightOk = true;
    bool WidthGiven = false, HeightGiven = false;
    qint64 Count = 0;
    qint64 Width100 = StartSize100;
    qint64 Height100 = StartSize100;
};

void ReadWindow(const Value &value, const Path &at, bool wall, Checker &checker, WindowPanelInputs &panel, PanelRead &read)
{
    if (!checker.Object(value, at)) {
        read.CountOk = read.WidthOk = read.HeightOk = false;
        return;
    }
    Keys keys = wall ? Keys(value, WallWindowKeys) : Keys(value, RoofWindowKeys);
    if (auto v = keys.Get("count"))
        read.CountOk = checker.Number(*v, at, "count", Fields::WindowCount, panel.WinCount, &read.Count);
    // Width and height are checked against the wall afterwards; here only their form.
    if (auto v = keys.Get("width")) {
        read.WidthGiven = true;
        read.WidthOk = checker.Number(*v, at, "width", Fields::WindowSize, panel.WinWidth, &read.Width100);
    }
    if (auto v = keys.Get("height")) {
        read.HeightGiven = true;
        read.HeightOk = checker.Number(*v, at, "height", Fields::WindowSize, panel.WinHeight, &read.Height100);
    }
    if (wall) {
        if (auto v = keys.Get("mass"))
            checker.List(*v, at, "mass", MassList(), panel.MassChoice);
    }
    if (auto v = keys.Get("shading"))
        checker.List(*v, at, "shading", ShadingList(), panel.ShadingChoice);
    if (auto v = keys.Get("glazing"))
        checker.List(*v, at, "glazing", GlazingList(), panel.GlazingChoice);
    if (auto v = keys.Get("frame"))
        checker.List(*v, at, "frame", FrameList(), panel.FrameChoice);
    if (auto v = keys.Get("glass"))
        checker.List(*v, at, "glass", GlassList(), panel.GlassChoice);
    keys.Finish(checker, at);
}

// The dialog's checks of one window panel against its wall: width and height within
// the wall's dimensions, and count x width x height not above the wall's area (equal
// passes), compared exactly as the dialog does.
//
// Like the dialog, which lowers a field's maximum without touching its value, a size
// at its start value (1,5 m) is not held against a smaller room while the panel has
// no windows, whether the file gives it or not (the program writes every key); once
// the panel has windows the size describes them and must fit.
void CheckPanel(const Path &at, int wallNumber, const PanelRead &read, std::optional<qint64> width100Max,
                QString (*widthNote)(), std::optional<qint64> height100Max, QString (*heightNote)(), Checker &checker)
{
    bool sizesOk = read.WidthOk && read.HeightOk && read.CountOk;
    const bool hasWindows = read.CountOk && read.Count > 0;
    const auto checkSize = [&](const char *key, bool given, qint64 value100, std::optional<qint64> max100,
                               QString (*note)()) {
        const bool startValue = value100 == StartSize100;
        if (!max100 || value100 <= *max100 || (startValue && !hasWindows))
            return true;
        const QString what = given
            ? OutOfRange(ScaledText(value100, 2))
            : QStringLiteral("wartość domyślna %1 jest poza zakresem (okna są, podaj ich wymiar)").arg(ScaledText(value100, 2));
        checker.Add(at.Join(key), Refused(what, AllowedRange(Fields::WindowSize, double(*max100) / 100, note())));
        return false;
    };
    if (read.WidthOk && !checkSize("width", read.WidthGiven, read.Width100, width100Max, widthNote))
        sizesOk = false;
    if (read.HeightOk && !checkSize("height", read.HeightGiven, read.Height100, height100Max, heightNote))
        sizesOk = false;
    if (!sizesOk || !width100Max || !height100Max)
        return;
    if (WindowsExceedWall(read.Count, read.Width100, read.Height100, *width100Max, *height100Max)) {
        const QString wallName = wallNumber > 0 ? QStringLiteral("ściana %1").arg(wallNumber) : QStringLiteral("dach");
        checker.Add(at.Text(), Refused(QStringLiteral("Powierzchnia okien większa od ściany (%1)")
                                           .arg(FieldTexts::WindowArea(wallName, read.Count, read.Width100, read.Height100,
                                                                       *width100Max, *height100Max)),
                                       QStringLiteral("ilość × szerokość × wysokość nie większa niż powierzchnia ściany")));
    }
}

// Line and column (both from 1, the column in characters) of a byte offset.
std::pair<int, int> LineColumn(QByteArrayView text, qsizetype offset)
{
    int line = 1;
    int column = 1;
    offset = std::min(offset, text.size());
    for (qsizetype i = 0; i < offset; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b == '\n') {
            ++line;
            column = 1;
        } else if ((b & 0xC0) != 0x80) {  // not a continuation byte of UTF-8
            ++column;
        }
    }
    return {line, column};
}

ParsedRoom WholeRoomProblem(const QString &text)
{
    ParsedRoom room;
    room.Problems.push_back({QString(), text});
    return room;
}

// A text that is not JSON: what the reader stopped on, and where.
ParsedRoom Malformed(QByteArrayView text, const Json::Document &doc, TextKind kind)
{
    const auto [line, column] = LineColumn(text, doc.ErrorOffset());
    const QString where = kind == TextKind::WholeFile ? QStringLiteral("wiersz %1, kolumna %2").arg(line).arg(column)
                                                      : QStringLiteral("kolumna %1").arg(column);
    return WholeRoomProblem(QStringLiteral("błędny JSON: %1 (%2)").arg(doc.ErrorText(), where));
}

// The town lookup one check needs: on tables read for a batch, or on the files of a
// table set, which are then read only for a room that needs the lookup.
using TownLookup = std::function<ClimateLookupResult(const QString &townName, int townIndex)>;

// Checks one room object the way the main window's fields and the room data dialog
// check their entries, and fills the description. Every problem found is listed (up
// to MaxProblemsListed, then their number); the description is usable only when there
// is none.
ParsedRoom CheckRoom(const Value &object, const TownLookup &townLookup, const DesignData &design)
{
    ParsedRoom result;
    Checker checker(result.Problems);
    RoomDescription &room = result.Room;
    MainWindowValues &main = room.Main;
    RoomDataInputs &env = room.Envelope;
    const Path root;

    Keys keys(object, RoomKeys);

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

    // What the room lacks of the project's design data comes from them.
    ApplyDesign(design, main);
    result.SummerGiven = design.Summer.has_value();
    result.WinterGiven = design.Winter.has_value();

    const QStringList &towns = ListEntries::Towns();
    bool townOk = true;
    if (auto v = keys.Get("town"))
        townOk = checker.Town(*v, root, main.TownName);
    // The town box's selected entry is the one whose text the box shows; typed text
    // that matches no entry leaves it without a selection.
    main.TownIndex = int(towns.indexOf(main.TownName));

    bool summerOk = true, indoorOk = true;
    if (auto v = keys.Get("summer")) {
        result.SummerGiven = true;
        summerOk = checker.Number(*v, root, "summer", Fields::SummerTemp, main.SummerTemp);
    }
    if (auto v = keys.Get("winter")) {
        result.WinterGiven = true;
        checker.Number(*v, root, "winter", Fields::WinterTemp, main.WinterTemp);
    }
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
        const Path walls{&root, "walls"};
        if (v->Kind() != Json::Type::Array || v->Count() != 4) {
            checker.Add(walls.Text(),
                        QStringLiteral("oczekiwano tablicy czterech ścian, podano %1; dozwolone: tablica dokładnie "
                                       "4 obiektów (ściana 1 do ściana 4)")
                            .arg(v->Kind() == Json::Type::Array ? QStringLiteral("tablicę ") + Elements(v->Count())
                                                                : v->TypeName()));
            for (auto &p : panels)
                p.CountOk = false;  // no wall window to check
        } else {
            std::uint32_t element = v->Index() + 1;
            for (int i = 0; i < 4; ++i) {
                const Value wallValue(v->Doc(), element);
                element = v->Doc()[element].Next;
                const Path wall{&walls, nullptr, i};
                if (!checker.Object(wallValue, wall)) {
                    panels[std::size_t(i)].CountOk = false;
                    continue;
                }
                Keys wallKeys(wallValue, WallKeys);
                if (auto s = wallKeys.Get("situation"))
                    checker.List(*s, wall, "situation", WallSituationList(), env.WallChoice[std::size_t(i)]);
                if (auto t = wallKeys.Get("thickness"))
                    checker.List(*t, wall, "thickness", ThicknessList(), env.WallThickness[std::size_t(i)]);
                if (auto w = wallKeys.Get("window"))
                    ReadWindow(*w, Path{&wall, "window"}, true, checker, env.WallWindows[std::size_t(i)], panels[std::size_t(i)]);
                wallKeys.Finish(checker, wall);
            }
        }
    }
    if (auto v = keys.Get("ceiling")) {
        const Path ceiling{&root, "ceiling"};
        if (checker.Object(*v, ceiling)) {
            Keys ceilingKeys(*v, CeilingKeys);
            if (auto s = ceilingKeys.Get("situation"))
                checker.List(*s, ceiling, "situation", CeilingList(), env.CeilingChoice);
            if (auto w = ceilingKeys.Get("window"))
                ReadWindow(*w, Path{&ceiling, "window"}, false, checker, env.RoofWindow, panels[4]);
            ceilingKeys.Finish(checker, ceiling);
        }
    }
    if (auto v = keys.Get("floor")) {
        const Path floor{&root, "floor"};
        if (checker.Object(*v, floor)) {
            Keys floorKeys(*v, FloorKeys);
            if (auto s = floorKeys.Get("situation"))
                checker.List(*s, floor, "situation", FloorList(), env.FloorChoice);
            floorKeys.Finish(checker, floor);
        }
    }
    if (auto v = keys.Get("ceilingFloorThickness"))
        checker.List(*v, root, "ceilingFloorThickness", ThicknessList(), env.CeilingFloorThickness);
    // Free texts of at most maxLength characters: the name, the storey and the system.
    const auto text = [&](const char *key, int maxLength, QString &out) {
        const auto v = keys.Get(key);
        if (!v)
            return;
        const QString path = QLatin1String(key);
        const auto allowed = [maxLength] { return QStringLiteral("dowolny tekst do %1 znaków").arg(maxLength); };
        if (!v->IsString()) {
            checker.Add(path, QStringLiteral("oczekiwano tekstu, podano %1; dozwolone: %2").arg(v->TypeName(), allowed()));
        } else if (const QString value = v->Text(); value.size() > maxLength && value.toUcs4().size() > maxLength) {
            checker.Add(path, QStringLiteral("tekst ma %1; dozwolone: %2").arg(Characters(value.toUcs4().size()), allowed()));
        } else {
            out = value;
        }
    };
    text("name", MaxNameLength, result.Name);
    text("storey", MaxGroupNameLength, result.Placement.Storey);
    text("system", MaxGroupNameLength, result.Placement.System);
    if (auto v = keys.Get("multiplier")) {
        long double multiplier = 1;
        if (checker.Number(*v, root, "multiplier", Fields::Multiplier, multiplier))
            result.Placement.Multiplier = int(multiplier);
    }
    keys.Finish(checker, root);

    // Leaving the indoor or the summer field puts the two in order, and a town's
    // summer value replaces the typed one before every calculation. A summer
    // temperature the town gives no value for stands: indoor may not be above it.
    if (townOk && summerOk && indoorOk && main.IndoorTemp > main.SummerTemp) {
        try {
            if (!townLookup(main.TownName, main.TownIndex).SummerTemp) {
                checker.Add(QStringLiteral("indoor"),
                            QStringLiteral("wartość %1 jest wyższa od summer (%2), a miejscowość %3 nie ma w tabeli "
                                           "temperatury lata, która by ją zastąpiła; dozwolone: indoor nie wyższa niż summer")
                                .arg(ValueText(double(main.IndoorTemp)), ValueText(double(main.SummerTemp)),
                                     QuotedValue(main.TownName)));
            }
        } catch (const EngineError &e) {
            result.TableError = e.message();
        }
    }

    // Every panel is checked, shown or hidden: the dialog keeps a panel's warning in
    // force while the panel is hidden and will not close until it is corrected.
    const Path walls{&root, "walls"};
    for (int i = 0; i < 4; ++i) {
        const bool alongLength = (i % 2) == 0;  // walls 1 and 3 run along the room's length
        const Path wall{&walls, nullptr, i};
        CheckPanel(Path{&wall, "window"}, i + 1, panels[std::size_t(i)], alongLength ? length100 : width100,
                   alongLength ? FieldTexts::RoomLengthNote : FieldTexts::RoomWidthNote, height100,
                   FieldTexts::RoomHeightNote, checker);
    }
    const Path ceiling{&root, "ceiling"};
    CheckPanel(Path{&ceiling, "window"}, 0, panels[4], length100, FieldTexts::RoomLengthNote, width100,
               FieldTexts::RoomWidthNote, checker);
    checker.Finish();
    return result;
}

} // namespace

namespace {

// Characters, not UTF-16 units: a character beyond the basic plane counts once.
qsizetype CharacterCount(const QString &text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!(text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate()))
            ++count;
    }
    return count;
}

// The text as a message shows it, and what to add after it when it was cut.
// The first keep characters of text with the characters that would act on a terminal
// or hide in a line written as escapes: control characters (C0, DEL and C1), a lone
// surrogate, and a byte of a file name that was not UTF-8 (held as U+DC80..U+DCFF,
// see FileNameFromBytes), written as \xNN.
QString EscapedPrefix(const QString &text, qsizetype keep)
{
    QString out;
    qsizetype taken = 0;
    for (qsizetype i = 0; i < text.size() && taken < keep; ++i, ++taken) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
        } else if (u == '\n') {
            out += QStringLiteral("\\n");
        } else if (u == '\r') {
            out += QStringLiteral("\\r");
        } else if (u == '\t') {
            out += QStringLiteral("\\t");
        } else if (u >= 0xDC80 && u <= 0xDCFF) {
            out += QStringLiteral("\\x%1").arg(int(u - 0xDC00), 2, 16, QLatin1Char('0'));
        } else if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || c.isSurrogate()) {
            out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    return out;
}

QString ShownText(const QString &text, QString &cut)
{
    constexpr qsizetype Longest = 80;  // characters shown whole
    constexpr qsizetype Kept = 60;     // characters kept of a longer text
    const qsizetype characters = CharacterCount(text);
    const qsizetype keep = characters > Longest ? Kept : characters;
    cut = characters > keep ? QStringLiteral("… (%1)").arg(Characters(characters)) : QString();
    return EscapedPrefix(text, keep);
}

} // namespace

QString Escaped(const QString &text)
{
    return EscapedPrefix(text, text.size());
}

QString FileNameFromBytes(QByteArrayView bytes)
{
    return FileNames::FromBytes(bytes);
}

QByteArray FileNameBytes(const QString &name)
{
    return FileNames::Bytes(name);
}

QString Shown(const QString &text)
{
    QString cut;
    const QString shown = ShownText(text, cut);
    return shown + cut;
}

QString QuotedValue(const QString &text)
{
    QString cut;
    const QString shown = ShownText(text, cut);
    if (cut.isEmpty())
        return QLatin1Char('"') + shown + QLatin1Char('"');
    return QLatin1Char('"') + shown + cut.left(1) + QLatin1Char('"') + cut.mid(1);
}

namespace {

ParsedRoom ParseWith(QByteArrayView text, TextKind kind, const TownLookup &townLookup, const DesignData &design = DesignData())
{
    // One reader per thread, kept between rooms so that its memory is reused.
    thread_local Json::Document doc;
    if (!doc.Parse(text)) {
        doc.Trim();
        return Malformed(text, doc, kind);
    }
    ParsedRoom room = doc[0].Kind == Json::Type::Object
        ? CheckRoom(Value(doc, 0), townLookup, design)
        : WholeRoomProblem(QStringLiteral("oczekiwano obiektu JSON z opisem pokoju, podano tablicę"));
    if (doc.Size() > 4096)
        doc.Trim();
    return room;
}

ParsedRoom RoomOfWith(const RoomText &piece, const TownLookup &townLookup)
{
    if (!piece.Problem.isEmpty())
        return WholeRoomProblem(piece.Problem);
    return ParseWith(piece.Text, piece.Line > 0 ? TextKind::JsonLine : TextKind::WholeFile, townLookup);
}

TownLookup LookupIn(const ParsedTables &tables)
{
    return [&tables](const QString &townName, int townIndex) { return DesignClimateLookup(townName, townIndex, tables); };
}

TownLookup LookupIn(TableSet &tables)
{
    return [&tables](const QString &townName, int townIndex) { return DesignClimateLookup(townName, townIndex, tables); };
}

} // namespace

ParsedRoom ParseRoomText(QByteArrayView text, const ParsedTables &tables, TextKind kind)
{
    return ParseWith(text, kind, LookupIn(tables));
}

ParsedRoom ParseRoomText(QByteArrayView text, TableSet &tables)
{
    return ParseWith(text, TextKind::WholeFile, LookupIn(tables));
}

ParsedRoom ParseRoomText(QByteArrayView text, const ParsedTables &tables, const DesignData &design, TextKind kind)
{
    return ParseWith(text, kind, LookupIn(tables), design);
}

std::vector<Problem> ParseDesign(QByteArrayView text, DesignData &design)
{
    std::vector<Problem> problems;
    Checker checker(problems);
    const Path root{nullptr, "design"};
    thread_local Json::Document doc;
    if (!doc.Parse(text)) {
        checker.Add(root.Text(), QStringLiteral("błędny JSON: %1").arg(doc.ErrorText()));
        return problems;
    }
    const Value object(doc, 0);
    if (object.Kind() != Json::Type::Object) {
        checker.Add(root.Text(), QStringLiteral("oczekiwano obiektu z kluczami %1, podano %2")
                                     .arg(QStringLiteral("town, summer, winter, indoor, surroundings"), object.TypeName()));
        return problems;
    }
    Keys keys(object, DesignKeys);
    QString town;
    if (auto v = keys.Get("town"); v && checker.Town(*v, root, town))
        design.Town = town;
    long double number = 0;
    if (auto v = keys.Get("summer"); v && checker.Number(*v, root, "summer", Fields::SummerTemp, number))
        design.Summer = number;
    if (auto v = keys.Get("winter"); v && checker.Number(*v, root, "winter", Fields::WinterTemp, number))
        design.Winter = number;
    if (auto v = keys.Get("indoor"); v && checker.Number(*v, root, "indoor", Fields::IndoorTemp, number))
        design.Indoor = number;
    std::int32_t index = 0;
    if (auto v = keys.Get("surroundings"); v && checker.List(*v, root, "surroundings", SurroundingsList(), index))
        design.Surroundings = index;
    keys.Finish(checker, root);
    checker.Finish();
    return problems;
}

void ApplyDesign(const DesignData &design, MainWindowValues &main)
{
    if (design.Town) {
        main.TownName = *design.Town;
        main.TownIndex = int(ListEntries::Towns().indexOf(main.TownName));
    }
    if (design.Summer)
        main.SummerTemp = *design.Summer;
    if (design.Winter)
        main.WinterTemp = *design.Winter;
    if (design.Indoor)
        main.IndoorTemp = *design.Indoor;
    if (design.Surroundings)
        main.SurroundingsIndex = *design.Surroundings;
}

bool DiffersFromDesign(const DesignData &design, const MainWindowValues &main)
{
    return (design.Town && *design.Town != main.TownName) || (design.Summer && *design.Summer != main.SummerTemp)
        || (design.Winter && *design.Winter != main.WinterTemp) || (design.Indoor && *design.Indoor != main.IndoorTemp);
}

ParsedRoom RoomOf(const RoomText &piece, const ParsedTables &tables)
{
    return RoomOfWith(piece, LookupIn(tables));
}

void ForEachRoom(QByteArrayView content, const ParsedTables &tables, const RoomCallback &callback)
{
    RoomStream stream(RoomStream::FromBytes(content));
    RoomText piece;
    while (stream.Next(piece)) {
        ParsedRoom room = RoomOf(piece, tables);
        callback(piece.Line, room);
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

namespace {

QByteArray Write(const RoomDescription &room, const QString &name, const RoomPlacement &placement, bool everyKey);

} // namespace

QByteArray WriteDesign(const DesignData &design, const QByteArray &indent)
{
    QByteArrayList lines;
    if (design.Town)
        lines << "\"town\": " + JsonString(*design.Town);
    if (design.Summer)
        lines << "\"summer\": " + JsonNumber(*design.Summer);
    if (design.Winter)
        lines << "\"winter\": " + JsonNumber(*design.Winter);
    if (design.Indoor)
        lines << "\"indoor\": " + JsonNumber(*design.Indoor);
    if (design.Surroundings)
        lines << "\"surroundings\": " + ListJson(SurroundingsList(), *design.Surroundings);
    if (lines.isEmpty())
        return "{}";
    const QByteArray in = indent + "  ";
    return "{\n" + in + lines.join(",\n" + in) + "\n" + indent + "}";
}

namespace {

QByteArray Write(const RoomDescription &room, const QString &name, const RoomPlacement &placement, bool everyKey)
{
    const MainWindowValues &m = room.Main;
    const RoomDataInputs &e = room.Envelope;
    QByteArray out = "{\n";
    out += "  \"name\": " + JsonString(name) + ",\n";
    if (everyKey || !placement.Storey.isEmpty())
        out += "  \"storey\": " + JsonString(placement.Storey) + ",\n";
    if (everyKey || !placement.System.isEmpty())
        out += "  \"system\": " + JsonString(placement.System) + ",\n";
    if (everyKey || placement.Multiplier != 1)
        out += "  \"multiplier\": " + QByteArray::number(placement.Multiplier) + ",\n";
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

} // namespace

QByteArray WriteRoom(const RoomDescription &room, const QString &name, const RoomPlacement &placement)
{
    return Write(room, name, placement, false);
}

QByteArray ExampleRoom()
{
    return Write(RoomDescription(), QString(), RoomPlacement(), true);
}

QString NumberProblem(double value, const FieldLimits &def, qint64 &scaled)
{
    const QString what = OutsideLimits(value, def, def.Max, scaled);
    return what.isEmpty() ? what : Refused(what, AllowedRange(def, def.Max));
}

QString MalformedText(QByteArrayView text, qint64 line, qint64 column)
{
    // The same reader and words as a room file's own message, placed in the whole file.
    Json::Document doc;
    doc.Parse(text);
    const auto [inLine, inColumn] = LineColumn(text, doc.ErrorOffset());
    const qint64 at = inLine == 1 ? column + inColumn - 1 : inColumn;
    return QStringLiteral("błędny JSON: %1 (wiersz %2, kolumna %3)").arg(doc.ErrorText()).arg(line + inLine - 1).arg(at);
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

int OpenRoomFile(const QString &path, QString &problem, FileKinds kinds)
{
    // O_NONBLOCK: opening a FIFO must not wait for a writer before it can be refused.
    // The name's bytes are those it was given with, also when they are not UTF-8.
    const int flags = O_RDONLY | O_CLOEXEC | (kinds == FileKinds::RegularOnly ? O_NONBLOCK : 0);
    const QByteArray bytes = FileNameBytes(path);
    int fd;
    do
        fd = ::open(bytes.constData(), flags);
    while (fd < 0 && errno == EINTR);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        problem = ReadProblem(path);
        return -1;
    }
    if (kinds == FileKinds::RegularOnly && !S_ISREG(st.st_mode)) {
        ::close(fd);
        problem = QStringLiteral("to nie jest zwykły plik (lecz np. kolejka FIFO albo urządzenie); dozwolony: zwykły plik");
        return -1;
    }
    return fd;
}

ParsedRoom ReadRoomFile(const QString &path, TableSet &tables)
{
    QString openProblem;
    const int fd = OpenRoomFile(path, openProblem, FileKinds::RegularOnly);
    if (fd < 0)
        return WholeRoomProblem(openProblem);
    // The first room is kept; the others are only counted.
    RoomStream stream(RoomStream::FromDescriptor(fd));
    RoomText piece;
    int rooms = 0;
    qint64 line = 0;
    QByteArray text;
    QString problem;
    while (stream.Next(piece)) {
        if (rooms++ == 0) {
            line = piece.Line;
            text = piece.Text.toByteArray();
            problem = piece.Problem;
        }
    }
    ::close(fd);
    if (rooms > 1) {
        return WholeRoomProblem(QStringLiteral("plik zawiera %1, po jednym w wierszu (JSON Lines); "
                                               "dozwolony jeden pokój w pliku")
                                    .arg(PolishPlural::Count(rooms, QStringLiteral("pokój"), QStringLiteral("pokoje"), QStringLiteral("pokoi"))));
    }
    RoomText first;
    first.Line = line;
    first.Text = text;
    first.Problem = problem;
    return RoomOfWith(first, LookupIn(tables));
}

} // namespace RoomFile
