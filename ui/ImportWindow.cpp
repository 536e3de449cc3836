// TImportWindow and TGbxmlImport: a building model's spaces opened as a new project, the report beside it.
#include "ui/ImportWindow.h"

#include "roomfile/RoomFile.h"
#include "ui/ErrorReporting.h"
#include "ui/FileMessages.h"
#include "ui/Globals.h"
#include "ui/ProjectDocument.h"
#include "ui/RoomDocument.h"
#include "ui/Unit1.h"
#include "ui/WindowServices.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The hook lives in a function-local static, built at first use, so nothing depends on the order
// in which files initialise their globals. It is returned by reference because the setter assigns
// through it; an empty function tests false and means the real dialog.
std::function<QString(const QString &)> &FileHook()
{
    static std::function<QString(const QString &)> hook;
    return hook;
}

const QStringList &Headers()
{
    static const QStringList headers{QStringLiteral("Pomieszczenie"), QStringLiteral("Co znaleziono"), QStringLiteral("Co zrobiono")};
    return headers;
}

// A finding with neither id nor name concerns the file as a whole. Otherwise the id is what tells
// spaces apart: name "Biuro" with id "sp-1" gives "Biuro (sp-1)", while a missing name, or one
// equal to the id, gives just "sp-1".
QString Who(const GbxmlImport::Finding &f)
{
    if (f.SpaceId.isEmpty() && f.SpaceName.isEmpty())
        return QStringLiteral("(plik)");
    // The two-argument arg() fills both places in one pass, so a "%2" inside a space's name stays
    // as written.
    return f.SpaceName.isEmpty() || f.SpaceName == f.SpaceId ? f.SpaceId
                                                             : QStringLiteral("%1 (%2)").arg(f.SpaceName, f.SpaceId);
}

} // namespace

QString ChooseGbxmlFile(QWidget *parent, const QString &folder)
{
    // With a hook set no dialog is built and parent goes unused. An empty answer from the hook
    // counts as a cancel in Import().
    if (FileHook())
        return FileHook()(folder);
    QFileDialog dialog(parent, QStringLiteral("Importuj z gbXML"), folder);
    dialog.setNameFilters({QStringLiteral("Pliki gbXML (*.xml *.gbxml)"), QStringLiteral("Wszystkie pliki (*)")});
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void SetChooseGbxmlFileHook(std::function<QString(const QString &)> hook)
{
    FileHook() = std::move(hook);
}

// Qt::Window makes this a separate window although it has a parent, which still owns it. Closing
// only hides it, since WA_DeleteOnClose is not set, so the pointer kept by TGbxmlImport stays
// valid for the next report.
TImportWindow::TImportWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("ImportWindow"));
    setWindowTitle(QStringLiteral("Raport importu z gbXML"));
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("ImportSummary"));
    m_summary->setWordWrap(true);
    m_table = new QTableWidget(0, 3, this);
    m_table->setObjectName(QStringLiteral("ImportFindings"));
    m_table->setHorizontalHeaderLabels(Headers());
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setWordWrap(true);
    m_table->verticalHeader()->hide();
    // The first column is as wide as its text and the other two share what is left, wrapping long
    // sentences.
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    auto *copy = new QPushButton(QStringLiteral("&Kopiuj"), this);
    copy->setObjectName(QStringLiteral("CopyReport"));
    auto *close = new QPushButton(QStringLiteral("&Zamknij"), this);
    close->setObjectName(QStringLiteral("CloseReport"));
    connect(copy, &QPushButton::clicked, this, Guarded([this] { Copy(); }));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto *shortcut = new QShortcut(QKeySequence::Copy, m_table);
    // The shortcut works only while the table itself has the focus. It comes before the view's own
    // Ctrl+C, which would copy just the current cell.
    shortcut->setContext(Qt::WidgetShortcut);
    connect(shortcut, &QShortcut::activated, this, Guarded([this] { Copy(); }));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(copy);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_table);
    layout->addLayout(buttons);
    resize(900, 500);
}

// The window is reused, so each call replaces the whole report: the row count is set anew and
// setItem() deletes the item it displaces. An import without findings leaves an empty table under
// the summary.
void TImportWindow::ShowReport(const QString &fileName, const GbxmlImport::Result &result)
{
    QString summary = QStringLiteral("%1: %2 pomieszczeń, %3 uwag. Raport jest też w uwagach projektu.")
                          .arg(RoomFile::Shown(fileName))
                          .arg(result.Project.Rooms.size())
                          .arg(result.Findings.size());
    if (!result.NotImported.isEmpty())
        summary += QStringLiteral("\nNie utworzono pomieszczeń z przestrzeni: ") + result.NotImported.join(QStringLiteral(", "));
    m_summary->setText(summary);
    m_table->setRowCount(int(result.Findings.size()));
    for (int row = 0; row < int(result.Findings.size()); ++row) {
        const GbxmlImport::Finding &f = result.Findings[std::size_t(row)];
        const QStringList cells{Who(f), f.Error ? QStringLiteral("błąd: ") + f.What : f.What, f.Done};
        for (int column = 0; column < 3; ++column)
            m_table->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    // Row heights depend on the wrapped texts, so this has to follow the filling of the cells.
    m_table->resizeRowsToContents();
    show();
    raise();
    activateWindow();
}

QString TImportWindow::CopiedText() const
{
    QList<int> rows;
    // selectedRows() reports rows selected across all columns, which SelectRows ensures. Their
    // order is not the table's, hence the sort: rows 4 and 1 are copied as 1, 4.
    for (const QModelIndex &index : m_table->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    // No selection means every row; an empty table then yields the header line alone.
    if (rows.isEmpty())
        for (int row = 0; row < m_table->rowCount(); ++row)
            rows << row;
    QString text = Headers().join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (int row : rows) {
        QStringList cells;
        for (int column = 0; column < 3; ++column) {
            QString cell = m_table->item(row, column) ? m_table->item(row, column)->text() : QString();
            // A tab or line break inside a cell would shift the columns or split the row when
            // pasted, so each becomes a space.
            cell.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
            cells << cell;
        }
        text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return text;
}

void TImportWindow::Copy()
{
    QApplication::clipboard()->setText(CopiedText());
}

// The project document owns this object as its QObject parent; rooms is only borrowed. Form1 with
// its "Plik1" menu, and project's NowyProjekt1 action, must exist before this runs.
TGbxmlImport::TGbxmlImport(TProjectDocument *project, TRoomDocument *rooms)
    : QObject(project), m_project(project), m_rooms(rooms)
{
    setObjectName(QStringLiteral("GbxmlImport"));
    auto *file = Form1->findChild<QMenu *>(QStringLiteral("Plik1"));
    ImportujGbxml1 = new QAction(QStringLiteral("&Importuj z gbXML…"), file);
    ImportujGbxml1->setObjectName(QStringLiteral("ImportujGbxml1"));
    // After "Nowy projekt".
    const QList<QAction *> entries = file->actions();
    // insertAction() places an entry before another one, so the successor of "Nowy projekt" is
    // needed: found at index 0, the new entry goes before entries[1]. When it is last or absent
    // (-1), the null pointer appends to the end.
    const int after = entries.indexOf(project->NowyProjekt1);
    file->insertAction(after >= 0 && after + 1 < entries.size() ? entries[after + 1] : nullptr, ImportujGbxml1);
    connect(ImportujGbxml1, &QAction::triggered, this, Guarded([this] { Import(); }));
}

// OpenUnsaved() comes only after the file has been read without error, so a refusal, a cancelled
// choice or a failed import returns before the new project is opened.
void TGbxmlImport::Import()
{
    if (!m_rooms->MayDiscardChanges())
        return;
    const QString path = ChooseGbxmlFile(Form1, m_rooms->StartFolder());
    if (path.isEmpty())
        return;
    const GbxmlImport::Result result = GbxmlImport::ImportFile(path);
    // This error means the import as a whole failed. A Finding's own Error flag merely marks its
    // row in the report.
    if (!result.Error.isEmpty()) {
        ShowErrorBox(QStringLiteral("Nie zaimportowano pliku %1:\n%2").arg(Quoted(path), result.Error));
        return;
    }
    m_project->OpenUnsaved(result.Project);
    // Made at the first successful import, then kept; Form1 owns it.
    if (!m_window)
        m_window = new TImportWindow(Form1);
    m_window->ShowReport(QFileInfo(path).fileName(), result);
}
