// TForm2 "Dane pomieszczenia": the room data dialog (orientation, walls, ceiling, floor, windows).
#include "ui/Unit2.h"

#include "model/FieldLimits.h"
#include "model/FieldTexts.h"
#include "model/ListEntries.h"

#include "model/Records.h"
#include "model/RoomRecords.h"
#include "ui/ErrorReporting.h"
#include "ui/FlatControls.h"
#include "ui/Globals.h"
#include "ui/OrientationPictures.h"
#include "ui/Unit1.h"

#include <QAbstractItemView>
#include <algorithm>
#include <cmath>
#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>

namespace {

constexpr int ClientWidth = 780;
// The designed height, which FitToScreen uses as its upper bound. The upper panel takes 206 and
// the wall area 383, so the wall area ends at 589. "Zamknij", 38 high with 8 below it, starts at
// 597, 8 under the wall area. Changing one of these numbers means changing the others.
constexpr int ClientHeight = 643;
// The wall area's height in the dialog as designed, and the least it keeps on a low screen.
constexpr int WallAreaHeight = 383;
constexpr int MinWallAreaHeight = 150;
const QColor FormBackground(240, 243, 251);
const QColor Navy(0, 0, 128);

const QStringList &OrientationItems = ListEntries::Orientations();
// The position of an entry carries meaning: mxFlatComboBox11Change shows the roof window panel for
// index 1, so "Płaski dach z oknem" has to stay second in this list.
const QStringList &CeilingItems = ListEntries::Ceilings();
const QStringList &FloorItems = ListEntries::Floors();
const QStringList &ThicknessItems = ListEntries::Thicknesses();
// As with the ceilings, index 1 is the choice with a window; the four wall click handlers compare
// against that number and not against the text.
const QStringList &WallItems = ListEntries::WallSituations();
const QStringList &GlazingItems = ListEntries::Glazings();
const QStringList &FrameItems = ListEntries::Frames();
const QStringList &GlassItems = ListEntries::Glasses();
const QStringList &MassItems = ListEntries::Masses();
const QStringList &ShadingItems = ListEntries::Shadings();

// One label carries all three column headings. makePanel measures the leading parts of this same
// text to place the fields under them, so a change in wording or spacing must be repeated in its
// two horizontalAdvance calls.
const QString WindowHeading = QStringLiteral("Ilość       Szer.               Wys.");
// The line break is for the label beside the fields; CheckWindowAreas turns it into a space when
// it reuses the text in its message.
const QString WarningText = QStringLiteral("Powierzchnia okien\nwiększa od ściany!!!");

template <class W>
W *Named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A negative width means "as large as the text", and the height is then ignored. That suits fixed
// captions only: the size is taken once, so labels whose text changes later are given a width and
// height.
QLabel *MakeLabel(QWidget *parent, const QString &text, int x, int y, int w = -1, int h = -1)
{
    auto *label = new QLabel(text, parent);
    if (w < 0) {
        label->adjustSize();
        label->move(x, y);
    } else {
        label->setGeometry(x, y, w, h);
    }
    return label;
}

// The font is taken by value, so the caller's font stays as it was. A point size of 0 keeps the
// size it came with.
QFont Bolder(QFont font, int pointSize = 0)
{
    font.setBold(true);
    if (pointSize > 0)
        font.setPointSize(pointSize);
    return font;
}

// A pick-only list with its entries and start index. A list that starts with no
// entry selected (startIndex -1) shows its first entry as the start text, drawn as
// not chosen yet until the user picks an entry.
TmxFlatComboBox *MakeList(QWidget *parent, const char *name, const QStringList &items, int startIndex,
                          const QRect &geometry)
{
    auto *list = Named(new TmxFlatComboBox(parent), name);
    list->SetItems(items);
    list->SetPickOnly(true);
    // Show an entry from its start, also when it is wider than the list.
    QLineEdit *text = list->lineEdit();
    // The text part is also the connection's context object, so the connection ends together with
    // it and the captured pointer is never used after its deletion.
    QObject::connect(text, &QLineEdit::textChanged, text, [text] { text->setCursorPosition(0); });
    // The program's style sheet makes lists bold. Applied now, before the start text's
    // own look (grey, italic) is set on the text part, the text part takes the bold in
    // and keeps it when a pick takes that look away; applied later, as for the lists
    // of the wall panels, a picked entry showed in regular weight.
    list->ensurePolished();
    if (startIndex < 0)
        list->SetText(items.value(0));
    else
        list->SetItemIndex(startIndex);
    list->setGeometry(geometry);
    // The open list is as wide as its longest entry, even where the closed list is narrower.
    list->view()->setMinimumWidth(list->view()->sizeHintForColumn(0) + 24);
    return list;
}

// Every numeric field of the dialog starts with its designed limits; FormCreate then
// lowers the window dimensions' maximum to the room's.
TmxFlatFloatEdit *MakeNumber(QWidget *parent, const char *name, const FieldLimits &limits, const QRect &geometry)
{
    auto *field = Named(new TmxFlatFloatEdit(parent), name);
    field->SetLimits(limits.Min, limits.Max, limits.Decimals);
    field->SetValue(limits.Start);
    field->setGeometry(geometry);
    return field;
}

// The shortest general decimal form of a dimension with a decimal comma, then " m".
QString MetresText(double v)
{
    // Fifteen significant digits are few enough to drop binary rounding noise, and the general
    // form drops trailing zeros: 5.25 gives "5,25 m", 4.0 gives "4 m" and 0.1 + 0.2 gives "0,3 m".
    return QString::number(v, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(',')) + QStringLiteral(" m");
}

struct RoomDimensions
{
    double Length;
    double Width;
    double Height;
};

// Reads the fields of the main window afresh at each call, so nothing here can go stale. Form1
// must already exist, and that holds for the constructor too, because it ends with FormCreate.
RoomDimensions MainWindowDimensions()
{
    return {Form1->mxFlatFloatEdit1->Value(), Form1->mxFlatFloatEdit2->Value(), Form1->mxFlatFloatEdit3->Value()};
}

// Object names of one window panel's controls.
struct PanelNames
{
    // The names are filled in by position, so their order is fixed. A null Mass marks a panel
    // without a mass list, which is how the roof panel differs from the wall panels.
    const char *Box, *Count, *Width, *Height, *Glazing, *Frame, *Glass, *Mass, *Shading, *Warning;
};

}  // namespace

// Creates every control in code, at fixed positions, then attaches the handlers and finally runs
// FormCreate to bring in the values of the main window. The order matters: FormCreate touches
// controls from all parts of the dialog, so it can only come last.
TForm2::TForm2(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Dane pomieszczenia"));
    // With CustomizeWindowHint only the listed decorations are asked for, so the dialog gets a
    // title but no close button. A close request can still come from the window manager and then
    // goes through reject.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    setFixedSize(ClientWidth, ClientHeight);
    QFont formFont(TernoviaFontFamily());
    formFont.setPointSize(8);
    setFont(formFont);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, FormBackground);
    setPalette(pal);
    setAutoFillBackground(true);

    // Indexed by the orientation index. It has to be filled before FormCreate, which sets Image1
    // from it through mxFlatRadioGroup5Click.
    ImageList1 = MakeOrientationPictures();

    // Builds one "Dane okna" panel: count and size with the warning beside them, the
    // kind, frame, glass and sun-protection lists below, and for walls only the mass
    // list to the right of the lists.
    auto makePanel = [&](QWidget *parentWidget, const PanelNames &n, const QRect &geometry) {
        // For the roof, panel.Mass keeps the default of WindowPanel. The tests on panel.Mass in
        // ReadRoomDataInputs and ApplyRoomDataInputs need that default to be null.
        const bool wall = n.Mass != nullptr;
        WindowPanel panel;
        panel.Box = Named(new TmxFlatGroupBox(QStringLiteral("Dane okna"), parentWidget), n.Box);
        panel.Box->setGeometry(geometry);
        QWidget *box = panel.Box;

        // The column positions come from the measured heading text and not from fixed numbers, so
        // the fields stay under their headings when the font turns out wider or narrower.
        const QFontMetrics fm(formFont);
        const int x0 = 10;
        const int xWidth = x0 + fm.horizontalAdvance(QStringLiteral("Ilość       "));
        const int xHeight = x0 + fm.horizontalAdvance(QStringLiteral("Ilość       Szer.               "));
        MakeLabel(box, WindowHeading, x0, 18);
        panel.Count = MakeNumber(box, n.Count, Fields::WindowCount, QRect(x0, 34, xWidth - x0 - 6, 21));
        panel.Width = MakeNumber(box, n.Width, Fields::WindowSize, QRect(xWidth, 34, 48, 21));
        MakeLabel(box, QStringLiteral("m"), xWidth + 51, 37);
        panel.Height = MakeNumber(box, n.Height, Fields::WindowSize, QRect(xHeight, 34, 48, 21));
        MakeLabel(box, QStringLiteral("m"), xHeight + 51, 37);

        // The lists are wide enough for their longest entry in bold.
        const int listX = 66;
        const int listW = 256;
        MakeLabel(box, QStringLiteral("Rodzaje:"), x0, 67);
        // The glazing and glass lists start on their first entry and mass on its second. Frame and
        // sun protection start with nothing chosen, and ApplyRoomDataInputs has to be able to
        // restore that state.
        panel.Glazing = MakeList(box, n.Glazing, GlazingItems, 0, QRect(listX, 63, listW, 22));
        panel.Frame = MakeList(box, n.Frame, FrameItems, -1, QRect(listX, 88, listW, 22));
        panel.Glass = MakeList(box, n.Glass, GlassItems, 0, QRect(listX, 113, listW, 22));
        MakeLabel(box, QStringLiteral("Ochrona"), x0, 142);
        panel.Shading = MakeList(box, n.Shading, ShadingItems, -1, QRect(listX, 138, listW, 22));
        if (wall) {
            const int rightX = listX + listW + 10;
            MakeLabel(box, QStringLiteral("Masa \nprzegrody"), rightX, 64);
            panel.Mass = MakeList(box, n.Mass, MassItems, 1, QRect(rightX, 98, 80, 22));
        }

        // The warning sits beside the window's count and size.
        const int warningX = xHeight + 66;
        panel.Warning = Named(new QLabel(WarningText, box), n.Warning);
        panel.Warning->setFont(Bolder(formFont));
        QPalette warn = panel.Warning->palette();
        warn.setColor(QPalette::WindowText, Qt::red);
        panel.Warning->setPalette(warn);
        panel.Warning->setGeometry(warningX, 18, geometry.width() - warningX - 6, 36);
        // Needed explicitly: a child label that was never hidden would appear together with its
        // panel, and WindowAreaCheck, which asks isHidden(), would count it as a warning that is
        // set.
        panel.Warning->hide();

        // Matches the start choice 0 of the wall groups and the ceiling list. Only choice 1 shows
        // the box again.
        panel.Box->hide();
        return panel;
    };

    // Upper panel: orientation, ceiling and floor, their thickness and the roof window.
    Panel1 = Named(new QFrame(this), "Panel1");
    Panel1->setGeometry(0, 0, ClientWidth, 206);

    mxFlatRadioGroup5 = Named(new TmxFlatRadioGroup(QStringLiteral("Położenie"), Panel1), "mxFlatRadioGroup5");
    mxFlatRadioGroup5->SetItems(OrientationItems, 2);
    mxFlatRadioGroup5->SetItemIndex(0);
    mxFlatRadioGroup5->setGeometry(8, 6, 166, 100);

    Image1 = Named(new QLabel(Panel1), "Image1");
    // Centres the picture under the orientation group: 8 and 166 repeat the left edge and the
    // width given to that group just above.
    Image1->setGeometry(8 + (166 - OrientationPictureSize) / 2, 112, OrientationPictureSize, OrientationPictureSize);

    MakeLabel(Panel1, QStringLiteral("Wybór sufitu"), 184, 8);
    mxFlatComboBox11 = MakeList(Panel1, "mxFlatComboBox11", CeilingItems, 0, QRect(184, 24, 222, 22));
    MakeLabel(Panel1, QStringLiteral("Wybór podłogi"), 184, 54);
    mxFlatComboBox32 = MakeList(Panel1, "mxFlatComboBox32", FloorItems, 0, QRect(184, 70, 222, 22));

    mxFlatGroupBox10 = Named(new TmxFlatGroupBox(QString(), Panel1), "mxFlatGroupBox10");
    mxFlatGroupBox10->setGeometry(184, 104, 222, 52);
    MakeLabel(mxFlatGroupBox10, QStringLiteral("Grubość\nściany"), 10, 12);
    mxFlatComboBox31 = MakeList(mxFlatGroupBox10, "mxFlatComboBox31", ThicknessItems, 0, QRect(80, 16, 64, 22));
    MakeLabel(mxFlatGroupBox10, QStringLiteral("mm"), 150, 20);

    // Index 4 is the roof throughout the class, 0 to 3 are walls 1 to 4. AreaOf and
    // CheckWindowAreas test for 4 by number, so the roof cannot move to another place in m_panels.
    m_panels[4] = makePanel(Panel1,
                            {"mxFlatGroupBox5", "mxFlatFloatEdit13", "mxFlatFloatEdit14", "mxFlatFloatEdit15",
                             "mxFlatComboBox9", "mxFlatComboBox12", "mxFlatComboBox13", nullptr, "mxFlatComboBox10",
                             "Label54"},
                            QRect(414, 6, ClientWidth - 8 - 414, 172));

    // The four wall frames in a vertically scrolling area, wall 1 at the top.
    ScrollBox1 = Named(new QScrollArea(this), "ScrollBox1");
    ScrollBox1->setGeometry(8, 206, ClientWidth - 16, WallAreaHeight);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A scroll bar that is always there keeps the usable width constant, which the width
    // calculation below counts on when it subtracts the bar.
    ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ScrollBox1->setWidgetResizable(false);
    // Created without a parent; setWidget below hands it to the scroll area, which then owns it
    // and the wall frames in it.
    auto *walls = new QWidget;
    walls->setObjectName(QStringLiteral("ScrollBox1Contents"));
    // The width left inside the scroll area. With a frame of 1 and a bar of 16, for instance, it
    // is 764 - 2 - 16 = 746; the wall frames are then 738 wide, and the contents fill the 746
    // exactly, so nothing is cut off although the horizontal bar is switched off.
    const int viewportW = ScrollBox1->width() - 2 * ScrollBox1->frameWidth() -
                          ScrollBox1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ScrollBox1);
    const int frameW = viewportW - 8;
    const int frameH = 182;
    // Four frames of 182 with 6 between them, starting at 4: their tops are at 4, 192, 380 and
    // 568, and the contents are 756 high, about twice the wall area.
    walls->setFixedSize(frameW + 8, 4 * (frameH + 6) + 4);

    struct WallNames
    {
        const char *NameLabel, *Situation, *Thickness, *HeightLabel, *WidthLabel;
        PanelNames Panel;
    };
    // The numbers in the control names do not follow the walls: walls 1, 2, 3 and 4 use radio
    // groups 1, 3, 4 and 2. The rows are in wall order, and each gives the height label before the
    // width label, so in row 2 Label60 is the height and Label59 the width.
    const std::array<WallNames, 4> wallNames = {{
        {"Label10", "mxFlatRadioGroup1", "mxFlatComboBox16", "Label55", "Label56",
         {"mxFlatGroupBox1", "mxFlatFloatEdit1", "mxFlatFloatEdit2", "mxFlatFloatEdit3", "mxFlatComboBox1",
          "mxFlatComboBox14", "mxFlatComboBox15", "mxFlatComboBox8", "mxFlatComboBox2", "Label50"}},
        {"Label24", "mxFlatRadioGroup3", "mxFlatComboBox23", "Label60", "Label59",
         {"mxFlatGroupBox4", "mxFlatFloatEdit7", "mxFlatFloatEdit8", "mxFlatFloatEdit9", "mxFlatComboBox18",
          "mxFlatComboBox20", "mxFlatComboBox21", "mxFlatComboBox22", "mxFlatComboBox19", "Label52"}},
        {"Label45", "mxFlatRadioGroup4", "mxFlatComboBox29", "Label64", "Label63",
         {"mxFlatGroupBox8", "mxFlatFloatEdit10", "mxFlatFloatEdit11", "mxFlatFloatEdit12", "mxFlatComboBox24",
          "mxFlatComboBox26", "mxFlatComboBox27", "mxFlatComboBox28", "mxFlatComboBox25", "Label53"}},
        {"Label15", "mxFlatRadioGroup2", "mxFlatComboBox17", "Label68", "Label67",
         {"mxFlatGroupBox2", "mxFlatFloatEdit4", "mxFlatFloatEdit5", "mxFlatFloatEdit6", "mxFlatComboBox3",
          "mxFlatComboBox5", "mxFlatComboBox6", "mxFlatComboBox7", "mxFlatComboBox4", "Label51"}},
    }};
    // These arrays collect the controls by wall index while the loop runs; afterwards they are
    // copied into the individually named members.
    std::array<QLabel *, 4> nameLabels{};
    std::array<TmxFlatRadioGroup *, 4> situations{};
    std::array<TmxFlatComboBox *, 4> thicknesses{};
    std::array<QLabel *, 4> heightLabels{};
    std::array<QLabel *, 4> widthLabels{};
    for (int w = 0; w < 4; ++w) {
        const WallNames &n = wallNames[w];
        auto *frame = new QFrame(walls);
        frame->setObjectName(QStringLiteral("WallFrame%1").arg(w + 1));
        frame->setFrameShape(QFrame::Panel);
        frame->setFrameShadow(QFrame::Raised);
        frame->setLineWidth(2);
        frame->setGeometry(4, 4 + w * (frameH + 6), frameW, frameH);

        nameLabels[w] = Named(MakeLabel(frame, QStringLiteral("PN-WSCH"), 10, 4, 170, 30), n.NameLabel);
        nameLabels[w]->setFont(Bolder(formFont, 18));
        QPalette navyText = nameLabels[w]->palette();
        navyText.setColor(QPalette::WindowText, Navy);
        nameLabels[w]->setPalette(navyText);

        situations[w] = Named(new TmxFlatRadioGroup(QStringLiteral("Wybór ściany"), frame), n.Situation);
        situations[w]->SetItems(WallItems, 1);
        situations[w]->SetItemIndex(0);
        situations[w]->setGeometry(8, 36, 190, 94);

        MakeLabel(frame, QStringLiteral("Wysokość ściany:"), 10, 134);
        MakeLabel(frame, QStringLiteral("Szerokość ściany:"), 10, 151);
        // The fixed size leaves room for the texts FormCreate writes here, such as "2,75 m"; a
        // label fitted to its first text would not grow with a longer one.
        heightLabels[w] = Named(MakeLabel(frame, QStringLiteral("Label55"), 118, 134, 68, 16), n.HeightLabel);
        widthLabels[w] = Named(MakeLabel(frame, QStringLiteral("Label55"), 118, 151, 68, 16), n.WidthLabel);
        heightLabels[w]->setFont(Bolder(formFont));
        widthLabels[w]->setFont(Bolder(formFont));

        m_panels[w] = makePanel(frame, n.Panel, QRect(204, 4, frameW - 204 - 98, 172));

        auto *thicknessBox = new TmxFlatGroupBox(QString(), frame);
        thicknessBox->setObjectName(QStringLiteral("WallThicknessBox%1").arg(w + 1));
        // The window panel ends at frameW - 98, so this box starts 6 to the right of it and ends 6
        // before the edge of the frame.
        thicknessBox->setGeometry(frameW - 92, 8, 86, 84);
        MakeLabel(thicknessBox, QStringLiteral("Grubość\nściany"), 8, 10);
        thicknesses[w] = MakeList(thicknessBox, n.Thickness, ThicknessItems, 0, QRect(6, 48, 52, 22));
        MakeLabel(thicknessBox, QStringLiteral("mm"), 61, 52);
    }
    ScrollBox1->setWidget(walls);

    // From here on the named members point to the same controls as the arrays and m_panels.
    // Nothing is created twice, so code may use either way to reach a control, but the pairing of
    // name and wall must agree with the table above.
    Label10 = nameLabels[0];
    Label24 = nameLabels[1];
    Label45 = nameLabels[2];
    Label15 = nameLabels[3];
    mxFlatRadioGroup1 = situations[0];
    mxFlatRadioGroup3 = situations[1];
    mxFlatRadioGroup4 = situations[2];
    mxFlatRadioGroup2 = situations[3];
    mxFlatComboBox16 = thicknesses[0];
    mxFlatComboBox23 = thicknesses[1];
    mxFlatComboBox29 = thicknesses[2];
    mxFlatComboBox17 = thicknesses[3];
    Label55 = heightLabels[0];
    Label56 = widthLabels[0];
    Label60 = heightLabels[1];
    Label59 = widthLabels[1];
    Label64 = heightLabels[2];
    Label63 = widthLabels[2];
    Label68 = heightLabels[3];
    Label67 = widthLabels[3];

    // References into m_panels, so all five panels must have been built by now. The statements
    // below copy only the pointers.
    const WindowPanel &w1 = m_panels[0], &w2 = m_panels[1], &w3 = m_panels[2], &w4 = m_panels[3],
                      &roof = m_panels[4];
    mxFlatGroupBox1 = w1.Box;
    mxFlatGroupBox4 = w2.Box;
    mxFlatGroupBox8 = w3.Box;
    mxFlatGroupBox2 = w4.Box;
    mxFlatGroupBox5 = roof.Box;
    mxFlatFloatEdit1 = w1.Count, mxFlatFloatEdit2 = w1.Width, mxFlatFloatEdit3 = w1.Height;
    mxFlatFloatEdit7 = w2.Count, mxFlatFloatEdit8 = w2.Width, mxFlatFloatEdit9 = w2.Height;
    mxFlatFloatEdit10 = w3.Count, mxFlatFloatEdit11 = w3.Width, mxFlatFloatEdit12 = w3.Height;
    mxFlatFloatEdit4 = w4.Count, mxFlatFloatEdit5 = w4.Width, mxFlatFloatEdit6 = w4.Height;
    mxFlatFloatEdit13 = roof.Count, mxFlatFloatEdit14 = roof.Width, mxFlatFloatEdit15 = roof.Height;
    mxFlatComboBox1 = w1.Glazing, mxFlatComboBox14 = w1.Frame, mxFlatComboBox15 = w1.Glass;
    mxFlatComboBox8 = w1.Mass, mxFlatComboBox2 = w1.Shading;
    mxFlatComboBox18 = w2.Glazing, mxFlatComboBox20 = w2.Frame, mxFlatComboBox21 = w2.Glass;
    mxFlatComboBox22 = w2.Mass, mxFlatComboBox19 = w2.Shading;
    mxFlatComboBox24 = w3.Glazing, mxFlatComboBox26 = w3.Frame, mxFlatComboBox27 = w3.Glass;
    mxFlatComboBox28 = w3.Mass, mxFlatComboBox25 = w3.Shading;
    mxFlatComboBox3 = w4.Glazing, mxFlatComboBox5 = w4.Frame, mxFlatComboBox6 = w4.Glass;
    mxFlatComboBox7 = w4.Mass, mxFlatComboBox4 = w4.Shading;
    mxFlatComboBox9 = roof.Glazing, mxFlatComboBox12 = roof.Frame, mxFlatComboBox13 = roof.Glass;
    mxFlatComboBox10 = roof.Shading;
    Label50 = w1.Warning;
    Label52 = w2.Warning;
    Label53 = w3.Warning;
    Label51 = w4.Warning;
    Label54 = roof.Warning;

    JvXPButton2 = Named(new TJvXPButton(QStringLiteral("Zamknij"), this), "JvXPButton2");
    JvXPButton2->setFont(Bolder(formFont));
    JvXPButton2->setGeometry(ClientWidth - 8 - 110, ClientHeight - 8 - 38, 110, 38);
    // Enter in a field must not close the dialog: only a click on "Zamknij" does.
    JvXPButton2->setAutoDefault(false);
    JvXPButton2->setDefault(false);

    // Handlers. Control changes made by the program itself above ran none of them.
    auto guarded = [](void (TForm2::*handler)(), TForm2 *self) {
        // The handler and the object are captured by value, because the returned function is kept
        // by the control and runs long after guarded has returned.
        return [handler, self] { RunGuarded([handler, self] { (self->*handler)(); }); };
    };
    mxFlatRadioGroup5->OnClick = guarded(&TForm2::mxFlatRadioGroup5Click, this);
    mxFlatRadioGroup1->OnClick = guarded(&TForm2::mxFlatRadioGroup1Click, this);
    mxFlatRadioGroup3->OnClick = guarded(&TForm2::mxFlatRadioGroup3Click, this);
    mxFlatRadioGroup4->OnClick = guarded(&TForm2::mxFlatRadioGroup4Click, this);
    mxFlatRadioGroup2->OnClick = guarded(&TForm2::mxFlatRadioGroup2Click, this);
    mxFlatComboBox11->OnChange = guarded(&TForm2::mxFlatComboBox11Change, this);
    mxFlatComboBox32->OnChange = guarded(&TForm2::mxFlatComboBox11Change, this);
    // Position p must hold the handler that calls WindowAreaCheck(p), since the loop below
    // attaches it to the fields of m_panels[p]. With two entries swapped, typing in one wall would
    // recheck another.
    const std::array<void (TForm2::*)(), 5> areaChecks = {&TForm2::mxFlatFloatEdit1Change,
                                                         &TForm2::mxFlatFloatEdit7Change,
                                                         &TForm2::mxFlatFloatEdit10Change,
                                                         &TForm2::mxFlatFloatEdit4Change,
                                                         &TForm2::mxFlatFloatEdit14Change};
    // Count, width and height all enter the window area, so a change to any of them repeats the
    // check of their panel.
    for (int p = 0; p < 5; ++p) {
        m_panels[p].Count->OnChange = guarded(areaChecks[p], this);
        m_panels[p].Width->OnChange = guarded(areaChecks[p], this);
        m_panels[p].Height->OnChange = guarded(areaChecks[p], this);
    }
    connect(JvXPButton2, &QPushButton::clicked, this, [this] { RunGuarded([this] { JvXPButton2Click(); }); });

    // From this call on the dialog shows the room of the main window. It reads Form1 and its
    // State(), so the main window and its dimension fields have to be there before a TForm2 is
    // created.
    FormCreate();
}

// Copies the state of the controls as it stands, without checking warnings or refused texts. The
// orientation is not part of it: that lives in Form1's State(), where mxFlatRadioGroup5Click puts
// it.
void TForm2::ReadRoomDataInputs(RoomDataInputs &in) const
{
    // Listed in wall order, hence the groups 1, 3, 4, 2. The thicknesses below follow the same
    // order, and so does ApplyRoomDataInputs when it writes them back.
    in.WallChoice = {mxFlatRadioGroup1->ItemIndex(), mxFlatRadioGroup3->ItemIndex(), mxFlatRadioGroup4->ItemIndex(),
                     mxFlatRadioGroup2->ItemIndex()};
    in.WallThickness = {mxFlatComboBox16->ItemIndex(), mxFlatComboBox23->ItemIndex(), mxFlatComboBox29->ItemIndex(),
                        mxFlatComboBox17->ItemIndex()};
    in.CeilingChoice = mxFlatComboBox11->ItemIndex();
    in.FloorChoice = mxFlatComboBox32->ItemIndex();
    in.CeilingFloorThickness = mxFlatComboBox31->ItemIndex();

    auto readPanel = [](const WindowPanel &panel, WindowPanelInputs &out) {
        out.WinCount = panel.Count->Value();
        out.WinWidth = panel.Width->Value();
        out.WinHeight = panel.Height->Value();
        // The roof has no mass list, so for it MassChoice keeps whatever value the caller put in.
        if (panel.Mass)
            out.MassChoice = panel.Mass->ItemIndex();
        out.ShadingChoice = panel.Shading->ItemIndex();
        out.GlazingChoice = panel.Glazing->ItemIndex();
        out.FrameChoice = panel.Frame->ItemIndex();
        out.GlassChoice = panel.Glass->ItemIndex();
    };
    for (int w = 0; w < 4; ++w)
        readPanel(m_panels[w], in.WallWindows[w]);
    readPanel(m_panels[4], in.RoofWindow);
}

// The counterpart of ReadRoomDataInputs. The main window's dimensions and orientation should be in
// place before the call, because the limits, wall names and area checks at the end are taken from
// there and not from the argument.
void TForm2::ApplyRoomDataInputs(const RoomDataInputs &in)
{
    const std::array<TmxFlatRadioGroup *, 4> situations{mxFlatRadioGroup1, mxFlatRadioGroup3, mxFlatRadioGroup4,
                                                        mxFlatRadioGroup2};
    const std::array<TmxFlatComboBox *, 4> thicknesses{mxFlatComboBox16, mxFlatComboBox23, mxFlatComboBox29,
                                                       mxFlatComboBox17};
    for (int w = 0; w < 4; ++w) {
        situations[w]->SetItemIndex(in.WallChoice[w]);
        thicknesses[w]->SetItemIndex(in.WallThickness[w]);
    }
    mxFlatComboBox11->SetItemIndex(in.CeilingChoice);
    mxFlatComboBox32->SetItemIndex(in.FloorChoice);
    mxFlatComboBox31->SetItemIndex(in.CeilingFloorThickness);

    // Sun protection and frame start with no entry chosen, showing their first entry.
    const auto applyPanel = [](const WindowPanel &panel, const WindowPanelInputs &w) {
        // The count needs no wider maximum first, unlike the sizes below, because FormCreate never
        // changes the limits of a count field.
        panel.Count->SetValue(w.WinCount);
        // A size is taken as it stands, as the fields keep a value above a maximum
        // lowered later; FormCreate then sets the maximum the room allows.
        for (TmxFlatFloatEdit *size : {panel.Width, panel.Height})
            size->SetMaxValue(Fields::WindowSize.Max);
        panel.Width->SetValue(w.WinWidth);
        panel.Height->SetValue(w.WinHeight);
        if (panel.Mass)
            panel.Mass->SetItemIndex(w.MassChoice);
        panel.Shading->SetItemIndexOrStartText(w.ShadingChoice, true);
        panel.Glazing->SetItemIndex(w.GlazingChoice);
        panel.Frame->SetItemIndexOrStartText(w.FrameChoice, true);
        panel.Glass->SetItemIndex(w.GlassChoice);
    };
    for (int w = 0; w < 4; ++w)
        applyPanel(m_panels[w], in.WallWindows[w]);
    applyPanel(m_panels[4], in.RoofWindow);

    // FormCreate brings the roof panel in line with the ceiling choice but leaves the wall panels
    // alone, so the four wall handlers are called one by one after it.
    FormCreate();
    mxFlatRadioGroup1Click();
    mxFlatRadioGroup3Click();
    mxFlatRadioGroup4Click();
    mxFlatRadioGroup2Click();
    // All five are checked again because warnings from the previous values may still be set. A
    // stale one on a later panel keeps "Zamknij" disabled only until the loop reaches that panel.
    for (int p = 0; p < 5; ++p)
        WindowAreaCheck(p);
}

// Runs at construction, at each showing of the dialog and after ApplyRoomDataInputs, so it must be
// repeatable. It refreshes what depends on the main window and leaves the entered choices and
// sizes as they are.
void TForm2::FormCreate()
{
    // The stored index goes into the group first; the handler on the next line then reads it back
    // from the group to choose the picture.
    mxFlatRadioGroup5->SetItemIndex(Form1->State().OrientationIndex);
    mxFlatRadioGroup5Click();
    mxFlatComboBox11Change();
    ShowWallNames();

    const RoomDimensions room = MainWindowDimensions();
    for (QLabel *label : {Label55, Label60, Label64, Label68})
        label->setText(MetresText(room.Height));
    // The same pairing as in AreaOf: in a room 6 long and 4 wide, walls 1 and 3 show "6 m" and
    // walls 2 and 4 show "4 m". The width limits of the windows below follow it too.
    Label56->setText(MetresText(room.Length));
    Label63->setText(MetresText(room.Length));
    Label59->setText(MetresText(room.Width));
    Label67->setText(MetresText(room.Width));

    // A new maximum leaves the value already in a field as it is.
    const QString length = FieldTexts::RoomLengthNote();
    const QString width = FieldTexts::RoomWidthNote();
    for (TmxFlatFloatEdit *height : {mxFlatFloatEdit3, mxFlatFloatEdit9, mxFlatFloatEdit12, mxFlatFloatEdit6})
        height->SetMaxValue(room.Height, FieldTexts::RoomHeightNote());
    mxFlatFloatEdit2->SetMaxValue(room.Length, length);
    mxFlatFloatEdit11->SetMaxValue(room.Length, length);
    mxFlatFloatEdit8->SetMaxValue(room.Width, width);
    mxFlatFloatEdit5->SetMaxValue(room.Width, width);
    // In the roof panel the window's width is limited by the room's length and its height by the
    // room's width, as the roof lies flat over both.
    mxFlatFloatEdit14->SetMaxValue(room.Length, length);
    mxFlatFloatEdit15->SetMaxValue(room.Width, width);
}

// The choice goes into Form1's State() at once and does not wait for "Zamknij". It has to be
// stored before ShowWallNames, which takes the index from the state and not from the group.
void TForm2::mxFlatRadioGroup5Click()
{
    const int index = mxFlatRadioGroup5->ItemIndex();
    Image1->setPixmap(ImageList1.value(index));
    Form1->State().OrientationIndex = index;
    ShowWallNames();
}

void TForm2::ShowWallNames()
{
    const std::array<QString, 4> names = WallOrientationNames(Form1->State().OrientationIndex);
    Label10->setText(names[0]);
    Label24->setText(names[1]);
    Label45->setText(names[2]);
    Label15->setText(names[3]);
}

// A wall's window panel is there only for "Ściana zewn. z oknem"; hiding it keeps
// its fields and its warning as they are.
void TForm2::mxFlatRadioGroup1Click() { mxFlatGroupBox1->setVisible(mxFlatRadioGroup1->ItemIndex() == 1); }
void TForm2::mxFlatRadioGroup3Click() { mxFlatGroupBox4->setVisible(mxFlatRadioGroup3->ItemIndex() == 1); }
void TForm2::mxFlatRadioGroup4Click() { mxFlatGroupBox8->setVisible(mxFlatRadioGroup4->ItemIndex() == 1); }
void TForm2::mxFlatRadioGroup2Click() { mxFlatGroupBox2->setVisible(mxFlatRadioGroup2->ItemIndex() == 1); }

// Run by the ceiling and the floor list alike; only the ceiling decides.
void TForm2::mxFlatComboBox11Change() { mxFlatGroupBox5->setVisible(mxFlatComboBox11->ItemIndex() == 1); }

// One handler serves the three fields of a panel. The numbers are those of the count fields of
// walls 1 to 4, while the roof's handler is named after its width field.
void TForm2::mxFlatFloatEdit1Change() { WindowAreaCheck(0); }
void TForm2::mxFlatFloatEdit7Change() { WindowAreaCheck(1); }
void TForm2::mxFlatFloatEdit10Change() { WindowAreaCheck(2); }
void TForm2::mxFlatFloatEdit4Change() { WindowAreaCheck(3); }
void TForm2::mxFlatFloatEdit14Change() { WindowAreaCheck(4); }

// Gathers the figures for the area comparison as whole numbers, so that it does not depend on
// floating-point noise. Two windows of 1.5 by 1.2 m in wall 1 of a room 6 m long and 2.5 m high
// give 2, 150, 120, 600 and 250.
TForm2::PanelArea TForm2::AreaOf(int panel) const
{
    const WindowPanel &p = m_panels[panel];
    const RoomDimensions room = MainWindowDimensions();
    // Walls 1 and 3 run along the room's length, walls 2 and 4 along its width; the
    // roof covers length x width.
    const double wallA = (panel == 1 || panel == 3) ? room.Width : room.Length;
    const double wallB = panel == 4 ? room.Width : room.Height;
    // Rounding to the nearest whole number matters: 1.15 * 100 is slightly below 115 in binary,
    // and a plain cast would make it 114.
    return {std::llrint(p.Count->Value()), std::llrint(ToHundredths(p.Width->Value())),
            std::llrint(ToHundredths(p.Height->Value())), std::llrint(ToHundredths(wallA)),
            std::llrint(ToHundredths(wallB))};
}

// Sets or clears the warning of one panel and keeps "Zamknij" in step. After construction the
// warnings and the button's enabled state change only here, so reject can read the button as a
// summary of all five panels.
void TForm2::WindowAreaCheck(int panel)
{
    const WindowPanel &p = m_panels[panel];
    const PanelArea a = AreaOf(panel);
    if (WindowsExceedWall(a.Count, a.Width100, a.Height100, a.WallA100, a.WallB100)) {
        p.Warning->show();
        JvXPButton2->setEnabled(false);
        return;
    }
    p.Warning->hide();
    // A warning counts while it is set, also inside a hidden window panel.
    bool anyWarning = false;
    // isHidden() tells whether the label itself was hidden. isVisible() would also be false inside
    // a hidden panel or a closed dialog, and warnings there would be missed.
    for (const WindowPanel &other : m_panels)
        anyWarning = anyWarning || !other.Warning->isHidden();
    // Clearing one warning is not enough to free the button; another panel may still have its own.
    if (!anyWarning)
        JvXPButton2->setEnabled(true);
}

// Returns an empty text when all windows fit, otherwise a message about the first panel that
// fails. The checks are run again here because the dimensions in the main window may have changed
// since a field of this dialog was last edited.
QString TForm2::CheckWindowAreas()
{
    int failing = -1;
    for (int panel = 0; panel < 5; ++panel) {
        WindowAreaCheck(panel);
        // Only the first failure is kept, but the loop goes on so that the warnings of the later
        // panels are brought up to date as well.
        if (failing < 0 && !m_panels[panel].Warning->isHidden())
            failing = panel;
    }
    if (failing < 0)
        return QString();

    const PanelArea a = AreaOf(failing);
    const bool roof = failing == 4;
    const QString wall = roof ? QStringLiteral("Dach")
                              : QStringLiteral("Ściana %1 (%2)")
                                    .arg(failing + 1)
                                    .arg(WallOrientationNames(Form1->State().OrientationIndex)[failing]);
    QString text = QString(WarningText).replace(QLatin1Char('\n'), QLatin1Char(' ')) + QLatin1Char('\n') +
                   FieldTexts::WindowArea(wall, a.Count, a.Width100, a.Height100, a.WallA100, a.WallB100) +
                   QStringLiteral("\nNic nie obliczono. Popraw te okna w oknie „Dane pomieszczenia”.");
    // A warning in a hidden panel counts too, so the user could be told about windows that are
    // nowhere to be seen. The added sentence names the choice that brings the panel back.
    if (m_panels[failing].Box->isHidden())
        text += roof ? QStringLiteral(" Są ukryte: pokazuje je wybór „Płaski dach z oknem”.")
                     : QStringLiteral(" Są ukryte: pokazuje je wybór „Ściana zewn. z oknem”.");
    return text;
}

// Looks only at the field in use: the one with the focus, or one that is just getting it back and
// so may not have it yet. findChildren searches all levels, so fields deep inside the panels are
// found too.
bool TForm2::HoldsRefusedText() const
{
    const QList<TmxFlatFloatEdit *> fields = findChildren<TmxFlatFloatEdit *>();
    for (TmxFlatFloatEdit *field : fields) {
        const bool current = field == QApplication::focusWidget() || field->IsReturningFocus();
        if (current && !field->HasValidText())
            return true;
    }
    return false;
}

// While a text is refused the click has no effect and the dialog stays open. Otherwise accept
// leads on to done, as reject does.
void TForm2::JvXPButton2Click()
{
    if (HoldsRefusedText())
        return;
    Form1->State().RoomDataEntered = true;
    accept();
}

void TForm2::FormClose() { Form1->State().RoomDataEntered = true; }

// Every way out of the dialog (Zamknij, Esc, the window manager) ends here.
void TForm2::done(int r)
{
    // Before QDialog::done, which hides the dialog and ends its modal loop, so the flag is already
    // set when the code that opened the dialog continues.
    RunGuarded([this] { FormClose(); });
    QDialog::done(r);
}

// Esc and a close request from the window manager: like "Zamknij", refused while a
// window area warning is shown, so a room with more window than wall is never taken
// into the calculation. The dialog then stays open with everything as typed.
void TForm2::reject()
{
    // The button is disabled exactly while some area warning is set, so its state answers for all
    // panels. The beep is the only sign of the refusal.
    if (!JvXPButton2->isEnabled() || HoldsRefusedText()) {
        QApplication::beep();
        return;
    }
    // Leaving this way undoes nothing: the controls keep what was entered, and the base class
    // calls done, which marks the room data as entered here as well.
    QDialog::reject();
}

void TForm2::showEvent(QShowEvent *event)
{
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored. Skipping them keeps the dialog from being moved back to the centre while it is in
    // use.
    if (!event->spontaneous()) {
        // The room's dimensions or orientation may have changed in the main window since the last
        // showing, so names, measures and limits are fetched anew.
        RunGuarded([this] { FormCreate(); });
        FitToScreen();
    }
    QDialog::showEvent(event);
}

void TForm2::FitToScreen()
{
    QScreen *screen = this->screen();
    if (!screen)
        return;
    const QRect desk = screen->availableGeometry();
    // The title bar and border, as the window system gave them at an earlier showing;
    // before the first, a title bar's worth.
    const int frame = frameGeometry().height() > height()
                          ? frameGeometry().height() - height()
                          : style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this) + 8;
    // Everything keeps its place; only the wall area, which scrolls, gets shorter.
    const int lowest = ClientHeight - WallAreaHeight + MinWallAreaHeight;
    // A free height of 600 with a frame of 30 gives 570: the wall area shrinks by 73 to 310 and
    // ends at 516, and the button moves to 524, still 8 below it. The lower bound is 643 - 383 +
    // 150 = 410, even if the screen offers less.
    const int clientHeight = std::clamp(desk.height() - frame, lowest, ClientHeight);
    setFixedSize(ClientWidth, clientHeight);
    ScrollBox1->resize(ScrollBox1->width(), WallAreaHeight - (ClientHeight - clientHeight));
    JvXPButton2->move(JvXPButton2->x(), clientHeight - 8 - JvXPButton2->height());
    // Centred, with the title bar on the screen.
    const int frameWidth = std::max(frameGeometry().width(), width());
    // The max with 0 here and in the next line pins a dialog larger than the free area to its left
    // and top edge, so any overflow goes right or down and the title bar stays reachable.
    const int x = desk.left() + std::max(0, (desk.width() - frameWidth) / 2);
    const int y = desk.top() + std::max(0, (desk.height() - clientHeight - frame) / 2);
    move(x, y);
}
