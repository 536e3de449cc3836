// TProjectWindow "Projekt — <name>": the project's rooms with their loads, storeys, systems and airflows, its actions, the building's and each group's figures and hourly chart.
#pragma once

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QWidget>
#include <array>
#include <cstdint>
#include <vector>

class QDropEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTableWidget;
class TmxFlatFloatEdit;
class BuildingLoad;
class TProjectDocument;

// The rooms of the open project, one row each; the name is edited in place.
class TProjectRoomsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column {
        Number, Name, Area, Load, Sensible, Latent, PerArea, PeakHour, Largest,
        Storey, System, Multiplier, Airflow,
        Remarks, ColumnCount
    };
    // The value a column sorts by: numbers as numbers, texts as texts.
    static constexpr int SortRole = Qt::UserRole + 1;
    explicit TProjectRoomsModel(TProjectDocument *document, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }

    void Reset();
    void RowChanged(int row);
    void ColumnChanged(int column);

Q_SIGNALS:
    // A typed value was refused (the room stays as it was); why says so.
    void EditRefused(const QString &why);
    void EditTaken();

private:
    TProjectDocument *m_document;
};

// The rooms as the table shows them: sorted by a column when its header is clicked (the
// project keeps its order), and only those whose name, storey or system holds the text
// of the filter field, in any case of letters.
class TProjectRoomsView : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit TProjectRoomsView(QObject *parent = nullptr);
    void SetFilterText(const QString &text);
    const QString &FilterText() const { return m_text; }
    bool IsSorted() const { return sortColumn() >= 0; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString m_text;
};

// The building's load at each of the fifteen hours as bars, the largest marked.
class TBuildingChart : public QWidget
{
    Q_OBJECT
public:
    explicit TBuildingChart(QWidget *parent = nullptr);
    void SetLoads(const std::array<std::int64_t, 15> &loads, int largestHour);
    int LargestHour() const { return m_largest; }
    const std::array<std::int64_t, 15> &Loads() const { return m_loads; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::array<std::int64_t, 15> m_loads{};
    int m_largest = 0;
};

class TProjectWindow : public QWidget
{
    Q_OBJECT
public:
    TProjectWindow(TProjectDocument *document, QWidget *parent);
    ~TProjectWindow() override;

    // Shows the window beside the main window where the screen has room for it.
    void ShowBeside(QWidget *mainWindow);

    QTableView *Rooms() const { return m_table; }
    TProjectRoomsModel *Model() const { return m_model; }
    TProjectRoomsView *View() const { return m_view; }
    // The rows selected in the table, as rooms of the project (their indices, in order).
    std::vector<int> SelectedRooms() const;
    // The project's own field being typed in counts as left; false (and the field keeps
    // the focus, saying why) when it holds a text it refuses.
    bool CommitEntries();

protected:
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void UpdateHeader();
    void UpdateFigures();
    void UpdateSelection(int index);
    void UpdateButtons();
    void HeaderEdited();
    void DeltaTEdited();
    void UpdateGroups();
    void GroupChosen(QTableWidget *table);
    void UpdateChart();
    void ShowStatus(const QString &text, bool refusal);
    // The table's own keys (Delete, Insert, Ctrl+D, Alt+arrows, Ctrl+C/X/V); true when taken.
    bool TableKey(QKeyEvent *event, bool run);
    // Rows dragged within the table to the place where they are dropped.
    bool DropRows(QDropEvent *event);

    TProjectDocument *m_document;
    TProjectRoomsModel *m_model;
    TProjectRoomsView *m_view;
    QTableView *m_table;
    QLineEdit *m_filter;
    QLineEdit *m_name;
    QLineEdit *m_author;
    QPlainTextEdit *m_notes;
    QPushButton *m_add, *m_duplicate, *m_turned, *m_delete, *m_up, *m_down, *m_fromFiles, *m_saveRoom, *m_csv, *m_pdf;
    QPushButton *m_design, *m_changeRooms;
    TmxFlatFloatEdit *m_deltaT;
    QLabel *m_sum, *m_coincident, *m_hour, *m_split, *m_area, *m_perArea, *m_computed, *m_airflow, *m_sumOfAirflows;
    QLabel *m_status;
    QLabel *m_chartCaption;
    QWidget *m_groups;
    QTableWidget *m_storeys, *m_systems;
    // The group whose chart is shown: none (the building's), a storey or a system, by name.
    enum class Chosen { Building, Storey, System } m_chosen = Chosen::Building;
    QString m_chosenName;
    TBuildingChart *m_chart;
    bool m_syncing = false;
    bool m_choosing = false;  // a row the user chose is being put on screen
};
