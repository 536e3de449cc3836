// "Plik → Importuj z gbXML…" driven by the menu: a new unsaved project, the same as ternovia-calc makes, and the report window.
#include "GuiSession.h"
#include "UserInput.h"

#include "import/GbxmlImport.h"
#include "roomfile/ProjectFile.h"
#include "ui/Globals.h"
#include "ui/ImportWindow.h"
#include "ui/ProjectDocument.h"
#include "ui/FlatControls.h"
#include "ui/Unit1.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

const QString SampleHouse = QStringLiteral(TERNOVIA_SOURCE_DIR "/../shared/gbxml/detached_house.gbxml");

// Two offices side by side under a flat roof, windows to the south.
const QByteArray Offices =
    "<?xml version=\"1.0\"?>\n"
    "<gbXML xmlns=\"http://www.gbxml.org/schema\" lengthUnit=\"Meters\" areaUnit=\"SquareMeters\" volumeUnit=\"CubicMeters\">\n"
    " <Campus id=\"c\"><Building id=\"b\"><Name>Biura</Name>\n"
    "  <BuildingStorey id=\"p\"><Name>Parter</Name></BuildingStorey>\n"
    "  <Space id=\"a\" conditionType=\"HeatedAndCooled\" buildingStoreyIdRef=\"p\"><Name>Biuro A</Name><Area>20</Area><Volume>60</Volume></Space>\n"
    "  <Space id=\"b\" conditionType=\"HeatedAndCooled\" buildingStoreyIdRef=\"p\"><Name>Biuro B</Name><Area>20</Area><Volume>60</Volume></Space>\n"
    " </Building>\n"
    " <Surface id=\"wa\" surfaceType=\"ExteriorWall\"><AdjacentSpaceId spaceIdRef=\"a\"/>\n"
    "  <RectangularGeometry><Azimuth>180</Azimuth><Tilt>90</Tilt><Width>5</Width><Height>3</Height></RectangularGeometry>\n"
    "  <Opening id=\"oa\" openingType=\"FixedWindow\"><RectangularGeometry><Width>2</Width><Height>1.5</Height></RectangularGeometry></Opening></Surface>\n"
    " <Surface id=\"wb\" surfaceType=\"ExteriorWall\"><AdjacentSpaceId spaceIdRef=\"b\"/>\n"
    "  <RectangularGeometry><Azimuth>180</Azimuth><Tilt>90</Tilt><Width>5</Width><Height>3</Height></RectangularGeometry></Surface>\n"
    " <Surface id=\"ab\" surfaceType=\"InteriorWall\"><AdjacentSpaceId spaceIdRef=\"a\"/><AdjacentSpaceId spaceIdRef=\"b\"/>\n"
    "  <RectangularGeometry><Azimuth>90</Azimuth><Tilt>90</Tilt><Width>4</Width><Height>3</Height></RectangularGeometry></Surface>\n"
    " </Campus>\n"
    "</gbXML>\n";

TProjectDocument *Doc() { return Form1->findChild<TProjectDocument *>(QStringLiteral("ProjectDocument")); }
QMenu *FileMenu() { return Form1->findChild<QMenu *>(QStringLiteral("Plik1")); }
QAction *ImportEntry() { return Form1->findChild<QAction *>(QStringLiteral("ImportujGbxml1")); }
TImportWindow *ReportWindow() { return Form1->findChild<TImportWindow *>(QStringLiteral("ImportWindow")); }

// The file dialog answered in the user's place, every question recorded.
struct FileHook
{
    QStringList Answers;
    int Asked = 0;
    FileHook()
    {
        SetChooseGbxmlFileHook([this](const QString &) {
            ++Asked;
            return Answers.isEmpty() ? QString() : Answers.takeFirst();
        });
    }
    ~FileHook() { SetChooseGbxmlFileHook({}); }
};

// Opens "Plik" with Alt+P and picks the entry by its underlined letter.
void ImportWithKeys()
{
    QVERIFY(Activate(Form1));
    PressKey(Qt::Key_P, Qt::AltModifier);
    QTRY_VERIFY(FileMenu()->isVisible());
    PressKey(Qt::Key_I);
    QTRY_VERIFY(!FileMenu()->isVisible());
}

} // namespace

class ImportWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void importOpensANewUnsavedProjectAndShowsTheReport()
    {
        GuiSession s;
        s.Start();
        FileHook files;
        const QString path = QFile::exists(SampleHouse) ? SampleHouse : WriteFile(s, QStringLiteral("biura.xml"), Offices);

        // A room typed on screen: the question comes first; cancelled, nothing is imported.
        TypeInto(Form1->mxFlatFloatEdit1, QStringLiteral("6,5"));
        LeaveField(Form1->mxFlatFloatEdit2);
        s.Answer = UnsavedAnswer::Cancel;
        QCOMPARE(ChooseFromMenu(Form1->menuBar(), FileMenu(), ImportEntry()), MenuChoice::Chosen);
        QCOMPARE(s.Questions.size(), 1);
        QCOMPARE(files.Asked, 0);
        QVERIFY(!Doc()->IsOpen());

        // Answered "discard": the file is asked for and opened as a project without a file.
        s.Answer = UnsavedAnswer::Discard;
        files.Answers << path;
        ImportWithKeys();
        QCOMPARE(s.Questions.size(), 2);
        QCOMPARE(files.Asked, 1);
        QVERIFY(s.Errors.isEmpty());
        QVERIFY(Doc()->IsOpen());
        QVERIFY(Doc()->FilePath().isEmpty());
        QVERIFY(Doc()->IsModified());
        // The very project ternovia-calc --from-gbxml writes, with the report in its notes.
        const GbxmlImport::Result expected = GbxmlImport::ImportFile(path);
        QCOMPARE(QString::fromUtf8(ProjectFile::WriteProject(Doc()->Current())),
                 QString::fromUtf8(ProjectFile::WriteProject(expected.Project)));
        const ToolRun calc = Calc(s, {QStringLiteral("--from-gbxml"), path});
        QCOMPARE(QString::fromUtf8(calc.Out), QString::fromUtf8(ProjectFile::WriteProject(Doc()->Current())));
        QVERIFY(Doc()->Current().Notes.contains(QStringLiteral("brak miejscowości")));

        // The report: one row per finding, room, what, done.
        TImportWindow *report = ReportWindow();
        QVERIFY(report && report->isVisible());
        auto *table = report->findChild<QTableWidget *>(QStringLiteral("ImportFindings"));
        QCOMPARE(table->rowCount(), int(expected.Findings.size()));
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("(plik)"));
        QVERIFY(table->item(0, 1)->text().contains(QStringLiteral("brak miejscowości")));

        // "Kopiuj" with nothing selected copies every row under a header line.
        QVERIFY(Activate(report));
        Click(report->findChild<QPushButton *>(QStringLiteral("CopyReport")));
        const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), table->rowCount() + 1);
        QCOMPARE(lines[0], QStringLiteral("Pomieszczenie\tCo znaleziono\tCo zrobiono"));
        QCOMPARE(lines[1].section(QLatin1Char('\t'), 0, 0), QStringLiteral("(plik)"));
        // A row clicked, then Ctrl+C: that row alone.
        const QRect cell = table->visualRect(table->model()->index(1, 1));
        Click(table->viewport(), cell.center());
        PressKey(Qt::Key_C, Qt::ControlModifier);
        const QStringList one = QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(one.size(), 2);
        QCOMPARE(one[1], QStringLiteral("%1\t%2\t%3").arg(table->item(1, 0)->text(), table->item(1, 1)->text(), table->item(1, 2)->text()));

        // Unsaved: a new room asks about the imported project before it goes.
        QVERIFY(Activate(Form1));
        s.Answer = UnsavedAnswer::Cancel;
        PressKey(Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(s.Questions.size(), 3);
        QVERIFY(Doc()->IsOpen());
    }

    void fileThatIsNotGbxmlIsRefusedAndNothingChanges()
    {
        GuiSession s;
        s.Start();
        FileHook files;
        files.Answers << WriteFile(s, QStringLiteral("pokoj.json"), "{\"length\": 5}");
        QCOMPARE(ChooseFromMenu(Form1->menuBar(), FileMenu(), ImportEntry()), MenuChoice::Chosen);
        QCOMPARE(s.Errors.size(), 1);
        QVERIFY(s.Errors[0].startsWith(QStringLiteral("Nie zaimportowano pliku")));
        QVERIFY(s.Errors[0].contains(QStringLiteral("błędny XML")));
        QVERIFY(!Doc()->IsOpen());
        QVERIFY(!ReportWindow() || !ReportWindow()->isVisible());
        // Cancelling the file dialog does nothing either.
        QCOMPARE(ChooseFromMenu(Form1->menuBar(), FileMenu(), ImportEntry()), MenuChoice::Chosen);
        QCOMPARE(files.Asked, 2);
        QCOMPARE(s.Errors.size(), 1);
        QVERIFY(!Doc()->IsOpen());
    }
};

QTEST_MAIN(ImportWindowTest)
#include "ImportWindowTest.moc"
