// Fuzz harness: a room file's content read and checked as ternovia-calc reads it,
// every accepted room computed on the shipped tables and written in all three forms.
//
// A room the checks accept must compute: an engine error on it means the checks let
// through something the calculation refuses. Every form must describe the same total.
#include "FuzzSupport.h"

#include "calc/RoomRun.h"
#include "cli/Report.h"
#include "data/EngineError.h"
#include "data/ParsedTables.h"
#include "roomfile/RoomFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const ParsedTables &tables = ShippedParsedTables();
    const QByteArray content(reinterpret_cast<const char *>(data), qsizetype(size));

    qint64 lastLine = -1;
    RoomFile::ForEachRoom(content, tables, [&](qint64 line, RoomFile::ParsedRoom &room) {
        FUZZ_CHECK(line > lastLine, content);
        lastLine = line;
        if (!room.ok()) {
            for (const RoomFile::Problem &p : room.Problems)
                FUZZ_CHECK(!p.Text.isEmpty(), content);
            return;
        }
        RoomRunResult result;
        try {
            result = RunRoom(room.Room, tables, RunHours::Every);
        } catch (const EngineError &e) {
            Fail("an accepted room computes", e.message().toUtf8() + "\n" + content);
        }
        const QByteArray total = QByteArray::number(qint64(result.TotalGain));

        const QByteArray json = Report::Json({QStringLiteral("fuzz"), line > 0 ? line : 1, room.Name}, room.Room, result, {room.Placement});
        FUZZ_CHECK(json.endsWith('\n') && json.count('\n') == 1, json);
        QJsonParseError error;
        const QJsonObject object = QJsonDocument::fromJson(json, &error).object();
        FUZZ_CHECK(error.error == QJsonParseError::NoError, json);
        FUZZ_CHECK(qint64(object[QStringLiteral("total")].toDouble()) == result.TotalGain, json);
        // The load at the peak hour is the total, and the split adds up to it.
        const QJsonArray hourly = object[QStringLiteral("hourlyTotals")].toArray();
        const int peakHour = object[QStringLiteral("peakHour")].toInt();
        FUZZ_CHECK(hourly.size() == 15 && peakHour >= 1 && peakHour <= 15
                       && qint64(hourly[peakHour - 1].toDouble()) == result.TotalGain,
                   json);
        FUZZ_CHECK(qint64(object[QStringLiteral("sensible")].toDouble()) + qint64(object[QStringLiteral("latent")].toDouble())
                       == result.TotalGain,
                   json);

        // The name, before the sensible and latent parts, may hold commas and line breaks (quoted).
        // Looked at in place: the fields are counted by their commas, and the total is the second.
        const QByteArray csv = Report::Csv(QStringLiteral("fuzz:%1").arg(line), room.Name, room.Room, result, {room.Placement});
        const qsizetype fields = csv.count(',') + 1;
        const qsizetype second = csv.indexOf(',') + 1;
        const QByteArrayView totalField = fields >= 3 ? QByteArrayView(csv).sliced(second, csv.indexOf(',', second) - second) : QByteArrayView();
        FUZZ_CHECK(csv.endsWith('\n') && fields >= 3 + TermCount && totalField == total, csv);

        // The total's line, its split in three lines, then the notes (if any), as in --json.
        const QByteArray text = Report::Text(QStringLiteral("fuzz"), room.Name, room.Room, result, room.Placement);
        const qsizetype totalLine = text.indexOf("\nRazem ");
        FUZZ_CHECK(totalLine >= 0 && text.endsWith('\n'), text);
        const QByteArrayView afterTotal = QByteArrayView(text).sliced(totalLine + 1);
        const qsizetype notesCount = object[QStringLiteral("notes")].toArray().size();
        FUZZ_CHECK(afterTotal.startsWith("Razem ") && afterTotal.first(afterTotal.indexOf('\n')).endsWith(" " + total + " W")
                       && afterTotal.contains(" " + total + " W\n  ciepło jawne ")
                       && afterTotal.count('\n') == (notesCount > 0 ? 5 + notesCount : 4),
                   text);
    });
    return 0;
}
