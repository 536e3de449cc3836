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

// The fifteen hourly radiation sums that the peak search compares, as columns with their
// values; the peak hour's column is drawn in its own colour and labelled.
class THoursChart : public QWidget
{
    Q_OBJECT
public:
    explicit THoursChart(QWidget *parent = nullptr);
    void SetSums(const std::array<Fixed4, 15> &sums, int peakHour);
    const std::array<Fixed4, 15> &Sums() const { return m_sums; }
    int PeakHour() const { return m_peakHour; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The horizontal centre of an hour's column (1..15) and the height of the zero line.
    int ColumnCentre(int hour) const;
    int ZeroLine() const;
    static QColor BarColour() { return QColor(0x8F, 0xA3, 0xD6); }
    static QColor PeakColour() { return QColor(0xE8, 0x8A, 0x1E); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect PlotArea() const;
    std::pair<double, double> Range() const;
    std::array<Fixed4, 15> m_sums{};
    int m_peakHour = 0;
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
    QLabel *PeakHourLabel = nullptr;
    QLabel *SummerLabel = nullptr;
    QLabel *WinterLabel = nullptr;
    QLabel *IndoorLabel = nullptr;
    QTableWidget *TermsTable = nullptr;     // name, W, share
    TTermsChart *TermsChart = nullptr;
    QTableWidget *SurfacesTable = nullptr;  // name, kind, windows, one window, all windows, opaque part
    THoursChart *HoursChart = nullptr;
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
    QWidget *BuildNotes();
    RoomReport::ReportData m_data;
    QTimer *m_copyStatusTimer = nullptr;
};
