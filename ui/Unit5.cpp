// TForm5 "O programie": a picture with the maker's mail address and web address as links.
#include "ui/Unit5.h"

#include "ui/FlatControls.h"
#include "ui/Pictures.h"
#include "ui/Settings.h"
#include "ui/WindowServices.h"

#include <QLabel>

// Builds a fixed 606 by 293 window filled by a banner, with the mail and web links stacked over
// its lower right corner. Clicks run through Guarded, and both handlers hand their address to
// OpenAddress.
TForm5::TForm5(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("O programie"));
    setFixedSize(606, 293);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 606, 293);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(DrawProgramBanner(606, 293));

    JvLinkLabel2 = new TJvLinkLabel(TernoviaSettings::MailAddress(), this);
    JvLinkLabel2->setObjectName(QStringLiteral("JvLinkLabel2"));
    JvLinkLabel2->adjustSize();
    JvLinkLabel1 = new TJvLinkLabel(TernoviaSettings::WebAddress(), this);
    JvLinkLabel1->setObjectName(QStringLiteral("JvLinkLabel1"));
    JvLinkLabel1->adjustSize();
    const int gap = 6;
    const int bottom = 293 - 24;
    JvLinkLabel1->move(606 - JvLinkLabel1->width() - 28, bottom - JvLinkLabel1->height());
    // Measured from the web link's final y, so that link must be moved first. With both links 20
    // high, the web link sits at 269 - 20 = 249 and this one at 249 - 6 - 20 = 223.
    JvLinkLabel2->move(606 - JvLinkLabel2->width() - 28, JvLinkLabel1->y() - gap - JvLinkLabel2->height());

    JvLinkLabel1->OnLinkClick = Guarded([this] { JvLinkLabel1Click(); });
    JvLinkLabel2->OnLinkClick = Guarded([this] { JvLinkLabel2Click(); });
}

void TForm5::JvLinkLabel1Click()
{
    OpenAddress(QUrl(TernoviaSettings::WebAddress()));
}

void TForm5::JvLinkLabel2Click()
{
    // The label shows the bare address; the mailto: scheme is what makes the URL a mail address.
    OpenAddress(QUrl(QStringLiteral("mailto:") + TernoviaSettings::MailAddress()));
}
