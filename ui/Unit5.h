// TForm5 "O programie": the about-program window with the maker's mail and web addresses.
#pragma once

#include <QDialog>

class QLabel;
class TJvLinkLabel;

class TForm5 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm5(QWidget *parent = nullptr);

    void JvLinkLabel1Click();
    void JvLinkLabel2Click();

    QLabel *Image1 = nullptr;
    TJvLinkLabel *JvLinkLabel2 = nullptr;  // mail address
    TJvLinkLabel *JvLinkLabel1 = nullptr;  // web address, below it
};
