// The single instances of the windows and the data module.
#include "ui/Globals.h"

TForm1 *Form1 = nullptr;
TForm2 *Form2 = nullptr;
TForm3 *Form3 = nullptr;
TDataM *DataM = nullptr;
TForm5 *Form5 = nullptr;
TForm4 *Form4 = nullptr;
