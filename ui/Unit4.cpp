// TForm4 "O firmie": a picture with the maker's web address as a link.
#include "ui/Unit4.h"

#include "ui/FlatControls.h"
#include "ui/Pictures.h"
#include "ui/Settings.h"
#include "ui/WindowServices.h"

#include <QLabel>

// Builds a fixed 613 by 192 window whose banner fills it, with the web address as a link on top. A
// click on the link runs through Guarded to the handler, which opens the same address.
TForm4::TForm4(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("O firmie"));
    setFixedSize(613, 192);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 613, 192);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(DrawCompanyBanner(613, 192));

    JvLinkLabel1 = new TJvLinkLabel(TernoviaSettings::WebAddress(), this);
    JvLinkLabel1->setObjectName(QStringLiteral("JvLinkLabel1"));
    JvLinkLabel1->adjustSize();
    // Needs the size set by adjustSize: a link 150 wide and 20 high lands at (439, 154), 24 from
    // the right edge and 18 from the bottom.
    JvLinkLabel1->move(613 - JvLinkLabel1->width() - 24, 192 - JvLinkLabel1->height() - 18);
    JvLinkLabel1->OnLinkClick = Guarded([this] { JvLinkLabel1Click(); });
}

void TForm4::JvLinkLabel1Click()
{
    OpenAddress(QUrl(TernoviaSettings::WebAddress()));
}
