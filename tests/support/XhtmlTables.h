// Reads an XHTML report back for the tests: every table as rows of cell texts, and every text in order.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

struct XhtmlContent
{
    QList<QList<QStringList>> Tables;  // table -> row -> cell text
    QStringList Texts;                 // every non-blank text node
    QString Error;                     // why the document is not well-formed XML; empty when it is

    // The table whose first row starts with the given cell; empty when there is none.
    QList<QStringList> TableStartingWith(const QString &cell) const
    {
        for (const auto &t : Tables) {
            if (!t.isEmpty() && t.first().value(0) == cell)
                return t;
        }
        return {};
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
            if (reader.name() == u"table")
                c.Tables.append(QList<QStringList>());
            else if (reader.name() == u"tr" && !c.Tables.isEmpty())
                c.Tables.last().append(QStringList());
            else if (reader.name() == u"th" || reader.name() == u"td") {
                inCell = true;
                cell.clear();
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
