// The details window and the report, driven by mouse and keys: what it shows against ternovia-calc, notes, copy, PDF, printing, charts.
#include "GuiSession.h"
#include "UserInput.h"
#include "XhtmlTables.h"

#include "ui/DetailsWindow.h"
#include "ui/FlatControls.h"
#include "ui/Globals.h"
#include "ui/ReportOutput.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

template <class T>
T *Child(QWidget *parent, const char *name)
{
    T *w = parent->findChild<T *>(QLatin1String(name));
    if (!w)
        qFatal("no %s named %s", T::staticMetaObject.className(), name);
    return w;
}

// Runs the calculation with the mouse and looks at the details window: "Oblicz", then
// "Szczegóły" in the result window; `inspect` sees the details window, which is then
// closed with its "Zamknij", and so is the result window. `editDialog` (if any) runs in
// the room data dialog, opened and closed with the mouse first.
struct Session : GuiSession
{
    std::function<void()> EditDialog;
    std::function<void(TDetailsWindow *)> Inspect;
    int DetailsShown = 0;

    Session()
    {
        OnModal = [this](QDialog *d) -> int {
            if (d == static_cast<QDialog *>(Form2)) {
                QTimer::singleShot(0, d, [this] {
                    if (EditDialog)
                        EditDialog();
                    Click(Form2->JvXPButton2);
                });
                return d->exec();
            }
            if (d == static_cast<QDialog *>(Form3)) {
                QTimer::singleShot(0, d, [] {
                    Click(Form3->SzczegolyButton);
                    Click(Form3->JvXPButton3);
                });
                return d->exec();
            }
            if (auto *details = qobject_cast<TDetailsWindow *>(d)) {
                QTimer::singleShot(0, d, [this, details] {
                    ++DetailsShown;
                    if (Inspect)
                        Inspect(details);
                    Click(details->ZamknijButton);
                });
                return d->exec();
            }
            return 0;
        };
        Start();
    }

    void EnterRoomData()
    {
        Click(Form1->JvXPButton2);
        QVERIFY(Activate(Form1));
    }

    void ShowDetails()
    {
        const int before = DetailsShown;
        Click(Form1->JvXPButton3);
        QCOMPARE(DetailsShown, before + 1);
        QVERIFY(!Form3->isVisible());
        // The offscreen platform does not give the activation back by itself.
        QVERIFY(Activate(Form1));
    }
};

// What ternovia-calc writes with the option for a room file of the given content,
// written at path first.
QByteArray CalcOutput(const QString &path, const QByteArray &room, const QString &option)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write(room);
    f.close();
    QProcess p;
    p.start(QStringLiteral(TERNOVIA_CALC_PATH), {option, path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qWarning("ternovia-calc failed: %s", p.readAllStandardError().constData());
    return p.readAllStandardOutput();
}

// The room file that describes what a test types into the windows.
QJsonObject CalcJson(const QString &folder, const QByteArray &room)
{
    return QJsonDocument::fromJson(CalcOutput(folder + QStringLiteral("/room.json"), room, QStringLiteral("--json"))).object();
}

QString CellText(QTableWidget *t, int row, int column)
{
    const QTableWidgetItem *item = t->item(row, column);
    return item ? item->text() : QString();
}

// A shown value with a decimal comma as a Fixed4 raw value; a JSON number likewise.
qint64 Raw(const QString &shown) { return qRound64(QString(shown).replace(QLatin1Char(','), QLatin1Char('.')).toDouble() * 10000); }
qint64 Raw(const QJsonValue &v) { return qRound64(v.toDouble() * 10000); }

// A report as ternovia-calc writes it for a room file's content.
QString ReportHtml(const QString &folder, const QByteArray &room)
{
    return QString::fromUtf8(CalcOutput(folder + QStringLiteral("/raport-pokoju.json"), room, QStringLiteral("--html")));
}

QByteArray Head(const QString &path, int n)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(n) : QByteArray();
}

// Restores the report dialogs when a test ends.
struct ReportHooks
{
    ~ReportHooks()
    {
        SetChooseReportPdfFileHook({});
        SetChoosePrinterHook({});
    }
};

} // namespace

class DetailsWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void detailsEqualTheCommandLine()
    {
        Session s;
        TypeInto(Form1->mxFlatComboBox3->lineEdit(), QStringLiteral("Praca biurowa, kreślarz, uczeń w szkole średniej"));
        TypeInto(Form1->mxFlatComboBox2->lineEdit(), QStringLiteral("Gdańsk"));
        TypeInto(Form1->mxFlatFloatEdit30, QStringLiteral("4"));
        TypeInto(Form1->mxFlatFloatEdit31, QStringLiteral("120"));
        QCOMPARE(Form1->mxFlatComboBox3->ItemIndex(), 2);
        s.EditDialog = [] {
            Click(Form2->mxFlatRadioGroup1->Button(1));  // wall 1 "Ściana zewn. z oknem"
            TypeInto(Form2->mxFlatFloatEdit1, QStringLiteral("2"));
            PickFromDropDown(Form2->mxFlatComboBox14, 2);  // frame "Z tworzywa sztucznego"
            QCOMPARE(Form2->mxFlatComboBox14->ItemIndex(), 2);
            PickFromDropDown(Form2->mxFlatComboBox32, 3);  // floor over "Pomieszczenie"
            QCOMPARE(Form2->mxFlatComboBox32->ItemIndex(), 3);
        };
        s.EnterRoomData();
        const QJsonObject o = CalcJson(s.TmpDir(),
            "{\"activity\": 2, \"town\": \"Gda\\u0144sk\", \"people\": 4, \"airFlow\": 120,"
            " \"walls\": [{\"situation\": 1, \"window\": {\"count\": 2, \"frame\": 2}}, {}, {}, {}],"
            " \"floor\": {\"situation\": \"Pomieszczenie\"}}");
        QVERIFY(!o.isEmpty());

        s.Inspect = [&o](TDetailsWindow *w) {
            QCOMPARE(w->TotalLabel->text(), QStringLiteral("%1 W").arg(o["total"].toInt()));
            QCOMPARE(w->PeakHourLabel->text(), QStringLiteral("godzina %1 z 15").arg(o["peakHour"].toInt()));
            QVERIFY2(w->SummerLabel->text().startsWith(QStringLiteral("%1 °C").arg(o["summer"].toInt())), qPrintable(w->SummerLabel->text()));

            const QStringList keys{"wall1", "wall2", "wall3", "wall4", "roof", "floor",
                                   "moisture", "devices", "lighting", "ventilation", "people"};
            for (int i = 0; i < keys.size(); ++i)
                QCOMPARE(CellText(w->TermsTable, i, 1), QString::number(o["terms"][keys[i]].toInt()));
            QCOMPARE(CellText(w->TermsTable, 11, 1), QString::number(o["total"].toInt()));
            QVERIFY(o["terms"]["people"].toInt() > 0);
            QVERIFY(o["terms"]["ventilation"].toInt() > 0);

            const QJsonArray surfaces = o["surfaces"].toArray();
            QCOMPARE(surfaces.size(), 6);
            for (int i = 0; i < 6; ++i) {
                const QJsonObject sj = surfaces[i].toObject();
                const int count = sj["windowCount"].toInt();
                QCOMPARE(CellText(w->SurfacesTable, i, 2), QString::number(count));
                QCOMPARE(Raw(CellText(w->SurfacesTable, i, 5)), Raw(sj["surfaceGain"]));
                if (count > 0) {
                    QCOMPARE(Raw(CellText(w->SurfacesTable, i, 3)), Raw(sj["windowGain"]));
                    QCOMPARE(Raw(CellText(w->SurfacesTable, i, 4)), count * Raw(sj["windowGain"]));
                }
            }
            QCOMPARE(surfaces[0]["windowCount"].toInt(), 2);
            QVERIFY(surfaces[0]["windowGain"].toDouble() > 0);
            QCOMPARE(surfaces[5]["kind"].toInt(), 2);
            QCOMPARE(CellText(w->SurfacesTable, 5, 1), QStringLiteral("nad pomieszczeniem nieklimatyzowanym"));

            const QJsonArray sums = o["hourlySums"].toArray();
            QCOMPARE(sums.size(), 15);
            QCOMPARE(w->HoursChart->PeakHour(), o["peakHour"].toInt());
            for (int h = 0; h < 15; ++h)
                QCOMPARE(w->HoursChart->Sums()[h], Raw(sums[h]));

            // The hourly loads, the split and its ratio as the command line gives them.
            const QJsonArray loads = o["hourlyTotals"].toArray();
            QCOMPARE(loads.size(), 15);
            QVERIFY(w->LoadsChart);
            for (int h = 0; h < 15; ++h) {
                QCOMPARE(qint64(w->LoadsChart->Loads()[h]), loads[h].toInteger());
                QCOMPARE(CellText(w->HourlyLoadsTable, 0, h), QString::number(loads[h].toInteger()));
            }
            QCOMPARE(w->LoadsChart->PeakHour(), o["peakHour"].toInt());
            const qint64 sensible = o["sensible"].toInteger();
            const qint64 latent = o["latent"].toInteger();
            QVERIFY(latent > 0);
            QCOMPARE(sensible + latent, o["total"].toInteger());
            QCOMPARE(w->SensibleLabel->text(), QStringLiteral("%1 W").arg(sensible));
            QCOMPARE(w->LatentLabel->text(), QStringLiteral("%1 W").arg(latent));
            QCOMPARE(w->RatioLabel->text(), QString::number(double(sensible) / double(o["total"].toInteger()), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')));
        };
        s.ShowDetails();
        QVERIFY(s.Errors.isEmpty());
    }

    void notesShownExactlyWhenTheirCaseHolds_data()
    {
        QTest::addColumn<QString>("activity");
        QTest::addColumn<bool>("clearSurroundings");
        QTest::addColumn<bool>("windowWithoutFrame");
        QTest::addColumn<QStringList>("notes");  // a phrase of each note, in order
        QTest::newRow("start values: people, no activity") << QString() << false << false << QStringList{"rodzaju aktywności"};
        QTest::newRow("activity chosen") << "Kelner" << false << false << QStringList{};
        QTest::newRow("no surroundings, a window without a frame")
            << "Kelner" << true << true << QStringList{"Ściana 1 (Pn-Wsch): okna dają 0 W", "miejsca ulokowania"};
    }
    void notesShownExactlyWhenTheirCaseHolds()
    {
        QFETCH(QString, activity);
        QFETCH(bool, clearSurroundings);
        QFETCH(bool, windowWithoutFrame);
        QFETCH(QStringList, notes);
        Session s;
        if (!activity.isEmpty())
            TypeInto(Form1->mxFlatComboBox3->lineEdit(), activity);
        if (clearSurroundings) {
            TypeInto(Form1->mxFlatComboBox1->lineEdit(), QString());
            QCOMPARE(Form1->mxFlatComboBox1->ItemIndex(), -1);
        }
        if (windowWithoutFrame) {
            s.EditDialog = [] {
                Click(Form2->mxFlatRadioGroup1->Button(1));
                TypeInto(Form2->mxFlatFloatEdit1, QStringLiteral("3"));
            };
        }
        s.EnterRoomData();
        s.Inspect = [&notes](TDetailsWindow *w) {
            const QList<QLabel *> labels = w->NotesBox->findChildren<QLabel *>(QStringLiteral("Note"));
            QCOMPARE(labels.size(), notes.size());
            for (int i = 0; i < notes.size(); ++i)
                QVERIFY2(labels[i]->text().contains(notes[i]), qPrintable(labels[i]->text()));
            QCOMPARE(w->NotesBox->findChild<QLabel *>(QStringLiteral("NoNotes")) != nullptr, notes.isEmpty());
        };
        s.ShowDetails();
    }

    // The result window names the zeros of lists left unchosen under the total, in the
    // words of the details window's notes, without changing the total; an activity
    // picked from its list takes the note away again.
    void resultWindowShowsTheNotesUnderTheTotal()
    {
        Session s;
        struct Seen
        {
            QString Total;
            QStringList Notes;
            bool NotesInside = true;  // every note whole within the window
            QSize Size;
        };
        QList<Seen> results;
        QList<QStringList> details;
        const auto closeAsUsual = s.OnModal;
        s.OnModal = [&](QDialog *d) {
            if (d == static_cast<QDialog *>(Form3)) {
                QTimer::singleShot(0, d, [&] {
                    Seen seen{Form3->Label11->text(), {}, true, Form3->size()};
                    for (QLabel *label : Form3->findChildren<QLabel *>(QStringLiteral("ResultNote"))) {
                        if (!label->isVisibleTo(Form3))
                            continue;
                        seen.Notes << label->text();
                        const QRect inWindow(label->mapTo(Form3, QPoint(0, 0)), label->size());
                        seen.NotesInside = seen.NotesInside && Form3->rect().contains(inWindow)
                                        && label->height() >= label->heightForWidth(label->width());
                    }
                    results << seen;
                });
            }
            return closeAsUsual(d);
        };
        s.Inspect = [&](TDetailsWindow *w) {
            QStringList notes;
            for (QLabel *label : w->NotesBox->findChildren<QLabel *>(QStringLiteral("Note")))
                notes << label->text();
            details << notes;
        };
        s.EnterRoomData();
        s.ShowDetails();
        PickFromDropDown(Form1->mxFlatComboBox3, 0);  // "Odpoczynek na siedząco"
        QCOMPARE(Form1->mxFlatComboBox3->ItemIndex(), 0);
        s.ShowDetails();

        QCOMPARE(results.size(), 2);
        QCOMPARE(details.size(), 2);
        QCOMPARE(results[0].Total, QStringLiteral("3362"));
        QCOMPARE(results[0].Notes.size(), 1);
        QVERIFY2(results[0].Notes[0].startsWith(QStringLiteral("Ludzie: 0 W, choć w pomieszczeniu jest 2 os.")),
                 qPrintable(results[0].Notes[0]));
        QCOMPARE(results[0].Notes, details[0]);
        QVERIFY(results[0].NotesInside);

        QCOMPARE(results[1].Total, QStringLiteral("3544"));
        QCOMPARE(results[1].Notes, QStringList());
        QCOMPARE(details[1], QStringList());
        QCOMPARE(results[1].Size, QSize(328, 74));  // the window as it was without notes
        QVERIFY(results[0].Size.height() > results[1].Size.height());
        QVERIFY(s.Errors.isEmpty());
    }

    void kopiujCopiesTheBreakdownAsShown()
    {
        Session s;
        s.EnterRoomData();
        s.Inspect = [](TDetailsWindow *w) {
            QGuiApplication::clipboard()->clear();
            Click(w->KopiujButton);
            QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
            QCOMPARE(lines.takeLast(), QString());
            QCOMPARE(lines.size(), 13 + 4 + 17);
            QCOMPARE(lines[0], QStringLiteral("Składnik\tZysk [W]\tUdział [%]"));
            for (int row = 0; row < 12; ++row) {
                const QStringList shown{CellText(w->TermsTable, row, 0), CellText(w->TermsTable, row, 1), CellText(w->TermsTable, row, 2)};
                QCOMPARE(lines[row + 1], shown.join(QLatin1Char('\t')));
            }
            QCOMPARE(lines[9], QStringLiteral("Oświetlenie\t1200\t35,7"));
            QCOMPARE(lines[12], QStringLiteral("Razem\t3362\t100,0"));
            // Then the split as shown beside the total, and the hourly loads as in their table.
            QCOMPARE(lines[14], QStringLiteral("Ciepło jawne\t%1\t100,0").arg(w->SensibleLabel->text().chopped(2)));
            QCOMPARE(lines[15], QStringLiteral("Ciepło utajone\t%1\t0,0").arg(w->LatentLabel->text().chopped(2)));
            QCOMPARE(lines[16], QStringLiteral("Współczynnik ciepła jawnego\t") + w->RatioLabel->text());
            QCOMPARE(lines[18], QStringLiteral("Godzina\tObciążenie [W]\tUwagi"));
            for (int hour = 1; hour <= 15; ++hour) {
                const QStringList fields = lines[18 + hour].split(QLatin1Char('\t'));
                QCOMPARE(fields.value(0), QString::number(hour));
                QCOMPARE(fields.value(1), CellText(w->HourlyLoadsTable, 0, hour - 1));
                // The default room's largest load is at the peak hour: both said of that hour.
                QCOMPARE(fields.value(2), hour == 5 ? QStringLiteral("szczyt nasłonecznienia, wynik; największe obciążenie") : QString());
            }

            // A note beside the buttons says it was copied, for a moment.
            QVERIFY(w->CopyStatus->isVisible());
            QCOMPARE(w->CopyStatus->text(), QStringLiteral("Skopiowano do schowka"));
            QTest::qWait(TDetailsWindow::CopyStatusMilliseconds / 2);
            QCOMPARE(w->CopyStatus->text(), QStringLiteral("Skopiowano do schowka"));
            QTRY_COMPARE_WITH_TIMEOUT(w->CopyStatus->text(), QString(), TDetailsWindow::CopyStatusMilliseconds * 2);
        };
        s.ShowDetails();
    }

    void pdfReportFromDetailsAndFromTheFileMenu()
    {
        Session s;
        ReportHooks hooks;
        QStringList asked;
        QString answer;
        SetChooseReportPdfFileHook([&](const QString &suggested) {
            asked << suggested;
            return answer;
        });

        // Before the room data dialog has been closed there is nothing to report.
        QMenu *file = Child<QMenu>(Form1, "Plik1");
        const auto chooseFromFileMenu = [&] { return ChooseFromMenu(Form1->menuBar(), file, Form1->ZapiszRaport1); };
        QCOMPARE(chooseFromFileMenu(), MenuChoice::EntryDisabled);
        QVERIFY(!Form1->ZapiszRaport1->isEnabled());
        QVERIFY(asked.isEmpty());

        s.EnterRoomData();
        const QString fromDetails = s.TmpDir() + QStringLiteral("/szczegoly.pdf");
        answer = fromDetails;
        s.Inspect = [](TDetailsWindow *w) { Click(w->ZapiszPdfButton); };
        s.ShowDetails();
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked.first().endsWith(QStringLiteral("/raport.pdf")), qPrintable(asked.first()));

        const QString fromMenu = s.TmpDir() + QStringLiteral("/menu.pdf");
        answer = fromMenu;
        TypeInto(Form1->mxFlatFloatEdit27, QStringLiteral("3000"));  // the menu reports the room as it is now
        QCOMPARE(chooseFromFileMenu(), MenuChoice::Chosen);
        QCOMPARE(asked.size(), 2);
        QVERIFY(!Form3->isVisible());
        QVERIFY(s.Errors.isEmpty());

        const struct { QString Path; QString Total; QString Lighting; } pdfs[] = {
            {fromDetails, QStringLiteral("3362"), QStringLiteral("1200")},
            {fromMenu, QStringLiteral("3962"), QStringLiteral("1800")},
        };
        for (const auto &pdf : pdfs) {
            QCOMPARE(Head(pdf.Path, 5), QByteArray("%PDF-"));
            const QString text = PdfText(pdf.Path);
            QVERIFY2(text.contains(QStringLiteral("Zyski ciepła razem: %1 W").arg(pdf.Total)), qPrintable(text.left(400)));
            QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Oświetlenie\\s+%1").arg(pdf.Lighting))), qPrintable(text));
            for (const char *term : {"Ściana 1 (Pn-Wsch)", "Sufit", "Podłoga", "Zyski wilgoci", "Urządzenia", "Wentylacja", "Ludzie"})
                QVERIFY2(text.contains(QString::fromUtf8(term)), term);
        }
    }

    // A room opened from a file carries its name into the details and the report; the
    // PDF is offered beside the room file, named after it, and printing to a file
    // offers the same name.
    void roomFromAFileReachesTheReportAndNamesThePdf()
    {
        Session s;
        ReportHooks hooks;
        QVERIFY(QDir(s.TmpDir()).mkdir(QStringLiteral("pokoje")));
        const QString room = WriteFile(s, QStringLiteral("pokoje/sala.v2.json"), "{\"name\": \"Sala 1/2 <A>\", \"activity\": 0}");
        s.FilesToChoose << room;
        PressKey(Qt::Key_O, Qt::ControlModifier);  // "Otwórz…"
        QCOMPARE(Form1->mxFlatComboBox3->ItemIndex(), 0);

        QString suggested;
        const QString pdf = s.TmpDir() + QStringLiteral("/sala.pdf");
        SetChooseReportPdfFileHook([&](const QString &path) {
            suggested = path;
            return pdf;
        });
        QString printJob;
        SetChoosePrinterHook([&](QPrinter &printer) {
            printJob = printer.docName();
            return false;
        });
        s.Inspect = [](TDetailsWindow *w) {
            auto *name = w->findChild<QLabel *>(QStringLiteral("RoomNameLabel"));
            QVERIFY(name);
            QCOMPARE(name->text(), QStringLiteral("Sala 1/2 <A>"));
            Click(w->ZapiszPdfButton);
            Click(w->DrukujButton);
        };
        s.ShowDetails();
        QCOMPARE(suggested, s.TmpDir() + QStringLiteral("/pokoje/sala.v2.pdf"));
        QCOMPARE(printJob, QStringLiteral("sala.v2.pdf"));
        const QString text = PdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("Sala 1/2 <A>")), qPrintable(text.left(300)));
        QVERIFY(text.contains(QStringLiteral("Zyski ciepła razem: 3544 W")));

        // "Plik → Zapisz raport PDF…" offers the same; "Nowy" forgets the file, and the
        // report of a room never saved is offered as before.
        suggested.clear();
        QMenu *file = Child<QMenu>(Form1, "Plik1");
        QCOMPARE(ChooseFromMenu(Form1->menuBar(), file, Form1->ZapiszRaport1), MenuChoice::Chosen);
        QCOMPARE(suggested, s.TmpDir() + QStringLiteral("/pokoje/sala.v2.pdf"));
        PressKey(Qt::Key_N, Qt::ControlModifier);  // "Nowy"
        s.EnterRoomData();
        suggested.clear();
        QCOMPARE(ChooseFromMenu(Form1->menuBar(), file, Form1->ZapiszRaport1), MenuChoice::Chosen);
        QCOMPARE(QFileInfo(suggested).fileName(), QStringLiteral("raport.pdf"));
        QCOMPARE(QFileInfo(suggested).absolutePath(), s.TmpDir());  // the folder of the last report
        QVERIFY(s.Errors.isEmpty());
    }

    void pdfThatCannotBeWrittenIsReported()
    {
        Session s;
        ReportHooks hooks;
        const QString path = s.TmpDir() + QStringLiteral("/brak-folderu/raport.pdf");
        SetChooseReportPdfFileHook([&](const QString &) { return path; });
        s.EnterRoomData();
        s.Inspect = [](TDetailsWindow *w) { Click(w->ZapiszPdfButton); };
        s.ShowDetails();
        QCOMPARE(s.Errors.size(), 1);
        QCOMPARE(s.Errors.first(), QStringLiteral("Nie można zapisać raportu w pliku „%1”: nie ma takiego pliku ani folderu").arg(path));
        QVERIFY(!QFile::exists(path));
    }

    // The report's pages break between rows, never inside one; a table that goes on to a
    // new page has its header row on top there; a heading is never the last line of a
    // page. Rooms whose report, laid out as it comes, has a row of the inputs table cut
    // in two by the page's foot, or "Uwagi" alone at the foot of page 2.
    void pdfPagesKeepRowsWholeAndHeadingsWithTheirText_data()
    {
        QTest::addColumn<QByteArray>("room");
        QTest::newRow("a row at the foot of a page")
            << QByteArray(R"({"walls": [{"situation": 1, "window": {"count": 1, "frame": 2}}, {"situation": 0},)"
                          R"( {"situation": 1, "window": {"count": 3, "frame": 2}}, {"situation": 0}], "activity": 0})");
        QTest::newRow("a heading at the foot of a page")
            << QByteArray(R"({"walls": [{"situation": 1, "window": {"count": 1, "frame": 2}}, {"situation": 0},)"
                          R"( {"situation": 0}, {"situation": 0}], "activity": 0,)"
                          R"( "name": "Pomieszczenie biurowe numer Pomieszczenie biurowe numer Pomieszczenie"})");
    }
    void pdfPagesKeepRowsWholeAndHeadingsWithTheirText()
    {
        QFETCH(QByteArray, room);
        QTemporaryDir dir;
        const QString html = ReportHtml(dir.path(), room);
        QVERIFY(html.contains(QStringLiteral("Zyski ciepła razem")));
        const QString pdf = dir.path() + QStringLiteral("/raport.pdf");
        QCOMPARE(WriteReportPdf(html, pdf), QString());
        const QStringList pages = PdfPages(pdf, PdfLayout::Layout);
        QVERIFY2(pages.size() >= 2, qPrintable(QString::number(pages.size())));

        const QStringList headings{"Dane wejściowe", "Pomieszczenie", "Klimat", "Inne zyski ciepła", "Ściany, sufit i podłoga",
                                   "Zyski ciepła", "Przegrody", "Nasłonecznienie w godzinach", "Uwagi"};
        QStringList seenHeadings;
        for (qsizetype p = 0; p < pages.size(); ++p) {
            const QStringList lines = PageLines(pages[p]);
            QVERIFY2(!lines.isEmpty(), qPrintable(QStringLiteral("page %1 is empty").arg(p + 1)));
            const QString where = QStringLiteral("page %1:\n%2").arg(p + 1).arg(lines.join(QLatin1Char('\n')));
            // A page never starts with the wrapped lines of a row begun on the page before
            // (they stand in a later column, under nothing).
            if (p > 0)
                QVERIFY2(!lines.first().startsWith(QString(10, QLatin1Char(' '))), qPrintable(where));
            QVERIFY2(!headings.contains(lines.last().trimmed()), qPrintable(where));
            for (const QString &line : lines)
                if (headings.contains(line.trimmed()))
                    seenHeadings << line.trimmed();

            // The walls' rows: each window description starts and ends on this page, and
            // they stand under the table's header row.
            QCOMPARE(pages[p].count(QStringLiteral("× 1,50 m × 1,50 m")), pages[p].count(QStringLiteral("przegrody: 500")));
            const qsizetype firstWall = pages[p].indexOf(QStringLiteral("Ściana zewn."));
            if (firstWall >= 0) {
                const qsizetype header = pages[p].indexOf(QRegularExpression(QStringLiteral("Przegroda +Wybór +Grubość")));
                QVERIFY2(header >= 0 && header < firstWall, qPrintable(where));
            }
        }
        QCOMPARE(seenHeadings, headings);  // every heading, once, in order
        QVERIFY(pages.join(QString()).contains(QStringLiteral("Brak uwag.")));
    }

    // The same rules on a long document of the report's kind, shifted down line by line
    // so that page feet fall at every place of a row and a section: each row (three lines)
    // whole on one page, under the table's header; each heading on the page of its text.
    void pdfPagesBreakOnlyBetweenRowsAndBeforeHeadings_data()
    {
        QTest::addColumn<int>("linesBefore");
        for (int lines = 0; lines < 5; ++lines)
            QTest::addRow("%d lines before", lines) << lines;
    }
    void pdfPagesBreakOnlyBetweenRowsAndBeforeHeadings()
    {
        QFETCH(int, linesBefore);
        constexpr int Rows = 45;
        constexpr int Sections = 40;
        const auto token = [](const char *kind, int n) { return QStringLiteral("%1%2x").arg(QLatin1String(kind)).arg(n, 2, 10, QLatin1Char('0')); };
        QString html = QStringLiteral("<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"pl\"><head><meta charset=\"utf-8\"/></head><body>\n");
        for (int i = 0; i < linesBefore; ++i)
            html += QStringLiteral("<p>Wiersz przed tabelą</p>\n");
        html += QStringLiteral("<h2>Tabela</h2>\n<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"4\">\n"
                               "<tr><th>Kolumna A</th><th>Kolumna B</th></tr>\n");
        for (int r = 1; r <= Rows; ++r) {
            html += QStringLiteral("<tr><th>%1</th><td>pierwszy<br/>drugi<br/>%2</td></tr>\n")
                        .arg(token("Poczatek", r), token("Koniec", r));
        }
        html += QStringLiteral("</table>\n");
        for (int j = 1; j <= Sections; ++j)
            html += QStringLiteral("<h3>%1</h3>\n<p>%2 dalej</p>\n").arg(token("Rozdzial", j), token("Tekst", j));
        html += QStringLiteral("</body></html>\n");

        QTemporaryDir dir;
        const QString pdf = dir.path() + QStringLiteral("/dlugi.pdf");
        QCOMPARE(WriteReportPdf(html, pdf), QString());
        const QStringList pages = PdfPages(pdf, PdfLayout::Layout);
        QVERIFY(pages.size() >= 3);
        const auto pageOf = [&pages](const QString &text) {
            int found = -1;
            for (int p = 0; p < pages.size(); ++p) {
                if (pages[p].contains(text)) {
                    if (found >= 0)
                        return -2;  // on two pages
                    found = p;
                }
            }
            return found;
        };
        for (int r = 1; r <= Rows; ++r) {
            const int page = pageOf(token("Poczatek", r));
            QVERIFY2(page >= 0, qPrintable(token("Poczatek", r)));
            QCOMPARE(pageOf(token("Koniec", r)), page);
            const qsizetype header = pages[page].indexOf(QStringLiteral("Kolumna A"));
            QVERIFY2(header >= 0 && header < pages[page].indexOf(token("Poczatek", r)),
                     qPrintable(QStringLiteral("%1 on page %2 without the header").arg(token("Poczatek", r)).arg(page + 1)));
        }
        for (int j = 1; j <= Sections; ++j) {
            const int page = pageOf(token("Rozdzial", j));
            QVERIFY2(page >= 0, qPrintable(token("Rozdzial", j)));
            QCOMPARE(pageOf(token("Tekst", j)), page);
        }
    }

    void printingGoesToTheChosenPrinter()
    {
        Session s;
        ReportHooks hooks;
        const QString path = s.TmpDir() + QStringLiteral("/wydruk.pdf");
        bool print = false;
        int asked = 0;
        QString printJob;
        SetChoosePrinterHook([&](QPrinter &printer) {
            ++asked;
            printJob = printer.docName();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            return print;
        });
        s.EnterRoomData();
        s.Inspect = [](TDetailsWindow *w) { Click(w->DrukujButton); };
        s.ShowDetails();  // the dialog cancelled: nothing printed
        QCOMPARE(asked, 1);
        QVERIFY(!QFile::exists(path));

        print = true;
        s.ShowDetails();
        QCOMPARE(asked, 2);
        QCOMPARE(printJob, QStringLiteral("raport.pdf"));  // a room never saved: the PDF's default name
        QCOMPARE(Head(path, 5), QByteArray("%PDF-"));
        QVERIFY(PdfText(path).contains(QStringLiteral("Zyski ciepła razem: 3362 W")));
        QVERIFY(s.Errors.isEmpty());
    }

    void chartsShowTheTermsAndMarkThePeakHour()
    {
        Session s;
        s.EnterRoomData();
        s.Inspect = [](TDetailsWindow *w) {
            w->resize(1000, 900);
            QApplication::processEvents();
            const QImage hours = w->HoursChart->grab().toImage();
            const int peak = w->HoursChart->PeakHour();
            QCOMPARE(peak, 5);
            for (int hour = 1; hour <= 15; ++hour) {
                const QColor c = hours.pixelColor(w->HoursChart->ColumnCentre(hour), w->HoursChart->ZeroLine() - 3);
                QCOMPARE(c, hour == peak ? THoursChart::PeakColour() : THoursChart::BarColour());
            }

            // The loads chart of the default room: its largest load is at the peak hour,
            // which alone is marked, and nothing is said under the chart.
            QVERIFY(w->LoadsChart);
            const QImage loads = w->LoadsChart->grab().toImage();
            QCOMPARE(w->LoadsChart->PeakHour(), 5);
            QCOMPARE(w->LoadsChart->LargestHour(), 5);
            for (int hour = 1; hour <= 15; ++hour) {
                const QColor c = loads.pixelColor(w->LoadsChart->ColumnCentre(hour), w->LoadsChart->ZeroLine() - 3);
                QCOMPARE(c, hour == peak ? THourlyLoadsChart::PeakColour() : THourlyLoadsChart::BarColour());
            }
            QVERIFY(!w->LargestLoadLabel->isVisibleTo(w));

            // A bar on exactly the rows of the terms that are not zero.
            const QImage terms = w->TermsChart->grab().toImage();
            for (int row = 0; row < TermCount; ++row) {
                bool bar = false;
                for (int x = 0; x < terms.width(); ++x)
                    bar = bar || terms.pixelColor(x, w->TermsChart->RowCentre(row)) == TTermsChart::BarColour();
                QCOMPARE(bar, CellText(w->TermsTable, row, 1) != QStringLiteral("0"));
            }
        };
        s.ShowDetails();
    }

    // A room whose load is largest at another hour than the peak sun, opened from a file:
    // the details mark both hours in the chart and the table and say so under the chart;
    // "Kopiuj" and the PDF report carry the same.
    void largestLoadAtAnotherHourIsMarkedAndSaid()
    {
        Session s;
        ReportHooks hooks;
        const QByteArray roomJson = "{\"orientation\": 5, \"walls\": [{\"situation\": 1, \"window\": {\"count\": 2, "
                                    "\"width\": 2.5, \"height\": 2, \"frame\": 0, \"shading\": 0}}, {\"situation\": 3}, "
                                    "{\"situation\": 0}, {\"situation\": 3}]}";
        s.FilesToChoose << WriteFile(s, QStringLiteral("zachod.json"), roomJson);
        PressKey(Qt::Key_O, Qt::ControlModifier);  // "Otwórz…"
        QCOMPARE(Form1->mxFlatComboBox3->ItemIndex(), -1);
        const QJsonObject o = CalcJson(s.TmpDir(), roomJson);
        QCOMPARE(o["total"].toInt(), 6118);
        QCOMPARE(o["peakHour"].toInt(), 5);

        const QString pdf = s.TmpDir() + QStringLiteral("/zachod.pdf");
        SetChooseReportPdfFileHook([&](const QString &) { return pdf; });
        const QString sentence = QStringLiteral("Wynik 6118 W dotyczy godziny 5, godziny szczytu nasłonecznienia, jak przewiduje "
                                                "metoda obliczeń. Największe obciążenie godzinowe wynosi 6198 W, w godzinie 4.");
        s.Inspect = [&](TDetailsWindow *w) {
            w->resize(1000, 900);
            QApplication::processEvents();
            QCOMPARE(w->TotalLabel->text(), QStringLiteral("6118 W"));
            QVERIFY(w->LoadsChart);
            QCOMPARE(w->LoadsChart->PeakHour(), 5);
            QCOMPARE(w->LoadsChart->LargestHour(), 4);
            const QJsonArray loads = o["hourlyTotals"].toArray();
            for (int h = 0; h < 15; ++h)
                QCOMPARE(qint64(w->LoadsChart->Loads()[h]), loads[h].toInteger());
            QCOMPARE(qint64(w->LoadsChart->Loads()[3]), qint64(6198));

            // Both columns in their colours, every other one plain; the sun chart still
            // marks its peak alone, its hours straight above those of the loads.
            const QImage chart = w->LoadsChart->grab().toImage();
            for (int hour = 1; hour <= 15; ++hour) {
                const QColor expected = hour == 5 ? THourlyLoadsChart::PeakColour()
                                      : hour == 4 ? THourlyLoadsChart::LargestColour()
                                                  : THourlyLoadsChart::BarColour();
                QCOMPARE(chart.pixelColor(w->LoadsChart->ColumnCentre(hour), w->LoadsChart->ZeroLine() - 3), expected);
                QCOMPARE(w->LoadsChart->mapTo(w, QPoint(w->LoadsChart->ColumnCentre(hour), 0)).x(),
                         w->HoursChart->mapTo(w, QPoint(w->HoursChart->ColumnCentre(hour), 0)).x());
            }
            QCOMPARE(w->HoursChart->PeakHour(), 5);

            QVERIFY(w->LargestLoadLabel->isVisibleTo(w));
            QCOMPARE(w->LargestLoadLabel->text(), sentence);
            // In the table the two hours stand out.
            for (int hour = 1; hour <= 15; ++hour) {
                const QTableWidgetItem *item = w->HourlyLoadsTable->item(0, hour - 1);
                QCOMPARE(item->font().bold(), hour == 4 || hour == 5);
            }
            QCOMPARE(CellText(w->HourlyLoadsTable, 0, 3), QStringLiteral("6198"));
            QCOMPARE(CellText(w->HourlyLoadsTable, 0, 4), QStringLiteral("6118"));

            // No activity chosen: the people give no latent heat, nor does moisture.
            QCOMPARE(w->SensibleLabel->text(), QStringLiteral("6118 W"));
            QCOMPARE(w->LatentLabel->text(), QStringLiteral("0 W"));
            QCOMPARE(w->RatioLabel->text(), QStringLiteral("1,00"));

            QGuiApplication::clipboard()->clear();
            Click(w->KopiujButton);
            const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
            QVERIFY(lines.contains(QStringLiteral("4\t6198\tnajwiększe obciążenie")));
            QVERIFY(lines.contains(QStringLiteral("5\t6118\tszczyt nasłonecznienia, wynik")));

            Click(w->ZapiszPdfButton);
        };
        s.ShowDetails();
        QVERIFY(s.Errors.isEmpty());
        const QString text = PdfText(pdf).simplified();
        QVERIFY2(text.contains(sentence), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Obciążenie w godzinach")), qPrintable(text));
    }

    // A table value that only another hour than the peak reads stops the hourly loads,
    // not the result: the total is as before, no error box, and the details say why the
    // loads are missing.
    void hourlyLoadsThatCannotBeComputedLeaveTheResult()
    {
        Session s;
        const QByteArray roomJson = "{\"ceiling\": {\"situation\": 3}}";  // below an unconditioned room
        const QJsonObject o = CalcJson(s.TmpDir(), roomJson);
        QVERIFY(!o.isEmpty());
        QVERIFY(o["peakHour"].toInt() != 1);

        // Hour 1 of the roof line that such a ceiling reads.
        QFile table(s.TempFolder() + QStringLiteral("/wspolczynnik_ic.ini"));
        QVERIFY(table.open(QIODevice::ReadOnly));
        QByteArray bytes = table.readAll();
        table.close();
        const qsizetype at = bytes.indexOf("DACH;4;");
        QVERIFY(at >= 0);
        bytes.replace(at + 7, bytes.indexOf(';', at + 7) - (at + 7), "x1");
        QVERIFY(table.open(QIODevice::WriteOnly | QIODevice::Truncate));
        table.write(bytes);
        table.close();

        s.FilesToChoose << WriteFile(s, QStringLiteral("strych.json"), roomJson);
        PressKey(Qt::Key_O, Qt::ControlModifier);  // "Otwórz…"

        bool inspected = false;
        s.Inspect = [&](TDetailsWindow *w) {
            inspected = true;
            QCOMPARE(w->TotalLabel->text(), QStringLiteral("%1 W").arg(o["total"].toInt()));
            QCOMPARE(w->SensibleLabel->text(), QStringLiteral("%1 W").arg(o["sensible"].toInt()));
            QVERIFY(!w->LoadsChart);
            QVERIFY(!w->HourlyLoadsTable);
            QVERIFY(w->HourlyErrorLabel);
            QCOMPARE(w->HourlyErrorLabel->text(),
                     QStringLiteral("Obciążeń w pozostałych godzinach nie obliczono: 'x1' is not a valid floating point value"));
            // The sun sums still show, and "Kopiuj" gives the breakdown and the split.
            QCOMPARE(w->HoursChart->PeakHour(), o["peakHour"].toInt());
            QGuiApplication::clipboard()->clear();
            Click(w->KopiujButton);
            QCOMPARE(QGuiApplication::clipboard()->text().count(QLatin1Char('\n')), 13 + 4);
        };
        s.ShowDetails();
        QVERIFY(inspected);
        QVERIFY2(s.Errors.isEmpty(), qPrintable(s.Errors.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(DetailsWindowTest)
#include "DetailsWindowTest.moc"
