// The report's pages: its body cut into parts (headings, paragraphs, table rows), each page laid out from the parts that fit it.
#include "ui/ReportOutputPages.h"

#include "ui/FlatControls.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextOption>
#include <QTextTable>
#include <QXmlStreamReader>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

// The resolution the text layout measures lengths in (the screen's), by which it scales them to a device's.
Q_GUI_EXPORT int qt_defaultDpi();

namespace {

// A part of the report's body that a page holds whole: a top-level heading, paragraph
// or list, or one row of a top-level table (a table whose children are not all rows is
// one part).
struct Part
{
    enum class Kind { Text, Heading, Row, Table };
    Kind Type = Kind::Text;
    QString Xml;              // the element as written, without its page break
    int Table = -1;           // a row's table
    bool Header = false;      // a row whose cells are all header cells
    bool StartsPage = false;  // the element asked for a page break before it
    int Blocks = 1;           // lines of text the layout makes of it (a list's items); 0: no text
};

struct ReportParts
{
    QString Head;  // the document up to and with the body's start tag
    QList<Part> Parts;
    QStringList TableStarts;  // each table's start tag
};

bool IsHeading(QStringView name)
{
    return name == u"h1" || name == u"h2" || name == u"h3";
}

// The report's body as parts; nullopt when it is not well-formed XHTML.
std::optional<ReportParts> PartsOf(const QString &html)
{
    static const QRegularExpression pageBreak(QStringLiteral("\\s+style=\"\\s*page-break-before:\\s*always;?\\s*\""));
    ReportParts result;
    QXmlStreamReader in(html);
    int depth = 0;
    bool inBody = false;
    qint64 topStart = 0;
    qint64 rowStart = 0;
    QString topName;
    QString text;
    int listItems = 0;
    bool startsPage = false;
    bool rowsOnly = true;
    bool rowHeader = true;
    QList<std::pair<QString, bool>> rows;
    qint64 tagStart = 0;
    qint64 tagEnd = 0;
    while (!in.atEnd()) {
        // The reader may have taken the next token's "<" already: an element starts at
        // the last "<" up to where the token before it ended, and ends at the last ">".
        const qint64 before = in.characterOffset();
        in.readNext();
        if (in.isStartElement() || in.isEndElement()) {
            tagStart = html.lastIndexOf(QLatin1Char('<'), before);
            tagEnd = html.lastIndexOf(QLatin1Char('>'), in.characterOffset() - 1) + 1;
        }
        const qint64 after = tagEnd;
        if (in.isStartElement()) {
            ++depth;
            const QStringView name = in.name();
            if (depth == 2 && name == u"body") {
                result.Head = html.left(after);
                inBody = true;
            } else if (inBody && depth == 3) {
                topStart = tagStart;
                topName = name.toString();
                text.clear();
                listItems = 0;
                rows.clear();
                rowsOnly = true;
                const QString style = in.attributes().value(QStringLiteral("style")).toString();
                startsPage = style.contains(QStringLiteral("page-break-before")) && style.contains(QStringLiteral("always"));
            } else if (inBody && depth == 4 && topName == u"table") {
                rowsOnly = rowsOnly && name == u"tr";
                rowStart = tagStart;
                rowHeader = true;
            } else if (inBody && depth == 5 && topName == u"table" && name == u"td") {
                rowHeader = false;
            }
            if (inBody && depth > 3 && name == u"li")
                ++listItems;
        } else if (in.isEndElement()) {
            if (inBody && depth == 4 && topName == u"table" && in.name() == u"tr")
                rows.append({html.mid(rowStart, after - rowStart), rowHeader});
            if (inBody && depth == 3) {
                QString xml = html.mid(topStart, after - topStart);
                if (startsPage) {
                    // The page break is the page's own start here: each page is laid out alone.
                    const qsizetype tagEnd = xml.indexOf(QLatin1Char('>'));
                    xml = xml.left(tagEnd).remove(pageBreak) + xml.mid(tagEnd);
                }
                Part part;
                part.Xml = xml;
                part.StartsPage = startsPage;
                if (topName == u"table" && rowsOnly && !rows.isEmpty()) {
                    const qsizetype tag = xml.indexOf(QLatin1Char('>'));
                    result.TableStarts.append(xml.left(tag + 1));
                    for (qsizetype r = 0; r < rows.size(); ++r) {
                        Part row;
                        row.Type = Part::Kind::Row;
                        row.Xml = rows[r].first;
                        row.Table = int(result.TableStarts.size()) - 1;
                        row.Header = rows[r].second;
                        row.StartsPage = r == 0 && startsPage;
                        result.Parts.append(row);
                    }
                } else {
                    part.Type = topName == u"table" ? Part::Kind::Table
                              : IsHeading(topName)  ? Part::Kind::Heading
                                                    : Part::Kind::Text;
                    part.Blocks = part.Type == Part::Kind::Table ? 1
                                : listItems > 0                  ? listItems
                                : text.trimmed().isEmpty()       ? 0
                                                                 : 1;
                    result.Parts.append(part);
                }
            }
            if (depth == 2 && in.name() == u"body")
                inBody = false;
            --depth;
        } else if (in.isCharacters() && inBody && depth >= 3) {
            text += in.text();
        }
    }
    if (in.hasError() || result.Head.isEmpty())
        return std::nullopt;
    return result;
}

// Whether a top-level frame (a table) reaches past the right margin.
bool Overflows(QTextDocument &document)
{
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    QTextFrame *root = document.rootFrame();
    const qreal right = layout->frameBoundingRect(root).right() - root->frameFormat().rightMargin() + 0.5;
    for (QTextFrame *frame : root->childFrames()) {
        if (layout->frameBoundingRect(frame).right() > right)
            return true;
    }
    return false;
}

// Lets the layout break a word too wide for a table's column (a name written without
// spaces): a zero-width space after every few of its characters. The words of a report
// are short; only one of more than a few dozen characters is measured, and only words of
// letters (not the hourly chart's bars).
void BreakOverlongWords(QTextDocument &document, QPaintDevice *device, qreal widest)
{
    constexpr int Long = 24;
    static const QRegularExpression word(QStringLiteral("[^\\s\\x{200B}]{%1,}").arg(Long));
    for (QTextBlock block = document.lastBlock(); block.isValid(); block = block.previous()) {
        const QString text = block.text();
        if (text.size() < Long)
            continue;
        QList<QRegularExpressionMatch> found;
        for (auto it = word.globalMatch(text); it.hasNext();)
            found.append(it.next());
        // From the end, so that the places before stay where they are.
        for (auto m = found.crbegin(); m != found.crend(); ++m) {
            QTextCursor cursor(&document);
            cursor.setPosition(block.position() + int(m->capturedStart()));
            const QString found = m->captured();
            if (std::none_of(found.cbegin(), found.cend(), [](QChar c) { return c.isLetter(); }))
                continue;
            const QFontMetricsF metrics(cursor.charFormat().font().resolve(document.defaultFont()), device);
            if (metrics.horizontalAdvance(found) <= widest)
                continue;
            for (qsizetype at = m->capturedEnd() - Long / 2; at > m->capturedStart(); at -= Long / 2) {
                cursor.setPosition(block.position() + int(at));
                cursor.insertText(QString(QChar(0x200B)));
            }
        }
    }
}

// The borders and cell backgrounds of a table whose cells all have one solid border of
// the same width and colour, as the report's tables have ("border-collapse: collapse",
// "th, td { border: 1px solid ... }"). The text layout works out such a collapsed border
// afresh, from each cell's and its neighbours' formats, several times for every cell it
// lays out and paints, which made up a good part of a report's time. Taken from the
// cells before the layout, the borders cost nothing there: each cell gets half a
// border's width of padding on every side, and the table's border and outer half
// borders become its margins, so that every cell and line stands where the collapsed
// layout puts it (cell rows and columns, the table's size, a page's foot for a cell's
// lines). The painting then draws the backgrounds and the lines as the layout would, at
// the same places and in the same order, from the cells' places in the layout.
class TableGrid
{
public:
    // Takes table's borders and backgrounds out of its cells; nullopt, with the table
    // as it was, unless it is such a table (no spanned rows or columns left empty).
    static std::optional<TableGrid> Take(QTextTable *table, qreal scale)
    {
        const QTextTableFormat format = table->format();
        if (!format.borderCollapse() || format.padding() != 0)
            return std::nullopt;
        TableGrid grid;
        grid.m_table = table;
        grid.m_scale = scale;
        grid.m_rows = table->rows();
        grid.m_columns = table->columns();
        if (grid.m_rows <= 0 || grid.m_columns <= 0)
            return std::nullopt;
        grid.m_at.fill(-1, qsizetype(grid.m_rows) * grid.m_columns);
        QList<bool> rowStarts(grid.m_rows, false);
        QList<bool> columnStarts(grid.m_columns, false);
        qreal width = -1;
        for (int r = 0; r < grid.m_rows; ++r) {
            for (int c = 0; c < grid.m_columns; ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                if (!cell.isValid())
                    return std::nullopt;
                if (cell.row() != r || cell.column() != c) {
                    grid.m_at[r * grid.m_columns + c] = grid.m_at.value(cell.row() * grid.m_columns + cell.column(), -1);
                    if (grid.m_at[r * grid.m_columns + c] < 0)
                        return std::nullopt;
                    continue;
                }
                const QTextTableCellFormat f = cell.format().toTableCellFormat();
                for (int edge = 0; edge < 4; ++edge) {
                    if (f.intProperty(StyleProperty[edge]) != QTextFrameFormat::BorderStyle_Solid
                        || !f.hasProperty(WidthProperty[edge]))
                        return std::nullopt;
                    const qreal w = f.doubleProperty(WidthProperty[edge]);
                    const QBrush brush = f.brushProperty(BrushProperty[edge]);
                    if (width < 0) {
                        width = w;
                        grid.m_brush = brush;
                    } else if (w != width || brush != grid.m_brush) {
                        return std::nullopt;
                    }
                }
                Cell entry;
                entry.Row = r;
                entry.Column = c;
                entry.RowSpan = cell.rowSpan();
                entry.ColumnSpan = cell.columnSpan();
                entry.Background = f.background();
                grid.m_at[r * grid.m_columns + c] = int(grid.m_cells.size());
                grid.m_cells.append(entry);
                rowStarts[r] = true;
                columnStarts[c] = true;
            }
        }
        if (width <= 0 || grid.m_brush.style() != Qt::SolidPattern || rowStarts.contains(false) || columnStarts.contains(false))
            return std::nullopt;
        grid.m_width = width;

        // The cells: half a border of padding more on every side, the border and the
        // background gone.
        const qreal half = width / 2;
        for (Cell &entry : grid.m_cells) {
            QTextTableCell cell = table->cellAt(entry.Row, entry.Column);
            QTextTableCellFormat f = cell.format().toTableCellFormat();
            const auto padding = [&](QTextFormat::Property p) {
                return (f.hasProperty(p) ? f.doubleProperty(p) : format.cellPadding()) + half;
            };
            const qreal top = padding(QTextFormat::TableCellTopPadding);
            const qreal bottom = padding(QTextFormat::TableCellBottomPadding);
            const qreal left = padding(QTextFormat::TableCellLeftPadding);
            const qreal right = padding(QTextFormat::TableCellRightPadding);
            f.setTopPadding(top);
            f.setBottomPadding(bottom);
            f.setLeftPadding(left);
            f.setRightPadding(right);
            entry.TopPadding = grid.Fixed(top * scale);
            entry.LeftPadding = grid.Fixed(left * scale);
            for (int edge = 0; edge < 4; ++edge) {
                f.clearProperty(WidthProperty[edge]);
                f.clearProperty(StyleProperty[edge]);
                f.clearProperty(BrushProperty[edge]);
            }
            f.clearBackground();
            cell.setFormat(f);
        }

        // The table: the collapsed layout's offsets (the table's border, then half the
        // outer cells' border, rounded to the device's pixels) as its margins.
        const auto device = [scale](qreal v) { return qreal(qRound(v * scale)); };
        const qreal border = device(format.border());
        const qreal outer = device(half);
        grid.m_topMargin = device(format.topMargin()) + border + outer;
        grid.m_bottomMargin = device(format.bottomMargin()) + border + outer;
        grid.m_leftMargin = device(format.leftMargin()) + border + outer;
        grid.m_rightMargin = device(format.rightMargin()) + border + outer;
        grid.m_pageTopShift = border - outer;
        QTextTableFormat changed = format;
        changed.setBorderCollapse(false);
        changed.setBorder(0);
        changed.setPadding(0);
        changed.setTopMargin(grid.m_topMargin / scale);
        changed.setBottomMargin(grid.m_bottomMargin / scale);
        changed.setLeftMargin(grid.m_leftMargin / scale);
        changed.setRightMargin(grid.m_rightMargin / scale);
        table->setFormat(changed);
        return grid;
    }

    const QTextTable *Table() const { return m_table; }
    // How much lower the collapsed layout puts a table that starts a page: a page's top
    // there holds the table's border twice, not the border and half a cell's.
    qreal PageTopShift() const { return m_pageTopShift; }

    // Paints the cells' backgrounds and borders that show in clip, for a document
    // painted on one page at a time; the text goes over them.
    void Paint(QPainter &painter, const QTextDocument &document, const QRectF &clip)
    {
        QAbstractTextDocumentLayout *layout = document.documentLayout();
        const QRectF frame = layout->frameBoundingRect(m_table);
        if (!Measure(document, frame))
            return;
        const QPointF off = QPointF(m_position.toPoint());
        const qreal pageHeight = document.pageSize().height();
        const bool antialiased = painter.renderHints() & QPainter::Antialiasing;
        for (int i = 0; i < int(m_cells.size()); ++i) {
            const Cell &cell = m_cells[i];
            const QRectF rect = CellRect(cell).translated(off);
            const qreal h = m_width / 2;
            if (clip.isValid() && !rect.adjusted(-h, -h, h, h).intersects(clip))
                continue;
            const int topPage = pageHeight > 0 ? int(rect.top() / pageHeight) : 0;
            const int bottomPage = pageHeight > 0 ? int(rect.bottom() / pageHeight) : 0;
            if (topPage != bottomPage)
                continue;  // a cell over a page's foot: painted from a layout with its own borders
            if (cell.Background.style() != Qt::NoBrush) {
                painter.save();
                painter.setBrushOrigin(rect.topLeft());
                painter.fillRect(rect, cell.Background);
                painter.restore();
            }
            painter.setRenderHint(QPainter::Antialiasing);
            const QRectF clipped = QRectF(rect.toRect());
            const auto rowPage = [&](int row, bool bottom) {
                const qreal y = off.y() + (bottom ? m_rowPositions[row] + m_heights[row] : m_rowPositions[row]);
                return pageHeight > 0 ? int(y / pageHeight) : 0;
            };
            const bool isFirstRow = cell.Row == 0;
            const bool isLastRow = cell.Row + cell.RowSpan >= m_rows;
            const bool previousRowOnPreviousPage = !isFirstRow && rowPage(cell.Row - 1, true) < topPage;
            const bool nextRowOnNextPage = !isLastRow && rowPage(cell.Row + cell.RowSpan, false) > topPage;
            const bool suppressBottom = nextRowOnNextPage;
            DrawEdge(painter, i, clipped, Top, true, true, previousRowOnPreviousPage);
            DrawEdge(painter, i, clipped, Left, true, !suppressBottom, previousRowOnPreviousPage);
            DrawEdge(painter, i, clipped, Right, true, !suppressBottom, previousRowOnPreviousPage);
            if (!suppressBottom)
                DrawEdge(painter, i, clipped, Bottom, true, true, false);
            if (!antialiased)
                painter.setRenderHint(QPainter::Antialiasing, false);
        }
    }

private:
    // The edges in the order the layout numbers them.
    enum Edge { Top, Right, Bottom, Left };
    static constexpr QTextFormat::Property WidthProperty[4] = {
        QTextFormat::TableCellTopBorder, QTextFormat::TableCellRightBorder, QTextFormat::TableCellBottomBorder,
        QTextFormat::TableCellLeftBorder};
    static constexpr QTextFormat::Property StyleProperty[4] = {
        QTextFormat::TableCellTopBorderStyle, QTextFormat::TableCellRightBorderStyle,
        QTextFormat::TableCellBottomBorderStyle, QTextFormat::TableCellLeftBorderStyle};
    static constexpr QTextFormat::Property BrushProperty[4] = {
        QTextFormat::TableCellTopBorderBrush, QTextFormat::TableCellRightBorderBrush,
        QTextFormat::TableCellBottomBorderBrush, QTextFormat::TableCellLeftBorderBrush};

    struct Cell
    {
        int Row = 0;
        int Column = 0;
        int RowSpan = 1;
        int ColumnSpan = 1;
        QBrush Background;
        qreal TopPadding = 0;   // in the device's pixels, as the layout rounds them
        qreal LeftPadding = 0;
    };

    // One side of a cell's border and the cell it belongs to; the wider, or the later
    // in this order, is the one drawn where two meet.
    struct EdgeData
    {
        enum Class { Invalid, Explicit };
        qreal Width = 0;
        int Cell = -1;
        Edge Side = Top;
        Class Kind = Invalid;
        bool operator<(const EdgeData &other) const
        {
            if (Width != other.Width)
                return Width < other.Width;
            if (Kind != other.Kind)
                return Kind < other.Kind;
            if (Side == Top && other.Side == Bottom)
                return true;
            if (Side == Bottom && other.Side == Top)
                return false;
            return Side == Left && other.Side == Right;
        }
        bool operator>(const EdgeData &other) const { return other < *this; }
    };

    static qreal Fixed(qreal v) { return qRound(v * 64) / 64.0; }
    static Edge Opposite(Edge e) { return Edge((e + 2) % 4); }
    static bool Vertical(Edge e) { return e == Left || e == Right; }
    static bool SameAxis(Edge a, Edge b) { return a == b || a == Opposite(b); }
    static const EdgeData &Larger(const EdgeData &a, const EdgeData &b) { return a < b ? b : a; }

    int CellAt(int row, int column) const
    {
        if (row < 0 || column < 0 || row >= m_rows || column >= m_columns)
            return -1;
        return m_at[row * m_columns + column];
    }

    int Adjacent(int i, Edge e) const
    {
        if (i < 0)
            return -1;
        const Cell &c = m_cells[i];
        switch (e) {
        case Left: return CellAt(c.Row, c.Column - 1);
        case Right: return CellAt(c.Row, c.Column + c.ColumnSpan);
        case Top: return CellAt(c.Row - 1, c.Column);
        case Bottom: return CellAt(c.Row + c.RowSpan, c.Column);
        }
        return -1;
    }

    bool SharesAxis(int i, Edge e, int j, Edge f) const
    {
        const Cell &a = m_cells[i];
        const Cell &b = m_cells[j];
        switch (e) {
        case Top: return a.Row == b.Row + (f == Bottom ? b.RowSpan : 0);
        case Bottom: return a.Row + a.RowSpan == b.Row + (f == Top ? 0 : b.RowSpan);
        case Left: return a.Column == b.Column + (f == Right ? b.ColumnSpan : 0);
        case Right: return a.Column + a.ColumnSpan == b.Column + (f == Left ? 0 : b.ColumnSpan);
        }
        return false;
    }

    EdgeData CellEdge(int i, Edge e) const
    {
        if (i < 0)
            return {};
        return {m_width, i, e, EdgeData::Explicit};
    }

    EdgeData AxisEdge(int i, Edge e) const
    {
        EdgeData result = CellEdge(i, e);
        const int ac = Adjacent(i, e);
        result = Larger(result, CellEdge(ac, Opposite(e)));
        if (ac >= 0) {
            const bool third = Vertical(e) ? !SharesAxis(i, Top, ac, Top) : !SharesAxis(i, Left, ac, Left);
            if (third)
                result = Larger(result, CellEdge(Adjacent(ac, Opposite(e)), e));
        }
        return result;
    }

    void CheckJoinedEdge(int i, Edge competingEdge, const EdgeData &edge, bool couldHaveContinuation,
                         EdgeData *maxCompeting, EdgeData *maxOrthogonal) const
    {
        const EdgeData competing = AxisEdge(i, competingEdge);
        if (competing > edge) {
            *maxCompeting = competing;
        } else if (competing.Width == edge.Width) {
            if ((SameAxis(edge.Side, competingEdge) && couldHaveContinuation)
                || (!Vertical(edge.Side) && Vertical(competingEdge)))
                *maxCompeting = competing;
        }
        if (maxOrthogonal && competing.Width > maxOrthogonal->Width)
            *maxOrthogonal = competing;
    }

    // How far an edge's end reaches past the cell's corner: over half the crossing
    // edge when it has the priority there, short of it by as much otherwise.
    qreal AnchorOffset(int i, const EdgeData &edge, Edge orthogonal, bool couldHaveContinuation, bool ignoreEdgesAbove) const
    {
        EdgeData maxCompeting;
        EdgeData maxOrthogonal;
        CheckJoinedEdge(i, orthogonal, edge, false, &maxCompeting, &maxOrthogonal);
        if (!Vertical(edge.Side) || !ignoreEdgesAbove) {
            const int competing = Adjacent(i, orthogonal);
            if (competing >= 0)
                CheckJoinedEdge(competing, edge.Side, edge, couldHaveContinuation, &maxCompeting, nullptr);
        }
        if (edge.Side != Top || !ignoreEdgesAbove) {
            const int competing = Adjacent(i, edge.Side);
            if (competing >= 0 && SharesAxis(i, orthogonal, competing, orthogonal))
                CheckJoinedEdge(competing, orthogonal, edge, false, &maxCompeting, &maxOrthogonal);
        }
        const qreal offset = m_scale * maxOrthogonal.Width / 2.0;
        return edge > maxCompeting ? -offset : offset;
    }

    void DrawEdge(QPainter &painter, int i, const QRectF &rect, Edge side, bool adjustTopAnchor, bool adjustBottomAnchor,
                  bool ignoreEdgesAbove) const
    {
        const EdgeData edge = AxisEdge(i, side);
        if (edge.Width == 0)
            return;
        const qreal w = m_scale * edge.Width;
        qreal wh = 0;
        qreal wv = 0;
        QPointF p1;
        QPointF p2;
        switch (side) {
        case Top:
            wv = w;
            p1 = rect.topLeft() + QPointF(qFloor(AnchorOffset(i, edge, Left, false, ignoreEdgesAbove)), 0);
            p2 = rect.topRight() + QPointF(-qCeil(AnchorOffset(i, edge, Right, true, ignoreEdgesAbove)), 0);
            break;
        case Bottom:
            wv = w;
            p1 = rect.bottomLeft() + QPointF(qFloor(AnchorOffset(i, edge, Left, false, false)), -wv);
            p2 = rect.bottomRight() + QPointF(-qCeil(AnchorOffset(i, edge, Right, true, false)), -wv);
            break;
        case Left:
        case Right:
            wh = w;
            p1 = (side == Left ? rect.topLeft() : rect.topRight() + QPointF(-wh, 0))
               + QPointF(0, adjustTopAnchor ? qFloor(AnchorOffset(i, edge, Top, false, ignoreEdgesAbove)) : 0);
            p2 = (side == Left ? rect.bottomLeft() : rect.bottomRight() + QPointF(-wh, 0))
               + QPointF(0, adjustBottomAnchor ? -qCeil(AnchorOffset(i, edge, Bottom, true, false)) : 0);
            break;
        }
        // Half the edge out of the cell, shared with the cell beside it.
        const qreal half = m_scale * edge.Width / 2.0;
        const QPointF offset = side == Top    ? QPointF(0, -qCeil(half))
                             : side == Bottom ? QPointF(0, qFloor(half))
                             : side == Left   ? QPointF(-qCeil(half), 0)
                                              : QPointF(qFloor(half), 0);
        p1 += offset;
        p2 += offset;
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_brush);
        painter.drawRect(QRectF(p1.x(), p1.y(), p2.x() + wh - p1.x(), p2.y() + wv - p1.y()));
        painter.restore();
    }

    // The rows' and columns' places in the table's frame, from where the layout put the
    // first block of a cell that starts there. The frame's place is where the first
    // cell's padding starts, less the table's margins (the layout's bounding rectangle
    // of a table starts at its first cell's text).
    bool Measure(const QTextDocument &document, const QRectF &frame)
    {
        QAbstractTextDocumentLayout *layout = document.documentLayout();
        const auto origin = [&](const Cell &cell, QPointF *at) {
            const QTextBlock block = document.findBlock(m_table->cellAt(cell.Row, cell.Column).firstPosition());
            if (!block.isValid() || !block.layout())
                return false;
            *at = layout->blockBoundingRect(block).topLeft() - block.layout()->position();
            return true;
        };
        QPointF first;
        if (!origin(m_cells[0], &first))
            return false;
        m_position = first - QPointF(m_leftMargin + m_cells[0].LeftPadding, m_topMargin + m_cells[0].TopPadding);
        m_rowPositions.fill(qQNaN(), m_rows);
        m_columnPositions.fill(qQNaN(), m_columns);
        for (const Cell &cell : m_cells) {
            if (!std::isnan(m_rowPositions[cell.Row]) && !std::isnan(m_columnPositions[cell.Column]))
                continue;
            QPointF at;
            if (!origin(cell, &at))
                return false;
            at -= m_position;
            m_rowPositions[cell.Row] = at.y() - cell.TopPadding;
            m_columnPositions[cell.Column] = at.x() - cell.LeftPadding;
        }
        m_heights.resize(m_rows);
        m_widths.resize(m_columns);
        for (int r = 0; r < m_rows; ++r)
            m_heights[r] = (r + 1 < m_rows ? m_rowPositions[r + 1] : frame.height() - m_bottomMargin) - m_rowPositions[r];
        for (int c = 0; c < m_columns; ++c)
            m_widths[c] = (c + 1 < m_columns ? m_columnPositions[c + 1] : frame.width() - m_rightMargin) - m_columnPositions[c];
        return true;
    }

    QRectF CellRect(const Cell &cell) const
    {
        const int lastColumn = cell.Column + cell.ColumnSpan - 1;
        const int lastRow = cell.Row + cell.RowSpan - 1;
        return QRectF(m_columnPositions[cell.Column], m_rowPositions[cell.Row],
                      m_columnPositions[lastColumn] + m_widths[lastColumn] - m_columnPositions[cell.Column],
                      m_rowPositions[lastRow] + m_heights[lastRow] - m_rowPositions[cell.Row]);
    }

    QTextTable *m_table = nullptr;
    qreal m_scale = 1;
    qreal m_width = 0;  // of every border, in the layout's units
    QBrush m_brush;
    int m_rows = 0;
    int m_columns = 0;
    QList<Cell> m_cells;  // the cells, row by row, each where it starts
    QList<int> m_at;      // the cell at each row and column
    qreal m_topMargin = 0;  // the table's margins in the device's pixels
    qreal m_bottomMargin = 0;
    qreal m_leftMargin = 0;
    qreal m_rightMargin = 0;
    qreal m_pageTopShift = 0;
    QPointF m_position;           // the table's frame, in the device's pixels
    QList<qreal> m_rowPositions;  // in the table's frame
    QList<qreal> m_columnPositions;
    QList<qreal> m_heights;
    QList<qreal> m_widths;
};

struct LaidOutDocument
{
    std::unique_ptr<QTextDocument> Document;
    std::vector<TableGrid> Grids;  // the tables whose borders the painting draws
};

// The report (or a page of it) laid out on the device's pages. A heading that starts a
// page after the first keeps its space above, as a heading after a page break in a
// longer text does; the first block of a document has none. Lines, in a table's cells
// too, break between words, so that a table's columns are at least as wide as their
// longest words; a word wider than a third of the page breaks within, and a table that
// still runs past the right margin (numbers kept on one line) breaks its lines anywhere.
// With ownGrids, a table of one solid border all round has its borders drawn by the
// painting (TableGrid), for a document painted one page at a time.
LaidOutDocument LaidOut(const QString &html, QPagedPaintDevice *device, const ReportPageSetup &setup,
                        bool headingSpace = false, bool ownGrids = false,
                        QTextOption::WrapMode wrap = QTextOption::WordWrap)
{
    // The layout lays the whole document out again on every change while the page size
    // is set: with an empty page until everything is in place, it does so once.
    auto document = std::make_unique<QTextDocument>();
    document->setPageSize(QSizeF(0, 0));
    document->documentLayout()->setPaintDevice(device);
    document->setDefaultFont(setup.Font);
    QTextOption option = document->defaultTextOption();
    option.setWrapMode(wrap);
    document->setDefaultTextOption(option);
    document->setHtml(html);
    BreakOverlongWords(*document, device, (setup.Page.width() - 2 * setup.Margin) / 3);
    std::vector<TableGrid> grids;
    // Not when lines break anywhere: the layout then tells a table too wide for the page
    // by the collapsed borders' sums.
    const qreal scale = device->logicalDpiY() / qreal(qt_defaultDpi());
    if (ownGrids && !setup.LayoutDrawsTables && wrap == QTextOption::WordWrap) {
        for (QTextFrame *frame : document->rootFrame()->childFrames()) {
            if (auto *table = qobject_cast<QTextTable *>(frame)) {
                if (std::optional<TableGrid> grid = TableGrid::Take(table, scale))
                    grids.push_back(std::move(*grid));
            }
        }
    }
    QTextFrameFormat root = document->rootFrame()->frameFormat();
    root.setMargin(setup.FrameMargin);
    const QTextBlock first = document->begin();
    if (headingSpace && first.isValid() && first.blockFormat().headingLevel() > 0)
        root.setTopMargin(setup.FrameMargin + first.blockFormat().topMargin());
    // A table the page starts with stands as low as with its collapsed borders.
    if (!grids.empty()) {
        auto it = document->rootFrame()->begin();
        const QTextBlock block = it.currentBlock();
        ++it;
        if (block.isValid() && block.length() == 1 && !it.atEnd() && it.currentFrame() == grids.front().Table()
            && it.currentFrame()->firstPosition() == block.position() + 1
            && !block.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)
            && !block.blockFormat().hasProperty(QTextFormat::BackgroundBrush))
            root.setTopMargin(root.topMargin() + grids.front().PageTopShift() / scale);
    }
    document->rootFrame()->setFrameFormat(root);
    document->setPageSize(setup.Page);
    if (wrap == QTextOption::WordWrap && Overflows(*document))
        return LaidOut(html, device, setup, headingSpace, false, QTextOption::WrapAtWordBoundaryOrAnywhere);
    return {std::move(document), std::move(grids)};
}

struct Extent
{
    qreal Top = 0;
    qreal Bottom = 0;
    bool Valid = false;
    void Add(qreal top, qreal bottom)
    {
        Top = Valid ? std::min(Top, top) : top;
        Bottom = Valid ? std::max(Bottom, bottom) : bottom;
        Valid = true;
    }
    void Add(const Extent &e)
    {
        if (e.Valid)
            Add(e.Top, e.Bottom);
    }
};

// Where a block's text starts and ends as laid out. Its lines may stand lower than the
// block itself: the layout moves lines that would cross a page's foot to the next page
// and leaves the block where it began.
Extent TextExtent(QAbstractTextDocumentLayout *layout, const QTextBlock &block)
{
    const qreal top = layout->blockBoundingRect(block).top();
    const QRectF text = block.layout()->boundingRect();
    Extent e;
    e.Add(top + text.top(), top + text.bottom());
    return e;
}

// The vertical extent of a table's row as laid out: from the top of its highest cell's
// first line to the bottom of its lowest cell's last line.
Extent RowExtent(const QTextTable *table, int row, QAbstractTextDocumentLayout *layout)
{
    const QTextDocument *document = table->document();
    Extent e;
    for (int column = 0; column < table->columns(); ++column) {
        const QTextTableCell cell = table->cellAt(row, column);
        if (!cell.isValid())
            continue;
        const QTextBlock first = document->findBlock(cell.firstPosition());
        const QTextBlock last = document->findBlock(cell.lastPosition());
        e.Add(TextExtent(layout, first));
        if (last != first)
            e.Add(TextExtent(layout, last));
    }
    return e;
}

// A page's worth of parts [First, End) as a document, and its copy of a table's header
// row when the page goes on with a table begun on the page before.
class PageDocument
{
public:
    PageDocument(const ReportParts &parts, int first, int end, QPagedPaintDevice *device, const ReportPageSetup &setup,
                 bool ownGrids = true)
        : m_parts(parts)
        , m_first(first)
        , m_end(end)
    {
        LaidOutDocument laidOut = LaidOut(Html(), device, setup, first > 0, ownGrids);
        m_document = std::move(laidOut.Document);
        m_grids = std::move(laidOut.Grids);
        Measure();
    }

    const QTextDocument &Document() const { return *m_document; }
    std::vector<TableGrid> &Grids() { return m_grids; }
    // Where each part stands; invalid for a part without text. Empty when the layout's
    // frames and blocks could not be matched with the parts.
    const QList<Extent> &Extents() const { return m_extents; }
    // Where each part's block, or its table's frame, stands with its borders; the same
    // for each row of a table.
    const QList<Extent> &Outlines() const { return m_outlines; }
    int First() const { return m_first; }
    int End() const { return m_end; }

private:
    // The header row a page starting with part `at` repeats: the last header row above
    // it in its table; none unless the part is a row under it.
    const Part *HeaderCopy(int at) const
    {
        const Part &part = m_parts.Parts[at];
        if (part.Type != Part::Kind::Row || part.Header)
            return nullptr;
        for (int i = at - 1; i >= 0 && m_parts.Parts[i].Type == Part::Kind::Row && m_parts.Parts[i].Table == part.Table; --i) {
            if (m_parts.Parts[i].Header)
                return &m_parts.Parts[i];
        }
        return nullptr;
    }

    QString Html() const
    {
        QString out = m_parts.Head;
        int table = -1;
        for (int i = m_first; i < m_end; ++i) {
            const Part &part = m_parts.Parts[i];
            if (part.Type == Part::Kind::Row && part.Table == table) {
                out += part.Xml;
                continue;
            }
            if (table >= 0)
                out += QStringLiteral("</table>");
            table = -1;
            if (part.Type == Part::Kind::Row) {
                table = part.Table;
                out += m_parts.TableStarts[table];
                if (i == m_first) {
                    m_headerCopy = HeaderCopy(i);
                    if (m_headerCopy)
                        out += m_headerCopy->Xml;
                }
            }
            out += part.Xml;
        }
        if (table >= 0)
            out += QStringLiteral("</table>");
        out += QStringLiteral("</body></html>");
        return out;
    }

    // Matches the layout's tables and non-empty blocks, in reading order, with the parts.
    void Measure()
    {
        QAbstractTextDocumentLayout *layout = m_document->documentLayout();
        QList<Extent> extents(m_end - m_first);
        QList<Extent> outlines(m_end - m_first);
        int i = m_first;
        int blocksSeen = 0;  // of part i
        const auto skipEmpty = [&] {
            while (i < m_end && m_parts.Parts[i].Type != Part::Kind::Row && m_parts.Parts[i].Blocks == 0)
                ++i;
        };
        for (auto it = m_document->rootFrame()->begin(); !it.atEnd(); ++it) {
            if (QTextFrame *frame = it.currentFrame()) {
                skipEmpty();
                if (i >= m_end || blocksSeen > 0)
                    return;
                const Part &part = m_parts.Parts[i];
                const auto *table = qobject_cast<const QTextTable *>(frame);
                const QRectF frameRect = layout->frameBoundingRect(frame);
                if (part.Type == Part::Kind::Table) {
                    extents[i - m_first].Add(frameRect.top(), frameRect.bottom());
                    outlines[i - m_first] = extents[i - m_first];
                    ++i;
                    continue;
                }
                if (part.Type != Part::Kind::Row || !table)
                    return;
                const int offset = (i == m_first && m_headerCopy) ? 1 : 0;
                int rows = 0;
                while (i + rows < m_end && m_parts.Parts[i + rows].Type == Part::Kind::Row
                       && m_parts.Parts[i + rows].Table == part.Table && (rows == 0 || !m_parts.Parts[i + rows].StartsPage))
                    ++rows;
                if (table->rows() != rows + offset)
                    return;
                for (int r = 0; r < rows; ++r) {
                    extents[i + r - m_first] = RowExtent(table, r + offset, layout);
                    outlines[i + r - m_first].Add(frameRect.top(), frameRect.bottom());
                }
                i += rows;
            } else if (const QTextBlock block = it.currentBlock(); block.isValid() && !block.text().trimmed().isEmpty()) {
                skipEmpty();
                if (i >= m_end || m_parts.Parts[i].Type == Part::Kind::Row || m_parts.Parts[i].Type == Part::Kind::Table)
                    return;
                extents[i - m_first].Add(TextExtent(layout, block));
                const QRectF r = layout->blockBoundingRect(block);
                outlines[i - m_first].Add(r.top(), r.bottom());
                if (++blocksSeen == m_parts.Parts[i].Blocks) {
                    ++i;
                    blocksSeen = 0;
                }
            }
        }
        skipEmpty();
        if (i == m_end) {
            m_extents = extents;
            m_outlines = outlines;
        }
    }

    const ReportParts &m_parts;
    int m_first;
    int m_end;
    mutable const Part *m_headerCopy = nullptr;
    std::unique_ptr<QTextDocument> m_document;
    std::vector<TableGrid> m_grids;
    QList<Extent> m_extents;
    QList<Extent> m_outlines;
};

// A page to paint: the first page of a document, down to Bottom when the document holds
// more than the page (parts laid out to find where the page ends), or all its pages.
struct Page
{
    std::unique_ptr<PageDocument> Document;
    qreal Bottom = std::numeric_limits<qreal>::infinity();
};

// Paints each page of a laid-out document, numbered from number at the foot on the right;
// nothing of the document from bottom down.
void PaintPages(const QTextDocument &document, std::vector<TableGrid> &grids, QPagedPaintDevice *device, QPainter &painter,
                const ReportPageSetup &setup, int &number, int pages, qreal bottom = std::numeric_limits<qreal>::infinity())
{
    const QFont numberFont(document.defaultFont(), device);
    const QFontMetricsF numberMetrics(numberFont, device);
    for (int page = 0; page < pages; ++page) {
        if (number > 0)
            device->newPage();
        const QRectF view(0, page * setup.Page.height(), setup.Page.width(), setup.Page.height());
        QRectF shown = view;
        shown.setBottom(std::min(view.bottom(), bottom));
        painter.save();
        painter.translate(0, -view.top());
        // A page painted from a longer layout shows nothing past its end.
        if (shown.bottom() < view.bottom())
            painter.setClipRect(shown);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = shown;
        context.palette.setColor(QPalette::Text, Qt::black);
        for (TableGrid &grid : grids)
            grid.Paint(painter, document, context.clip);
        document.documentLayout()->draw(&painter, context);
        painter.restore();

        const QString text = QString::number(++number);
        painter.setFont(numberFont);
        painter.drawText(QPointF(setup.Page.width() - setup.Margin - numberMetrics.horizontalAdvance(text),
                                 setup.Page.height() - setup.Margin + numberMetrics.ascent() + 5 * device->logicalDpiY() / 72.0),
                         text);
    }
}

// Places the report's parts on pages, one page at a time.
class Pager
{
public:
    Pager(const ReportParts &parts, QPagedPaintDevice *device, const ReportPageSetup &setup)
        : m_parts(parts)
        , m_device(device)
        , m_setup(setup)
    {
    }

    // The page that starts with part first: its document, laid out from the parts that
    // fit; end is set to the part after its last. Parts that cannot stand alone at a
    // page's foot (a heading, a header row, a part without text) go to the next page
    // with what follows them. A page holds at least one part with text after them,
    // even when it is taller than a page (the layout then goes on to a page of its own).
    Page NextPage(int first, int &end)
    {
        const int size = int(m_parts.Parts.size());
        int limit = first + 1;  // the next page that starts of itself, or the end
        while (limit < size && !m_parts.Parts[limit].StartsPage)
            ++limit;
        int least = first;  // the fewest parts a page takes
        while (least < limit && CannotEndPage(least))
            ++least;
        least = std::min(least + 1, limit);

        // Lay out somewhat more than is likely to fit: as far as the last layout showed a
        // page's height from here, else (for a page that starts of itself, as the last
        // such page did) somewhat more parts than the last page held; more again, as far
        // as the parts' heights so far promise, while it all fits.
        const int like = m_parts.Parts[first].StartsPage && m_startPageParts > 0 ? m_startPageParts : m_lastPageParts;
        int window = m_hintFirst == first && m_hintEnd > first ? m_hintEnd - first : std::max(8, like * 5 / 4 + 4);
        for (;;) {
            const int candidateEnd = std::min(limit, first + window);
            auto candidate = std::make_unique<PageDocument>(m_parts, first, candidateEnd, m_device, m_setup);
            const QList<Extent> &extents = candidate->Extents();
            if (extents.isEmpty()) {
                // Not matched with the parts: the layout's own page breaks.
                end = limit;
                return {std::make_unique<PageDocument>(m_parts, first, limit, m_device, m_setup)};
            }
            int cut = candidateEnd;
            for (int i = first; i < candidateEnd; ++i) {
                const Extent &e = extents[i - first];
                if (e.Valid && (PageOf(e.Top) > 0 || PageOf(e.Bottom - 1) > 0)) {
                    cut = i;
                    break;
                }
            }
            if (cut == candidateEnd && candidateEnd < limit) {
                qreal bottom = 0;
                for (const Extent &e : extents)
                    if (e.Valid)
                        bottom = std::max(bottom, e.Bottom);
                const qreal height = m_setup.Page.height();
                window = bottom > height / 10 ? std::clamp(int(std::ceil(window * height * 1.1 / bottom)) + 2, window + 4, window * 4)
                                              : window * 2;
                continue;
            }
            if (cut == candidateEnd) {
                end = cut;
                Ended(first, end);
                return {std::move(candidate)};
            }
            // The page ends before the first part that does not fit; the parts that may
            // not end a page go along to the next.
            cut = BackedOff(cut, least);
            Hint(extents, first, cut, candidateEnd);
            // Parts after the cut do not move those before it, unless they are rows of
            // the same table (whose columns all its rows widen): then the page is painted
            // from the candidate, down to the cut.
            if (const std::optional<qreal> bottom = CutBottom(*candidate, cut)) {
                end = cut;
                Ended(first, end);
                return {std::move(candidate), *bottom};
            }
            // The page is laid out again from its own parts and checked: a table cut in
            // two takes its column widths from the rows that stay.
            for (;;) {
                auto page = std::make_unique<PageDocument>(m_parts, first, cut, m_device, m_setup);
                if (cut <= least || Fits(*page, first, cut)) {
                    end = cut;
                    Ended(first, end);
                    return {std::move(page)};
                }
                cut = BackedOff(cut - 1, least);
            }
        }
    }

private:
    bool CannotEndPage(int i) const
    {
        const Part &part = m_parts.Parts[i];
        return part.Type == Part::Kind::Heading || (part.Type == Part::Kind::Row && part.Header)
            || (part.Type == Part::Kind::Text && part.Blocks == 0);
    }

    int BackedOff(int cut, int least) const
    {
        while (cut > least && CannotEndPage(cut - 1))
            --cut;
        return std::max(cut, least);
    }

    void Ended(int first, int end)
    {
        m_lastPageParts = end - first;
        if (m_parts.Parts[first].StartsPage)
            m_startPageParts = end - first;
    }

    int PageOf(qreal y) const { return int(std::floor(y / m_setup.Page.height())); }

    // The next page's window, from the candidate's parts after the cut: those whose text
    // ends within a page and a bit of the cut's top.
    void Hint(const QList<Extent> &extents, int first, int cut, int candidateEnd)
    {
        m_hintFirst = cut;
        m_hintEnd = 0;
        const Extent &start = extents[cut - first];
        if (!start.Valid)
            return;
        const qreal reach = start.Top + m_setup.Page.height() * 1.05;
        for (int i = cut; i < candidateEnd; ++i) {
            const Extent &e = extents[i - first];
            if (e.Valid && e.Bottom > reach) {
                m_hintEnd = i + 2;
                return;
            }
        }
    }

    // Where the candidate's page ends when it ends before part cut: between the last
    // part that stays and the next one that shows. None when the parts before the cut
    // would be laid out otherwise on a page of their own (the cut goes through a
    // table) or do not all fit on the page.
    std::optional<qreal> CutBottom(const PageDocument &candidate, int cut) const
    {
        const int first = candidate.First();
        const Part &part = m_parts.Parts[cut];
        const Part &before = m_parts.Parts[cut - 1];
        if (cut <= first || (part.Type == Part::Kind::Row && before.Type == Part::Kind::Row && before.Table == part.Table))
            return std::nullopt;
        if (!Fits(candidate, first, cut))
            return std::nullopt;
        const QList<Extent> &outlines = candidate.Outlines();
        Extent kept;
        for (int i = first; i < cut; ++i)
            kept.Add(outlines[i - first]);
        for (int i = cut; i < candidate.End(); ++i) {
            const Extent &next = outlines[i - first];
            if (!next.Valid)
                continue;
            if (kept.Valid && next.Top < kept.Bottom)
                return std::nullopt;
            return kept.Valid ? (kept.Bottom + next.Top) / 2 : next.Top;
        }
        return std::nullopt;
    }

    bool Fits(const PageDocument &page, int first, int end) const
    {
        const QList<Extent> &extents = page.Extents();
        if (extents.isEmpty())
            return page.Document().pageCount() <= 1;
        for (int i = first; i < end; ++i) {
            const Extent &e = extents[i - first];
            if (e.Valid && (PageOf(e.Top) > 0 || PageOf(e.Bottom - 1) > 0))
                return false;
        }
        return true;
    }

    const ReportParts &m_parts;
    QPagedPaintDevice *m_device;
    const ReportPageSetup &m_setup;
    int m_lastPageParts = 0;
    int m_startPageParts = 0;  // parts of the last page that started of itself
    int m_hintFirst = -1;  // the page m_hintEnd was found for
    int m_hintEnd = 0;
};

} // namespace

ReportLook CurrentReportLook()
{
    // The text layout takes lengths in pixels of the screen's resolution and scales
    // them to the device's.
    ReportLook look;
    if (!QCoreApplication::testAttribute(Qt::AA_Use96Dpi)) {
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            look.ScreenDpi = qRound(screen->logicalDotsPerInchY());
    }
    look.Font = QFont(TernoviaFontFamily(), 9);
    return look;
}

ReportPageSetup PageSetupFor(QPagedPaintDevice *device, const ReportLook &look)
{
    const qreal cm2 = 2 / 2.54;
    return {QSizeF(device->width(), device->height()), cm2 * device->logicalDpiY(), cm2 * look.ScreenDpi, look.Font};
}

bool PaintReportPages(const QString &html, QPagedPaintDevice *device, const ReportPageSetup &setup, ReportProgress *progress)
{
    QPainter painter(device);
    if (!painter.isActive())
        return true;
    int number = 0;
    const std::optional<ReportParts> parts = PartsOf(html);
    if (!parts || parts->Parts.isEmpty()) {
        // Not the report's XHTML: as the layout breaks it.
        LaidOutDocument laidOut = LaidOut(html, device, setup);
        PaintPages(*laidOut.Document, laidOut.Grids, device, painter, setup, number, laidOut.Document->pageCount());
        return true;
    }
    const int size = int(parts->Parts.size());
    if (progress)
        progress->Total = size;
    Pager pager(*parts, device, setup);
    for (int first = 0; first < size;) {
        if (progress && progress->Cancel)
            return false;
        int end = first;
        Page next = pager.NextPage(first, end);
        // The pages that hold its parts: a table's foot or an empty block after the last
        // part may reach over a page's foot and would leave a blank page.
        const auto pagesOf = [&](const PageDocument &page) {
            int pages = 1;
            if (page.Extents().isEmpty()) {
                pages = page.Document().pageCount();
            } else if (std::isinf(next.Bottom)) {
                for (const Extent &e : page.Extents())
                    if (e.Valid)
                        pages = std::max(pages, int(std::floor((e.Bottom - 1) / setup.Page.height())) + 1);
            }
            return pages;
        };
        int pages = pagesOf(*next.Document);
        // The tables' own borders are drawn for one page at a time; a layout over more
        // pages draws them itself, and the layout's page breaks in its tables with them.
        if (pages > 1 && !next.Document->Grids().empty()) {
            next.Document = std::make_unique<PageDocument>(*parts, first, end, device, setup, false);
            pages = pagesOf(*next.Document);
        }
        PaintPages(next.Document->Document(), next.Document->Grids(), device, painter, setup, number, pages, next.Bottom);
        first = end;
        if (progress) {
            progress->Done = first;
            progress->Pages = number;
        }
    }
    return !(progress && progress->Cancel);
}
