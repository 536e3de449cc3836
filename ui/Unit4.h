// TForm4 "O firmie": the about-company window with the maker's web address.
#pragma once

#include <QDialog>

class QLabel;
class TJvLinkLabel;

class TForm4 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm4(QWidget *parent = nullptr);

    void JvLinkLabel1Click();

    QLabel *Image1 = nullptr;
    TJvLinkLabel *JvLinkLabel1 = nullptr;  // web address
};
