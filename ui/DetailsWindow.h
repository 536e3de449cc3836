// TDetailsWindow "Szczegóły wyniku": the breakdown, surfaces, hourly sun profile and notes of a result, with copy, print and PDF.
#pragma once

#include "report/RoomReport.h"

#include <QColor>
#include <QDialog>
#include <QWidget>
#include <array>

class QLabel;
class QTableWidget;
class QTimer;
class TJvXPButton;

// The eleven terms as horizontal bars from a zero line (negative terms go left), each
// with its name and value.
class TTermsChart : public QWidget
{
    Q_OBJECT
public:
    explicit TTermsChart(QWidget *parent = nullptr);
    void SetTerms(const QStringList &names, const QList<qint64> &watts);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The rows' vertical centres, for checking what is drawn where.
    int RowCentre(int row) const;
    static QColor BarColour() { return QColor(0x3B, 0x5B, 0xAB); }
    static QColor NegativeBarColour() { return QColor(0xC0, 0x50, 0x4D); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList m_names;
    QList<qint64> m_watts;
};

// Fifteen values, one per hour, as columns from a zero line with their values above
// (below for a negative one) and the hours under the axis. A column the chart marks is
// drawn in its own colour, its value in bold, with a label above it.
class THourColumnsChart : public QWidget
{
    Q_OBJECT
public:
    int PeakHour() const { return m_peakHour; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The horizontal centre of an hour's column (1..15) and the height of the zero line.
    int ColumnCentre(int hour) const;
    int ZeroLine() const;
    static QColor BarColour() { return QColor(0x8F, 0xA3, 0xD6); }
    static QColor PeakColour() { return QColor(0xE8, 0x8A, 0x1E); }

protected:
    // valueWidening: pixels the value's text may take beyond its column's slot on each
    // side; labelSlots: how many slots a marked column's label may take.
    THourColumnsChart(QWidget *parent, int valueWidening, int labelSlots);
    void SetValues(const std::array<std::int64_t, 15> &values, int peakHour);
    const std::array<std::int64_t, 15> &Values() const { return m_values; }

    // A column's colour and, for a marked one, its label (empty for an unmarked one).
    struct ColumnLook
    {
        QColor Colour;
        QString Label;
    };
    virtual ColumnLook LookOf(int hour) const = 0;
    virtual QString ValueText(std::int64_t value) const = 0;

    void paintEvent(QPaintEvent *event) override;

private:
    QRect PlotArea() const;
    std::pair<double, double> Range() const;
    std::array<std::int64_t, 15> m_values{};
    int m_peakHour = 0;
    int m_valueWidening = 0;
    int m_labelSlots = 2;
};

// The fifteen hourly radiation sums that the peak search compares, as columns with their
// values; the peak hour's column is drawn in its own colour and labelled.
class THoursChart : public THourColumnsChart
{
    Q_OBJECT
public:
    explicit THoursChart(QWidget *parent = nullptr);
    void SetSums(const std::array<Fixed4, 15> &sums, int peakHour);
    const std::array<Fixed4, 15> &Sums() const { return Values(); }

protected:
    ColumnLook LookOf(int hour) const override;
    QString ValueText(std::int64_t value) const override;
};

// The room's load at each of the fifteen hours as columns with their values, on the
// same hour axis as THoursChart (the same size and plot area, so that the hours of the
// two charts stand one above the other). The hour of peak sun (the result's) is drawn in
// the peak colour; when the largest load falls at another hour, that column is drawn in
// its own colour and labelled too.
class THourlyLoadsChart : public THourColumnsChart
{
    Q_OBJECT
public:
    explicit THourlyLoadsChart(QWidget *parent = nullptr);
    void SetLoads(const std::array<std::int64_t, 15> &loads, int peakHour, int largestHour);
    const std::array<std::int64_t, 15> &Loads() const { return Values(); }
    int LargestHour() const { return m_largestHour; }
    static QColor LargestColour() { return QColor(0xC0, 0x39, 0x2B); }

protected:
    ColumnLook LookOf(int hour) const override;
    QString ValueText(std::int64_t value) const override;

private:
    int m_largestHour = 0;
};

// Opened from the result window; shows one result and keeps it for copying, printing
// and the PDF report.
class TDetailsWindow : public QDialog
{
    Q_OBJECT
public:
    explicit TDetailsWindow(const RoomReport::ReportData &data, QWidget *parent = nullptr);

    // How long the note that "Kopiuj" copied stays.
    static constexpr int CopyStatusMilliseconds = 3000;

    // Handlers.
    void KopiujClick();
    void DrukujClick();
    void ZapiszPdfClick();

    QLabel *TotalLabel = nullptr;
    QLabel *PerAreaLabel = nullptr;
    QLabel *PerVolumeLabel = nullptr;
    QLabel *SensibleLabel = nullptr;
    QLabel *LatentLabel = nullptr;
    QLabel *RatioLabel = nullptr;           // sensible / total, "—" when the total is not above zero
    QLabel *PeakHourLabel = nullptr;
    QLabel *SummerLabel = nullptr;
    QLabel *WinterLabel = nullptr;
    QLabel *IndoorLabel = nullptr;
    QTableWidget *TermsTable = nullptr;     // name, W, share
    TTermsChart *TermsChart = nullptr;
    QTableWidget *SurfacesTable = nullptr;  // name, kind, windows, one window, all windows, opaque part
    THoursChart *HoursChart = nullptr;
    // The loads at each hour; null when they could not be computed (HourlyErrorLabel says why).
    THourlyLoadsChart *LoadsChart = nullptr;
    QLabel *LargestLoadLabel = nullptr;     // hidden when the largest load is at the peak hour
    QTableWidget *HourlyLoadsTable = nullptr;
    QLabel *HourlyErrorLabel = nullptr;
    QWidget *NotesBox = nullptr;            // one label per note
    TJvXPButton *KopiujButton = nullptr;
    QLabel *CopyStatus = nullptr;           // "Skopiowano…" for a moment after "Kopiuj"
    TJvXPButton *DrukujButton = nullptr;
    TJvXPButton *ZapiszPdfButton = nullptr;
    TJvXPButton *ZamknijButton = nullptr;

private:
    QWidget *BuildSummary();
    QWidget *BuildTerms();
    QWidget *BuildSurfaces();
    QWidget *BuildHours();
    QWidget *BuildHourlyLoads();
    QWidget *BuildNotes();
    RoomReport::ReportData m_data;
    QTimer *m_copyStatusTimer = nullptr;
};
