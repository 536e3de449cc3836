// TDetailsWindow "Szczegóły wyniku": one result explained, with its two charts drawn here.
#include "ui/DetailsWindow.h"

#include "ui/FlatControls.h"
#include "ui/ReportOutput.h"
#include "ui/WindowServices.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace RoomReport;

namespace {

// The frame, axis and text colours are shared by both chart painters below, so the charts in the
// window match. Bar colours come from the chart classes instead, because the hourly table tints
// its cells with them too.
const QColor FrameColour(0x8A, 0x94, 0xB8);
const QColor AxisColour(0x60, 0x68, 0x80);
const QColor TextColour(0x20, 0x24, 0x30);

// The terms chart's height, its row centres and its bar thickness are all worked out from these
// two values, so changing one here keeps the widget's size and its drawing in step.
constexpr int TermRowHeight = 22;
constexpr int ChartMargin = 6;

// Used both to measure the value column and to draw in it, so the space reserved always fits the
// text.
QString WattText(qint64 watts) { return QString::number(watts) + QStringLiteral(" W"); }

// A read-only table sized to show all its rows without scrolling.
QTableWidget *MakeTable(const QString &name, const QStringList &headers, int rows, QWidget *parent)
{
    auto *t = new QTableWidget(rows, headers.size(), parent);
    t->setObjectName(name);
    t->setHorizontalHeaderLabels(headers);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::ContiguousSelection);
    t->verticalHeader()->hide();
    t->setAlternatingRowColors(true);
    // With the bar off, rows beyond the table's height would be out of reach, so a table made here
    // has to go through FitTable once its cells are filled.
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setWordWrap(false);
    return t;
}

// The table takes ownership of the item. Numbers are set to the right so that their digits line
// up; the alignment covers the vertical direction as well, since setting it replaces the default.
void SetCell(QTableWidget *t, int row, int column, const QString &text, bool number = false, bool bold = false)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(number ? (Qt::AlignRight | Qt::AlignVCenter) : (Qt::AlignLeft | Qt::AlignVCenter));
    if (bold) {
        QFont f = item->font();
        f.setBold(true);
        item->setFont(f);
    }
    t->setItem(row, column, item);
}

// Columns as wide as their contents; stretchColumn (if any) takes the room that is left.
void FitTable(QTableWidget *t, int stretchColumn = -1)
{
    // Call this after the last SetCell: widths and heights are measured from the cells present
    // now, and the height is then fixed.
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // This has to follow the call for the whole header, which sets the mode of every section and
    // would undo the stretch.
    if (stretchColumn >= 0)
        t->horizontalHeader()->setSectionResizeMode(stretchColumn, QHeaderView::Stretch);
    t->resizeColumnsToContents();
    t->resizeRowsToContents();
    // The height is the header row, the sum of the row heights and the frame at top and bottom.
    // The vertical header still knows its total length while hidden, but it must be read after the
    // rows were resized.
    t->setFixedHeight(t->horizontalHeader()->sizeHint().height() + t->verticalHeader()->length() + 2 * t->frameWidth());
}

// The group's layout takes over the content, so builders may pass a widget without a parent. The
// group itself has no parent yet either; the caller's layout adopts it.
QGroupBox *MakeGroup(const QString &caption, QWidget *content)
{
    auto *g = new TmxFlatGroupBox(caption);
    auto *l = new QVBoxLayout(g);
    l->addWidget(content);
    return g;
}

} // namespace

// ---------------------------------------------------------------------------
// TTermsChart

TTermsChart::TTermsChart(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TermsChart"));
    // The fixed vertical policy holds the chart at its hinted height, one strip per term, while
    // the width grows with the window.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The two lists run in parallel: name i belongs to value i. The height is counted from the names
// but the painting loops over the values, so pass lists of equal length. The new row count changes
// the size hint, hence updateGeometry besides the repaint.
void TTermsChart::SetTerms(const QStringList &names, const QList<qint64> &watts)
{
    m_names = names;
    m_watts = watts;
    updateGeometry();
    update();
}

QSize TTermsChart::sizeHint() const { return {420, minimumSizeHint().height()}; }

QSize TTermsChart::minimumSizeHint() const
{
    // Ten names, for example, need 10 * 22 + 2 * 6 = 232 pixels.
    return {260, int(m_names.size()) * TermRowHeight + 2 * ChartMargin};
}

// Row 0 is centred at 6 + 11 = 17, row 1 at 39, and so on; the last row ends at the lower margin
// that minimumSizeHint allows for.
int TTermsChart::RowCentre(int row) const { return ChartMargin + row * TermRowHeight + TermRowHeight / 2; }

// Lays the width out as a name column, the bars and a value column, all measured from the current
// texts, then draws one row per value. If a value is negative, a second value column is kept
// between the names and the bars.
void TTermsChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(FrameColour);
    // The outline is drawn one pixel beyond a rectangle's width and height, so without the
    // adjustment its right and bottom edges would fall outside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // Leaving here also protects the minimum and maximum below, which dereference the found
    // element and need at least one.
    if (m_watts.isEmpty())
        return;

    const QFontMetrics fm(font());
    int nameWidth = 0;
    int valueWidth = 0;
    for (qsizetype i = 0; i < m_watts.size(); ++i) {
        nameWidth = std::max(nameWidth, fm.horizontalAdvance(m_names.value(i)));
        valueWidth = std::max(valueWidth, fm.horizontalAdvance(WattText(m_watts[i])));
    }
    // Names may take at most a third of the width; longer ones are elided when drawn. The 10
    // pixels added here are taken off again there, so a name within the limit is shown whole.
    nameWidth = std::min(nameWidth + 10, width() / 3);
    valueWidth += 8;
    // Zero is always part of the range, so the axis lies inside the chart even when all the values
    // have one sign. When all are zero the span becomes 1, which avoids dividing by zero.
    const qint64 low = std::min<qint64>(0, *std::min_element(m_watts.begin(), m_watts.end()));
    const qint64 high = std::max<qint64>(0, *std::max_element(m_watts.begin(), m_watts.end()));
    const double span = high > low ? double(high - low) : 1.0;
    // Negative values are written to the left of their bars, so the bars start one value column
    // further right when there are any.
    const int left = ChartMargin + nameWidth + (low < 0 ? valueWidth : 0);
    const int right = width() - ChartMargin - valueWidth;
    // Maps watts to a pixel, rounded to the nearest. With a width of 420, names 100 and values 50
    // wide, and a range of -200 to 800, left is 156 and right 364, so zero lands at 156 + int(0.2
    // * 208 + 0.5) = 198. In a widget too narrow for bars they shrink to nothing instead of
    // running backwards.
    const auto x = [&](qint64 v) { return left + int(double(v - low) / span * std::max(0, right - left) + 0.5); };
    const int zero = x(0);

    for (qsizetype i = 0; i < m_watts.size(); ++i) {
        const int centre = RowCentre(int(i));
        // In integer arithmetic the bar starts 6 pixels above the centre and is 13 high, so it
        // ends 6 below it and is centred in its row.
        const int top = centre - TermRowHeight * 3 / 10;
        const int barHeight = TermRowHeight * 6 / 10;
        const qint64 v = m_watts[i];
        const int end = x(v);
        // A rectangle made from two points includes both corners, hence the -1 on the right and
        // bottom. A zero value gives an empty rectangle and draws no bar. Taking the smaller and
        // larger of the two ends lets one expression serve bars on both sides of the axis.
        p.fillRect(QRect(QPoint(std::min(zero, end), top), QPoint(std::max(zero, end) - 1, top + barHeight - 1)),
                   v < 0 ? NegativeBarColour() : BarColour());
        const QRect row(0, centre - TermRowHeight / 2, width(), TermRowHeight);
        p.setPen(TextColour);
        // The intersection ends the text's rectangle before the bars and any negative values; the
        // name is elided to 4 pixels less than that rectangle's width.
        p.drawText(row.adjusted(ChartMargin, 0, 0, 0).intersected(QRect(0, row.top(), ChartMargin + nameWidth - 6, row.height())),
                   Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(m_names.value(i), Qt::ElideRight, nameWidth - 10));
        // The value stands beyond the bar's free end, so it never covers its own bar. Zero counts
        // as positive and is written to the right of the axis.
        if (v >= 0)
            p.drawText(QRect(end + 4, row.top(), valueWidth, row.height()), Qt::AlignLeft | Qt::AlignVCenter, WattText(v));
        else
            p.drawText(QRect(end - 4 - valueWidth, row.top(), valueWidth, row.height()), Qt::AlignRight | Qt::AlignVCenter, WattText(v));
    }
    // Drawn last so that the axis stays visible over the bars that begin on it.
    p.setPen(AxisColour);
    p.drawLine(zero, ChartMargin, zero, height() - ChartMargin);
}

// ---------------------------------------------------------------------------
// THourColumnsChart

THourColumnsChart::THourColumnsChart(QWidget *parent, int valueWidening, int labelSlots)
    : QWidget(parent)
    , m_valueWidening(valueWidening)
    , m_labelSlots(labelSlots)
{
    // The height stays at the hinted 190 pixels; only the width follows the window.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Element 0 holds hour 1, while peakHour counts from 1 like the hours drawn under the columns.
void THourColumnsChart::SetValues(const std::array<std::int64_t, 15> &values, int peakHour)
{
    m_values = values;
    m_peakHour = peakHour;
    update();
}

QSize THourColumnsChart::sizeHint() const { return {640, 190}; }
// At this width of 450 the plot is 430 wide, which leaves each hour a slot of 28 pixels and a bar
// of 16.
QSize THourColumnsChart::minimumSizeHint() const { return {15 * 30, 190}; }

// At the hinted 640 by 190 the plot runs from 10 to 629 across and from 40 to 164 down, so it is
// 620 wide and 125 high, both edges included.
QRect THourColumnsChart::PlotArea() const
{
    // Room above the columns for their values and the marked columns' labels, below for the hours.
    return QRect(QPoint(10, 40), QPoint(width() - 11, height() - 26));
}

// The range always contains zero, where the columns start. Low and high can be equal only when
// every value is zero; the range is then 0 to 1, so the divisions by its width stay valid.
std::pair<double, double> THourColumnsChart::Range() const
{
    const double low = std::min<double>(0, double(*std::min_element(m_values.begin(), m_values.end())));
    const double high = std::max<double>(0, double(*std::max_element(m_values.begin(), m_values.end())));
    return {low, high > low ? high : low + 1};
}

// Hours count from 1, so subtracting 0.5 gives the middle of the slot. In a plot 620 wide, hour 1
// is centred at 10 + 20 = 30 and hour 15 at 10 + 599 = 609. Working from the whole width keeps the
// rounding of a single slot from adding up across the chart.
int THourColumnsChart::ColumnCentre(int hour) const
{
    const QRect plot = PlotArea();
    return plot.left() + int((hour - 0.5) * plot.width() / 15.0);
}

// The same mapping as the one in paintEvent, applied to zero; the two must stay alike or the
// columns would leave the axis. With a range of -50 to 150 and a plot 125 high ending at 164, the
// line is at 164 - int(31.25 + 0.5) = 133.
int THourColumnsChart::ZeroLine() const
{
    const QRect plot = PlotArea();
    const auto [low, high] = Range();
    return plot.bottom() - int((0 - low) / (high - low) * plot.height() + 0.5);
}

// Draws what the two hour charts have in common. For each hour it asks LookOf for the bar's colour
// and label and ValueText for the number, so a derived chart decides how a column looks but not
// where it goes.
void THourColumnsChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(FrameColour);
    p.drawRect(rect().adjusted(0, 0, -1, -1));

    const QRect plot = PlotArea();
    const auto [low, high] = Range();
    const auto y = [&](std::int64_t v) { return plot.bottom() - int((double(v) - low) / (high - low) * plot.height() + 0.5); };
    const int zero = ZeroLine();
    const int slot = plot.width() / 15;
    const int barWidth = std::max(4, slot * 6 / 10);

    QFont small = font();
    // One point smaller than the widget's font but at least 6. The lower limit also covers a font
    // set in pixels, whose point size Qt reports as -1.
    small.setPointSizeF(std::max(6.0, font().pointSizeF() - 1));
    QFont smallBold = small;
    smallBold.setBold(true);
    for (int hour = 1; hour <= 15; ++hour) {
        const std::int64_t v = m_values[std::size_t(hour - 1)];
        const ColumnLook look = LookOf(hour);
        const int cx = ColumnCentre(hour);
        const int end = y(v);
        // Both corners belong to the rectangle, so the bar is exactly barWidth wide, also when
        // that is odd, and stops one pixel before the far end.
        const QRect bar(QPoint(cx - barWidth / 2, std::min(zero, end)), QPoint(cx - barWidth / 2 + barWidth - 1, std::max(zero, end) - 1));
        // An hour with zero gets no bar, but its value is still written above the axis.
        if (v != 0)
            p.fillRect(bar, look.Colour);

        const bool marked = !look.Label.isEmpty();
        p.setPen(TextColour);
        p.setFont(marked ? smallBold : small);
        // For the highest positive column at the hinted size the bar's top is at 39, its value
        // starts at 23 and a label at 8, which is why PlotArea keeps 40 pixels free above.
        const int textTop = v >= 0 ? bar.top() - 16 : bar.bottom() + 2;
        // The widening lets a long number reach into the neighbouring slots on both sides instead
        // of being cut at its own.
        p.drawText(QRect(cx - slot / 2 - m_valueWidening, textTop, slot + 2 * m_valueWidening, 14), Qt::AlignCenter, ValueText(v));
        p.drawText(QRect(cx - slot / 2, plot.bottom() + 6, slot, 16), Qt::AlignCenter, QString::number(hour));
        if (marked) {
            p.setPen(look.Colour.darker(130));
            // A label is wider than one column, so it gets m_labelSlots slots centred on its own.
            p.drawText(QRect(cx - slot * m_labelSlots / 2, textTop - 15, m_labelSlots * slot, 14), Qt::AlignCenter, look.Label);
        }
    }
    p.setPen(AxisColour);
    p.drawLine(plot.left(), zero, plot.right(), zero);
}

// ---------------------------------------------------------------------------
// THoursChart

THoursChart::THoursChart(QWidget *parent)
    : THourColumnsChart(parent, 0, 2)
{
    setObjectName(QStringLiteral("HoursChart"));
}

void THoursChart::SetSums(const std::array<Fixed4, 15> &sums, int peakHour)
{
    // The sums go in unscaled and become text only in ValueText. The call relies on Fixed4 being
    // std::int64_t itself, as arrays of different element types do not convert.
    SetValues(sums, peakHour);
}

THourColumnsChart::ColumnLook THoursChart::LookOf(int hour) const
{
    if (hour == PeakHour())
        return {PeakColour(), QStringLiteral("szczyt")};
    return {BarColour(), QString()};
}

QString THoursChart::ValueText(std::int64_t value) const
{
    return Fixed4Text(value);
}

// ---------------------------------------------------------------------------
// THourlyLoadsChart

// A load in whole watts may be wider than a sum, so its text takes 4 pixels more on
// each side; the labels are longer too.
THourlyLoadsChart::THourlyLoadsChart(QWidget *parent)
    : THourColumnsChart(parent, 4, 3)
{
    setObjectName(QStringLiteral("LoadsChart"));
}

void THourlyLoadsChart::SetLoads(const std::array<std::int64_t, 15> &loads, int peakHour, int largestHour)
{
    // The base chart knows just one marked hour, so the second is kept here for LookOf. It is set
    // before SetValues, which asks for the repaint.
    m_largestHour = largestHour;
    SetValues(loads, peakHour);
}

THourColumnsChart::ColumnLook THourlyLoadsChart::LookOf(int hour) const
{
    // The result's hour is tested first: when it is also the hour of the largest load, the column
    // carries only the label "wynik". The table under the chart picks its colours in the same
    // order.
    if (hour == PeakHour())
        return {PeakColour(), QStringLiteral("wynik")};
    if (hour == m_largestHour)
        return {LargestColour(), QStringLiteral("największe")};
    return {BarColour(), QString()};
}

QString THourlyLoadsChart::ValueText(std::int64_t value) const
{
    return QString::number(value);
}

// ---------------------------------------------------------------------------
// TDetailsWindow

TDetailsWindow::TDetailsWindow(const ReportData &data, QWidget *parent)
    : QDialog(parent)
    , m_data(data)
{
    // Everything is built once, here, from m_data. The Build methods return finished sections and
    // keep pointers to the widgets inside them; nothing refills these later, so another result
    // needs another window.
    setObjectName(QStringLiteral("DetailsWindow"));
    setWindowTitle(QStringLiteral("Szczegóły wyniku"));

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("DetailsContent"));
    auto *column = new QVBoxLayout(content);
    column->addWidget(BuildSummary());
    column->addWidget(MakeGroup(QStringLiteral("Składniki zysków ciepła"), BuildTerms()));
    column->addWidget(MakeGroup(QStringLiteral("Przegrody"), BuildSurfaces()));
    column->addWidget(MakeGroup(QStringLiteral("Nasłonecznienie w godzinach (suma promieniowania na ściany zewnętrzne i płaski dach)"),
                                BuildHours()));
    column->addWidget(MakeGroup(QStringLiteral("Obciążenie pomieszczenia w godzinach [W]"), BuildHourlyLoads()));
    column->addWidget(MakeGroup(QStringLiteral("Uwagi"), BuildNotes()));
    // Takes up the spare height when the window is taller than the content, so the sections stay
    // together at the top.
    column->addStretch(1);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("DetailsScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area becomes the owner of the content, which was created without a parent.
    scroll->setWidget(content);

    KopiujButton = new TJvXPButton(QStringLiteral("Kopiuj"));
    KopiujButton->setObjectName(QStringLiteral("KopiujButton"));
    KopiujButton->setToolTip(QStringLiteral("Kopiuje składniki, ciepło jawne i utajone oraz obciążenia w godzinach do schowka "
                                         "jako tekst z tabulatorami, gotowy do arkusza"));
    DrukujButton = new TJvXPButton(QStringLiteral("Drukuj…"));
    DrukujButton->setObjectName(QStringLiteral("DrukujButton"));
    ZapiszPdfButton = new TJvXPButton(QStringLiteral("Zapisz raport PDF…"));
    ZapiszPdfButton->setObjectName(QStringLiteral("ZapiszPdfButton"));
    ZamknijButton = new TJvXPButton(QStringLiteral("Zamknij"));
    ZamknijButton->setObjectName(QStringLiteral("ZamknijButton"));
    auto *buttons = new QHBoxLayout;
    // "Zamknij" is left out of this loop because it goes in after the stretch, which pushes it to
    // the right edge, away from the actions.
    for (TJvXPButton *b : {KopiujButton, DrukujButton, ZapiszPdfButton}) {
        b->setMinimumSize(130, 32);
        buttons->addWidget(b);
    }
    // Says for a few seconds that "Kopiuj" did its work, which nothing else shows.
    CopyStatus = new QLabel;
    CopyStatus->setObjectName(QStringLiteral("CopyStatus"));
    buttons->addWidget(CopyStatus);
    m_copyStatusTimer = new QTimer(this);
    m_copyStatusTimer->setSingleShot(true);
    m_copyStatusTimer->setInterval(CopyStatusMilliseconds);
    connect(m_copyStatusTimer, &QTimer::timeout, CopyStatus, &QLabel::clear);
    buttons->addStretch(1);
    ZamknijButton->setMinimumSize(110, 32);
    buttons->addWidget(ZamknijButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addLayout(buttons);

    connect(KopiujButton, &QPushButton::clicked, this, Guarded([this] { KopiujClick(); }));
    connect(DrukujButton, &QPushButton::clicked, this, Guarded([this] { DrukujClick(); }));
    connect(ZapiszPdfButton, &QPushButton::clicked, this, Guarded([this] { ZapiszPdfClick(); }));
    connect(ZamknijButton, &QPushButton::clicked, this, &QDialog::accept);
    // Enter closes the window, as in the result window; Esc does too.
    ZamknijButton->setDefault(true);
    ZamknijButton->setFocus();

    // As large as the content wants, within the screen.
    QSize size(920, content->sizeHint().height() + 80);
    // Each dimension is limited on its own: with 1366 by 768 available, the limit is 1326 by 708,
    // so the width stays 920 and only a taller content is cut to 708 and scrolled. Without a
    // primary screen the wanted size is used as it is.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() - QSize(40, 60));
    resize(size);
}

QWidget *TDetailsWindow::BuildSummary()
{
    const RoomRunResult &r = m_data.Result;
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("SummaryBox"));
    auto *grid = new QGridLayout(box);
    grid->setColumnStretch(1, 1);
    int row = 0;
    // Adds one caption and value row and moves the shared row counter on, so the order of the
    // calls is the order on screen. It returns the value label so that the caller can keep it or
    // adjust its font and format.
    const auto add = [&](const QString &caption, const QString &name, const QString &text) {
        grid->addWidget(new QLabel(caption), row, 0);
        auto *value = new QLabel(text);
        value->setObjectName(name);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setWordWrap(true);
        grid->addWidget(value, row, 1);
        ++row;
        return value;
    };
    // An unnamed room gets no row at all. The name is shown as plain text, as a label would
    // otherwise interpret anything in it that looks like markup.
    if (!m_data.RoomName.isEmpty())
        add(QStringLiteral("Pomieszczenie:"), QStringLiteral("RoomNameLabel"), m_data.RoomName)->setTextFormat(Qt::PlainText);
    TotalLabel = add(QStringLiteral("Zyski ciepła razem:"), QStringLiteral("TotalLabel"), WattText(r.TotalGain));
    QFont big = TotalLabel->font();
    big.setPointSizeF(big.pointSizeF() + 4);
    big.setBold(true);
    TotalLabel->setFont(big);
    SensibleLabel = add(QStringLiteral("Ciepło jawne:"), QStringLiteral("SensibleLabel"), WattText(r.Details.Sensible));
    LatentLabel = add(QStringLiteral("Ciepło utajone:"), QStringLiteral("LatentLabel"), WattText(r.Details.Latent));
    RatioLabel = add(QStringLiteral("Współczynnik ciepła jawnego:"), QStringLiteral("RatioLabel"),
                     SensibleHeatRatioText(r.Details.Sensible, r.TotalGain));
    RatioLabel->setToolTip(QStringLiteral("Ciepło jawne podzielone przez sumę zysków ciepła"));
    const LoadIntensity intensity = IntensityOf(m_data);
    PerAreaLabel = add(QStringLiteral("Na 1 m² podłogi:"), QStringLiteral("PerAreaLabel"),
                       IntensityText(intensity.PerFloorArea, QStringLiteral("W/m²")));
    PerVolumeLabel = add(QStringLiteral("Na 1 m³ kubatury:"), QStringLiteral("PerVolumeLabel"),
                         IntensityText(intensity.PerVolume, QStringLiteral("W/m³")));
    PeakHourLabel = add(QStringLiteral("Szczyt nasłonecznienia:"), QStringLiteral("PeakHourLabel"), PeakHourText(r.Details.Peak.PeakHour));
    SummerLabel = add(QStringLiteral("Temperatura obliczeniowa lata:"), QStringLiteral("SummerLabel"),
                      TemperatureText(r.SummerTemp) + QStringLiteral(" — ") + SummerSourceText(m_data));
    WinterLabel = add(QStringLiteral("Temperatura obliczeniowa zimy:"), QStringLiteral("WinterLabel"),
                      TemperatureText(r.WinterTemp) + QStringLiteral(" — ") + WinterSourceText(m_data));
    // The indoor temperature is read from the room's input, whereas the summer and winter ones
    // above are those the result carries.
    IndoorLabel = add(QStringLiteral("Temperatura wewnętrzna:"), QStringLiteral("IndoorLabel"),
                      TemperatureText(m_data.Room.Main.IndoorTemp));
    // The source texts quote the town as typed: never read it as markup.
    for (QLabel *l : {SummerLabel, WinterLabel})
        l->setTextFormat(Qt::PlainText);
    return box;
}

QWidget *TDetailsWindow::BuildTerms()
{
    const RoomRunResult &r = m_data.Result;
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    // One row more than there are terms: index TermCount is the total, "Razem".
    TermsTable = MakeTable(QStringLiteral("TermsTable"),
                           {QStringLiteral("Składnik"), QStringLiteral("Zysk [W]"), QStringLiteral("Udział [%]")}, TermCount + 1, box);
    QStringList names;
    QList<qint64> watts;
    // One pass fills the table and collects the chart's lists, so row i is the same term in both.
    // The total is left out of the chart, where it would dwarf the single terms.
    for (int i = 0; i < TermCount; ++i) {
        const std::int64_t w = r.Details.Terms[i];
        names << TermName(i, r.State);
        watts << w;
        SetCell(TermsTable, i, 0, names.last());
        SetCell(TermsTable, i, 1, QString::number(w), true);
        SetCell(TermsTable, i, 2, ShareText(w, r.TotalGain), true);
    }
    SetCell(TermsTable, TermCount, 0, QStringLiteral("Razem"), false, true);
    SetCell(TermsTable, TermCount, 1, QString::number(r.TotalGain), true, true);
    // The total's share goes through ShareText like the others instead of being written as 100, so
    // a total of zero is treated the same way in every row.
    SetCell(TermsTable, TermCount, 2, ShareText(r.TotalGain, r.TotalGain), true, true);
    FitTable(TermsTable);
    // Has to follow FitTable, which settles the column widths added up here. The table then stays
    // as wide as its columns and the chart beside it, with stretch 1, takes the rest of the row.
    TermsTable->setFixedWidth(TermsTable->horizontalHeader()->length() + 2 * TermsTable->frameWidth() + 4);
    row->addWidget(TermsTable, 0, Qt::AlignTop);

    TermsChart = new TTermsChart(box);
    TermsChart->SetTerms(names, watts);
    row->addWidget(TermsChart, 1, Qt::AlignTop);
    return box;
}

QWidget *TDetailsWindow::BuildSurfaces()
{
    const RoomState &state = m_data.Result.State;
    // Created without a parent: it is returned as the whole section and MakeGroup's layout adopts
    // it.
    SurfacesTable = MakeTable(QStringLiteral("SurfacesTable"),
                              {QStringLiteral("Przegroda"), QStringLiteral("Rodzaj"), QStringLiteral("Liczba okien"),
                               QStringLiteral("Jedno okno [W]"), QStringLiteral("Wszystkie okna [W]"),
                               QStringLiteral("Przegroda bez okien [W]")},
                              SurfaceCount, nullptr);
    const QString dash(QChar(0x2014));
    for (int i = 0; i < SurfaceCount; ++i) {
        // The same index i serves SurfaceAt, TermName and SurfaceKindText, so the surfaces'
        // numbering has to agree with that of the terms.
        const TSciana &s = SurfaceAt(state, i);
        // A surface without windows shows a dash in both window columns, which sets it apart from
        // windows whose gain came out as zero.
        const bool windows = s.WindowCount > 0;
        SetCell(SurfacesTable, i, 0, TermName(i, state));
        SetCell(SurfacesTable, i, 1, SurfaceKindText(i, s.Kind));
        SetCell(SurfacesTable, i, 2, QString::number(s.WindowCount), true);
        SetCell(SurfacesTable, i, 3, windows ? Fixed4Text(s.WindowGain) : dash, true);
        SetCell(SurfacesTable, i, 4, windows ? Fixed4Text(AllWindowsGain(s)) : dash, true);
        SetCell(SurfacesTable, i, 5, Fixed4Text(s.SurfaceGain), true);
    }
    FitTable(SurfacesTable, 1);
    return SurfacesTable;
}

QWidget *TDetailsWindow::BuildHours()
{
    HoursChart = new THoursChart;
    // The sums and the peak hour come from the same record, so the marked column is the hour the
    // result was calculated for.
    HoursChart->SetSums(m_data.Result.Details.Peak.HourlySums, m_data.Result.Details.Peak.PeakHour);
    HoursChart->setToolTip(QStringLiteral("Okna i przegrody są liczone dla godziny szczytu: tej z największą sumą "
                                          "(przy równych sumach późniejszej)."));
    return HoursChart;
}

QWidget *TDetailsWindow::BuildHourlyLoads()
{
    const RoomRunResult &r = m_data.Result;
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("HourlyLoadsBox"));
    auto *l = new QVBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    // Without hourly loads the section holds just the message, with the reason if one is known.
    // The chart, the largest-load label and the table are assigned only past this point, and
    // HourlyErrorLabel only in this branch.
    if (!r.Details.Hourly) {
        HourlyErrorLabel = new QLabel(m_data.HourlyError.isEmpty()
                                          ? QStringLiteral("Obciążeń w pozostałych godzinach nie obliczono.")
                                          : QStringLiteral("Obciążeń w pozostałych godzinach nie obliczono: ") + m_data.HourlyError);
        HourlyErrorLabel->setObjectName(QStringLiteral("HourlyErrorLabel"));
        HourlyErrorLabel->setTextFormat(Qt::PlainText);
        HourlyErrorLabel->setWordWrap(true);
        l->addWidget(HourlyErrorLabel);
        return box;
    }
    const HourlyLoads &hours = *r.Details.Hourly;
    const int peak = r.Details.Peak.PeakHour;

    LoadsChart = new THourlyLoadsChart;
    LoadsChart->SetLoads(hours.Totals, peak, hours.LargestHour);
    LoadsChart->setToolTip(QStringLiteral("Obciążenie liczone tak jak wynik, z daną godziną w miejscu godziny szczytu "
                                          "nasłonecznienia; wynik to obciążenie w godzinie szczytu."));
    l->addWidget(LoadsChart);

    LargestLoadLabel = new QLabel(LargestLoadText(r));
    LargestLoadLabel->setObjectName(QStringLiteral("LargestLoadLabel"));
    LargestLoadLabel->setTextFormat(Qt::PlainText);
    LargestLoadLabel->setWordWrap(true);
    LargestLoadLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LargestLoadLabel->setVisible(!LargestLoadLabel->text().isEmpty());
    l->addWidget(LargestLoadLabel);

    QStringList headers;
    for (int hour = 1; hour <= 15; ++hour)
        headers << QString::number(hour);
    HourlyLoadsTable = MakeTable(QStringLiteral("HourlyLoadsTable"), headers, 1, box);
    HourlyLoadsTable->setVerticalHeaderLabels({QStringLiteral("Obciążenie [W]")});
    // MakeTable hides the vertical header; here it is needed, as it carries the caption of the
    // single row.
    HourlyLoadsTable->verticalHeader()->show();
    for (int hour = 1; hour <= 15; ++hour) {
        // Hours count from 1 and columns from 0, hence hour - 1 below. Up to two cells are marked,
        // or one when the peak hour also has the largest load.
        const bool marked = hour == peak || hour == hours.LargestHour;
        SetCell(HourlyLoadsTable, 0, hour - 1, QString::number(hours.Total(hour)), true, marked);
        if (marked) {
            const QColor c = hour == peak ? THourlyLoadsChart::PeakColour() : THourlyLoadsChart::LargestColour();
            // A lighter tint of the chart's colour ties the cell to its column while the number
            // stays readable. The item exists only after SetCell, so the order matters.
            HourlyLoadsTable->item(0, hour - 1)->setBackground(c.lighter(160));
        }
    }
    // Comes after the loop so that the bold cells, which are wider, are measured too.
    FitTable(HourlyLoadsTable);
    l->addWidget(HourlyLoadsTable);
    return box;
}

QWidget *TDetailsWindow::BuildNotes()
{
    NotesBox = new QWidget;
    NotesBox->setObjectName(QStringLiteral("NotesBox"));
    auto *l = new QVBoxLayout(NotesBox);
    l->setContentsMargins(0, 0, 0, 0);
    const QList<Note> notes = ZeroNotes(m_data);
    for (const Note &n : notes) {
        auto *label = new QLabel(n.Text);
        // Every note's label has the same object name, so finding them by name yields a list;
        // "NoNotes" stands in when there are none.
        label->setObjectName(QStringLiteral("Note"));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setStyleSheet(QStringLiteral("QLabel { background: #FFF4D6; border: 1px solid #E2C27A; padding: 4px; }"));
        l->addWidget(label);
    }
    if (notes.isEmpty()) {
        auto *none = new QLabel(QStringLiteral("Brak uwag."));
        none->setObjectName(QStringLiteral("NoNotes"));
        l->addWidget(none);
    }
    return NotesBox;
}

void TDetailsWindow::KopiujClick()
{
    QGuiApplication::clipboard()->setText(BreakdownTsv(m_data));
    CopyStatus->setText(QStringLiteral("Skopiowano do schowka"));
    // Starting a timer that is already running restarts it, so after a second click the message
    // stays for the full time again.
    m_copyStatusTimer->start();
}

// Printing, like the PDF and the copied text, works from the m_data the window was built from, so
// the output belongs to the result on screen even if the room has been edited since.
void TDetailsWindow::DrukujClick() { PrintReport(this, m_data); }

void TDetailsWindow::ZapiszPdfClick() { SaveReportPdf(this, m_data); }
