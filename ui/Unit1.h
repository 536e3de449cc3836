// TForm1 "Ternovia": the main window with the room's dimensions, climate, internal loads and "Oblicz".
#pragma once

#include "model/DesignClimate.h"
#include "model/Records.h"

#include <QMainWindow>

class QAction;
class QLabel;
class TmxFlatFloatEdit;
class TmxFlatComboBox;
class TmxFlatGroupBox;
class TJvXPButton;
class TJvComputerInfoEx;

class TForm1 : public QMainWindow
{
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);

    RoomState &State() { return m_state; }
    const RoomState &State() const { return m_state; }

    // Refreshes the area and volume, the town's temperatures, "Oblicz", the wall names
    // and the six surface records. Raises EngineError when a table cannot be read.
    void UpdateRoomState();
    // Only the six surface records, from the fields and the room data dialog (which may
    // not exist yet: then from its start values).
    void UpdateSurfaceRecords();

    // Handlers. Each may raise; the window runs them through the default error handling.
    void FormCreate();
    void FormShow();
    void mxFlatFloatEdit1Change();
    void mxFlatComboBox2Change();
    void mxFlatFloatEdit14Exit();
    void mxFlatFloatEdit16Exit();
    void mxFlatFloatEdit30Change();
    void JvXPButton2Click();
    void JvXPButton3Click();
    void Wyjcie1Click();
    void Ofirmie1Click();
    void Oprogramie1Click();
    void ZapiszRaport1Click();

    // A numeric field holding a refused text takes the focus back and says why; the
    // buttons then do nothing. False when every field holds a valid text.
    bool RefusedFieldTakesFocus();
    // The field being typed in counts as left, as when a button is clicked: for the
    // menu commands and shortcuts, which leave the focus where it is.
    void CommitFocusedEntry();

    // "Wymiary pomieszczenia"
    TmxFlatFloatEdit *mxFlatFloatEdit1 = nullptr;  // "Długość:"
    TmxFlatFloatEdit *mxFlatFloatEdit2 = nullptr;  // "Szerokość:"
    TmxFlatFloatEdit *mxFlatFloatEdit3 = nullptr;  // "Wysokość:"
    TmxFlatFloatEdit *mxFlatFloatEdit4 = nullptr;  // "Powierzchnia:" (display)
    TmxFlatFloatEdit *mxFlatFloatEdit5 = nullptr;  // "Kubatura:" (display)
    // "Położenie ścian"
    QLabel *Label11 = nullptr;
    QLabel *Label12 = nullptr;
    QLabel *Label13 = nullptr;
    QLabel *Label14 = nullptr;
    // Temperatures and surroundings
    TmxFlatFloatEdit *mxFlatFloatEdit14 = nullptr;  // indoor
    TmxFlatComboBox *mxFlatComboBox1 = nullptr;     // surroundings
    TmxFlatComboBox *mxFlatComboBox2 = nullptr;     // town
    TmxFlatFloatEdit *mxFlatFloatEdit16 = nullptr;  // "lato:"
    TmxFlatFloatEdit *mxFlatFloatEdit7 = nullptr;   // "zima:"
    // "Inne zyski ciepła"
    TmxFlatFloatEdit *mxFlatFloatEdit31 = nullptr;  // air flow
    TmxFlatFloatEdit *mxFlatFloatEdit27 = nullptr;  // lighting
    TmxFlatFloatEdit *mxFlatFloatEdit33 = nullptr;  // lighting simultaneity
    TmxFlatFloatEdit *mxFlatFloatEdit29 = nullptr;  // devices
    TmxFlatFloatEdit *mxFlatFloatEdit34 = nullptr;  // device simultaneity
    TmxFlatFloatEdit *mxFlatFloatEdit28 = nullptr;  // moisture
    TmxFlatComboBox *mxFlatComboBox3 = nullptr;     // activity
    TmxFlatFloatEdit *mxFlatFloatEdit30 = nullptr;  // people
    TmxFlatComboBox *mxFlatComboBox4 = nullptr;     // room type
    // Buttons
    TJvXPButton *JvXPButton2 = nullptr;  // "Dane\r\npomieszczenia"
    TJvXPButton *JvXPButton3 = nullptr;  // "Oblicz"
    TJvComputerInfoEx *JvComputerInfoEx1 = nullptr;
    // Menu
    QAction *ZapiszRaport1 = nullptr;  // "Zapisz raport PDF…"
    QAction *Wyjcie1 = nullptr;
    QAction *Ofirmie1 = nullptr;
    QAction *Oprogramie1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The calculation of "Oblicz": refreshes the records, computes and hands the result
    // to Form3 without showing it. False when nothing was computed.
    bool RunCalculation();
    void BuildControls();
    void BuildMenu();
    void ConnectHandlers();
    // Fits the window to the screen it opens on: as designed where it fits, else as
    // large as the screen's free area allows, its content scrolling, placed with the
    // title bar on the screen. False when it kept its designed size.
    bool FitToScreen();
    RoomState m_state;
    ClimateLookupResult m_climate;  // the town's last lookup: which temperatures it gave
    bool m_centred = false;
};
