// TForm3 "Wynik": the result window showing the total heat gain in watts.
#pragma once

#include "report/RoomReport.h"

#include <QDialog>
#include <optional>

class QFrame;
class QLabel;
class TJvXPButton;

class TForm3 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm3(QWidget *parent = nullptr);

    void FormCreate();
    void JvXPButton3Click();
    void SzczegolyButtonClick();

    // The result shown, with the room it belongs to, for "Szczegóły" and the reports.
    // Under the total, without changing it, a line for each zero that comes from a list
    // left unchosen, in the words of the details window's notes.
    void SetReport(const RoomReport::ReportData &data);
    const std::optional<RoomReport::ReportData> &Report() const { return m_report; }

    QFrame *Panel1 = nullptr;          // the flat frame filling the window
    QLabel *Label11 = nullptr;         // the total, "1000" until the first result
    QLabel *Label12 = nullptr;         // "W"
    TJvXPButton *JvXPButton3 = nullptr;  // "Zamknij"
    TJvXPButton *SzczegolyButton = nullptr;  // "Szczegóły": the details window
    QWidget *NotesBox = nullptr;       // one label "ResultNote" per note; hidden when there are none

private:
    void ShowNotes(const QList<RoomReport::Note> &notes);
    std::optional<RoomReport::ReportData> m_report;
};
