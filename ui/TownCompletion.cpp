// TTownCompletion: completion of a town list from its entries, the typed name taken as its town on leaving, the note for a town not in the table.
#include "ui/TownCompletion.h"

#include "model/TownNames.h"
#include "ui/FlatControls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFocusEvent>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace {

// The list's own entries, each with the key its completion is searched in.
class TownKeys : public QIdentityProxyModel
{
public:
    static constexpr int KeyRole = Qt::UserRole + 1;
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == KeyRole)
            return TownNames::CompletionKey(QIdentityProxyModel::data(index, Qt::DisplayRole).toString());
        return QIdentityProxyModel::data(index, role);
    }
};

// Finds the typed text's key inside the entries' keys; an entry chosen puts its own
// spelling in the field.
class TownCompleter : public QCompleter
{
public:
    using QCompleter::QCompleter;

    QStringList splitPath(const QString &path) const override
    {
        const QString key = TownNames::CompletionKey(path);
        // Blanks alone complete nothing (an empty key would be found in every entry).
        return {key.isEmpty() ? QStringLiteral("\u0002") : key};
    }

    QString pathFromIndex(const QModelIndex &index) const override
    {
        return index.data(Qt::DisplayRole).toString();
    }
};

QStringList EntriesOf(const TmxFlatComboBox *box)
{
    QStringList entries;
    entries.reserve(box->count());
    for (int i = 0; i < box->count(); ++i)
        entries.append(box->itemText(i));
    return entries;
}

} // namespace

TTownCompletion::TTownCompletion(TmxFlatComboBox *box, QWidget *noteArea)
    : QObject(box), m_box(box), m_noteArea(noteArea ? noteArea : box->window())
{
    setObjectName(box->objectName() + QStringLiteral("Completion"));

    auto *keys = new TownKeys(this);
    keys->setSourceModel(box->model());
    m_completer = new TownCompleter(keys, this);
    m_completer->setCompletionRole(TownKeys::KeyRole);
    m_completer->setCompletionColumn(box->modelColumn());
    m_completer->setCaseSensitivity(Qt::CaseSensitive);  // the keys are folded already
    m_completer->setFilterMode(Qt::MatchContains);
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    m_completer->setMaxVisibleItems(10);
    m_completer->popup()->setObjectName(box->objectName() + QStringLiteral("Completions"));
    // A pick in the drop-down reaches the list as a pick from its own drop-down does.
    box->setCompleter(m_completer);

    // Over the widgets below the list, like a tooltip, so that no layout moves for it;
    // clicks go through it to what lies beneath.
    m_note = new QLabel(m_noteArea);
    m_note->setObjectName(box->objectName() + QStringLiteral("Note"));
    m_note->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_note->setStyleSheet(QStringLiteral("QLabel { background: #FFF4CE; color: #7A2500; border: 1px solid #C8A04A; padding: 1px 4px; }"));
    m_note->hide();

    box->installEventFilter(this);
    box->lineEdit()->installEventFilter(this);
    // While the drop-down is open, the completer keeps the field's focus-out events to
    // itself; a focus that moves on to another control of the window all the same (given
    // by the program, or by a click that did not pass through the drop-down) leaves the
    // field too.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (!m_inField || !now || now == m_box || m_box->isAncestorOf(now) || now->window() != m_box->window())
            return;
        Leave();
    });
    connect(box->lineEdit(), &QLineEdit::textChanged, this, [this] { UpdateNote(); });
    UpdateNote();
}

void TTownCompletion::UpdateNote()
{
    if (!m_noteArea)
        return;
    const QStringList towns = EntriesOf(m_box);
    const QString text = m_box->Text();
    bool show = TownNames::IsUnlisted(towns, text) && m_box->isVisibleTo(m_noteArea);
    if (show && m_inField) {
        // While typing: only once nothing in the list can come of the text.
        show = !TownNames::Folded(text).isEmpty()
            && std::none_of(towns.cbegin(), towns.cend(), [&text](const QString &town) { return TownNames::Completes(text, town); });
    }
    if (!show) {
        m_note->hide();
        return;
    }
    QString note = TownNames::UnlistedNote();
    QString question = TownNames::SuggestionQuestion(towns, text);
    if (!question.isEmpty()) {
        question[0] = question[0].toUpper();
        note += QLatin1Char('\n') + question;
    }
    if (m_note->text() != note)
        m_note->setText(note);
    PlaceNote();
    m_note->show();
}

void TTownCompletion::PlaceNote()
{
    m_note->adjustSize();
    // Just below the list, its right edge under the list's, within the area.
    const QPoint corner = m_noteArea->mapFromGlobal(m_box->mapToGlobal(QPoint(m_box->width(), m_box->height())));
    int x = corner.x() - m_note->width();
    int y = corner.y() + 1;
    x = std::clamp(x, 0, std::max(0, m_noteArea->width() - m_note->width()));
    if (y + m_note->height() > m_noteArea->height())
        y = corner.y() - m_box->height() - m_note->height() - 1;  // above it where there is no room below
    m_note->move(x, y);
    m_note->raise();
}

void TTownCompletion::Leave()
{
    if (!m_inField)
        return;
    m_inField = false;
    if (m_completer->popup()->isVisible())
        m_completer->popup()->hide();
    // The start text stays what it is until the user changes it.
    if (!m_box->ShowsStartText()) {
        const int meant = TownNames::FoldedMatch(EntriesOf(m_box), m_box->Text());
        if (meant >= 0)
            m_box->PickItem(meant);
    }
    UpdateNote();
}

bool TTownCompletion::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (!m_inField) {
            m_inField = true;
            UpdateNote();
        }
        break;
    case QEvent::FocusOut: {
        // Another window, a menu or a drop-down taking the focus is no leaving.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            Leave();
        break;
    }
    case QEvent::Move:
    case QEvent::Resize:
        if (watched == m_box && m_note->isVisible())
            PlaceNote();
        break;
    case QEvent::Show:
    case QEvent::Hide:
        if (watched == m_box)
            UpdateNote();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

TTownCompletion *AttachTownCompletion(TmxFlatComboBox *box, QWidget *noteArea)
{
    return new TTownCompletion(box, noteArea);
}
