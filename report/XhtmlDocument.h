// XhtmlDocument: the element writer and the text cleaning that the room's and the project's HTML reports share.
#pragma once

#include <QString>
#include <QXmlStreamWriter>

namespace Xhtml {

// Texts from outside (a room's name, a typed town, a project's author) may hold
// characters that XML does not allow at all; they are shown as the replacement
// character instead.
QString XmlSafe(const QString &text);

// The look of every report, so that the pages of one printed report match (a project's
// report holds its rooms' pages): page text, headings, tables, numbers, the total's row
// and the cells of the peak hour and of the largest load.
inline constexpr char SharedRules[] =
    "body { font-family: 'DejaVu Sans', 'Tahoma', sans-serif; font-size: 9pt; }\n"
    "h1 { font-size: 15pt; margin-bottom: 4px; }\n"
    "h2 { font-size: 11.5pt; margin-top: 16px; margin-bottom: 4px; color: #1f2f6b; }\n"
    "table { border-collapse: collapse; margin-bottom: 4px; }\n"
    "th, td { border: 1px solid #8a94b8; padding: 3px 6px; vertical-align: top; }\n"
    "th { background-color: #e6eaf6; text-align: left; font-weight: normal; }\n"
    "td.num { text-align: right; }\n"
    "tr.total th, tr.total td { font-weight: bold; }\n"
    ".peak { font-weight: bold; background-color: #fde5b0; }\n"
    ".largest { font-weight: bold; background-color: #f4c7c3; }\n"
    "p.total { font-size: 13pt; font-weight: bold; }\n";

// A report's document, written element by element; every text goes through the
// writer, which escapes it.
class Document
{
public:
    explicit Document(QString *out)
        : m_out(out)
        , m_w(out)
    {
        m_w.setAutoFormatting(true);
        m_w.setAutoFormattingIndent(1);
    }

    QXmlStreamWriter &Writer() { return m_w; }

    // The document type, the Polish XHTML page and its head with the title and the style
    // sheet (the look every report shares, with the report's own rules), and the body
    // is started for the caller's content.
    void StartPage(const QString &title, const char *ownRules = "")
    {
        const QString style = QString::fromUtf8(SharedRules) + QString::fromUtf8(ownRules);
        m_w.writeDTD(QStringLiteral("<!DOCTYPE html>"));
        Start("html");
        m_w.writeDefaultNamespace(QStringLiteral("http://www.w3.org/1999/xhtml"));
        m_w.writeAttribute(QStringLiteral("lang"), QStringLiteral("pl"));
        Start("head");
        Start("meta");
        m_w.writeAttribute(QStringLiteral("charset"), QStringLiteral("utf-8"));
        End();
        Element("title", title);
        Element("style", style);
        End();  // head
        Start("body");
    }

    // Closes the body and the page.
    void EndPage()
    {
        End();  // body
        End();  // html
        m_w.writeEndDocument();
        // The writer starts with a line break before the document type; the file starts with it.
        while (m_out->startsWith(QLatin1Char('\n')))
            m_out->remove(0, 1);
    }

    void Start(const char *name, const char *cssClass = nullptr)
    {
        m_w.writeStartElement(QLatin1String(name));
        if (cssClass)
            m_w.writeAttribute(QStringLiteral("class"), QLatin1String(cssClass));
    }
    void End() { m_w.writeEndElement(); }

    void Element(const char *name, const QString &text, const char *cssClass = nullptr)
    {
        Start(name, cssClass);
        m_w.writeCharacters(XmlSafe(text));
        End();
    }

    // A table with borders that both browsers and the program's printing draw; a wide
    // one takes the page's width.
    void StartTable(bool wide = false)
    {
        Start("table");
        if (wide)
            m_w.writeAttribute(QStringLiteral("width"), QStringLiteral("100%"));
        m_w.writeAttribute(QStringLiteral("border"), QStringLiteral("1"));
        m_w.writeAttribute(QStringLiteral("cellspacing"), QStringLiteral("0"));
        m_w.writeAttribute(QStringLiteral("cellpadding"), QStringLiteral("4"));
    }

    // A cell of a row written by the caller, with the given class; numbers are aligned right.
    void Cell(const char *name, const QString &text, bool number, const char *cssClass = nullptr)
    {
        Start(name, cssClass);
        if (number)
            m_w.writeAttribute(QStringLiteral("align"), QStringLiteral("right"));
        m_w.writeCharacters(XmlSafe(text));
        End();
    }

protected:
    QString *m_out;
    QXmlStreamWriter m_w;
};

} // namespace Xhtml
