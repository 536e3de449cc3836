// TForm2 "Dane pomieszczenia": the room data dialog (orientation, walls, ceiling, floor, windows).
#pragma once

#include "model/RoomDataInputs.h"

#include <QDialog>
#include <QList>
#include <QPixmap>
#include <array>

class QFrame;
class QLabel;
class QScrollArea;
class TmxFlatFloatEdit;
class TmxFlatComboBox;
class TmxFlatRadioGroup;
class TmxFlatGroupBox;
class TJvXPButton;

// Form1 must exist before the dialog is created: it reads the room's dimensions and
// RoomState from the main window.
class TForm2 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);

    // Copies every situation, thickness and window control into `in`, hidden or not.
    // RoomLength, RoomWidth and RoomHeight belong to the main window and are left as they are.
    void ReadRoomDataInputs(RoomDataInputs &in) const;
    // Puts a room's situations, thicknesses and windows into the controls (a list with
    // no entry chosen shows its start text), then brings the dialog's state in line as
    // the user's own entries would: the room's dimensions and orientation from the main
    // window (set those first), panels shown or hidden, the area checks and "Zamknij".
    void ApplyRoomDataInputs(const RoomDataInputs &in);

    // Runs the window-area check of all five window panels against the room as it is
    // now (its warnings and "Zamknij" follow). Returns the warning for the first panel
    // whose windows cover more than their wall, naming the wall, or an empty text.
    QString CheckWindowAreas();

    // Handlers.
    void FormCreate();
    void mxFlatRadioGroup5Click();
    void mxFlatRadioGroup1Click();
    void mxFlatRadioGroup3Click();
    void mxFlatRadioGroup4Click();
    void mxFlatRadioGroup2Click();
    void mxFlatComboBox11Change();
    void mxFlatFloatEdit1Change();   // wall 1 window area check
    void mxFlatFloatEdit7Change();   // wall 2
    void mxFlatFloatEdit10Change();  // wall 3
    void mxFlatFloatEdit4Change();   // wall 4
    void mxFlatFloatEdit14Change();  // roof
    void JvXPButton2Click();
    void FormClose();

    // Upper panel.
    QFrame *Panel1 = nullptr;
    TmxFlatRadioGroup *mxFlatRadioGroup5 = nullptr;  // "Położenie"
    QLabel *Image1 = nullptr;
    QList<QPixmap> ImageList1;                        // one 89 x 89 picture per ring index
    TmxFlatComboBox *mxFlatComboBox11 = nullptr;      // ceiling
    TmxFlatComboBox *mxFlatComboBox32 = nullptr;      // floor
    TmxFlatGroupBox *mxFlatGroupBox10 = nullptr;      // ceiling/floor thickness
    TmxFlatComboBox *mxFlatComboBox31 = nullptr;
    TmxFlatGroupBox *mxFlatGroupBox5 = nullptr;       // roof window panel

    // The scrolling area with the four wall frames.
    QScrollArea *ScrollBox1 = nullptr;

    // Wall name labels (walls 1..4).
    QLabel *Label10 = nullptr;
    QLabel *Label24 = nullptr;
    QLabel *Label45 = nullptr;
    QLabel *Label15 = nullptr;

    // Wall situation groups "Wybór ściany".
    TmxFlatRadioGroup *mxFlatRadioGroup1 = nullptr;  // wall 1
    TmxFlatRadioGroup *mxFlatRadioGroup3 = nullptr;  // wall 2
    TmxFlatRadioGroup *mxFlatRadioGroup4 = nullptr;  // wall 3
    TmxFlatRadioGroup *mxFlatRadioGroup2 = nullptr;  // wall 4

    // Wall window panels.
    TmxFlatGroupBox *mxFlatGroupBox1 = nullptr;  // wall 1
    TmxFlatGroupBox *mxFlatGroupBox4 = nullptr;  // wall 2
    TmxFlatGroupBox *mxFlatGroupBox8 = nullptr;  // wall 3
    TmxFlatGroupBox *mxFlatGroupBox2 = nullptr;  // wall 4

    // Window area warnings.
    QLabel *Label50 = nullptr;  // wall 1
    QLabel *Label51 = nullptr;  // wall 4
    QLabel *Label52 = nullptr;  // wall 2
    QLabel *Label53 = nullptr;  // wall 3
    QLabel *Label54 = nullptr;  // roof

    // Wall height and width value labels.
    QLabel *Label55 = nullptr;  // wall 1 height
    QLabel *Label56 = nullptr;  // wall 1 width
    QLabel *Label59 = nullptr;  // wall 2 width
    QLabel *Label60 = nullptr;  // wall 2 height
    QLabel *Label63 = nullptr;  // wall 3 width
    QLabel *Label64 = nullptr;  // wall 3 height
    QLabel *Label67 = nullptr;  // wall 4 width
    QLabel *Label68 = nullptr;  // wall 4 height

    // Window count, width, height: wall 1 (1-3), wall 4 (4-6), wall 2 (7-9), wall 3 (10-12), roof (13-15).
    TmxFlatFloatEdit *mxFlatFloatEdit1 = nullptr;
    TmxFlatFloatEdit *mxFlatFloatEdit2 = nullptr;
    TmxFlatFloatEdit *mxFlatFloatEdit3 = nullptr;
    TmxFlatFloatEdit *mxFlatFloatEdit4 = nullptr;
    TmxFlatFloatEdit *mxFlatFloatEdit5 = nullptr;
    TmxFlatFloatEdit *mxFlatFloatEdit6 = nullptr;
    TmxFlatFloatEdit *mxFlatFloatEdit7 = nullptr;
    TmxFlatFloatEdit *mxFlatFloatEdit8 = nullptr;
    TmxFlatFloatEdit *mxFlatFloatEdit9 = nullptr;
    TmxFlatFloatEdit *mxFlatFloatEdit10 = nullptr;
    TmxFlatFloatEdit *mxFlatFloatEdit11 = nullptr;
    TmxFlatFloatEdit *mxFlatFloatEdit12 = nullptr;
    TmxFlatFloatEdit *mxFlatFloatEdit13 = nullptr;
    TmxFlatFloatEdit *mxFlatFloatEdit14 = nullptr;
    TmxFlatFloatEdit *mxFlatFloatEdit15 = nullptr;

    // Lists of the window panels and the wall thicknesses.
    TmxFlatComboBox *mxFlatComboBox1 = nullptr;   // wall 1 window kind
    TmxFlatComboBox *mxFlatComboBox2 = nullptr;   // wall 1 sun protection
    TmxFlatComboBox *mxFlatComboBox3 = nullptr;   // wall 4 window kind
    TmxFlatComboBox *mxFlatComboBox4 = nullptr;   // wall 4 sun protection
    TmxFlatComboBox *mxFlatComboBox5 = nullptr;   // wall 4 frame
    TmxFlatComboBox *mxFlatComboBox6 = nullptr;   // wall 4 glass
    TmxFlatComboBox *mxFlatComboBox7 = nullptr;   // wall 4 mass
    TmxFlatComboBox *mxFlatComboBox8 = nullptr;   // wall 1 mass
    TmxFlatComboBox *mxFlatComboBox9 = nullptr;   // roof window kind
    TmxFlatComboBox *mxFlatComboBox10 = nullptr;  // roof sun protection
    TmxFlatComboBox *mxFlatComboBox12 = nullptr;  // roof frame
    TmxFlatComboBox *mxFlatComboBox13 = nullptr;  // roof glass
    TmxFlatComboBox *mxFlatComboBox14 = nullptr;  // wall 1 frame
    TmxFlatComboBox *mxFlatComboBox15 = nullptr;  // wall 1 glass
    TmxFlatComboBox *mxFlatComboBox16 = nullptr;  // wall 1 thickness
    TmxFlatComboBox *mxFlatComboBox17 = nullptr;  // wall 4 thickness
    TmxFlatComboBox *mxFlatComboBox18 = nullptr;  // wall 2 window kind
    TmxFlatComboBox *mxFlatComboBox19 = nullptr;  // wall 2 sun protection
    TmxFlatComboBox *mxFlatComboBox20 = nullptr;  // wall 2 frame
    TmxFlatComboBox *mxFlatComboBox21 = nullptr;  // wall 2 glass
    TmxFlatComboBox *mxFlatComboBox22 = nullptr;  // wall 2 mass
    TmxFlatComboBox *mxFlatComboBox23 = nullptr;  // wall 2 thickness
    TmxFlatComboBox *mxFlatComboBox24 = nullptr;  // wall 3 window kind
    TmxFlatComboBox *mxFlatComboBox25 = nullptr;  // wall 3 sun protection
    TmxFlatComboBox *mxFlatComboBox26 = nullptr;  // wall 3 frame
    TmxFlatComboBox *mxFlatComboBox27 = nullptr;  // wall 3 glass
    TmxFlatComboBox *mxFlatComboBox28 = nullptr;  // wall 3 mass
    TmxFlatComboBox *mxFlatComboBox29 = nullptr;  // wall 3 thickness

    TJvXPButton *JvXPButton2 = nullptr;  // "Zamknij"

public Q_SLOTS:
    void done(int r) override;
    void reject() override;

private:
    // A numeric field of the dialog that the user has just left with a text outside
    // its limits (or not a number): it takes the focus back, and the dialog stays open.
    bool HoldsRefusedText() const;

public:

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The controls of one window panel, in the order walls 1..4, roof.
    struct WindowPanel
    {
        TmxFlatGroupBox *Box = nullptr;
        TmxFlatFloatEdit *Count = nullptr;
        TmxFlatFloatEdit *Width = nullptr;
        TmxFlatFloatEdit *Height = nullptr;
        TmxFlatComboBox *Glazing = nullptr;
        TmxFlatComboBox *Frame = nullptr;
        TmxFlatComboBox *Glass = nullptr;
        TmxFlatComboBox *Mass = nullptr;  // none for the roof
        TmxFlatComboBox *Shading = nullptr;
        QLabel *Warning = nullptr;
    };

    // The numbers the area check compares: whole windows, sizes in hundredths of a metre.
    struct PanelArea
    {
        qint64 Count, Width100, Height100, WallA100, WallB100;
    };
    PanelArea AreaOf(int panel) const;
    void WindowAreaCheck(int panel);
    void ShowWallNames();
    // Fits the dialog to the screen it opens on: the wall area gives up the height the
    // screen lacks.
    void FitToScreen();
    std::array<WindowPanel, 5> m_panels{};
};
