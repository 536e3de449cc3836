// TForm3 "Wynik": the result window showing the total heat gain in watts.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class TJvXPButton;

class TForm3 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm3(QWidget *parent = nullptr);

    void FormCreate();
    void JvXPButton3Click();

    QFrame *Panel1 = nullptr;          // the flat frame filling the window
    QLabel *Label11 = nullptr;         // the total, "1000" until the first result
    QLabel *Label12 = nullptr;         // "W"
    TJvXPButton *JvXPButton3 = nullptr;  // "Zamknij"
};
