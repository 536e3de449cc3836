// MessageBoxes: the one maker of the program's message boxes and questions.
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

namespace {

QRect AvailableArea(QWidget *parent)
{
    QScreen *screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    // Without any screen a nominal 1024 x 768 area keeps the size calculations below meaningful.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace

std::unique_ptr<QMessageBox> MakeMessageBox(QWidget *parent, QMessageBox::Icon icon, const QString &text)
{
    // The caller's unique_ptr may delete the box although it has a parent: a QObject removes
    // itself from its parent when destroyed.
    auto box = std::make_unique<QMessageBox>(icon, QStringLiteral("Ternovia"), QString(), QMessageBox::NoButton, parent);
    box->setTextFormat(Qt::PlainText);
    const QRect area = AvailableArea(parent);
    // An area 1920 wide gives 600, one 640 wide gives 480.
    const int width = std::min(600, area.width() * 3 / 4);
    const QFontMetrics metrics(box->font());
    // The very tall rectangle leaves the wrapped height practically unbounded, so the full text is
    // measured.
    const int height = metrics.boundingRect(QRect(0, 0, width, 1 << 24), Qt::TextWordWrap, text).height();
    if (height <= area.height() / 2) {
        box->setText(text);
        return box;
    }
    // The first line stays the box's text; the rest scrolls, never taller than half
    // the screen.
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    // "a\nb\nc" shows "a" above a field holding "b\nc". Without a line break the label stays empty
    // and the field takes everything.
    box->setText(lineEnd < 0 ? QString() : text.left(lineEnd));
    auto *rest = new QPlainTextEdit(box.get());
    rest->setObjectName(QStringLiteral("MessageDetails"));
    rest->setReadOnly(true);
    rest->setPlainText(lineEnd < 0 ? text : text.mid(lineEnd + 1));
    rest->setMinimumWidth(width);
    rest->setFixedHeight(std::max(metrics.lineSpacing() * 4, area.height() / 2));
    if (auto *grid = qobject_cast<QGridLayout *>(box->layout()))
        grid->addWidget(rest, 1, 1);  // under the text, where QMessageBox puts an informative text
    return box;
}

int AskWithButtons(QWidget *parent, QMessageBox::Icon icon, const QString &text, const QList<BoxButton> &buttons,
                   int defaultIndex, int escapeIndex)
{
    const std::unique_ptr<QMessageBox> box = MakeMessageBox(parent, icon, text);
    QList<QPushButton *> made;
    for (const BoxButton &b : buttons)
        made << box->addButton(b.Text, b.Role);
    // An index outside the list, such as -1, sets no default button.
    if (defaultIndex >= 0 && defaultIndex < made.size())
        box->setDefaultButton(made[defaultIndex]);
    if (escapeIndex >= 0 && escapeIndex < made.size())
        box->setEscapeButton(made[escapeIndex]);
    box->exec();
    // A null or foreign clicked button is not found and gives -1, so escapeIndex is returned
    // exactly as passed, even when it names no button.
    const int chosen = int(made.indexOf(static_cast<QPushButton *>(box->clickedButton())));
    return chosen >= 0 ? chosen : escapeIndex;
}
