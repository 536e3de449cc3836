// A report's XHTML laid out on the pages of a printer or PDF file, one page at a time, and painted with page numbers.
#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

#include <atomic>

class QPagedPaintDevice;

// What the report's layout takes from the screen and the program's look: the screen's
// resolution, in which the text layout measures lengths, and the report's font. Taken on
// the user-interface thread; the pages may then be laid out and painted on another.
struct ReportLook
{
    int ScreenDpi = 96;
    QFont Font;
};
ReportLook CurrentReportLook();

// The pages of a report on device: its page size, 2 cm margins on every page, the font.
struct ReportPageSetup
{
    QSizeF Page;            // in device pixels
    qreal Margin = 0;       // in device pixels
    qreal FrameMargin = 0;  // the same in the text layout's units, which it scales to the device
    QFont Font;
    // Every table's borders and cell backgrounds worked out and drawn by the text layout
    // itself; otherwise a table whose cells all have one solid border has them drawn by
    // the painting, at the same places, at a fraction of the cost. Tests compare the two.
    bool LayoutDrawsTables = false;
};
ReportPageSetup PageSetupFor(QPagedPaintDevice *device, const ReportLook &look);

// How far the painting of a report has come, read by another thread; Cancel asks it to stop.
struct ReportProgress
{
    std::atomic<int> Pages{0};      // pages painted
    std::atomic<int> Done{0};       // parts of the report (rows, headings, paragraphs) placed
    std::atomic<int> Total{0};      // parts in the report
    std::atomic<bool> Cancel{false};
};

// Lays the report out page by page and paints each page on device, its number at the
// foot on the right. Rows of a table stay whole, a table going on to the next page
// repeats its last header row there, and a heading (with a table's header rows) goes
// to the page of what follows it; an element that starts with a page break starts a
// page. Each page is laid out on its own from the parts that fit, so the work grows
// with the length of the report, not with its square. False when progress->Cancel was
// set before the last page was painted.
bool PaintReportPages(const QString &html, QPagedPaintDevice *device, const ReportPageSetup &setup,
                      ReportProgress *progress = nullptr);
