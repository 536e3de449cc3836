// The user's manual inside the program: its window, the "Pomoc" entry and F1 on any field.
#include "ui/Manual.h"

#include "ui/Unit1.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// The sections of the manual, by their headings as the manual writes them.
const QString MainDimensions = QStringLiteral("Wymiary pomieszczenia");
const QString IndoorTemperature = QStringLiteral("Temperatura wewnętrzna");
const QString Surroundings = QStringLiteral("Miejsce ulokowania");
const QString TownAndOutdoor = QStringLiteral("Miejscowość i temperatury na zewnątrz");
const QString OtherGains = QStringLiteral("Inne zyski ciepła");
const QString MainButtons = QStringLiteral("Przyciski okna głównego");
const QString WallPositions = QStringLiteral("Położenie ścian");
const QString Orientation = QStringLiteral("Położenie");
const QString CeilingAndFloor = QStringLiteral("Sufit i podłoga");
const QString Walls = QStringLiteral("Ściany");
const QString WindowData = QStringLiteral("Dane okna");
const QString RoomDialog = QStringLiteral("Okno „Dane pomieszczenia”");
const QString ResultAndDetails = QStringLiteral("Okno „Wynik” i szczegóły");
const QString Projects = QStringLiteral("Projekty: budynek z wielu pomieszczeń");

struct NamedSection
{
    const char *name;
    const QString *heading;
};

// The main window's controls.
const NamedSection MainWindowSections[] = {
    {"mxFlatFloatEdit1", &MainDimensions},   {"mxFlatFloatEdit2", &MainDimensions},
    {"mxFlatFloatEdit3", &MainDimensions},   {"mxFlatFloatEdit4", &MainDimensions},
    {"mxFlatFloatEdit5", &MainDimensions},   {"Label11", &WallPositions},
    {"Label12", &WallPositions},             {"Label13", &WallPositions},
    {"Label14", &WallPositions},             {"mxFlatFloatEdit14", &IndoorTemperature},
    {"mxFlatComboBox1", &Surroundings},      {"mxFlatComboBox2", &TownAndOutdoor},
    {"mxFlatFloatEdit16", &TownAndOutdoor},  {"mxFlatFloatEdit7", &TownAndOutdoor},
    {"mxFlatFloatEdit31", &OtherGains},      {"mxFlatFloatEdit27", &OtherGains},
    {"mxFlatFloatEdit33", &OtherGains},      {"mxFlatFloatEdit29", &OtherGains},
    {"mxFlatFloatEdit34", &OtherGains},      {"mxFlatFloatEdit28", &OtherGains},
    {"mxFlatFloatEdit30", &OtherGains},      {"mxFlatComboBox3", &OtherGains},
    {"mxFlatComboBox4", &OtherGains},        {"JvXPButton2", &MainButtons},
    {"JvXPButton3", &MainButtons},
};

// The room data dialog's controls outside the window panels (whose every control is
// "Dane okna"). The dialog's names repeat the main window's, so each window has its map.
const NamedSection RoomDialogSections[] = {
    {"mxFlatRadioGroup5", &Orientation}, {"mxFlatComboBox11", &CeilingAndFloor},
    {"mxFlatComboBox32", &CeilingAndFloor}, {"mxFlatGroupBox10", &CeilingAndFloor},
    {"WallFrame1", &Walls}, {"WallFrame2", &Walls}, {"WallFrame3", &Walls}, {"WallFrame4", &Walls},
};

const char *const WindowPanels[] = {"mxFlatGroupBox1", "mxFlatGroupBox4", "mxFlatGroupBox8", "mxFlatGroupBox2",
                                    "mxFlatGroupBox5"};

QString Lookup(const QWidget *widget, const QString &window)
{
    const QString name = widget->objectName();
    if (name.isEmpty())
        return {};
    if (window == QLatin1String("Form1")) {
        for (const NamedSection &s : MainWindowSections)
            if (name == QLatin1String(s.name))
                return *s.heading;
    } else if (window == QLatin1String("Form2")) {
        for (const char *panel : WindowPanels)
            if (name == QLatin1String(panel))
                return WindowData;
        for (const NamedSection &s : RoomDialogSections)
            if (name == QLatin1String(s.name))
                return *s.heading;
    }
    return {};
}

// The section of a whole window, for what the window has no section of its own for.
QString WindowSection(const QString &window)
{
    if (window == QLatin1String("Form2"))
        return RoomDialog;
    if (window == QLatin1String("Form3") || window == QLatin1String("DetailsWindow"))
        return ResultAndDetails;
    if (window == QLatin1String("ProjectWindow"))
        return Projects;
    return {};
}

QPointer<TManualWindow> g_window;

// F1 in any window of the program: the manual at the focused control's section. F1 is
// no shortcut of an action, so that a modal window (the room data dialog) does not keep
// it from the manual; the key is taken here before any window sees it.
class ContextHelpKey : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier && !key->isAutoRepeat()) {
                const QWidget *focus = QApplication::focusWidget();
                ShowManualAt(ManualSectionFor(focus ? focus : static_cast<QWidget *>(watched)));
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

    static void ShowManualAt(const QString &heading)
    {
        if (!g_window)
            g_window = new TManualWindow;
        g_window->ShowAt(heading);
    }
};

} // namespace

QString ManualText()
{
    QFile file(QStringLiteral(":/manual/podrecznik.md"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("# Podręcznik\n\nPodręcznika nie ma w tym wydaniu programu.\n");
    return QString::fromUtf8(file.readAll());
}

QString ManualSectionFor(const QWidget *widget)
{
    // The control's own section, else the nearest named parent's (a list's text field,
    // a wall frame's radio buttons), else the window's.
    const QWidget *window = widget ? widget->window() : nullptr;
    const QString windowName = window ? window->objectName() : QString();
    for (const QWidget *w = widget; w && w != window; w = w->parentWidget()) {
        const QString heading = Lookup(w, windowName);
        if (!heading.isEmpty())
            return heading;
    }
    return WindowSection(windowName);
}

TManualWindow::TManualWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("ManualWindow"));
    setWindowTitle(QStringLiteral("Podręcznik — Ternovia"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_text = new QTextBrowser(this);
    m_text->setObjectName(QStringLiteral("ManualText"));
    m_text->setOpenLinks(false);
    m_text->setMarkdown(ManualText());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_text);
    resize(720, 640);
}

void TManualWindow::ShowAt(const QString &heading)
{
    // A window opened while a modal one is up belongs to it, or the modal window would
    // keep its input from the manual.
    QWidget *owner = QApplication::activeModalWidget();
    if (owner == this)
        owner = nullptr;
    if (parentWidget() != owner) {
        const QRect placed = geometry();
        const bool wasShown = isVisible();
        setParent(owner, Qt::Window);
        if (wasShown)
            setGeometry(placed);
    }
    show();
    raise();
    activateWindow();

    QTextDocument *doc = m_text->document();
    int position = 0;
    if (!heading.isEmpty()) {
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            if (b.blockFormat().headingLevel() > 0 && b.text() == heading) {
                position = b.position();
                break;
            }
        }
    }
    QTextCursor cursor(doc);
    cursor.setPosition(position);
    m_text->setTextCursor(cursor);
    // The section's heading at the top of the view, not merely somewhere in it.
    m_text->verticalScrollBar()->setValue(m_text->verticalScrollBar()->maximum());
    m_text->ensureCursorVisible();
}

QString TManualWindow::SectionShown() const
{
    const QTextCursor top = m_text->cursorForPosition(QPoint(0, 0));
    for (QTextBlock b = top.block(); b.isValid(); b = b.previous())
        if (b.blockFormat().headingLevel() > 0)
            return b.text();
    return {};
}

void InstallManual(TForm1 *form1)
{
    if (auto *help = form1->findChild<QMenu *>(QStringLiteral("Pomoc1"))) {
        // First in the menu, its key shown beside it (F1 itself is taken by the filter).
        auto *entry = new QAction(QStringLiteral("Po&dręcznik\tF1"), help);
        entry->setObjectName(QStringLiteral("Podrecznik1"));
        const QList<QAction *> actions = help->actions();
        help->insertAction(actions.isEmpty() ? nullptr : actions.first(), entry);
        QObject::connect(entry, &QAction::triggered, entry, [] { ContextHelpKey::ShowManualAt(QString()); });
    }
    qApp->installEventFilter(new ContextHelpKey(form1));
    // The manual's window has no owner while no modal window is up: it goes with the
    // main window.
    QObject::connect(form1, &QObject::destroyed, [] { delete g_window; });
}

TManualWindow *ManualWindow()
{
    return g_window;
}
