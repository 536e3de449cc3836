// TProjectWindow "Projekt — <name>": the project's rooms with their loads, storeys, systems and airflows, its actions, the building's and each group's figures and hourly chart.
#include "ui/ProjectWindow.h"

#include "model/FieldLimits.h"
#include "model/ListEntries.h"
#include "model/TownNames.h"
#include "report/ProjectReport.h"
#include "report/RoomReport.h"
#include "ui/ErrorReporting.h"
#include "ui/FileMessages.h"
#include "ui/FlatControls.h"
#include "ui/ShownNames.h"
#include "ui/ChangeRoomsDialog.h"
#include "ui/DesignDataDialog.h"
#include "ui/ProjectDocument.h"
#include "ui/WindowPlacement.h"
#include "ui/WindowServices.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QColor>
#include <QFont>
#include <QHideEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QCompleter>
#include <QTableWidget>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

// Where the user settings keep the window's place and size.
const QString PlacementKey = QStringLiteral("projectWindow/frame");

// The texts edited in the table: names held to the length a room file takes, storeys
// and systems to theirs with the names already used in the project offered as they
// are typed, multipliers as typed (the document checks them).
class RoomCellDelegate : public QStyledItemDelegate
{
public:
    RoomCellDelegate(TProjectDocument *document, QObject *parent) : QStyledItemDelegate(parent), m_document(document) {}
    // The base class chooses the editor by the type of the EditRole value. data() answers with
    // text in the four columns this delegate serves, so the editor is a QLineEdit and can be
    // limited and named here; an editor of another kind is returned as it came.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        auto *line = qobject_cast<QLineEdit *>(editor);
        if (!line)
            return editor;
        switch (index.column()) {
        case TProjectRoomsModel::Name:
            line->setMaxLength(RoomFile::MaxNameLength);
            line->setObjectName(QStringLiteral("RoomNameEditor"));
            break;
        case TProjectRoomsModel::Storey:
        case TProjectRoomsModel::System: {
            const bool storey = index.column() == TProjectRoomsModel::Storey;
            line->setMaxLength(MaxGroupNameLength);
            line->setObjectName(storey ? QStringLiteral("RoomStoreyEditor") : QStringLiteral("RoomSystemEditor"));
            // The names are those in the project at the moment the editor opens. The completer is
            // a child of the line, so it goes away with the editor.
            auto *completer = new QCompleter(storey ? m_document->StoreyNames() : m_document->SystemNames(), line);
            completer->setCaseSensitivity(Qt::CaseInsensitive);
            completer->popup()->setObjectName(storey ? QStringLiteral("RoomStoreyCompletions") : QStringLiteral("RoomSystemCompletions"));
            line->setCompleter(completer);
            break;
        }
        case TProjectRoomsModel::Multiplier:
            // Longer than a valid multiplier needs (at most "1000"), so that a wrong entry such as
            // "12 345" reaches SetRoomMultiplier whole and is refused with a reason, not cut into
            // a number that would pass.
            line->setMaxLength(20);
            line->setObjectName(QStringLiteral("RoomMultiplierEditor"));
            line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            break;
        default:
            break;
        }
        return editor;
    }

private:
    TProjectDocument *m_document;
};

QString Watts(std::int64_t value)
{
    return QString::number(value) + QStringLiteral(" W");
}

} // namespace

// ---------------------------------------------------------------------------
// The table

TProjectRoomsModel::TProjectRoomsModel(TProjectDocument *document, QObject *parent)
    : QAbstractTableModel(parent), m_document(document)
{
}

int TProjectRoomsModel::rowCount(const QModelIndex &parent) const
{
    // Rows are counted in the document at the moment of asking; the model keeps no copy. When the
    // document adds or removes rooms, the view learns of it through Reset. A valid parent has no
    // rows, as the table is flat.
    return parent.isValid() ? 0 : int(m_document->Data().Rooms.size());
}

int TProjectRoomsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// Answers for one cell in one role. Room and result are read at the same index from two parallel
// lists of the document, so there must be a result for each room, also for one that failed (Run
// empty). The roles are settled in turn: alignment, the error's tool tip, the mark on the largest
// load, the sort key, and last the text.
QVariant TProjectRoomsModel::data(const QModelIndex &index, int role) const
{
    // The document may already hold fewer rooms than the view has rows until Reset has run; such a
    // row gets an empty value.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ProjectFile::ProjectRoom &room = m_document->Data().Rooms[std::size_t(index.row())];
    const ProjectRoomResult &result = m_document->Results()[std::size_t(index.row())];
    if (role == Qt::TextAlignmentRole)
        return index.column() == Name || index.column() == Storey || index.column() == System || index.column() == Remarks
            ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
            : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::ToolTipRole && index.column() == Remarks && !result.Error.isEmpty())
        return result.Error;
    // A largest load at an hour other than that of peak sun is marked: the room's unit is sized on it.
    if (index.column() == Largest && result.Run && (role == Qt::ForegroundRole || role == Qt::FontRole || role == Qt::ToolTipRole)) {
        // The mark hangs on the same text the cell shows: where LargestLoadCell gives nothing,
        // colour, font and tool tip stay plain too.
        const QString largest = ProjectReport::LargestLoadCell(*result.Run);
        if (largest.isEmpty())
            return {};
        if (role == Qt::ForegroundRole)
            return QColor(200, 40, 40);
        if (role == Qt::FontRole) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return RoomReport::LargestLoadText(*result.Run);
    }
    // Sort keys are numbers where the column shows numbers: as text, "1000" would come before
    // "900". The texts sort as displayed. The columns that need no result are answered first, so
    // that rooms that failed still sort by name, area or multiplier.
    if (role == SortRole) {
        switch (index.column()) {
        case Number:
            return index.row();
        case Name:
        case Storey:
        case System:
        case Remarks:
            return data(index, Qt::DisplayRole);
        case Area:
            return qlonglong(FloorAreaOf(room.Room));
        case Multiplier:
            return room.Placement.Multiplier;
        default:
            break;
        }
        // A room not computed sorts below every computed one.
        if (!result.Run)
            return std::numeric_limits<qlonglong>::min();
        const RoomRunResult &run = *result.Run;
        switch (index.column()) {
        case Load:
            return qlonglong(run.TotalGain);
        case Sensible:
            return qlonglong(run.Details.Sensible);
        case Latent:
            return qlonglong(run.Details.Latent);
        case PerArea:
        {
            const std::optional<LoadPerArea> perArea = RoomReport::IntensityOf({room.Room, run, room.Name}).PerFloorArea;
            return perArea ? qlonglong(perArea->Scaled(4)) : std::numeric_limits<qlonglong>::min();
        }
        case PeakHour:
            return run.Details.Peak.PeakHour;
        case Largest:
            // Rooms whose largest load is that of peak sun show nothing here: they sort by their load.
            return qlonglong(run.Details.Hourly && run.Details.Hourly->LargestHour != run.Details.Peak.PeakHour
                                 ? run.Details.Hourly->Largest() : run.TotalGain);
        case Airflow: {
            const std::optional<std::int64_t> airflow = m_document->RoomAirflow(index.row());
            return airflow ? qlonglong(*airflow) : std::numeric_limits<qlonglong>::min();
        }
        default:
            return {};
        }
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case Number:
        // Counted in the project's order, not the view's: in a sorted or filtered table the first
        // row may read 7.
        return QString::number(index.row() + 1);
    case Name:
        return room.Name;
    case Area:
        return RoomReport::Fixed4Text(FloorAreaOf(room.Room));
    case Remarks: {
        // Up to three remarks are joined with "; ": the room differs from the design data, it was
        // not computed, and a note about its town. A room with nothing to say gets an empty text.
        QStringList notes;
        // A room whose town or temperatures are not the project's design data says so.
        if (RoomFile::DiffersFromDesign(m_document->Data().Design, room.Room.Main))
            notes << DesignDataDialog::DiffersNote();
        if (!result.Run)
            notes << QStringLiteral("nie obliczono: ") + result.Error;
        const QString town = TownNames::UnlistedRemark(ListEntries::Towns(), room.Room.Main.TownName, room.Room.Main.TownIndex);
        if (!town.isEmpty())
            notes << town;
        return notes.join(QStringLiteral("; "));
    }
    case Storey:
        return room.Placement.Storey;
    case System:
        return room.Placement.System;
    case Multiplier:
        // As text rather than a number, so that the delegate's base class opens a line edit; an
        // int would get a spin box.
        return QString::number(room.Placement.Multiplier);
    default:
        break;
    }
    if (!result.Run)
        return QStringLiteral("—");
    const RoomRunResult &run = *result.Run;
    switch (index.column()) {
    case Load:
        return QString::number(run.TotalGain);
    case Sensible:
        return QString::number(run.Details.Sensible);
    case Latent:
        return QString::number(run.Details.Latent);
    case PerArea:
        return RoomReport::IntensityText(RoomReport::IntensityOf({room.Room, run, room.Name}).PerFloorArea, QString()).trimmed();
    case PeakHour:
        return QString::number(run.Details.Peak.PeakHour);
    case Largest:
        return ProjectReport::LargestLoadCell(run);
    case Airflow: {
        const std::optional<std::int64_t> airflow = m_document->RoomAirflow(index.row());
        return airflow ? QString::number(*airflow) : QStringLiteral("—");
    }
    default:
        return {};
    }
}

QVariant TProjectRoomsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The titles stand in the order of the model's column numbers: a column added or moved there
    // needs its title at the same place here. A title too many does not compile, one too few
    // leaves the last column with an empty title.
    static const char *const titles[ColumnCount] = {"Nr", "Nazwa", "Powierzchnia [m²]", "Obciążenie [W]",
                                                    "Jawne [W]", "Utajone [W]", "W/m²", "Godz. szczytu",
                                                    "Największe [W]", "Kondygnacja", "Układ", "Krotność", "Przepływ [m³/h]", "Uwagi"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}

Qt::ItemFlags TProjectRoomsModel::flags(const QModelIndex &index) const
{
    // Rows are dragged whole and dropped between rows.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    // The cells get no drop flag of their own; the invalid index above has it, which keeps a drop
    // from landing on a row.
    Qt::ItemFlags flags = QAbstractTableModel::flags(index) | Qt::ItemIsDragEnabled;
    if (index.column() == Name || index.column() == Storey || index.column() == System || index.column() == Multiplier)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool TProjectRoomsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // An invalid index passes the row test, its row being -1, but its column matches no case and
    // ends in false.
    if (role != Qt::EditRole || index.row() >= rowCount())
        return false;
    switch (index.column()) {
    case Name:
        m_document->RenameRoom(index.row(), value.toString().left(RoomFile::MaxNameLength));
        break;
    case Storey:
        m_document->SetRoomStorey(index.row(), value.toString());
        break;
    case System:
        m_document->SetRoomSystem(index.row(), value.toString());
        break;
    case Multiplier:
        // An empty answer means taken. Otherwise the room is unchanged, the reason goes to the
        // window's status line, and false tells the view that nothing was set.
        if (const QString why = m_document->SetRoomMultiplier(index.row(), value.toString()); !why.isEmpty()) {
            Q_EMIT EditRefused(why);
            return false;
        }
        break;
    default:
        return false;
    }
    // Clears an earlier refusal from the status line. The row itself is not announced here: the
    // document's RoomChanged does that through RowChanged.
    Q_EMIT EditTaken();
    return true;
}

// Has one column read again in all rows. An empty table is left out, as its last row would be -1
// and give no valid index.
void TProjectRoomsModel::ColumnChanged(int column)
{
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, column), index(rowCount() - 1, column));
}

// The rows live in the document, so there is nothing to change between the two calls; they make
// the views read everything again. The table's selection and current row are lost by this, and the
// window puts them back with UpdateSelection afterwards.
void TProjectRoomsModel::Reset()
{
    beginResetModel();
    endResetModel();
}

// Has one room's row read again. The proxy on top sorts and filters that row anew, so in a sorted
// view it may move. An index out of range, such as -1, is ignored.
void TProjectRoomsModel::RowChanged(int row)
{
    if (row >= 0 && row < rowCount())
        Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

// ---------------------------------------------------------------------------
// The rooms as shown

TProjectRoomsView::TProjectRoomsView(QObject *parent) : QSortFilterProxyModel(parent)
{
    // Compares the sort keys of data() instead of the shown texts; the two settings below matter
    // for the columns whose key is a text.
    setSortRole(TProjectRoomsModel::SortRole);
    setSortCaseSensitivity(Qt::CaseInsensitive);
    setSortLocaleAware(true);
}

// Refiltering can take the current row out of the table, which moves the current index, so the
// window calls this with m_syncing set. The same text again does nothing.
void TProjectRoomsView::SetFilterText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    invalidateFilter();
}

// A room is kept when its name, storey or system contains the text, whatever the case; spaces
// around the text do not count. The text is sought whole within one column: "parter biuro" does
// not find the room "Biuro" on the storey "Parter".
bool TProjectRoomsView::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QString text = m_text.trimmed();
    if (text.isEmpty())
        return true;
    for (int column : {TProjectRoomsModel::Name, TProjectRoomsModel::Storey, TProjectRoomsModel::System}) {
        if (sourceModel()->index(sourceRow, column, sourceParent).data().toString().contains(text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// The chart

TBuildingChart::TBuildingChart(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(300, 150);
}

QSize TBuildingChart::sizeHint() const
{
    return {380, 170};
}

// loads[0] belongs to hour 1 and loads[14] to hour 15. largestHour is counted from 1 as well; a
// value outside 1 to 15 marks no bar.
void TBuildingChart::SetLoads(const std::array<std::int64_t, 15> &loads, int largestHour)
{
    m_loads = loads;
    m_largest = largestHour;
    update();
}

void TBuildingChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(QColor(0, 0, 128));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QFontMetrics fm(font());
    const int left = 8, right = 8, top = fm.height() + 6, bottom = fm.height() + 6;
    const QRect plot(left, top, width() - left - right, height() - top - bottom);
    if (plot.width() < 15 || plot.height() < 10)
        return;
    // Both start at 0, so the zero line lies within the plot even when all loads have the same
    // sign.
    std::int64_t high = 0, low = 0;
    for (std::int64_t v : m_loads) {
        high = std::max(high, v);
        low = std::min(low, v);
    }
    const double span = double(high - low);
    // Maps a load to a pixel row. With loads from -200 to 800 and a plot 100 pixels high, 800
    // lands 100 pixels above the bottom, 0 lands 20 above it and -200 on it. When all loads are 0
    // the span is 0, and the division is avoided by putting them on the bottom.
    const auto yOf = [&](std::int64_t v) {
        return span > 0 ? plot.bottom() - int(double(v - low) / span * plot.height()) : plot.bottom();
    };
    const int zero = yOf(0);
    const double step = plot.width() / 15.0;
    for (int h = 1; h <= 15; ++h) {
        const std::int64_t v = m_loads[std::size_t(h - 1)];
        // A bar fills the middle 70% of its fifteenth. In a widget 380 wide the plot is 364 wide
        // and a step about 24.27: the bar of hour 1 runs from 3 to 20 pixels past the plot's left
        // edge. The edges are worked out from the hour itself, so rounding does not add up across
        // the chart.
        const int x0 = plot.left() + int((h - 1) * step + step * 0.15);
        const int x1 = plot.left() + int(h * step - step * 0.15);
        const int y = yOf(v);
        const bool largest = h == m_largest;
        // A negative load hangs below the zero line, hence the smaller and the larger of the two
        // rows. Both corners belong to the rectangle, so a load of 0 still leaves a line one pixel
        // high.
        p.fillRect(QRect(QPoint(x0, std::min(y, zero)), QPoint(x1, std::max(y, zero))),
                   largest ? QColor(200, 40, 40) : QColor(90, 110, 170));
        p.setPen(Qt::black);
        p.drawText(QRect(x0 - 6, plot.bottom() + 3, x1 - x0 + 12, fm.height()), Qt::AlignHCenter, QString::number(h));
        if (largest) {
            const QString label = QString::number(v) + QStringLiteral(" W");
            const int w = fm.horizontalAdvance(label);
            // The label is centred on its bar but kept 2 pixels inside the widget, which matters
            // near hours 1 and 15. std::clamp needs its lower bound not above the upper, so the
            // label must be at least 4 pixels narrower than the widget.
            const int cx = std::clamp((x0 + x1) / 2 - w / 2, 2, width() - w - 2);
            p.drawText(QPoint(cx, std::min(y, zero) - 3), label);
        }
    }
    p.setPen(Qt::gray);
    p.drawLine(plot.left(), zero, plot.right(), zero);
}

// ---------------------------------------------------------------------------
// The window

TProjectWindow::TProjectWindow(TProjectDocument *document, QWidget *parent)
    : QWidget(parent, Qt::Window), m_document(document)
{
    // The header's fields get their starting values before their signals are connected further
    // down, so that building the window is not taken as an edit of the project.
    setObjectName(QStringLiteral("ProjectWindow"));
    // Closing this window does not count when Qt decides whether the last window is gone and the
    // application should end.
    setAttribute(Qt::WA_QuitOnClose, false);

    const auto button = [this](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    const auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("ProjectName"));
    m_name->setMaxLength(ProjectFile::MaxProjectNameLength);
    m_author = new QLineEdit(this);
    m_author->setObjectName(QStringLiteral("ProjectAuthor"));
    m_notes = new QPlainTextEdit(this);
    m_notes->setObjectName(QStringLiteral("ProjectNotes"));
    m_notes->setTabChangesFocus(true);
    m_notes->setFixedHeight(m_notes->fontMetrics().lineSpacing() * 3 + 10);

    m_deltaT = new TmxFlatFloatEdit(this);
    m_deltaT->setObjectName(QStringLiteral("ProjectSupplyDeltaT"));
    m_deltaT->SetLimits(Fields::SupplyDeltaT.Min, Fields::SupplyDeltaT.Max, Fields::SupplyDeltaT.Decimals);
    m_deltaT->SetValue(Fields::SupplyDeltaT.Start);
    m_deltaT->setMaximumWidth(m_deltaT->fontMetrics().horizontalAdvance(QStringLiteral("00,00")) + 16);

    auto *header = new QGridLayout;
    header->addWidget(new QLabel(QStringLiteral("Projekt:"), this), 0, 0);
    header->addWidget(m_name, 0, 1);
    header->addWidget(new QLabel(QStringLiteral("Autor:"), this), 0, 2);
    header->addWidget(m_author, 0, 3);
    header->addWidget(new QLabel(QStringLiteral("ΔT nawiewu [K]:"), this), 0, 4);
    header->addWidget(m_deltaT, 0, 5);
    header->addWidget(new QLabel(QStringLiteral("Uwagi:"), this), 1, 0, Qt::AlignTop);
    header->addWidget(m_notes, 1, 1, 1, 5);
    header->setColumnStretch(1, 2);
    header->setColumnStretch(3, 1);

    m_add = button(QStringLiteral("&Dodaj"), "ProjectAdd");
    m_duplicate = button(QStringLiteral("&Powiel"), "ProjectDuplicate");
    m_turned = button(QStringLiteral("Powiel &obrócone"), "ProjectDuplicateTurned");
    m_delete = button(QStringLiteral("&Usuń"), "ProjectDelete");
    m_up = button(QStringLiteral("W &górę"), "ProjectUp");
    m_down = button(QStringLiteral("&W dół"), "ProjectDown");
    m_fromFiles = button(QStringLiteral("Dodaj z p&liku…"), "ProjectAddFromFiles");
    m_saveRoom = button(QStringLiteral("&Zapisz pomieszczenie jako…"), "ProjectSaveRoom");
    m_csv = button(QStringLiteral("Eksport &CSV…"), "ProjectExportCsv");
    m_pdf = button(QStringLiteral("&Raport PDF…"), "ProjectReportPdf");
    m_design = button(QStringLiteral("Dane pro&jektowe…"), "ProjectDesignData");
    m_changeRooms = button(QStringLiteral("Z&mień zaznaczone…"), "ProjectChangeRooms");
    // The copies' turn: each wall faces that much further clockwise ("w prawo").
    auto *turns = new QMenu(m_turned);
    turns->setObjectName(QStringLiteral("ProjectTurns"));
    const std::pair<const char *, RoomTurn> turnEntries[] = {
        {"o 90° w &prawo", RoomTurn::Right90}, {"o &180°", RoomTurn::Half}, {"o 90° w &lewo", RoomTurn::Left90}};
    for (const auto &[text, turn] : turnEntries) {
        QAction *entry = turns->addAction(QString::fromUtf8(text));
        // A structured binding cannot be captured by a lambda before C++20, so the turn is copied
        // into a plain variable; the lambda in turn holds its own copy, as it outlives the loop.
        const RoomTurn chosen = turn;
        connect(entry, &QAction::triggered, this, Guarded([this, chosen] { m_document->DuplicateTurned(chosen); }));
    }
    // With a menu set, a press on the button opens it, which is why this button has no click
    // handler among the connections below.
    m_turned->setMenu(turns);
    auto *rowActions = new QHBoxLayout;
    for (QPushButton *b : {m_add, m_duplicate, m_turned, m_delete, m_up, m_down, m_changeRooms})
        rowActions->addWidget(b);
    rowActions->addStretch(1);
    auto *fileActions = new QHBoxLayout;
    for (QPushButton *b : {m_design, m_fromFiles, m_saveRoom, m_csv, m_pdf})
        fileActions->addWidget(b);
    fileActions->addStretch(1);

    // The table shows the view, the view sorts and filters the model, and the model reads the
    // document. Rows taken from the table are therefore the view's and go through mapToSource
    // before they mean a room of the project; rooms go through mapFromSource on the way back.
    m_model = new TProjectRoomsModel(document, this);
    m_view = new TProjectRoomsView(this);
    m_view->setSourceModel(m_model);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("ProjectFilter"));
    m_filter->setPlaceholderText(QStringLiteral("nazwa, kondygnacja lub układ"));
    m_filter->setClearButtonEnabled(true);
    auto *filterLabel = new QLabel(QStringLiteral("&Szukaj:"), this);
    filterLabel->setBuddy(m_filter);
    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(m_filter, 1);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("ProjectRooms"));
    m_table->setModel(m_view);
    // One delegate serves the four columns with texts to edit. The table does not take ownership
    // of a delegate, so it is made the table's child.
    auto *cells = new RoomCellDelegate(document, m_table);
    for (int c : {TProjectRoomsModel::Name, TProjectRoomsModel::Storey, TProjectRoomsModel::System, TProjectRoomsModel::Multiplier})
        m_table->setItemDelegateForColumn(c, cells);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // The cell the keys act on stands out from the selected rows around it.
    m_table->setStyleSheet(QStringLiteral("QTableView::item:focus { border: 2px solid #202020; }"));
    // Rows dragged to another place; they are moved by the document (DropRows).
    m_table->setDragEnabled(true);
    m_table->setAcceptDrops(true);
    m_table->viewport()->setAcceptDrops(true);
    m_table->setDragDropMode(QAbstractItemView::DragDrop);
    m_table->setDefaultDropAction(Qt::MoveAction);
    m_table->setDropIndicatorShown(true);
    m_table->setDragDropOverwriteMode(false);
    // Keys arrive at the table itself, drags and drops at its viewport, so both are watched.
    m_table->installEventFilter(this);
    m_table->viewport()->installEventFilter(this);
    // A click on a column's header sorts by it; a third click gives the project's order back.
    m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_table->horizontalHeader()->setSortIndicatorClearable(true);
    // Comes after the indicator was cleared: switching sorting on sorts at once by the indicated
    // column, and with -1 the project's order stays.
    m_table->setSortingEnabled(true);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    // On a short screen the window's content scrolls rather than squeeze the rooms out of sight.
    m_table->setMinimumHeight(m_table->horizontalHeader()->sizeHint().height() + 4 * m_table->verticalHeader()->defaultSectionSize()
                              + 2 * m_table->frameWidth() + m_table->horizontalScrollBar()->sizeHint().height());
    // Columns as wide as their titles, the name wider; the remarks take the rest.
    const QFontMetrics headerMetrics(m_table->horizontalHeader()->font());
    for (int c = 0; c < TProjectRoomsModel::ColumnCount; ++c)
        m_table->setColumnWidth(c, headerMetrics.horizontalAdvance(m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()) + 18);
    m_table->setColumnWidth(TProjectRoomsModel::Name, 170);
    m_table->setWordWrap(false);
    // Why a typed value was refused, under the table until the next edit is taken.
    m_status = label("ProjectStatus");
    m_status->setWordWrap(true);
    m_status->setTextFormat(Qt::PlainText);
    m_status->hide();

    m_sum = label("BuildingSum");
    m_coincident = label("BuildingCoincident");
    m_hour = label("BuildingHour");
    m_split = label("BuildingSplit");
    m_area = label("BuildingArea");
    m_perArea = label("BuildingPerArea");
    m_computed = label("BuildingComputed");
    m_airflow = label("BuildingAirflow");
    m_sumOfAirflows = label("BuildingSumOfAirflows");
    auto *figures = new QGridLayout;
    const std::pair<QString, QLabel *> rows[] = {
        {QStringLiteral("Suma obciążeń pomieszczeń:"), m_sum},
        {QStringLiteral("Obciążenie jednoczesne budynku:"), m_coincident},
        {QStringLiteral("Godzina obciążenia jednoczesnego:"), m_hour},
        {QStringLiteral("W tym jawne / utajone:"), m_split},
        {QStringLiteral("Powierzchnia podłóg:"), m_area},
        {QStringLiteral("Na 1 m² podłogi:"), m_perArea},
        {QStringLiteral("Obliczone pomieszczenia:"), m_computed},
        {QStringLiteral("Przepływ powietrza nawiewanego:"), m_airflow},
        {QStringLiteral("Suma przepływów pomieszczeń:"), m_sumOfAirflows},
    };
    int r = 0;
    QFont bold = font();
    bold.setBold(true);
    // r advances on the second cell of the row, so both cells share it; after the loop it is the
    // number of rows, and the stretch set there gives spare height to the empty row below.
    for (const auto &[caption, value] : rows) {
        figures->addWidget(new QLabel(caption, this), r, 0);
        value->setFont(bold);
        figures->addWidget(value, r++, 1);
    }
    figures->setRowStretch(r, 1);
    m_chart = new TBuildingChart(this);
    m_chart->setObjectName(QStringLiteral("BuildingChart"));
    auto *chart = new QVBoxLayout;
    m_chartCaption = label("ChartCaption");
    chart->addWidget(m_chartCaption);
    chart->addWidget(m_chart, 1);
    auto *building = new QHBoxLayout;
    building->addLayout(figures);
    building->addLayout(chart, 1);

    // The window's content scrolls where the screen is smaller than it needs.
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("ProjectContent"));
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ProjectScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    // The widgets above were made as children of the window; adding their layouts here moves them
    // under content, and so into the scrolled area.
    auto *layout = new QVBoxLayout(content);
    layout->addLayout(header);
    layout->addLayout(rowActions);
    layout->addLayout(fileActions);
    layout->addLayout(filterRow);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_status);
    layout->addLayout(building);

    // The storeys and systems, each a row with its figures; a row chosen shows its chart.
    const auto groupTable = [this](const char *name) {
        const QStringList headers = QStringList{QStringLiteral("Nazwa")} + ProjectReport::GroupTitles();
        auto *t = new QTableWidget(0, int(headers.size()), this);
        t->setObjectName(QLatin1String(name));
        t->setHorizontalHeaderLabels(headers);
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
        t->setSelectionMode(QAbstractItemView::SingleSelection);
        t->verticalHeader()->hide();
        t->setWordWrap(false);
        t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        // Refilling the table changes its selection too; m_syncing tells that from a choice by the
        // user.
        connect(t, &QTableWidget::itemSelectionChanged, this, [this, t] {
            if (!m_syncing)
                GroupChosen(t);
        });
        return t;
    };
    m_storeys = groupTable("ProjectStoreys");
    m_systems = groupTable("ProjectSystems");
    m_groups = new QWidget(this);
    m_groups->setObjectName(QStringLiteral("ProjectGroups"));
    // Side by side, so that the rooms' table keeps its height.
    auto *groups = new QGridLayout(m_groups);
    groups->setContentsMargins(0, 0, 0, 0);
    auto *storeysCaption = new QLabel(QStringLiteral("Kondygnacje:"), m_groups);
    storeysCaption->setObjectName(QStringLiteral("StoreysCaption"));
    groups->addWidget(storeysCaption, 0, 0);
    groups->addWidget(m_storeys, 1, 0);
    auto *systemsCaption = new QLabel(QStringLiteral("Układy:"), m_groups);
    systemsCaption->setObjectName(QStringLiteral("SystemsCaption"));
    groups->addWidget(systemsCaption, 0, 1);
    groups->addWidget(m_systems, 1, 1);
    m_storeys->setParent(m_groups);
    m_systems->setParent(m_groups);
    layout->addWidget(m_groups);
    m_groups->hide();
    // Handed over once its layout is in place, which QScrollArea needs to show the content at its
    // proper size.
    scroll->setWidget(content);
    resize(850, 640);

    connect(m_add, &QPushButton::clicked, this, Guarded([this] { m_document->AddRoom(); }));
    connect(m_duplicate, &QPushButton::clicked, this, Guarded([this] { m_document->DuplicateRoom(); }));
    connect(m_delete, &QPushButton::clicked, this, Guarded([this] { m_document->DeleteRoom(); }));
    connect(m_up, &QPushButton::clicked, this, Guarded([this] { m_document->MoveRoom(-1); }));
    connect(m_down, &QPushButton::clicked, this, Guarded([this] { m_document->MoveRoom(1); }));
    connect(m_fromFiles, &QPushButton::clicked, this, Guarded([this] { m_document->AddRoomsFromFiles(); }));
    connect(m_saveRoom, &QPushButton::clicked, this, Guarded([this] { m_document->SaveRoomAs(); }));
    connect(m_csv, &QPushButton::clicked, this, Guarded([this] { m_document->ExportCsv(); }));
    connect(m_pdf, &QPushButton::clicked, this, Guarded([this] { m_document->SaveReportPdf(); }));
    connect(m_design, &QPushButton::clicked, this, Guarded([this] { DesignDataDialog::Edit(m_document, this); }));
    connect(m_changeRooms, &QPushButton::clicked, this, Guarded([this] { ChangeRoomsDialog::Edit(m_document, this); }));
    // textEdited reports typing but not setText, so UpdateHeader can fill these fields without the
    // texts coming back as an edit. The notes have just textChanged, which reports both, and their
    // handler asks m_syncing instead.
    connect(m_name, &QLineEdit::textEdited, this, [this] { HeaderEdited(); });
    connect(m_author, &QLineEdit::textEdited, this, [this] { HeaderEdited(); });
    // The header's texts become a step of the history when their field is left.
    connect(m_name, &QLineEdit::editingFinished, this, Guarded([this] { m_document->CommitHeader(); }));
    connect(m_author, &QLineEdit::editingFinished, this, Guarded([this] { m_document->CommitHeader(); }));
    // A QPlainTextEdit has no editingFinished signal; its loss of focus is caught in eventFilter
    // and commits the header there.
    m_notes->installEventFilter(this);
    connect(m_filter, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Hiding the current row makes the table pick another one, and without the flag that would
        // put another room on screen while the user types a filter.
        m_syncing = true;
        m_view->SetFilterText(text);
        m_syncing = false;
        UpdateButtons();
    });
    // Sorting is announced as a layout change; moving and dragging rooms depend on whether the
    // view is sorted.
    connect(m_view, &QSortFilterProxyModel::layoutChanged, this, [this] { UpdateButtons(); });
    connect(document, &TProjectDocument::StatusMessage, this, [this](const QString &text) { ShowStatus(text, false); });
    connect(m_notes, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_syncing)
            HeaderEdited();
    });
    // Taken when the field is left (or a save takes the entry in progress): a value on the
    // way to another ("2" of "25") is not the project's.
    m_deltaT->OnExit = [this] {
        if (!m_syncing)
            RunGuarded([this] { DeltaTEdited(); });
    };
    connect(m_model, &TProjectRoomsModel::EditRefused, this, [this](const QString &why) { ShowStatus(why, true); });
    connect(m_model, &TProjectRoomsModel::EditTaken, this, [this] { ShowStatus(QString(), false); });

    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                if (m_syncing || !current.isValid())
                    return;
                bool chosen = false;
                // The table is choosing: it makes its own selection around the new row.
                m_choosing = true;
                RunGuarded([&] { chosen = m_document->SelectRoom(m_view->mapToSource(current).row()); });
                // Cleared first, because UpdateSelection does no more than refresh the buttons
                // while it is set, and after a refusal the table must go back to the previous row.
                // Without a previous row it goes to the room the document has on screen.
                m_choosing = false;
                if (!chosen)
                    UpdateSelection(previous.isValid() ? m_view->mapToSource(previous).row() : m_document->Selected());
            });
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateButtons(); });
    connect(document, &TProjectDocument::RoomsChanged, this, [this] {
        // The reset drops the current row, which must not be taken as a choice; UpdateSelection
        // then selects by the document's new indices.
        m_syncing = true;
        m_model->Reset();
        m_syncing = false;
        UpdateSelection(m_document->Selected());
        UpdateFigures();
    });
    connect(document, &TProjectDocument::RoomChanged, m_model, &TProjectRoomsModel::RowChanged);
    connect(document, &TProjectDocument::FiguresChanged, this, [this] { UpdateFigures(); });
    connect(document, &TProjectDocument::SelectionChanged, this, [this](int index) { UpdateSelection(index); });
    connect(document, &TProjectDocument::HeaderChanged, this, [this] { UpdateHeader(); });
    UpdateHeader();
    UpdateFigures();
    UpdateButtons();
}

void TProjectWindow::ShowBeside(QWidget *mainWindow)
{
    if (!isVisible()) {
        // Where the user left it last time, else to the right of the main window, or to
        // its left, where the screen has room, otherwise over it at the screen's right
        // edge; always wholly within the screen's free area.
        QScreen *screen = mainWindow->screen() ? mainWindow->screen() : QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
        // The extent of frame and title bar, taken from the main window because this window may
        // have none to measure before it is shown. With a main window of 800 × 600 inside a frame
        // of 816 × 639 the difference is 16 × 39, and this window at 850 × 640 is placed as 866 ×
        // 679.
        const QSize mainExtra = mainWindow->frameGeometry().size() - mainWindow->size();
        const QRect remembered = RememberedFrame(PlacementKey);
        // A remembered place that does not touch the main window's screen, as after a monitor was
        // unplugged, is passed over.
        const QRect frame = remembered.isValid() && area.intersects(remembered)
                              ? remembered
                              : PlaceBeside(mainWindow->frameGeometry(), size() + mainExtra, area);
        ShowWithFrame(this, frame, area, mainExtra);
    }
    raise();
}

void TProjectWindow::hideEvent(QHideEvent *event)
{
    // A spontaneous hide comes from the window system, as when the window is minimised; the place
    // is recorded here when the program hides it.
    if (!event->spontaneous())
        RememberFrame(PlacementKey, this);
    QWidget::hideEvent(event);
}

void TProjectWindow::closeEvent(QCloseEvent *event)
{
    // Starts as true, so that the window stays open only when CloseByUser answers false.
    bool closed = true;
    RunGuarded([&] { closed = m_document->CloseByUser(); });
    if (closed) {
        RememberFrame(PlacementKey, this);
        event->accept();
    }
    else
        event->ignore();
}

void TProjectWindow::UpdateHeader()
{
    const ProjectFile::Project &p = m_document->Data();
    setWindowTitle(QStringLiteral("Projekt — ") + TitlePart(p.Name.simplified()));
    m_syncing = true;
    // The texts are set only where they differ: setting one moves the cursor and clears the
    // field's undo, which would disturb the user typing in it.
    if (m_name->text() != p.Name)
        m_name->setText(p.Name);
    if (m_author->text() != p.Author)
        m_author->setText(p.Author);
    if (m_notes->toPlainText() != p.Notes)
        m_notes->setPlainText(p.Notes);
    // The field keeps what is being typed while it says the same.
    if (!m_deltaT->HasValidText() || m_deltaT->text().trimmed().isEmpty()
        || std::llround(m_deltaT->Value() * 10) != p.SupplyDeltaT10)
        m_deltaT->SetValue(p.SupplyDeltaT10 / 10.0);
    m_syncing = false;
}

// Runs as the user types and passes all three texts; they become a step of the history later,
// through CommitHeader.
void TProjectWindow::HeaderEdited()
{
    m_document->SetHeader(m_name->text(), m_author->text(), m_notes->toPlainText());
}

// Takes the ΔT still being typed, which, unlike the texts, reaches the document only when its
// field is left. False means that the field holds a refused text: the window is brought to the
// front and the caller has to stop.
bool TProjectWindow::CommitEntries()
{
    // The field the window's focus is in, also while another window is active.
    if (focusWidget() != m_deltaT)
        return true;
    if (!m_deltaT->HasValidText()) {
        raise();
        activateWindow();
        m_deltaT->ShowRefusal();
        return false;
    }
    m_deltaT->CommitEntry();
    return true;
}

void TProjectWindow::DeltaTEdited()
{
    // A text the field refuses is not taken; leaving the field says why.
    if (!m_deltaT->HasValidText() || m_deltaT->text().trimmed().isEmpty())
        return;
    // The field holds at most one decimal: its value times ten is whole.
    m_document->SetSupplyDeltaT10(int(std::llround(m_deltaT->Value() * 10)));
}

void TProjectWindow::UpdateFigures()
{
    const BuildingLoad &b = m_document->Building();
    m_sum->setText(Watts(b.SumOfRooms()));
    m_coincident->setText(Watts(b.Coincident()));
    m_hour->setText(RoomReport::PeakHourText(b.CoincidentHour()));
    m_split->setText(Watts(b.Sensible()) + QStringLiteral(" / ") + Watts(b.Latent()));
    m_area->setText(RoomReport::Fixed4Text(b.FloorArea()) + QStringLiteral(" m²"));
    m_perArea->setText(RoomReport::IntensityText(b.PerFloorArea(), QStringLiteral("W/m²")));
    m_computed->setText(b.LeftOut() == 0
                            ? QStringLiteral("%1 z %2").arg(b.Computed()).arg(b.Rooms())
                            : QStringLiteral("%1 z %2 (pominięte z błędami: %3)").arg(b.Computed()).arg(b.Rooms()).arg(b.LeftOut()));
    m_airflow->setText(QStringLiteral("%1 m³/h").arg(b.Airflow()));
    m_sumOfAirflows->setText(QStringLiteral("%1 m³/h").arg(b.SumOfAirflows()));
    // A room's airflow is worked out on the project's ΔT, so the whole column is read again along
    // with the building's figures, not just the row of a room that changed.
    m_model->ColumnChanged(TProjectRoomsModel::Airflow);
    // Before UpdateChart, since a chosen group that no longer exists is given up here and the
    // chart then falls back to the building.
    UpdateGroups();
    UpdateChart();
    UpdateButtons();
}

void TProjectWindow::UpdateGroups()
{
    const BuildingGroups &groups = m_document->Groups();
    // Filling and selecting below can fire itemSelectionChanged, which must not reach GroupChosen:
    // it would overwrite the user's choice with a passing state.
    m_syncing = true;
    const auto fill = [this](QTableWidget *table, const std::vector<BuildingGroups::Group> &list, Chosen kind) {
        // Surplus rows go with their items; added rows come without items, which are made below
        // where item() gives null. Items already there are used again.
        table->setRowCount(int(list.size()));
        int chosenRow = -1;
        for (int r = 0; r < int(list.size()); ++r) {
            const BuildingGroups::Group &g = list[std::size_t(r)];
            const QStringList cells = QStringList{g.Name} + ProjectReport::GroupCells(g.Load);
            for (int c = 0; c < int(cells.size()); ++c) {
                QTableWidgetItem *item = table->item(r, c);
                if (!item) {
                    item = new QTableWidgetItem;
                    table->setItem(r, c, item);
                }
                item->setText(cells[c]);
                item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            }
            // The choice is remembered by name, not by row: rows shift when groups come and go.
            if (m_chosen == kind && g.Name == m_chosenName)
                chosenRow = r;
        }
        if (chosenRow >= 0)
            table->selectRow(chosenRow);
        else
            table->clearSelection();
        // The chosen group is gone, as when its last room was given another storey; the choice
        // returns to the building.
        if (m_chosen == kind && chosenRow < 0)
            m_chosen = Chosen::Building;
        // Every row in sight up to a few, above the scroll bar that a narrow window shows
        // for the table's columns; more rows scroll.
        const int rows = std::clamp(int(list.size()), 1, 4);
        table->setFixedHeight(table->horizontalHeader()->sizeHint().height() + rows * table->verticalHeader()->defaultSectionSize()
                              + table->horizontalScrollBar()->sizeHint().height() + 2 * table->frameWidth() + 2);
    };
    fill(m_storeys, groups.Storeys(), Chosen::Storey);
    fill(m_systems, groups.Systems(), Chosen::System);
    // A table, with its caption, only for groups there are.
    m_storeys->setVisible(!groups.Storeys().empty());
    m_systems->setVisible(!groups.Systems().empty());
    m_groups->findChild<QLabel *>(QStringLiteral("StoreysCaption"))->setVisible(!groups.Storeys().empty());
    m_groups->findChild<QLabel *>(QStringLiteral("SystemsCaption"))->setVisible(!groups.Systems().empty());
    m_groups->setVisible(!groups.Storeys().empty() || !groups.Systems().empty());
    m_syncing = false;
}

void TProjectWindow::GroupChosen(QTableWidget *table)
{
    const QList<QTableWidgetItem *> selected = table->selectedItems();
    if (selected.isEmpty()) {
        // An emptied selection brings the building back only when the chart shows a group of this
        // same table; otherwise the other table's choice stands.
        if ((table == m_storeys && m_chosen == Chosen::Storey) || (table == m_systems && m_chosen == Chosen::System))
            m_chosen = Chosen::Building;
    } else {
        const int row = selected.first()->row();
        m_chosen = table == m_storeys ? Chosen::Storey : Chosen::System;
        m_chosenName = table->item(row, 0)->text();
        // One group at a time: the other table's row is let go.
        m_syncing = true;
        (table == m_storeys ? m_systems : m_storeys)->clearSelection();
        m_syncing = false;
    }
    UpdateChart();
}

// Draws the chosen group's hours, or the building's when none is chosen or the name is not found.
// The pointer found points into the document's groups and is used within this call; SetLoads
// copies the fifteen values.
void TProjectWindow::UpdateChart()
{
    const BuildingGroups &groups = m_document->Groups();
    const auto find = [this](const std::vector<BuildingGroups::Group> &list) -> const BuildingLoad * {
        for (const BuildingGroups::Group &g : list) {
            if (g.Name == m_chosenName)
                return &g.Load;
        }
        return nullptr;
    };
    const BuildingLoad *load = nullptr;
    QString caption;
    if (m_chosen == Chosen::Storey && (load = find(groups.Storeys())))
        caption = QStringLiteral("Obciążenie kondygnacji %1 w godzinach 1–15 [W]:").arg(Quoted(m_chosenName));
    else if (m_chosen == Chosen::System && (load = find(groups.Systems())))
        caption = QStringLiteral("Obciążenie układu %1 w godzinach 1–15 [W]:").arg(Quoted(m_chosenName));
    if (!load) {
        load = &groups.Building();
        caption = QStringLiteral("Obciążenie budynku w godzinach 1–15 [W]:");
    }
    m_chartCaption->setText(caption);
    m_chart->SetLoads(load->HourlyTotals(), load->CoincidentHour());
}

// Brings the table in line with the document: index is the room on screen, counted in the project.
// While the table itself is choosing a row (m_choosing) its own selection, perhaps extended with
// Shift or Ctrl, is left alone.
void TProjectWindow::UpdateSelection(int index)
{
    if (m_choosing) {
        UpdateButtons();
        return;
    }
    // The rows the document names selected (those in view), the room on screen the current one.
    m_syncing = true;
    QItemSelection rows;
    for (int room : m_document->SelectionToShow()) {
        if (room < 0 || room >= m_model->rowCount())
            continue;
        const QModelIndex shown = m_view->mapFromSource(m_model->index(room, 0));
        // A room hidden by the filter has no place in the view and stays unselected.
        if (shown.isValid())
            rows.select(shown, shown.siblingAtColumn(TProjectRoomsModel::ColumnCount - 1));
    }
    const QModelIndex target = index >= 0 && index < m_model->rowCount() ? m_view->mapFromSource(m_model->index(index, 0)) : QModelIndex();
    if (target.isValid() && !rows.contains(target))
        rows.select(target, target.siblingAtColumn(TProjectRoomsModel::ColumnCount - 1));
    m_table->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
    if (target.isValid()) {
        const QModelIndex current = m_table->currentIndex();
        const QModelIndex cell = target.siblingAtColumn(current.isValid() ? current.column() : TProjectRoomsModel::Name);
        // NoUpdate moves the current cell without touching the selection just made; the table's
        // own setCurrentIndex would select the one row alone.
        m_table->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
        // The row into view; the columns stay where the user scrolled them.
        const int across = m_table->horizontalScrollBar()->value();
        m_table->scrollTo(cell);
        m_table->horizontalScrollBar()->setValue(across);
    }
    m_syncing = false;
    UpdateButtons();
}

// Gives the selected rows as project indices, ascending. In a sorted view the rows may come as 5,
// 2, 7 and are given back as 2, 5, 7; UpdateButtons counts on the first being the smallest and the
// last the largest.
std::vector<int> TProjectWindow::SelectedRooms() const
{
    std::vector<int> rooms;
    for (const QModelIndex &row : m_table->selectionModel()->selectedRows())
        rooms.push_back(m_view->mapToSource(row).row());
    std::sort(rooms.begin(), rooms.end());
    rooms.erase(std::unique(rooms.begin(), rooms.end()), rooms.end());
    return rooms;
}

TProjectWindow::~TProjectWindow()
{
    // The child widgets outlive this part of the window: a field that loses the focus as
    // it goes ("editingFinished") must not call back into a window already taken down.
    for (QObject *child : findChildren<QObject *>())
        QObject::disconnect(child, nullptr, this, nullptr);
    // Event filters are not connections and survive the loop above, so they are taken off here.
    m_notes->removeEventFilter(this);
    m_table->removeEventFilter(this);
    m_table->viewport()->removeEventFilter(this);
}

void TProjectWindow::UpdateButtons()
{
    const std::vector<int> selected = SelectedRooms();
    const int count = int(m_document->Data().Rooms.size());
    const bool any = !selected.empty();
    m_duplicate->setEnabled(any);
    m_turned->setEnabled(any);
    m_delete->setEnabled(any);
    m_saveRoom->setEnabled(any);
    m_changeRooms->setEnabled(any);
    m_saveRoom->setText(selected.size() > 1 ? QStringLiteral("&Zapisz pomieszczenia w folderze…")
                                            : QStringLiteral("&Zapisz pomieszczenie jako…"));
    // In a sorted view the project's order is not what is seen: it is not changed there.
    const bool inOrder = !m_view->IsSorted();
    // With five rooms and rooms 1 and 3 (counted from 0) selected, both ways are open; with 1 and
    // 4 selected only up is, as 4 + 1 is not less than 5. any is tested first, because front and
    // back need at least one room.
    m_up->setEnabled(inOrder && any && selected.front() > 0);
    m_down->setEnabled(inOrder && any && selected.back() + 1 < count);
    m_table->setDragEnabled(inOrder);
}

void TProjectWindow::ShowStatus(const QString &text, bool refusal)
{
    m_status->setStyleSheet(refusal ? QStringLiteral("color: #a00000") : QString());
    m_status->setText(text);
    m_status->setVisible(!text.isEmpty());
}

bool TProjectWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_table) {
        // Taken before the window's shortcuts see them, and only while the table itself
        // has the focus: a cell being edited keeps its own keys.
        if (event->type() == QEvent::ShortcutOverride && TableKey(static_cast<QKeyEvent *>(event), false)) {
            // Accepting the override makes Qt send the key on to the table as a plain KeyPress,
            // where the next test runs it, instead of firing a shortcut such as one of the menus'.
            event->accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress && TableKey(static_cast<QKeyEvent *>(event), false)) {
            RunGuarded([&] { TableKey(static_cast<QKeyEvent *>(event), true); });
            return true;
        }
    } else if (watched == m_table->viewport()) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // The enter and move events both derive from QDropEvent, so one cast serves. A drag
            // from elsewhere, or in a sorted view, is turned down; the others go on to the table,
            // which shows the drop line.
            auto *drag = static_cast<QDropEvent *>(event);
            if (drag->source() != m_table || m_view->IsSorted()) {
                drag->ignore();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            bool moved = false;
            RunGuarded([&] { moved = DropRows(static_cast<QDropEvent *>(event)); });
            return moved;
        }
    } else if (watched == m_notes && event->type() == QEvent::FocusOut) {
        RunGuarded([this] { m_document->CommitHeader(); });
    }
    return QWidget::eventFilter(watched, event);
}

// Tells whether the table takes a key and, with run, carries out its action. eventFilter asks with
// run false first, so that the list of keys stands in one place for the shortcut test and the key
// press.
bool TProjectWindow::TableKey(QKeyEvent *event, bool run)
{
    // Other modifiers, such as the keypad's, are masked out, so that Delete there counts as
    // Delete. The comparisons below are exact: Ctrl+Shift+C is not Ctrl+C and is not taken.
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const int key = event->key();
    std::function<void()> action;
    if (mods == Qt::NoModifier && key == Qt::Key_Delete)
        action = [this] { m_document->DeleteRoom(); };
    else if (mods == Qt::NoModifier && key == Qt::Key_Insert)
        action = [this] { m_document->AddRoom(); };
    else if (mods == Qt::ControlModifier && key == Qt::Key_D)
        action = [this] { m_document->DuplicateRoom(); };
    else if (mods == Qt::AltModifier && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        // Taken also while sorted, so that the selection stays; the status line says why nothing moves.
        action = m_view->IsSorted()
            ? std::function<void()>([this] {
                  ShowStatus(QStringLiteral("Kolejność pomieszczeń zmienia się tylko w widoku nieposortowanym: "
                                            "kolejne kliknięcia nagłówka kolumny przywracają kolejność projektu."),
                             false);
              })
            : std::function<void()>([this, key] { m_document->MoveRoom(key == Qt::Key_Up ? -1 : 1); });
    } else if (mods == Qt::ControlModifier && key == Qt::Key_C)
        action = [this] { m_document->CopyRooms(); };
    else if (mods == Qt::ControlModifier && key == Qt::Key_X)
        action = [this] { m_document->CutRooms(); };
    else if (mods == Qt::ControlModifier && key == Qt::Key_V)
        action = [this] { m_document->PasteRooms(); };
    if (!action)
        return false;
    if (run)
        action();
    return true;
}

bool TProjectWindow::DropRows(QDropEvent *event)
{
    if (event->source() != m_table || m_view->IsSorted())
        return false;
    // Before the row under the pointer, or after it in its lower half; below the last row: at the end.
    const QPoint at = event->position().toPoint();
    const QModelIndex under = m_table->indexAt(at);
    // Stands for a drop below the last row: the end of the project, past rooms the filter may
    // hide.
    int before = m_model->rowCount();
    if (under.isValid()) {
        // Worked out in rows of the view and then turned into a room of the project. When the
        // filter shows rooms 2, 5 and 9, a drop on the lower half of 5 points to the next shown
        // row and gives 9: the rooms go right before 9, past the hidden 6 to 8. On the lower half
        // of 9 there is no next row, and the place is 9 + 1 = 10.
        int shown = under.row();
        if (at.y() > m_table->visualRect(under).center().y())
            ++shown;
        if (shown < m_view->rowCount())
            before = m_view->mapToSource(m_view->index(shown, 0)).row();
        else if (m_view->rowCount() > 0)
            before = m_view->mapToSource(m_view->index(m_view->rowCount() - 1, 0)).row() + 1;
    }
    m_document->MoveRoomsTo(before);
    // Taken as a copy, so that the table does not delete the rows it dragged.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}
