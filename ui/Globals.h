// The single instances of the windows and the data module, created once at start-up.
#pragma once

class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TDataM;

extern TForm1 *Form1;
extern TForm2 *Form2;
extern TForm3 *Form3;
extern TDataM *DataM;
extern TForm5 *Form5;
extern TForm4 *Form4;
