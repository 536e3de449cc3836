// TImportWindow and TGbxmlImport: "Plik → Importuj z gbXML…", a building model's spaces opened as a new project, and the import's report.
#pragma once

#include "import/GbxmlImport.h"

#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>

class QAction;
class QLabel;
class QTableWidget;
class TProjectDocument;
class TRoomDocument;

// Asks for a gbXML file to import, starting in folder; empty when the user cancelled.
QString ChooseGbxmlFile(QWidget *parent, const QString &folder);
// Tests install a hook that answers in the user's place; pass {} to restore.
void SetChooseGbxmlFileHook(std::function<QString(const QString &folder)> hook);

// The import's report in a window of its own: one row per finding (room, what was
// found, what was done). "Kopiuj" (or Ctrl+C) puts the selected rows, or all of them,
// on the clipboard as tab-separated text with a header line.
class TImportWindow : public QWidget
{
    Q_OBJECT
public:
    explicit TImportWindow(QWidget *parent);
    void ShowReport(const QString &fileName, const GbxmlImport::Result &result);
    // The rows as the clipboard gets them.
    QString CopiedText() const;

private:
    void Copy();

    QLabel *m_summary;
    QTableWidget *m_table;
};

// The menu entry, placed after "Nowy projekt", and what it does: asks about unsaved
// changes, asks for the file, imports it, opens the rooms as a new project without a
// file and shows the report.
class TGbxmlImport : public QObject
{
    Q_OBJECT
public:
    TGbxmlImport(TProjectDocument *project, TRoomDocument *rooms);

    QAction *ImportujGbxml1 = nullptr;

private:
    void Import();

    TProjectDocument *m_project;
    TRoomDocument *m_rooms;
    TImportWindow *m_window = nullptr;
};
