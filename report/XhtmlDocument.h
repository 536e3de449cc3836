// XhtmlDocument: the element writer and the text cleaning that the room's and the project's HTML reports share.
#pragma once

#include <QString>
#include <QXmlStreamWriter>

namespace Xhtml {

// Texts from outside (a room's name, a typed town, a project's author) may hold
// characters that XML does not allow at all; they are shown as the replacement
// character instead.
QString XmlSafe(const QString &text);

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
    // sheet; the body is started for the caller's content.
    void StartPage(const QString &title, const char *style)
    {
        m_w.writeDTD(QStringLiteral("<!DOCTYPE html>"));
        Start("html");
        m_w.writeDefaultNamespace(QStringLiteral("http://www.w3.org/1999/xhtml"));
        m_w.writeAttribute(QStringLiteral("lang"), QStringLiteral("pl"));
        Start("head");
        Start("meta");
        m_w.writeAttribute(QStringLiteral("charset"), QStringLiteral("utf-8"));
        End();
        Element("title", title);
        Element("style", QString::fromUtf8(style));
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
