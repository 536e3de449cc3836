// TForm3 "Wynik": the total of the last calculation run, in whole watts, and the way to its details.
#include "ui/Unit3.h"

#include "ui/DetailsWindow.h"
#include "ui/ErrorReporting.h"
#include "ui/FlatControls.h"
#include "ui/WindowServices.h"

#include <QFrame>
#include <QLabel>

TForm3::TForm3(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Wynik"));
    setFixedSize(328, 74);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setFrameShadow(QFrame::Plain);
    Panel1->setGeometry(4, 4, 320, 66);

    const QString family = TernoviaFontFamily();
    QFont big(family, 12);
    big.setBold(true);
    Label11 = new QLabel(QStringLiteral("1000"), Panel1);
    Label11->setObjectName(QStringLiteral("Label11"));
    Label11->setFont(big);
    Label11->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label11->setGeometry(8, 18, 100, 28);

    Label12 = new QLabel(QStringLiteral("W"), Panel1);
    Label12->setObjectName(QStringLiteral("Label12"));
    Label12->setFont(QFont(family, 12));
    Label12->setGeometry(112, 18, 24, 28);

    JvXPButton3 = new TJvXPButton(QStringLiteral("Zamknij"), Panel1);
    JvXPButton3->setObjectName(QStringLiteral("JvXPButton3"));
    JvXPButton3->setGeometry(226, 16, 84, 32);
    connect(JvXPButton3, &QPushButton::clicked, this, Guarded([this] { JvXPButton3Click(); }));

    // Created after "Zamknij", which stays first in the focus order.
    SzczegolyButton = new TJvXPButton(QStringLiteral("Szczegóły"), Panel1);
    SzczegolyButton->setObjectName(QStringLiteral("SzczegolyButton"));
    SzczegolyButton->setGeometry(138, 16, 84, 32);
    SzczegolyButton->setEnabled(false);
    connect(SzczegolyButton, &QPushButton::clicked, this, Guarded([this] { SzczegolyButtonClick(); }));

    RunGuarded([this] { FormCreate(); });
}

void TForm3::FormCreate() {}

void TForm3::JvXPButton3Click() { close(); }

void TForm3::SetReport(const RoomReport::ReportData &data)
{
    m_report = data;
    SzczegolyButton->setEnabled(true);
}

void TForm3::SzczegolyButtonClick()
{
    if (!m_report)
        return;
    TDetailsWindow details(*m_report, this);
    ShowModalWindow(&details);
}
