// TForm1 "Ternovia": the main window, its controls at fixed positions and its handlers.
#include "ui/Unit1.h"

#include "model/FieldLimits.h"
#include "model/ListEntries.h"

#include "calc/HeatGains.h"
#include "calc/RoomRun.h"
#include "data/EngineError.h"
#include "data/ParsedTables.h"
#include "data/TableReader.h"
#include "data/TableSet.h"
#include "data/uDataModule.h"
#include "model/DesignClimate.h"
#include "model/RoomDataInputs.h"
#include "model/RoomRecords.h"
#include "ui/Application.h"
#include "ui/ErrorReporting.h"
#include "ui/FlatControls.h"
#include "ui/Globals.h"
#include "ui/MessageBoxes.h"
#include "ui/Pictures.h"
#include "ui/ReportOutput.h"
#include "ui/RoomDocument.h"
#include "ui/TownCompletion.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit4.h"
#include "ui/Unit5.h"
#include "ui/WindowServices.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QScrollArea>
#include <QShowEvent>
#include <QStyle>

#include <algorithm>

namespace {

// Builds the main window in code, keeps its fields in step with the room's state and runs the
// calculation from them. The constructor makes menu and controls, resets the state and connects
// the handlers last, so that start values set while building run none of them. Showing the window,
// closing the room data dialog and starting a calculation all go through UpdateRoomState, which
// refreshes derived fields and records. A calculation then gathers the fields into CalcInputs,
// reads the tables and hands one report to Form3, which serves both the results window and the
// PDF.
const int ClientWidth = 751;
const int ClientHeight = 597;

TmxFlatGroupBox *MakeGroup(QWidget *parent, const QString &name, const QString &caption, const QRect &geometry)
{
    auto *g = new TmxFlatGroupBox(caption, parent);
    g->setObjectName(name);
    g->setGeometry(geometry);
    return g;
}

QLabel *MakeLabel(QWidget *parent, const QString &text, int x, int y, int w, int h = 22,
                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(x, y, w, h);
    l->setAlignment(align);
    return l;
}

// The value starts at the limits' own Start. OnChange and OnExit are still empty at this point, so
// setting it here computes nothing; the first refresh comes with the showing of the window.
TmxFlatFloatEdit *MakeEdit(QWidget *parent, const QString &name, const FieldLimits &limits,
                           const QRect &geometry, bool readOnly = false)
{
    auto *e = new TmxFlatFloatEdit(parent);
    e->setObjectName(name);
    e->SetLimits(limits.Min, limits.Max, limits.Decimals);
    e->SetValue(limits.Start);
    e->setReadOnly(readOnly);
    e->setGeometry(geometry);
    return e;
}

TmxFlatComboBox *MakeCombo(QWidget *parent, const QString &name, const QStringList &items, const QRect &geometry)
{
    auto *c = new TmxFlatComboBox(parent);
    c->setObjectName(name);
    c->SetItems(items);
    c->setGeometry(geometry);
    return c;
}

} // namespace

TForm1::TForm1(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Ternovia"));
    setAttribute(Qt::WA_QuitOnClose, true);
    JvComputerInfoEx1 = new TJvComputerInfoEx(this);
    JvComputerInfoEx1->setObjectName(QStringLiteral("JvComputerInfoEx1"));
    BuildMenu();
    BuildControls();
    // The state is reset before any handler is connected and before the window can be shown,
    // because UpdateRoomState reads it for the button and the wall names.
    RunGuarded([this] { FormCreate(); });
    ConnectHandlers();
}

void TForm1::BuildMenu()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&Plik"));
    file->setObjectName(QStringLiteral("Plik1"));
    ZapiszRaport1 = file->addAction(QStringLiteral("Zapisz &raport PDF…"));
    ZapiszRaport1->setObjectName(QStringLiteral("ZapiszRaport1"));
    // A report needs what "Oblicz" needs.
    connect(file, &QMenu::aboutToShow, this, [this] { ZapiszRaport1->setEnabled(JvXPButton3->isEnabled()); });
    file->addSeparator();
    Wyjcie1 = file->addAction(QStringLiteral("&Wyjście"));
    Wyjcie1->setObjectName(QStringLiteral("Wyjcie1"));
    Wyjcie1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    QMenu *help = menuBar()->addMenu(QStringLiteral("Po&moc"));
    help->setObjectName(QStringLiteral("Pomoc1"));
    Ofirmie1 = help->addAction(QStringLiteral("O &firmie"));
    Ofirmie1->setObjectName(QStringLiteral("Ofirmie1"));
    Oprogramie1 = help->addAction(QStringLiteral("O &programie"));
    Oprogramie1->setObjectName(QStringLiteral("Oprogramie1"));
}

void TForm1::BuildControls()
{
    // The controls keep their places on a client area of fixed size; on a screen too
    // small for it the window gets smaller and the area scrolls.
    auto *client = new QWidget;
    client->setObjectName(QStringLiteral("ClientArea"));
    // The scroll area does not resize its widget unless told to, so this size holds even when the
    // window is smaller. The area becomes the owner of client in setWidget, which is why client is
    // made without a parent.
    client->setFixedSize(ClientWidth, ClientHeight);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ClientScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);  // not a stop of its own between the controls
    scroll->setWidget(client);
    setCentralWidget(scroll);
    // The control that takes the focus comes wholly into view (a field, not only its
    // text cursor as the scroll area itself would have it).
    connect(qApp, &QApplication::focusChanged, scroll, [scroll](QWidget *, QWidget *now) {
        // The signal comes for the whole application: now is null when no widget has the focus,
        // and it may belong to a dialog. Neither may scroll this area.
        if (!now || !scroll->widget()->isAncestorOf(now))
            return;
        // The fields sit inside group boxes, so their own position is not that of the client area.
        // An edit at (96, 22) in the group at (8, 8) gives an area at (104, 30); with its size of
        // 84 x 22 the margins are 50 and 19 around its centre, which leaves about 8 pixels free on
        // each side.
        const QRect area(now->mapTo(scroll->widget(), QPoint(0, 0)), now->size());
        scroll->ensureVisible(area.center().x(), area.center().y(), area.width() / 2 + 8, area.height() / 2 + 8);
    });

    // Room dimensions.
    auto *dims = MakeGroup(client, QStringLiteral("GroupBoxWymiary"), QStringLiteral("Wymiary pomieszczenia"), {8, 8, 217, 153});
    const int lx = 10, lw = 82, ex = 96, ew = 84, ux = 184;
    // Rows are 26 apart for fields 22 high. The last one ends at 148, inside the group's height of
    // 153.
    const int rows[5] = {22, 48, 74, 100, 126};
    MakeLabel(dims, QStringLiteral("Długość:"), lx, rows[0], lw);
    mxFlatFloatEdit1 = MakeEdit(dims, QStringLiteral("mxFlatFloatEdit1"), Fields::RoomLength, {ex, rows[0], ew, 22});
    MakeLabel(dims, QStringLiteral("m"), ux, rows[0], 28);
    MakeLabel(dims, QStringLiteral("Szerokość:"), lx, rows[1], lw);
    mxFlatFloatEdit2 = MakeEdit(dims, QStringLiteral("mxFlatFloatEdit2"), Fields::RoomWidth, {ex, rows[1], ew, 22});
    MakeLabel(dims, QStringLiteral("m"), ux, rows[1], 28);
    MakeLabel(dims, QStringLiteral("Wysokość:"), lx, rows[2], lw);
    mxFlatFloatEdit3 = MakeEdit(dims, QStringLiteral("mxFlatFloatEdit3"), Fields::RoomHeight, {ex, rows[2], ew, 22});
    MakeLabel(dims, QStringLiteral("m"), ux, rows[2], 28);
    MakeLabel(dims, QStringLiteral("Powierzchnia:"), lx, rows[3], lw);
    // Area and volume are results: mxFlatFloatEdit1Change writes them, so they are read-only, are
    // passed over by RefusedFieldTakesFocus and have no place in the tab order.
    mxFlatFloatEdit4 = MakeEdit(dims, QStringLiteral("mxFlatFloatEdit4"), Fields::FloorArea, {ex, rows[3], ew, 22}, true);
    MakeLabel(dims, QStringLiteral("m<sup>2</sup>"), ux, rows[3], 28);
    MakeLabel(dims, QStringLiteral("Kubatura:"), lx, rows[4], lw);
    mxFlatFloatEdit5 = MakeEdit(dims, QStringLiteral("mxFlatFloatEdit5"), Fields::Volume, {ex, rows[4], ew, 22}, true);
    MakeLabel(dims, QStringLiteral("m<sup>3</sup>"), ux, rows[4], 28);

    // Wall names.
    auto *walls = MakeGroup(client, QStringLiteral("GroupBoxSciany"), QStringLiteral("Położenie ścian"), {231, 8, 217, 153});
    QFont wallFont = font();
    wallFont.setBold(true);
    wallFont.setPointSize(10);
    // Addresses of the members, so that the loop can fill them. The texts given here stand until
    // UpdateRoomState puts in the names for the room's orientation; the object names run from
    // Label11 to Label14.
    QLabel **wallLabels[4] = {&Label11, &Label12, &Label13, &Label14};
    for (int i = 0; i < 4; ++i) {
        QLabel *l = MakeLabel(walls, QStringLiteral("Ściana %1").arg(i + 1), 16, 24 + i * 31, 185, 24);
        l->setObjectName(QStringLiteral("Label%1").arg(11 + i));
        l->setFont(wallFont);
        *wallLabels[i] = l;
    }

    // Indoor temperature and surroundings.
    auto *indoor = MakeGroup(client, QStringLiteral("GroupBoxTempWewn"), QStringLiteral("Temp. wewnętrzna"), {8, 167, 217, 58});
    mxFlatFloatEdit14 = MakeEdit(indoor, QStringLiteral("mxFlatFloatEdit14"), Fields::IndoorTemp, {ex, 24, 60, 22});
    MakeLabel(indoor, QStringLiteral("°C"), ex + 64, 24, 30);

    auto *place = MakeGroup(client, QStringLiteral("GroupBoxMiejsce"), QStringLiteral("Miejsce ulokowania"), {231, 167, 217, 58});
    mxFlatComboBox1 = MakeCombo(place, QStringLiteral("mxFlatComboBox1"),
                                ListEntries::Surroundings(),
                                {8, 24, 201, 22});
    mxFlatComboBox1->SetItemIndex(1);

    // Town and design temperatures.
    auto *outdoor = MakeGroup(client, QStringLiteral("GroupBoxTempZewn"), QStringLiteral("Temp. na zewnątrz"), {8, 231, 414, 58});
    MakeLabel(outdoor, QStringLiteral("Miejscowość:"), 10, 24, 84);
    mxFlatComboBox2 = MakeCombo(outdoor, QStringLiteral("mxFlatComboBox2"), ListEntries::Towns(), {96, 24, 306, 22});
    // Set before the completion is attached, so that its first note is worked out for this town.
    // The temperatures for it are looked up at the first showing, not here.
    mxFlatComboBox2->SetText(QStringLiteral("Kwidzyn"));
    // Completion from the list, a loosely typed name taken as its town, and the note
    // under the field for a town not in the table.
    AttachTownCompletion(mxFlatComboBox2, client);

    auto *design = MakeGroup(client, QStringLiteral("GroupBoxLatoZima"), QString(), {428, 231, 290, 58});
    MakeLabel(design, QStringLiteral("lato:"), 14, 24, 34);
    mxFlatFloatEdit16 = MakeEdit(design, QStringLiteral("mxFlatFloatEdit16"), Fields::SummerTemp, {50, 24, 56, 22});
    MakeLabel(design, QStringLiteral("°C"), 110, 24, 24);
    MakeLabel(design, QStringLiteral("zima:"), 150, 24, 36);
    mxFlatFloatEdit7 = MakeEdit(design, QStringLiteral("mxFlatFloatEdit7"), Fields::WinterTemp, {188, 24, 56, 22});
    MakeLabel(design, QStringLiteral("°C"), 248, 24, 24);

    // Internal loads.
    auto *loads = MakeGroup(client, QStringLiteral("GroupBoxZyski"), QStringLiteral("Inne zyski ciepła"), {8, 295, 710, 234});
    const int llx = 12, llw = 124, lex = 140, lew = 90, lux = 234;
    const int cx = 300, cw = 140, cex = 444, cew = 60, cux = 508;
    // Running top of the rows: 26, 60, 94, 128, 162 and 196. The last row ends at 218 in a group
    // 234 high, so a further row needs a taller group and lower buttons.
    int y = 26;
    const int step = 34;
    MakeLabel(loads, QStringLiteral("Wym. pow."), llx, y, llw);
    mxFlatFloatEdit31 = MakeEdit(loads, QStringLiteral("mxFlatFloatEdit31"), Fields::AirFlow, {lex, y, lew, 22});
    MakeLabel(loads, QStringLiteral("m<sup>3</sup>/h"), lux, y, 50);
    y += step;
    MakeLabel(loads, QStringLiteral("Oświetlenie"), llx, y, llw);
    mxFlatFloatEdit27 = MakeEdit(loads, QStringLiteral("mxFlatFloatEdit27"), Fields::LightingPower, {lex, y, lew, 22});
    MakeLabel(loads, QStringLiteral("W"), lux, y, 20);
    MakeLabel(loads, QStringLiteral("Wsp. jednoczesności"), cx, y, cw);
    mxFlatFloatEdit33 = MakeEdit(loads, QStringLiteral("mxFlatFloatEdit33"), Fields::Simultaneity, {cex, y, cew, 22});
    MakeLabel(loads, QStringLiteral("%"), cux, y, 20);
    y += step;
    MakeLabel(loads, QStringLiteral("Urządzenia:"), llx, y, llw);
    mxFlatFloatEdit29 = MakeEdit(loads, QStringLiteral("mxFlatFloatEdit29"), Fields::DevicePower, {lex, y, lew, 22});
    MakeLabel(loads, QStringLiteral("W"), lux, y, 20);
    MakeLabel(loads, QStringLiteral("Wsp. jednoczesności"), cx, y, cw);
    mxFlatFloatEdit34 = MakeEdit(loads, QStringLiteral("mxFlatFloatEdit34"), Fields::Simultaneity, {cex, y, cew, 22});
    MakeLabel(loads, QStringLiteral("%"), cux, y, 20);
    y += step;
    MakeLabel(loads, QStringLiteral("Zyski wilgoci:"), llx, y, llw);
    mxFlatFloatEdit28 = MakeEdit(loads, QStringLiteral("mxFlatFloatEdit28"), Fields::MoistureLoad, {lex, y, lew, 22});
    MakeLabel(loads, QStringLiteral("W"), lux, y, 20);
    y += step;
    MakeLabel(loads, QStringLiteral("Rodzaj aktywności:"), llx, y, llw);
    mxFlatComboBox3 = MakeCombo(loads, QStringLiteral("mxFlatComboBox3"),
                                ListEntries::Activities(),
                                {lex, y, 556, 22});
    mxFlatComboBox3->SetText(QStringLiteral("Odpoczynek na siedząco"));
    y += step;
    MakeLabel(loads, QStringLiteral("Ilość osób"), llx, y, llw);
    mxFlatFloatEdit30 = MakeEdit(loads, QStringLiteral("mxFlatFloatEdit30"), Fields::PeopleCount, {lex, y, lew, 22});
    MakeLabel(loads, QStringLiteral("Rodzaj pomieszczenia:"), cx, y, cw);
    mxFlatComboBox4 = MakeCombo(loads, QStringLiteral("mxFlatComboBox4"),
                                ListEntries::RoomTypes(),
                                {cex, y, 252, 22});
    mxFlatComboBox4->SetItemIndex(0);

    // Buttons.
    JvXPButton2 = new TJvXPButton(QStringLiteral("Dane\r\npomieszczenia"), client);
    JvXPButton2->setObjectName(QStringLiteral("JvXPButton2"));
    JvXPButton2->setGeometry(8, 543, 121, 38);
    JvXPButton3 = new TJvXPButton(QStringLiteral("Oblicz"), client);
    JvXPButton3->setObjectName(QStringLiteral("JvXPButton3"));
    JvXPButton3->setGeometry(152, 543, 121, 38);
    // Disabled until the room data dialog has been closed once, also when the first
    // refresh of the window stops at an unreadable table.
    JvXPButton3->setEnabled(false);

    // Pictures and subtitle.
    auto *image1 = new QLabel(client);
    image1->setObjectName(QStringLiteral("Image1"));
    image1->setGeometry(454, 8, 295, 61);
    image1->setPixmap(DrawMainEmblem(MainEmblemSize.width(), MainEmblemSize.height()));
    auto *image2 = new QLabel(client);
    image2->setObjectName(QStringLiteral("Image2"));
    image2->setGeometry(625, 543, 118, 39);
    image2->setScaledContents(true);
    image2->setPixmap(DrawCornerMark(CornerMarkSize.width(), CornerMarkSize.height()));
    auto *subtitle = new QLabel(QStringLiteral("Program wspomagający obliczenia zysków\n"
                                               "ciepła w pomieszczeniach klimatyzowanych"),
                                client);
    subtitle->setObjectName(QStringLiteral("Label1"));
    // The width must be known before the label is placed. A subtitle up to 240 wide starts at 505;
    // one of 300 starts at 751 - 6 - 300 = 445 and so keeps 6 pixels from the right edge.
    subtitle->adjustSize();
    // Keep the subtitle inside the window whatever the font's width.
    subtitle->move(qMin(505, ClientWidth - 6 - subtitle->width()), 86);

    // Tab order follows the reading order of the window.
    const QList<QWidget *> order{mxFlatFloatEdit1, mxFlatFloatEdit2, mxFlatFloatEdit3, mxFlatFloatEdit14,
                                 mxFlatComboBox1, mxFlatComboBox2, mxFlatFloatEdit16, mxFlatFloatEdit7,
                                 mxFlatFloatEdit31, mxFlatFloatEdit27, mxFlatFloatEdit33, mxFlatFloatEdit29,
                                 mxFlatFloatEdit34, mxFlatFloatEdit28, mxFlatComboBox3, mxFlatFloatEdit30,
                                 mxFlatComboBox4, JvXPButton2, JvXPButton3};
    // Each control is chained to the one before it, hence the start at 1. A new input control has
    // to be put into the list above at its place in the reading order.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // The menu bar takes its height from the window, not from the client area, so it is added
    // here. FitToScreen works out the same full size and must be kept in step with this line.
    setFixedSize(ClientWidth, ClientHeight + menuBar()->sizeHint().height());
}

void TForm1::ConnectHandlers()
{
    // One handler serves all three dimensions, since area and volume are computed from the three
    // together whichever of them changed.
    const auto areaVolume = Guarded([this] { mxFlatFloatEdit1Change(); });
    mxFlatFloatEdit1->OnChange = areaVolume;
    mxFlatFloatEdit2->OnChange = areaVolume;
    mxFlatFloatEdit3->OnChange = areaVolume;
    const auto climate = Guarded([this] { mxFlatComboBox2Change(); });
    mxFlatComboBox2->OnChange = climate;
    mxFlatComboBox1->OnChange = climate;
    // Indoor and summer temperature are compared on leaving a field, not while it changes:
    // otherwise the 3 of a half-typed 32 would already be held against the indoor temperature.
    // Each field has its own handler because the one being left gives way.
    mxFlatFloatEdit14->OnExit = Guarded([this] { mxFlatFloatEdit14Exit(); });
    mxFlatFloatEdit16->OnExit = Guarded([this] { mxFlatFloatEdit16Exit(); });
    mxFlatFloatEdit30->OnChange = Guarded([this] { mxFlatFloatEdit30Change(); });
    connect(JvXPButton2, &QPushButton::clicked, this, Guarded([this] { JvXPButton2Click(); }));
    connect(JvXPButton3, &QPushButton::clicked, this, Guarded([this] { JvXPButton3Click(); }));
    connect(Wyjcie1, &QAction::triggered, this, Guarded([this] { Wyjcie1Click(); }));
    connect(Ofirmie1, &QAction::triggered, this, Guarded([this] { Ofirmie1Click(); }));
    connect(Oprogramie1, &QAction::triggered, this, Guarded([this] { Oprogramie1Click(); }));
    connect(ZapiszRaport1, &QAction::triggered, this, Guarded([this] { ZapiszRaport1Click(); }));
}

// Spontaneous events come from the window system, for example when a minimised window is restored;
// they neither move the window nor refresh it. A showing by the program runs FormShow each time,
// but the window is sized and placed at the first one alone, so that a place chosen by the user is
// kept.
void TForm1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (event->spontaneous())
        return;
    if (!m_centred) {
        m_centred = true;
        // A window that FitToScreen has made smaller is already placed by it; centring is left for
        // the full-size window.
        if (!FitToScreen())
            CenterOnScreen(this);
        // The frame is known only once the window system has put the window up.
        QTimer::singleShot(300, this, [this] { KeepTitleBarOnScreen(this); });
    }
    RunGuarded([this] { FormShow(); });
}

// Gives the window its full size where the screen has room, else the largest size that fits.
// Returns true when it shrank and placed the window, false when the caller still has to place it,
// which includes the case of no known screen.
bool TForm1::FitToScreen()
{
    QScreen *screen = this->screen();
    if (!screen)
        return false;
    const QRect desk = screen->availableGeometry();
    // The title bar and border, as the window system gave them at an earlier showing;
    // before the first, a title bar's worth.
    const QSize frame = frameGeometry().height() > height()
                            ? frameGeometry().size() - size()
                            : QSize(8, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this) + 8);
    const QSize design(ClientWidth, ClientHeight + menuBar()->sizeHint().height());
    // Both directions must fit with the frame included. The full size is set again here, so a
    // window shrunk by an earlier call grows back on a larger screen.
    if (design.width() + frame.width() <= desk.width() && design.height() + frame.height() <= desk.height()) {
        setFixedSize(design);
        return false;
    }
    // What there is, with room for the scroll bar the area then shows.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // Height is settled first, as a vertical scroll bar needs width. With a full size of 751 x
    // 620, a frame of 8 x 38, a bar of 17 and a desk of 800 x 600, the height is cut to 562 and
    // the width grows to 768, so nothing has to scroll sideways.
    QSize fitted = design;
    if (fitted.height() + frame.height() > desk.height())
        fitted = QSize(fitted.width() + bar, desk.height() - frame.height());
    // Tested on the width with the bar already added: on a desk 770 wide, 751 + 8 would fit but
    // 768 + 8 does not, so the width becomes 762. The horizontal bar then asks for more height,
    // which is given only as far as the desk allows.
    if (fitted.width() + frame.width() > desk.width())
        fitted = QSize(desk.width() - frame.width(), std::min(fitted.height() + bar, desk.height() - frame.height()));
    setFixedSize(fitted);
    // With the title bar on the screen.
    move(desk.left() + std::max(0, (desk.width() - fitted.width() - frame.width()) / 2),
         desk.top() + std::max(0, (desk.height() - fitted.height() - frame.height()) / 2));
    return true;
}

// ---------------------------------------------------------------------------
// Handlers

void TForm1::FormCreate()
{
    // Fresh records: every field zero, RoomDataEntered false, OrientationIndex 0.
    m_state = RoomState();
}

void TForm1::FormShow() { UpdateRoomState(); }

// Brings everything derived from the fields and the state up to date. The climate lookup writes
// the temperatures it finds into their fields again, so typed ones last where the lookup gives
// none. An exception from it skips the steps below, and the button, wall names and records stay as
// they were.
void TForm1::UpdateRoomState()
{
    mxFlatFloatEdit1Change();
    mxFlatComboBox2Change();

    JvXPButton3->setEnabled(State().RoomDataEntered);

    const std::array<QString, 4> names = WallOrientationNames(State().OrientationIndex);
    Label11->setText(names[0]);
    Label12->setText(names[1]);
    Label13->setText(names[2]);
    Label14->setText(names[3]);

    UpdateSurfaceRecords();
}

// Carries the dimensions, and the dialog's entries once there is a dialog, into the records the
// calculation reads. Before Form2 exists, the other inputs keep the values RoomDataInputs starts
// with.
void TForm1::UpdateSurfaceRecords()
{
    RoomDataInputs in;
    in.RoomLength = mxFlatFloatEdit1->Value();
    in.RoomWidth = mxFlatFloatEdit2->Value();
    in.RoomHeight = mxFlatFloatEdit3->Value();
    if (Form2)
        Form2->ReadRoomDataInputs(in);
    UpdateRoomRecords(State(), in);
}

void TForm1::mxFlatFloatEdit1Change()
{
    // A text the field refuses is not its value: area and volume keep showing what the
    // last accepted dimensions give until it is corrected or restored.
    for (const TmxFlatFloatEdit *dimension : {mxFlatFloatEdit1, mxFlatFloatEdit2, mxFlatFloatEdit3}) {
        if (!dimension->HasValidText())
            return;
    }
    const double length = mxFlatFloatEdit1->Value();
    const double width = mxFlatFloatEdit2->Value();
    const double height = mxFlatFloatEdit3->Value();
    // The volume is computed from the three dimensions and not from the area field, so whatever
    // rounding that field does cannot enter it. A room of 5 x 4 x 2.5 gives 20 and 50.
    mxFlatFloatEdit4->SetValue(length * width);
    mxFlatFloatEdit5->SetValue((length * width) * height);
}

// Looks up the design temperatures for the town shown and keeps the whole result in m_climate for
// the report. Summer and winter are separate: a temperature the lookup does not give leaves its
// field as it is, so a value typed by hand stands.
void TForm1::mxFlatComboBox2Change()
{
    TableSet tables = JvComputerInfoEx1->Tables();
    const ClimateLookupResult r = DesignClimateLookup(mxFlatComboBox2->Text(), mxFlatComboBox2->ItemIndex(), tables);
    m_climate = r;
    if (r.WinterTemp)
        mxFlatFloatEdit7->SetValue(*r.WinterTemp);
    if (r.SummerTemp)
        mxFlatFloatEdit16->SetValue(*r.SummerTemp);
}

// Keeps the indoor temperature from exceeding the summer one by lowering the indoor field. With 30
// indoors and 28 in summer, leaving this field makes it 28; equal values pass.
void TForm1::mxFlatFloatEdit14Exit()
{
    const double indoor = mxFlatFloatEdit14->Value();
    const double summer = mxFlatFloatEdit16->Value();
    if (indoor > summer)
        mxFlatFloatEdit14->SetValue(summer);
}

// The counterpart for the summer field, which is raised instead: with the same 30 and 28, leaving
// it makes the summer temperature 30. What the user set in the other field is not touched.
void TForm1::mxFlatFloatEdit16Exit()
{
    const double indoor = mxFlatFloatEdit14->Value();
    const double summer = mxFlatFloatEdit16->Value();
    if (indoor > summer)
        mxFlatFloatEdit16->SetValue(indoor);
}

void TForm1::mxFlatFloatEdit30Change() { UpdateRoomState(); }

// Looks through the number fields of the whole central area, group boxes included, and stops at
// the first whose text is refused. True means that the field has been shown to the user and the
// caller must not go on.
bool TForm1::RefusedFieldTakesFocus()
{
    const QList<TmxFlatFloatEdit *> fields = centralWidget()->findChildren<TmxFlatFloatEdit *>();
    for (TmxFlatFloatEdit *field : fields) {
        if (!field->IsReadOnly() && !field->HasValidText()) {
            field->ShowRefusal();
            return true;
        }
    }
    return false;
}

// Choosing a menu entry or its shortcut need not take the focus from the field being edited, so a
// typed number may not have been taken over yet. With the focus elsewhere the cast gives null and
// nothing happens.
void TForm1::CommitFocusedEntry()
{
    if (auto *field = qobject_cast<TmxFlatFloatEdit *>(focusWidget()))
        field->CommitEntry();
}

void TForm1::JvXPButton2Click()
{
    // The dialog takes its walls and window limits from the room's dimensions: never
    // from a refused one.
    if (RefusedFieldTakesFocus())
        return;
    // Form2 may not exist before this call. The refresh after the dialog reads the orientation and
    // RoomDataEntered as the dialog left them, which is what enables the calculation button.
    TernoviaCreateOtherWindows();
    ShowModalWindow(Form2);
    UpdateRoomState();
}

void TForm1::JvXPButton3Click()
{
    if (RunCalculation())
        ShowModalWindow(Form3);
}

// Checks the entries, calculates and fills Form3 without showing it, so that the button and the
// PDF report share one run. False means the user has been told why nothing was calculated, and
// Form3 keeps its earlier report. Other windows are created first, since both the window check and
// the result need them.
bool TForm1::RunCalculation()
{
    TernoviaCreateOtherWindows();
    // Nothing is calculated on a refused text.
    if (RefusedFieldTakesFocus())
        return false;

    // Windows checked against their wall in the dialog may no longer fit it once the
    // room has been made smaller: such a room is refused as the dialog refuses it.
    const QString windowsTooLarge = Form2 ? Form2->CheckWindowAreas() : QString();
    // An empty text means that the windows fit; otherwise the text itself is the message to show.
    if (!windowsTooLarge.isEmpty()) {
        const std::unique_ptr<QMessageBox> box = MakeMessageBox(this, QMessageBox::Warning, windowsTooLarge);
        box->addButton(QMessageBox::Ok);
        ShowModalWindow(box.get());
        return false;
    }

    // Must come before the inputs are gathered: it may write temperatures into fields read just
    // below, and it renews the surface records that the calculation takes from State().
    UpdateRoomState();

    CalcInputs in;
    in.SetTemperatures(mxFlatFloatEdit16->Value(), mxFlatFloatEdit14->Value());
    in.SurroundingsIndex = mxFlatComboBox1->ItemIndex();
    in.TownName = mxFlatComboBox2->Text();
    in.RoomTypeIndex = mxFlatComboBox4->ItemIndex();
    in.ActivityIndex = mxFlatComboBox3->ItemIndex();
    in.PeopleCount = mxFlatFloatEdit30->Value();
    in.LightingPower = mxFlatFloatEdit27->Value();
    in.LightingSimultaneity = mxFlatFloatEdit33->Value();
    in.DevicePower = mxFlatFloatEdit29->Value();
    in.DeviceSimultaneity = mxFlatFloatEdit34->Value();
    in.MoistureLoad = mxFlatFloatEdit28->Value();
    in.AirFlow = mxFlatFloatEdit31->Value();

    // The tables are read afresh for every press, once for the run and its hours.
    TableSet files = JvComputerInfoEx1->Tables();
    const ParsedTables tables(files);
    RoomReport::ReportData report;
    // A reference into report, so that everything set through result is already part of what Form3
    // receives.
    RoomRunResult &result = report.Result;
    // Fills Details as well, including the peak hour that the hourly loads below start from, so
    // the two calls cannot change places. An exception here leaves the method before Form3 is
    // touched.
    result.TotalGain = CalculateHeatGains(State(), in, tables, &result.Details);
    // The load at every hour, for the details window and the report. A table value
    // that only another hour reads may stop it; the total stands all the same.
    try {
        result.Details.Hourly = ComputeHourlyLoads(State(), in, tables, result.Details.Peak.PeakHour);
    } catch (const EngineError &e) {
        // The message goes with the report in place of the hourly loads. Errors of other types are
        // not caught here and end the run.
        report.HourlyError = e.message();
    }
    result.State = State();
    result.SummerTemp = mxFlatFloatEdit16->Value();
    result.WinterTemp = mxFlatFloatEdit7->Value();
    // The result of the lookup made by the UpdateRoomState call above, so it belongs to the same
    // town as in.TownName.
    result.Climate = m_climate;
    report.Room = TRoomDocument::RoomFromWindows();
    // Without a document the report keeps the room name it was created with.
    if (RoomDocument)
        report.RoomName = RoomDocument->RoomName();

    // This is the label of Form3, not the wall label of the same name in this window. It is set
    // together with the report, after the last step that can stop the run, so that total and
    // report belong to the same calculation.
    Form3->Label11->setText(QString::number(result.TotalGain));
    Form3->SetReport(report);
    return true;
}

void TForm1::ZapiszRaport1Click()
{
    // Has to precede the calculation, which reads the fields' values; a number still being typed
    // would otherwise be missing from the report.
    CommitFocusedEntry();
    // The report may be dereferenced because a successful run has just set it. The results window
    // is not opened on this path.
    if (RunCalculation())
        SaveReportPdf(this, *Form3->Report());
}

void TForm1::Wyjcie1Click() { close(); }

// Like the room data dialog, this window and the one below are reached through pointers that
// TernoviaCreateOtherWindows has to fill first, so the call stands before each use.
void TForm1::Ofirmie1Click()
{
    TernoviaCreateOtherWindows();
    ShowModalWindow(Form4);
}

void TForm1::Oprogramie1Click()
{
    TernoviaCreateOtherWindows();
    ShowModalWindow(Form5);
}
