// Reads an XHTML report back for the tests: every table as rows of cell texts, and every text in order.
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

struct XhtmlContent
{
    QList<QList<QStringList>> Tables;  // table -> row -> cell text
    QList<QList<QStringList>> Classes; // the same shape: each cell's class attribute
    QStringList Texts;                 // every non-blank text node
    QString Error;                     // why the document is not well-formed XML; empty when it is

    // The table whose first row starts with the given cell; empty when there is none.
    QList<QStringList> TableStartingWith(const QString &cell) const { return Tables.value(IndexOfTable(cell)); }

    qsizetype IndexOfTable(const QString &firstCell) const
    {
        for (qsizetype i = 0; i < Tables.size(); ++i) {
            if (!Tables[i].isEmpty() && Tables[i].first().value(0) == firstCell)
                return i;
        }
        return -1;
    }

    // The hourly table of the report (header "Godzina", pairs of rows: hours, then their
    // sums): each hour's sum and whether its column is marked as the peak.
    struct HourCell
    {
        QString Sum;
        bool Peak = false;
    };
    QMap<int, HourCell> Hours() const
    {
        QMap<int, HourCell> hours;
        const qsizetype t = IndexOfTable(QStringLiteral("Godzina"));
        if (t < 0)
            return hours;
        const QList<QStringList> &rows = Tables[t];
        for (qsizetype r = 0; r + 1 < rows.size(); r += 2) {
            for (qsizetype c = 1; c < rows[r].size(); ++c)
                hours[rows[r][c].toInt()] = {rows[r + 1].value(c), Classes[t][r + 1].value(c) == QStringLiteral("peak")};
        }
        return hours;
    }

    // The report's table of hourly loads (header "Godzina", pairs of rows: hours, then
    // "Obciążenie [W]" and their loads): each hour's load and the class of its cell
    // ("peak" for the hour of peak sun, "largest" for that of the largest load, else "num").
    struct LoadCell
    {
        QString Load;
        QString Class;
    };
    QMap<int, LoadCell> HourlyLoads() const
    {
        QMap<int, LoadCell> hours;
        for (qsizetype t = 0; t < Tables.size(); ++t) {
            const QList<QStringList> &rows = Tables[t];
            if (rows.size() < 2 || rows[0].value(0) != QStringLiteral("Godzina") || rows[1].value(0) != QStringLiteral("Obciążenie [W]"))
                continue;
            for (qsizetype r = 0; r + 1 < rows.size(); r += 2) {
                for (qsizetype c = 1; c < rows[r].size(); ++c)
                    hours[rows[r][c].toInt()] = {rows[r + 1].value(c), Classes[t][r + 1].value(c)};
            }
        }
        return hours;
    }

    bool HasTextContaining(const QString &part) const
    {
        for (const QString &t : Texts) {
            if (t.contains(part))
                return true;
        }
        return false;
    }
};

inline XhtmlContent ReadXhtml(const QString &document)
{
    XhtmlContent c;
    QXmlStreamReader reader(document);
    QString cell;
    bool inCell = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (reader.name() == u"table") {
                c.Tables.append(QList<QStringList>());
                c.Classes.append(QList<QStringList>());
            } else if (reader.name() == u"tr" && !c.Tables.isEmpty()) {
                c.Tables.last().append(QStringList());
                c.Classes.last().append(QStringList());
            } else if (reader.name() == u"th" || reader.name() == u"td") {
                inCell = true;
                cell.clear();
                if (!c.Classes.isEmpty() && !c.Classes.last().isEmpty())
                    c.Classes.last().last().append(reader.attributes().value(QLatin1String("class")).toString());
            }
        } else if (reader.isCharacters() && !reader.isWhitespace()) {
            if (inCell)
                cell += reader.text();
            c.Texts.append(reader.text().toString());
        } else if (reader.isEndElement() && (reader.name() == u"th" || reader.name() == u"td")) {
            inCell = false;
            if (!c.Tables.isEmpty() && !c.Tables.last().isEmpty())
                c.Tables.last().last().append(cell);
        }
    }
    if (reader.hasError())
        c.Error = QStringLiteral("%1 (line %2)").arg(reader.errorString()).arg(reader.lineNumber());
    return c;
}
