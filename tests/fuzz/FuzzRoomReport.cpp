// Fuzz harness: the HTML report of a room read from a room file.
//
// The input is a room file's content; a room the checks accept is computed on the
// shipped tables and its report written. Whatever the room's name and typed town
// hold, the report must be well-formed XHTML whose title and rows give the name, the
// town and the total as they are (characters that XML does not allow at all shown as
// U+FFFD), so that no text from the file can add or hide any part of the report.
#include "FuzzSupport.h"

#include "calc/RoomRun.h"
#include "data/EngineError.h"
#include "data/ParsedTables.h"
#include "report/RoomReport.h"
#include "roomfile/RoomFile.h"

#include <QDate>
#include <QMap>
#include <QStringList>
#include <QXmlStreamReader>

#include <cstdint>

namespace {

// Text as the report can hold it: XML 1.0 has no place for most control characters,
// for lone surrogates or for U+FFFE and U+FFFF, and reads a CR LF or a lone CR in text
// as a line end (LF).
QString AsXmlAllows(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QString out;
    for (char32_t c : text.toUcs4()) {
        const bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
                          || (c >= 0x10000 && c <= 0x10FFFF);
        const char32_t shown = allowed ? c : U'\uFFFD';
        if (QChar::requiresSurrogates(shown)) {
            out += QChar(QChar::highSurrogate(shown));
            out += QChar(QChar::lowSurrogate(shown));
        } else {
            out += QChar(char16_t(shown));
        }
    }
    return out;
}

// Without the marks that keep a name from reordering the text around it.
QString WithoutIsolates(QString text)
{
    text.removeIf([](QChar c) { return c.unicode() >= 0x2066 && c.unicode() <= 0x2069; });
    return text;
}

struct Report
{
    QString Title;
    QMap<QString, QStringList> Rows;  // by the row's heading: the text of each cell after it
    QString Total;                    // the paragraph of class "total"
};

// The text of the cell the reader stands at. A cell that holds an element (a name in
// <bdi>) is indented by the writer: the white space standing beside that element is the
// layout of the file, not the cell's text, and is left out.
QString CellText(QXmlStreamReader &xml)
{
    QString all;            // every character of the cell, in order
    QString withoutLayout;  // the same less the white space standing directly in the cell
    bool element = false;
    int depth = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            element = true;
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 0)
                break;
            --depth;
        } else if (token == QXmlStreamReader::Characters) {
            all += xml.text();
            if (depth > 0 || !xml.isWhitespace())
                withoutLayout += xml.text();
        }
    }
    return element ? withoutLayout : all;
}

// Reads the report; aborts when it is not well-formed.
Report Read(const QString &html)
{
    Report report;
    QXmlStreamReader xml(html);
    QString heading;
    QStringList cells;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        if (name == u"title") {
            report.Title = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (name == u"p" && xml.attributes().value(QStringLiteral("class")) == u"total") {
            report.Total = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (name == u"th" || name == u"td") {
            const bool head = name == u"th";
            const QString text = CellText(xml);
            if (head) {
                heading = text;
                cells.clear();
            } else {
                cells.append(text);
                report.Rows.insert(heading, cells);
            }
        }
    }
    if (xml.hasError())
        Fail("the report is well-formed XHTML", xml.errorString().toUtf8() + "\n" + html.toUtf8());
    return report;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const ParsedTables &tables = ShippedParsedTables();
    static const QDate date(2026, 1, 31);

    const QByteArrayView content(reinterpret_cast<const char *>(data), qsizetype(size));
    const RoomFile::ParsedRoom room = RoomFile::ParseRoomText(content, tables);
    if (!room.ok())
        return 0;
    RoomRunResult result;
    try {
        result = RunRoom(room.Room, tables);
    } catch (const EngineError &e) {
        Fail("an accepted room computes", e.message().toUtf8() + "\n" + content.toByteArray());
    }
    const QString html = RoomReport::Html({room.Room, result, room.Name}, date);
    const Report report = Read(html);

    const QByteArray detail = html.toUtf8();
    const QString name = AsXmlAllows(room.Name);
    FUZZ_CHECK(WithoutIsolates(report.Title)
                   == (name.isEmpty() ? QStringLiteral("Zyski ciepła pomieszczenia") : QStringLiteral("Zyski ciepła: ") + name),
               detail);
    if (name.isEmpty())
        FUZZ_CHECK(!report.Rows.contains(QStringLiteral("Pomieszczenie")), detail);
    else
        FUZZ_CHECK(WithoutIsolates(report.Rows.value(QStringLiteral("Pomieszczenie")).join(u'|')) == name, detail);
    FUZZ_CHECK(WithoutIsolates(report.Rows.value(QStringLiteral("Miejscowość")).join(u'|'))
                   == AsXmlAllows(room.Room.Main.TownName),
               detail);
    FUZZ_CHECK(report.Rows.value(QStringLiteral("Data")) == QStringList{QStringLiteral("31.01.2026")}, detail);

    const QString total = QString::number(result.TotalGain);
    FUZZ_CHECK(report.Total == QStringLiteral("Zyski ciepła razem: %1 W").arg(total), detail);
    FUZZ_CHECK(report.Rows.value(QStringLiteral("Razem")).value(0) == total, detail);
    return 0;
}
