// TForm2 "Dane pomieszczenia": the room data dialog (orientation, walls, ceiling, floor, windows).
#include "ui/Unit2.h"

#include <QShowEvent>

// First cut: the interface only; the controls follow.
TForm2::TForm2(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Dane pomieszczenia"));
}

void TForm2::ReadRoomDataInputs(RoomDataInputs &) const {}
void TForm2::FormCreate() {}
void TForm2::mxFlatRadioGroup5Click() {}
void TForm2::mxFlatRadioGroup1Click() {}
void TForm2::mxFlatRadioGroup3Click() {}
void TForm2::mxFlatRadioGroup4Click() {}
void TForm2::mxFlatRadioGroup2Click() {}
void TForm2::mxFlatComboBox11Change() {}
void TForm2::mxFlatFloatEdit1Change() {}
void TForm2::mxFlatFloatEdit7Change() {}
void TForm2::mxFlatFloatEdit10Change() {}
void TForm2::mxFlatFloatEdit4Change() {}
void TForm2::mxFlatFloatEdit14Change() {}
void TForm2::JvXPButton2Click() {}
void TForm2::FormClose() {}
void TForm2::WindowAreaCheck(int) {}
void TForm2::ShowWallNames() {}
void TForm2::done(int r) { QDialog::done(r); }
void TForm2::reject() { QDialog::reject(); }
void TForm2::showEvent(QShowEvent *event) { QDialog::showEvent(event); }
