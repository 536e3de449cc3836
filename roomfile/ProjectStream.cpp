// ProjectStream: a project file cut into its header keys and rooms while it is read.
#include "roomfile/ProjectStream.h"

#include "model/FieldTexts.h"

#include "roomfile/ProjectFile.h"

#include "data/ParsedTables.h"
#include "model/PolishPlural.h"
#include "roomfile/JsonReader.h"

#include <cerrno>
#include <cstring>

namespace ProjectFile {

namespace {

// Cuts a project's JSON into pieces while it is read, so that one room or value at a time has to
// be in memory, and turns those pieces into header fields and rooms. ProjectStream::Next runs a
// state machine over the bytes; Peek and Skip move through the buffer, and StartKeeping and Kept
// bracket the bytes of a key or value. The scan only finds where a value ends; HeaderReader and
// ParseRoomPiece judge its content. LooksLikeProject runs the same stream over a limited
// look-ahead, and Replay gives bytes already taken to a later reader.
constexpr qsizetype Chunk = RoomFile::ReadChunk;

// Takes Peek's result as it is: -1, the end of the input, is no blank, so loops over blanks stop
// there.
bool IsBlank(int c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The kind of a JSON value by its first byte, as the room-file reader names kinds.
QString KindOf(int c)
{
    switch (c) {
    case '{': return QStringLiteral("obiekt");
    case '[': return QStringLiteral("tablicę");
    case '"': return QStringLiteral("tekst");
    case 't':
    case 'f': return QStringLiteral("wartość logiczną");
    case 'n': return QStringLiteral("null");
    default: return QStringLiteral("liczbę");
    }
}

// The keys a project file's object may hold, as the messages list them.
const QString HeaderKeys = QStringLiteral("project, author, notes, supplyDeltaT, design, rooms");

// The limit of a room, a key and a value: "1 MiB" (a build for fuzzing has one of a few kB).
QString Limit()
{
    // Whole units only: 1048576 bytes give "1 MiB", 4096 give "4 KiB".
    return RoomFile::MaxRoomBytes >= (1 << 20) ? QStringLiteral("%1 MiB").arg(RoomFile::MaxRoomBytes >> 20)
                                               : QStringLiteral("%1 KiB").arg(RoomFile::MaxRoomBytes >> 10);
}

QString ValueTooLarge()
{
    return QStringLiteral("wartość zajmuje ponad %1; dozwolone: najwyżej %1").arg(Limit());
}

QString KeyTooLarge()
{
    return QStringLiteral("klucz zajmuje ponad %1; dozwolone klucze: %2").arg(Limit(), HeaderKeys);
}

// The key of the quoted text raw (its quotes included) in UTF-8, or what keeps it from
// being a JSON string.
QString DecodeKey(QByteArrayView raw, QByteArray &key)
{
    thread_local Json::Document doc;
    // A Document's top level must be an object or an array, so the string is wrapped in brackets;
    // node 0 is then the array and node 1 the string.
    const QByteArray wrapped = '[' + raw.toByteArray() + ']';
    if (!doc.Parse(wrapped))
        return QStringLiteral("niepoprawny klucz: ") + doc.ErrorText();
    QByteArray scratch;
    // Utf8 may give a view into wrapped or scratch, which both end with this function, so the key
    // is copied out.
    key = doc.Utf8(1, scratch).toByteArray();
    return {};
}

QString RoomTooLarge()
{
    return QStringLiteral("pomieszczenie zajmuje ponad %1; dozwolone: najwyżej %1 na pomieszczenie").arg(Limit());
}

} // namespace

ProjectStream::ProjectStream(Source source) : m_source(std::move(source)), m_buffer(new char[std::size_t(Chunk)])
{
}

// Returns the byte at the reading place as 0 to 255, or -1 at the end of the input or on a read
// error, without moving on. It fills the buffer anew when that is used up, so views into the
// buffer hold only until the next such fill.
int ProjectStream::Peek()
{
    // Without the cast, bytes from 0x80 up could come out negative where char is signed, and 0xFF
    // would look like the end.
    if (m_pos < m_end)
        return static_cast<unsigned char>(m_buffer[m_pos]);
    if (m_atEnd)
        return -1;
    if (m_keeping) {
        // The kept bytes leave the buffer before it is filled anew.
        if (!m_tooLong && m_kept.size() + (m_end - m_keepFrom) > RoomFile::MaxRoomBytes) {
            m_tooLong = true;
            m_kept.clear();
        }
        if (!m_tooLong)
            m_kept.append(m_buffer.get() + m_keepFrom, m_end - m_keepFrom);
        // The next buffer continues the same value from its first byte.
        m_keepFrom = 0;
    }
    m_pos = m_end = 0;
    const qint64 n = m_source(m_buffer.get(), Chunk);
    if (n <= 0) {
        // errno is saved at once, before another call can change it; Broken words the failure from
        // it. Zero means a plain end.
        m_errno = n < 0 ? errno : 0;
        m_atEnd = true;
        return -1;
    }
    m_end = qsizetype(n);
    return static_cast<unsigned char>(m_buffer[0]);
}

// Moves past the current byte, so Peek must have just returned 0 or more; at the end of the input
// there is no byte to pass. Columns count bytes from 1: a letter of two bytes in UTF-8, such as
// "ż", moves the column by 2.
void ProjectStream::Skip()
{
    if (m_buffer[m_pos] == '\n') {
        ++m_line;
        m_column = 1;
    } else {
        ++m_column;
    }
    ++m_pos;
}

void ProjectStream::SkipBlanks()
{
    while (IsBlank(Peek()))
        Skip();
}

// Marks the current byte as the first one to keep. One stretch is kept at a time: starting again
// discards the last one, and views of it from Kept no longer hold.
void ProjectStream::StartKeeping()
{
    m_keeping = true;
    m_keepFrom = m_pos;
    m_kept.resize(0);  // keeps its memory for the next value
    m_tooLong = false;
}

// Ends the keeping and returns the bytes from StartKeeping up to, not including, the current one.
// The view is empty when they are over the limit, which m_tooLong tells from other cases. It must
// be used before reading on, since a refill or the next StartKeeping overwrites what it points to.
QByteArrayView ProjectStream::Kept()
{
    m_keeping = false;
    if (!m_tooLong && m_kept.size() + (m_pos - m_keepFrom) > RoomFile::MaxRoomBytes) {
        m_tooLong = true;
        m_kept.clear();
    }
    if (m_tooLong)
        return {};
    // Nothing was moved out by Peek, so the whole value lies in the buffer and needs no copy: from
    // 100 to 250 it is a view of 150 bytes. Otherwise the tail in the buffer is joined to the part
    // already kept.
    if (m_kept.isEmpty())
        return QByteArrayView(m_buffer.get() + m_keepFrom, m_pos - m_keepFrom);
    m_kept.append(m_buffer.get() + m_keepFrom, m_pos - m_keepFrom);
    return m_kept;
}

// Passes a string with both its quotes and returns an empty text, or the problem if the input ends
// first. Wrong escapes and control characters pass here; the JSON reader refuses them later.
QString ProjectStream::ScanString()
{
    Skip();  // the opening quote
    for (;;) {
        const int c = Peek();
        if (c < 0)
            return QStringLiteral("niezamknięty tekst");
        Skip();
        if (c == '"')
            return {};
        if (c == '\\' && Peek() >= 0)
            Skip();
    }
}

// Finds the end of one value, starting at its first byte, and returns an empty text or what broke
// it. In containers it matches only brackets and strings; missing commas or colons are left to the
// reader of the value.
QString ProjectStream::ScanValue()
{
    int c = Peek();
    if (c == '"')
        return ScanString();
    if (c == '{' || c == '[') {
        m_open.clear();
        for (;;) {
            if (c < 0)
                return m_open.back() == '}' ? QStringLiteral("niezamknięty obiekt") : QStringLiteral("niezamknięta tablica");
            // Strings are passed whole, so brackets inside a text are not counted.
            if (c == '"') {
                const QString problem = ScanString();
                if (!problem.isEmpty())
                    return problem;
            } else {
                if (c == '{' || c == '[') {
                    // Nested as deep as the room reader allows, and no deeper: the stack
                    // of an endless run of brackets stays small.
                    if (m_open.size() >= Json::MaxDepth)
                        return QStringLiteral("zbyt głębokie zagnieżdżenie; dozwolone najwyżej %1 poziomy").arg(Json::MaxDepth);
                    // The stack holds the closer each open container waits for: after {"a":[ it is
                    // } then ].
                    m_open.push_back(c == '{' ? '}' : ']');
                } else if (c == '}' || c == ']') {
                    // A closer of the wrong kind means the innermost container was left open: [1}
                    // is reported as an unclosed array.
                    if (c != m_open.back())
                        return m_open.back() == '}' ? QStringLiteral("niezamknięty obiekt") : QStringLiteral("niezamknięta tablica");
                    m_open.pop_back();
                }
                Skip();
                // The outermost container has just closed, and its closer is already passed.
                if (m_open.empty())
                    return {};
            }
            c = Peek();
        }
    }
    // A number, true, false or null: up to the next blank or separator; the reader of
    // the value judges it.
    int length = 0;
    while (c >= 0 && !IsBlank(c) && c != ',' && c != ']' && c != '}' && c != ':') {
        Skip();
        ++length;
        c = Peek();
    }
    // No byte was taken, as in "a":, or after the last comma of [{},] where a value should start.
    return length > 0 ? QString() : QStringLiteral("niedozwolona wartość");
}

Piece ProjectStream::PieceHere(Piece::Kind what) const
{
    Piece piece;
    piece.What = what;
    piece.Line = m_line;
    piece.Column = m_column;
    return piece;
}

// Scans the value at the reading place into piece, whose line and column the caller has already
// set to the value's start. A value over the limit is a problem of that piece alone: it was
// scanned to its end, so the stream goes on in state next. Broken JSON ends the stream instead.
bool ProjectStream::KeepValue(Piece &piece, QString (*tooLarge)(), State next)
{
    StartKeeping();
    const QString problem = ScanValue();
    // Taken even when the scan failed, because Kept also ends the keeping. The text is a view that
    // holds until Next is called again.
    piece.Text = Kept();
    if (!problem.isEmpty())
        return Broken(piece, problem);
    if (m_tooLong)
        piece.Problem = tooLarge();
    m_state = next;
    return true;
}

// Replaces the piece with a Problem at the present reading place and ends the stream, so at most
// one such piece comes, and it is the last. It returns true because the caller still has this
// piece to handle.
bool ProjectStream::Broken(Piece &piece, const QString &what)
{
    piece = PieceHere(Piece::Kind::Problem);
    // A failed read looks like an early end to the scan, so whatever JSON problem was found gives
    // way to the read error.
    if (m_errno != 0)
        piece.Problem = QStringLiteral("nie można odczytać pliku: %1").arg(QString::fromLocal8Bit(std::strerror(m_errno)));
    else
        piece.Problem = QStringLiteral("błędny JSON: %1 (wiersz %2, kolumna %3)").arg(what).arg(m_line).arg(m_column);
    m_state = State::Done;
    return true;
}

// Gives the next piece and true, or false when the object ended well or nothing is left. Each
// state handles one step of the grammar and names the one after it; steps that yield no piece,
// such as commas and the brackets of "rooms", loop on.
bool ProjectStream::Next(Piece &piece)
{
    for (;;) {
        switch (m_state) {
        case State::Start: {
            // A UTF-8 byte order mark may open the file.
            static const unsigned char Bom[] = {0xEF, 0xBB, 0xBF};
            for (const unsigned char b : Bom) {
                if (Peek() != b)
                    break;
                Skip();
                // The mark takes no room in the line: the brace right after it is at column 1.
                m_column = 1;
            }
            SkipBlanks();
            if (Peek() != '{')
                return Broken(piece, QStringLiteral("oczekiwano obiektu"));
            Skip();
            SkipBlanks();
            if (Peek() == '}') {
                Skip();
                m_state = State::End;
            } else {
                m_state = State::Key;
            }
            continue;
        }
        case State::Key: {
            SkipBlanks();
            // After a comma this state is entered again, so a closing brace there, as in {"a":1,},
            // is refused.
            if (Peek() != '"')
                return Broken(piece, Peek() < 0 ? QStringLiteral("niezamknięty obiekt") : QStringLiteral("oczekiwano klucza w cudzysłowie"));
            StartKeeping();
            const QString keyProblem = ScanString();
            // The view raw must be decoded before SkipBlanks below, which may refill the buffer.
            const QByteArrayView raw = Kept();
            if (!keyProblem.isEmpty())
                return Broken(piece, keyProblem);
            // A key longer than a value may be is not kept: its value is skipped, and the
            // key is refused as a value that long is.
            const bool keyTooLong = m_tooLong;
            QByteArray key;
            if (!keyTooLong) {
                const QString problem = DecodeKey(raw, key);
                if (!problem.isEmpty())
                    return Broken(piece, problem);
            }
            SkipBlanks();
            if (Peek() != ':')
                return Broken(piece, QStringLiteral("brak dwukropka po nazwie klucza"));
            Skip();
            SkipBlanks();
            // Line and column are those of the value, not of its key.
            piece = PieceHere(Piece::Kind::Header);
            piece.Key = key;
            piece.RoomsBefore = m_rooms;
            if (keyTooLong) {
                piece.Problem = KeyTooLarge();
                // Scanned without StartKeeping, so nothing is stored and the length of the skipped
                // value does not matter.
                const QString problem = ScanValue();
                if (!problem.isEmpty())
                    return Broken(piece, problem);
                m_state = State::AfterValue;
                return true;
            }
            if (key == "rooms") {
                const int c = Peek();
                // Only the first "rooms" that is an array is opened room by room. An empty one
                // gives no piece at all, and the loop goes on to the next key.
                if (!m_sawRooms && c == '[') {
                    m_sawRooms = true;
                    Skip();
                    SkipBlanks();
                    if (Peek() == ']') {
                        Skip();
                        m_state = State::AfterValue;
                    } else {
                        m_state = State::RoomElement;
                    }
                    continue;
                }
                piece.Problem = m_sawRooms ? QStringLiteral("klucz podany więcej niż raz; dozwolony jeden raz")
                                           : QStringLiteral("oczekiwano tablicy pomieszczeń, podano %1; dozwolone: "
                                                            "tablica obiektów w formacie pliku pokoju").arg(KindOf(c));
                // Set for a value of the wrong kind too: the key is there, so Parse does not also
                // call it missing, and a second "rooms" counts as a repeat.
                m_sawRooms = true;
                const QString problem = ScanValue();
                if (!problem.isEmpty())
                    return Broken(piece, problem);
                m_state = State::AfterValue;
                return true;
            }
            return KeepValue(piece, ValueTooLarge, State::AfterValue);
        }
        case State::AfterValue: {
            SkipBlanks();
            const int c = Peek();
            if (c == ',') {
                Skip();
                m_state = State::Key;
            } else if (c == '}') {
                Skip();
                m_state = State::End;
            } else {
                return Broken(piece, c < 0 ? QStringLiteral("niezamknięty obiekt") : QStringLiteral("brak przecinka między wartościami"));
            }
            continue;
        }
        case State::RoomElement: {
            SkipBlanks();
            piece = PieceHere(Piece::Kind::Room);
            // Rooms are numbered from 1 as they begin, before it is known whether they read well,
            // so a bad room keeps its number and those after it keep theirs.
            piece.Number = ++m_rooms;
            return KeepValue(piece, RoomTooLarge, State::AfterRoom);
        }
        case State::AfterRoom: {
            SkipBlanks();
            const int c = Peek();
            if (c == ',') {
                Skip();
                m_state = State::RoomElement;
            } else if (c == ']') {
                Skip();
                m_state = State::AfterValue;
            } else {
                return Broken(piece, c < 0 ? QStringLiteral("niezamknięta tablica") : QStringLiteral("brak przecinka między wartościami"));
            }
            continue;
        }
        case State::End:
            SkipBlanks();
            // A read that failed here would otherwise pass for the end of the file.
            if (Peek() >= 0 || m_errno != 0)
                return Broken(piece, QStringLiteral("nadmiarowe znaki za końcem obiektu"));
            m_state = State::Done;
            return false;
        case State::Done:
            return false;
        }
    }
}

// Takes one header piece in the order of the file. Problems are collected rather than thrown, so
// one bad key does not stop the others. A field changes only when its value passes every check;
// otherwise it keeps what it had.
void HeaderReader::Add(const Piece &piece)
{
    const QString key = QString::fromUtf8(piece.Key);
    const auto add = [&](const QString &text) { Problems.push_back({RoomFile::Shown(key), text}); };
    if (!piece.Problem.isEmpty()) {
        add(piece.Problem);
        return;
    }
    const auto text = [&](bool &seen, QString &out, int maxLength) {
        const QString allowed = maxLength > 0 ? QStringLiteral("dowolny tekst do %1 znaków").arg(maxLength)
                                              : QStringLiteral("dowolny tekst");
        if (seen) {
            add(QStringLiteral("klucz podany więcej niż raz; dozwolony jeden raz"));
            return;
        }
        // Set before the value is checked: a "project" that is a number is reported as such, and
        // Finish does not add that the key is missing.
        seen = true;
        thread_local Json::Document doc;
        const QByteArray wrapped = '[' + piece.Text.toByteArray() + ']';
        if (!doc.Parse(wrapped)) {
            // A text that is no JSON string says why; anything else is no text at all.
            if (piece.Text.startsWith('"'))
                add(QStringLiteral("niepoprawny tekst: %1").arg(doc.ErrorText()));
            else
                add(QStringLiteral("oczekiwano tekstu, podano niepoprawną wartość; dozwolone: %1").arg(allowed));
            return;
        }
        if (doc[1].Kind != Json::Type::String) {
            add(QStringLiteral("oczekiwano tekstu, podano %1; dozwolone: %2").arg(KindOf(static_cast<unsigned char>(piece.Text.front())), allowed));
            return;
        }
        const QString value = doc.Text(1);
        // Counted in code points, not in QString's 16-bit units: an emoji outside the basic plane
        // counts as one character, not two.
        if (maxLength > 0 && value.toUcs4().size() > maxLength) {
            add(QStringLiteral("tekst ma %1; dozwolone: %2")
                    .arg(PolishPlural::Count(value.toUcs4().size(), QStringLiteral("znak"), QStringLiteral("znaki"),
                                             QStringLiteral("znaków")),
                         allowed));
            return;
        }
        out = value;
    };
    if (piece.Key == "supplyDeltaT") {
        const QString allowed = FieldTexts::AllowedRange(Fields::SupplyDeltaT, Fields::SupplyDeltaT.Max);
        // The first value stands, even if a repeated key gives a better one.
        if (m_deltaT) {
            add(QStringLiteral("klucz podany więcej niż raz; dozwolony jeden raz"));
            return;
        }
        m_deltaT = true;
        thread_local Json::Document doc;
        const QByteArray wrapped = '[' + piece.Text.toByteArray() + ']';
        if (!doc.Parse(wrapped) || doc[1].Kind != Json::Type::Number) {
            add(QStringLiteral("oczekiwano liczby, podano %1; dozwolone: %2").arg(KindOf(static_cast<unsigned char>(piece.Text.front())), allowed));
            return;
        }
        qint64 scaled = 0;
        const QString problem = RoomFile::NumberProblem(doc[1].Number, Fields::SupplyDeltaT, scaled);
        if (!problem.isEmpty())
            add(problem);
        else
            SupplyDeltaT10 = int(scaled);
        return;
    }
    if (piece.Key == "design") {
        if (m_design) {
            add(QStringLiteral("klucz podany więcej niż raz; dozwolony jeden raz"));
            return;
        }
        m_design = true;
        // The rooms are read as they come: those before the key could not take it.
        if (piece.RoomsBefore > 0) {
            add(QStringLiteral("klucz stoi po tablicy rooms, a pomieszczenia przed nim wczytano już bez niego; "
                               "dozwolone: design przed rooms (tak zapisuje go program)"));
            return;
        }
        RoomFile::DesignData design;
        const std::vector<RoomFile::Problem> problems = RoomFile::ParseDesign(piece.Text, design);
        Problems.insert(Problems.end(), problems.begin(), problems.end());
        // Taken whole or not at all; with any problem in it, the rooms that follow are read
        // without its data.
        if (problems.empty())
            Design = design;
        return;
    }
    if (piece.Key == "project")
        text(m_name, Name, MaxProjectNameLength);
    else if (piece.Key == "author")
        text(m_author, Author, 0);
    else if (piece.Key == "notes")
        text(m_notes, Notes, 0);
    else
        add(QStringLiteral("nieznany klucz; dozwolone klucze: ") + HeaderKeys);
}

// To be called once all header pieces are in, as only then can a key be called missing. Of the
// keys read here only "project" is required.
void HeaderReader::Finish()
{
    if (!m_name)
        Problems.push_back({QStringLiteral("project"), QStringLiteral("brak klucza; dozwolone: nazwa projektu, dowolny tekst do %1 znaków")
                                                           .arg(MaxProjectNameLength)});
}

RoomFile::ParsedRoom ParseRoomPiece(QByteArrayView text, qint64 line, qint64 column, const QString &tooLarge,
                                    const ParsedTables &tables, const RoomFile::DesignData &design)
{
    RoomFile::ParsedRoom room;
    // Comes first because an oversized room has an empty text, which the next check would report
    // as the wrong kind of value.
    if (!tooLarge.isEmpty()) {
        room.Problems.push_back({QString(), tooLarge});
        return room;
    }
    if (text.isEmpty() || text.front() != '{') {
        room.Problems.push_back({QString(), QStringLiteral("oczekiwano obiektu z opisem pomieszczenia, podano %1")
                                                .arg(KindOf(text.isEmpty() ? -1 : static_cast<unsigned char>(text.front())))});
        return room;
    }
    room = RoomFile::ParseRoomText(text, tables, design);
    // One problem without a path may mean broken JSON or a fault of the room as a whole. Parsing
    // again tells them apart: only when that fails is the text replaced with one placed by the
    // room's line and column.
    if (!room.ok() && room.Problems.size() == 1 && room.Problems.front().Path.isEmpty()) {
        // A text that is no JSON is placed in the project file, not in the room's text.
        thread_local Json::Document doc;
        if (!doc.Parse(text))
            room.Problems.front().Text = RoomFile::MalformedText(text, line, column);
    }
    return room;
}

// Gives a room's problem its place in the project: for room 4 and the path "indoor" the result is
// "rooms[3].indoor", and for an empty path just "rooms[3]".
RoomFile::Problem RoomProblem(int number, const QString &name, const RoomFile::Problem &problem)
{
    const QString path = QStringLiteral("rooms[%1]").arg(number - 1) + (problem.Path.isEmpty() ? QString() : QLatin1Char('.') + problem.Path);
    const QString room = name.isEmpty() ? QStringLiteral("pomieszczenie %1").arg(number)
                                        : QStringLiteral("pomieszczenie %1 „%2”").arg(number).arg(RoomFile::Shown(name));
    return {path, room + QStringLiteral(": ") + problem.Text};
}

// The returned source owns both the prefix and its place in it. One call never mixes prefix and
// rest: with 100 bytes of prefix and calls for 64, it gives 64, then 36, then reads from rest.
// Such short reads are fine, as Peek takes any positive count.
ProjectStream::Source Replay(QByteArray prefix, ProjectStream::Source rest)
{
    return [prefix = std::move(prefix), rest = std::move(rest), at = qsizetype(0)](char *data, qint64 size) mutable -> qint64 {
        if (at < prefix.size()) {
            const qsizetype n = std::min<qsizetype>(qsizetype(size), prefix.size() - at);
            std::memcpy(data, prefix.constData() + at, std::size_t(n));
            at += n;
            // at keeps its value, so it is never below the size of the emptied prefix and later
            // calls go straight to rest.
            if (at == prefix.size())
                prefix = QByteArray();  // its memory is not needed any more
            return n;
        }
        return rest(data, size);
    };
}

// Leaves in prefix every byte it took from source, so that Replay can put them back in front.
// Broken JSON ahead of "rooms", or a limit reached before it, gives false.
bool LooksLikeProject(const ProjectStream::Source &source, QByteArray &prefix, qsizetype limit)
{
    prefix.clear();
    ProjectStream stream([&](char *data, qint64 size) -> qint64 {
        // With a limit of 10 and 8 bytes taken, at most 2 more are asked for; after that 0 is
        // returned, which the stream takes for the end of the input.
        const qint64 room = std::min<qint64>(size, limit - prefix.size());
        if (room <= 0)
            return 0;
        const qint64 n = source(data, room);
        if (n > 0)
            prefix.append(data, qsizetype(n));
        return n;
    });
    // The key "rooms" makes it a project, whatever follows it (its first room may be
    // larger than the look-ahead, or broken).
    Piece piece;
    while (!stream.SawRooms() && stream.Next(piece)) {
        if (piece.What == Piece::Kind::Problem)
            break;
    }
    // Asked again rather than inferred from the loop's end: "rooms" may have been seen and its
    // first room cut off by the limit, which yields a Problem, yet the text is a project.
    return stream.SawRooms();
}

} // namespace ProjectFile
