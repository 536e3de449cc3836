// TForm3 "Wynik": the total of the last calculation run, in whole watts, and the way to its details.
#include "ui/Unit3.h"

#include "ui/DetailsWindow.h"
#include "ui/ErrorReporting.h"
#include "ui/FlatControls.h"
#include "ui/WindowServices.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The window as it was always: the total and its two buttons; with notes it is wider,
// so that they read as a few lines each.
constexpr int PlainWidth = 328;
constexpr int PlainHeight = 74;
constexpr int NotesWidth = 560;

} // namespace

TForm3::TForm3(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Wynik"));
    setFixedSize(PlainWidth, PlainHeight);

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

    NotesBox = new QWidget(this);
    NotesBox->setObjectName(QStringLiteral("NotesBox"));
    auto *notes = new QVBoxLayout(NotesBox);
    notes->setContentsMargins(0, 0, 0, 0);
    notes->setSpacing(4);
    NotesBox->hide();

    RunGuarded([this] { FormCreate(); });
}

void TForm3::FormCreate() {}

void TForm3::JvXPButton3Click() { close(); }

void TForm3::SetReport(const RoomReport::ReportData &data)
{
    m_report = data;
    SzczegolyButton->setEnabled(true);
    ShowNotes(RoomReport::ZeroNotes(data));
}

void TForm3::ShowNotes(const QList<RoomReport::Note> &notes)
{
    QLayout *layout = NotesBox->layout();
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const RoomReport::Note &note : notes) {
        auto *label = new QLabel(note.Text, NotesBox);
        label->setObjectName(QStringLiteral("ResultNote"));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setStyleSheet(QStringLiteral("QLabel { background: #FFF4D6; border: 1px solid #E2C27A; padding: 4px; }"));
        layout->addWidget(label);
    }
    // The style sheet's padding counts in the height the notes need.
    for (QLabel *label : NotesBox->findChildren<QLabel *>())
        label->ensurePolished();

    // The total and its buttons stay together, in the middle of the wider panel; the
    // notes take the width under them, and the window grows to hold them.
    const int width = notes.isEmpty() ? PlainWidth : NotesWidth;
    Panel1->setGeometry(4, 4, width - 8, 66);
    const int shift = (width - PlainWidth) / 2;
    Label11->move(8 + shift, Label11->y());
    Label12->move(112 + shift, Label12->y());
    SzczegolyButton->move(138 + shift, SzczegolyButton->y());
    JvXPButton3->move(226 + shift, JvXPButton3->y());
    int height = PlainHeight;
    if (!notes.isEmpty()) {
        const int notesWidth = width - 8;
        const int notesHeight = layout->heightForWidth(notesWidth);
        NotesBox->setGeometry(4, PlainHeight, notesWidth, notesHeight);
        height += notesHeight + 4;
    }
    NotesBox->setVisible(!notes.isEmpty());
    setFixedSize(width, height);
}

void TForm3::SzczegolyButtonClick()
{
    if (!m_report)
        return;
    TDetailsWindow details(*m_report, this);
    ShowModalWindow(&details);
}
