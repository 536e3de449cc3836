// Our flat-control layer: numeric fields with limits, editable lists, radio groups, frames, buttons, links.
#include "ui/FlatControls.h"

#include "model/FieldTexts.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QToolTip>
#include <QTimer>
#include <QValidator>
#include <cmath>

// ---------------------------------------------------------------------------
// Numbers with a decimal comma

QString FormatDecimal(double v, int decimals)
{
    QString text = QString::number(v, 'f', decimals < 0 ? 0 : decimals);
    // "-0,00" is shown as "0,00": a rounded-away minus sign means nothing to the user.
    if (text.startsWith(QLatin1Char('-'))) {
        bool allZero = true;
        for (int i = 1; i < text.size(); ++i) {
            if (text[i] != QLatin1Char('0') && text[i] != QLatin1Char('.')) {
                allZero = false;
                break;
            }
        }
        if (allZero)
            text.remove(0, 1);
    }
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

bool ParseDecimal(const QString &text, double &out)
{
    static const QRegularExpression number(QStringLiteral("^-?(\\d+,?\\d*|,\\d+)$"));
    const QString t = text.trimmed();
    if (!number.match(t).hasMatch())
        return false;
    QString c = t;
    c.replace(QLatin1Char(','), QLatin1Char('.'));
    if (c.endsWith(QLatin1Char('.')))
        c.chop(1);
    if (c.startsWith(QLatin1String("-.")))
        c.insert(1, QLatin1Char('0'));
    else if (c.startsWith(QLatin1Char('.')))
        c.prepend(QLatin1Char('0'));
    bool ok = false;
    const double v = c.toDouble(&ok);  // QString::toDouble always reads the C form
    if (!ok || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

// ---------------------------------------------------------------------------
// TmxFlatFloatEdit

namespace {

// Lets through only what can still become a number of the field: digits, one decimal
// comma with at most `decimals` digits after it (none when decimals is 0), and a
// leading minus only when negative values are allowed. A typed point becomes a comma.
class FloatTypingValidator : public QValidator
{
public:
    FloatTypingValidator(int decimals, bool allowMinus, QObject *parent)
        : QValidator(parent)
    {
        QString pattern = QStringLiteral("^");
        if (allowMinus)
            pattern += QStringLiteral("-?");
        pattern += QStringLiteral("\\d*");
        if (decimals > 0)
            pattern += QStringLiteral("(,\\d{0,%1})?").arg(decimals);
        pattern += QStringLiteral("$");
        m_pattern.setPattern(pattern);
        m_decimals = decimals;
    }

    State validate(QString &input, int &) const override
    {
        if (m_decimals > 0)
            input.replace(QLatin1Char('.'), QLatin1Char(','));
        if (!m_pattern.match(input).hasMatch())
            return Invalid;
        double v;
        return ParseDecimal(input, v) ? Acceptable : Intermediate;
    }

private:
    QRegularExpression m_pattern;
    int m_decimals = 0;
};

// Runs an action once, just after the next mouse button release anywhere.
class ReleaseWatch : public QObject
{
public:
    explicit ReleaseWatch(std::function<void()> action) : m_action(std::move(action)) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, parent(), m_action);
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

} // namespace

TmxFlatFloatEdit::TmxFlatFloatEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    UpdateValidator();
    setText(FormatDecimal(0, m_decimals));
    connect(this, &QLineEdit::textChanged, this, [this](const QString &) {
        if (OnChange)
            OnChange();
    });
}

int TmxFlatFloatEdit::Decimals() const { return m_decimals; }

void TmxFlatFloatEdit::SetDecimals(int decimals)
{
    m_decimals = decimals < 0 ? 0 : decimals;
    UpdateValidator();
    UpdateToolTip();
}

double TmxFlatFloatEdit::MinValue() const { return m_min; }

void TmxFlatFloatEdit::SetMinValue(double v)
{
    m_min = v;
    UpdateValidator();
    UpdateToolTip();
}

double TmxFlatFloatEdit::MaxValue() const { return m_max; }

void TmxFlatFloatEdit::SetMaxValue(double v, const QString &note)
{
    m_max = v;
    m_maxNote = note;
    UpdateToolTip();
}

void TmxFlatFloatEdit::SetLimits(double minValue, double maxValue, int decimals)
{
    m_min = minValue;
    m_max = maxValue;
    m_maxNote.clear();
    m_decimals = decimals < 0 ? 0 : decimals;
    UpdateValidator();
    UpdateToolTip();
}

QString TmxFlatFloatEdit::AllowedRange() const
{
    return FieldTexts::AllowedRange(FieldLimits{m_decimals, m_min, m_max, m_min}, m_max, m_maxNote);
}

void TmxFlatFloatEdit::UpdateToolTip()
{
    // Display fields take no entry, so they have no range to tell.
    setToolTip(isReadOnly() ? QString() : QStringLiteral("dozwolone: ") + AllowedRange());
}

QString TmxFlatFloatEdit::RefusalText() const
{
    double v;
    const QString shown = text().trimmed();
    const QString why = ParseDecimal(shown, v) ? FieldTexts::OutOfRange(shown)
                                               : QStringLiteral("„%1” nie jest liczbą").arg(shown);
    return FieldTexts::Refused(why, AllowedRange());
}

void TmxFlatFloatEdit::ShowRefusal()
{
    setFocus(Qt::OtherFocusReason);
    selectAll();
    QString why = RefusalText();
    why[0] = why[0].toUpper();
    const auto show = [this, why] {
        if (hasFocus())
            QToolTip::showText(mapToGlobal(QPoint(0, height())), why, this);
    };
    if (QGuiApplication::mouseButtons() == Qt::NoButton) {
        show();
        return;
    }
    // A press elsewhere is what sent the focus back here; the release that follows
    // would take a tooltip away at once, so it shows once the button is up.
    auto *release = new ReleaseWatch(show);
    release->setParent(this);
    qApp->installEventFilter(release);
}

void TmxFlatFloatEdit::UpdateValidator()
{
    const QValidator *old = validator();
    setValidator(new FloatTypingValidator(m_decimals, m_min < 0, this));
    delete old;
}

double TmxFlatFloatEdit::Value() const
{
    double v;
    return ParseDecimal(text(), v) ? v : m_min;
}

void TmxFlatFloatEdit::SetValue(double v)
{
    if (std::isnan(v))
        v = m_min;
    if (v < m_min)
        v = m_min;
    if (v > m_max)
        v = m_max;
    const QString shown = FormatDecimal(v, m_decimals);
    if (shown != text())
        setText(shown);
}

bool TmxFlatFloatEdit::HasValidText() const
{
    if (text().trimmed().isEmpty())
        return true;
    double v;
    if (!ParseDecimal(text(), v))
        return false;
    return v >= m_min && v <= m_max;
}

void TmxFlatFloatEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter does nothing in a numeric field, and does not reach a dialog's default button.
        event->accept();
        return;
    case Qt::Key_Escape:
        if (!isReadOnly()) {
            setText(m_enteredText);
            selectAll();
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QLineEdit::keyPressEvent(event);
}

void TmxFlatFloatEdit::focusInEvent(QFocusEvent *event)
{
    // The value Esc restores is the one the field had when the user entered it: the
    // focus coming back after a menu, another window or a refused text is no new entry.
    if (!m_inField) {
        m_enteredText = text();
        m_inField = true;
    }
    QLineEdit::focusInEvent(event);
}

void TmxFlatFloatEdit::CommitEntry()
{
    if (isReadOnly() || !HasValidText())
        return;
    if (OnExit)
        OnExit();
    const QString shown = FormatDecimal(Value(), m_decimals);
    if (HasValidText() && shown != text())
        setText(shown);
}

void TmxFlatFloatEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Switching to another window or opening a menu does not leave the field.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    if (m_returningFocus)
        return;
    if (isReadOnly()) {
        m_inField = false;
        return;
    }
    if (OnExit)
        OnExit();
    if (!HasValidText()) {
        // Give the focus back once the focus change in progress has finished; the user
        // is still in the field.
        m_returningFocus = true;
        QTimer::singleShot(0, this, [this] {
            m_returningFocus = false;
            if (isVisible() && isEnabled() && !HasValidText())
                ShowRefusal();
            else if (!hasFocus())
                m_inField = false;
        });
        return;
    }
    m_inField = false;
    const QString shown = FormatDecimal(Value(), m_decimals);
    if (shown != text())
        setText(shown);
}

void TmxFlatFloatEdit::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ReadOnlyChange) {
        // Read-only fields (results for display) are drawn grey.
        QPalette pal = palette();
        if (isReadOnly()) {
            pal.setColor(QPalette::Base, QColor(0xE4, 0xE7, 0xEF));
            pal.setColor(QPalette::Text, QColor(0x3A, 0x42, 0x55));
            setFocusPolicy(Qt::ClickFocus);
        } else {
            pal = QApplication::palette(this);
            setFocusPolicy(Qt::StrongFocus);
        }
        setPalette(pal);
        UpdateToolTip();
    }
    QLineEdit::changeEvent(event);
}

// ---------------------------------------------------------------------------
// TmxFlatComboBox

// The text part of a list. Qt's editable combo box selects the entry whose text equals
// the typed text whenever the text part ends an edit (it loses the focus, also to the
// list's own drop-down, or Enter is pressed in it) and reports that as an activation;
// the list is told, so that it does not take it for a pick.
class FlatListText : public QLineEdit
{
public:
    explicit FlatListText(TmxFlatComboBox *list) : QLineEdit(list), m_list(list) {}

protected:
    void focusOutEvent(QFocusEvent *event) override
    {
        const EditEnding ending(m_list);
        QLineEdit::focusOutEvent(event);
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            const EditEnding ending(m_list);
            QLineEdit::keyPressEvent(event);
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        if (m_list->IsPickOnly())
            m_list->PressOnText(event);
        else
            QLineEdit::mousePressEvent(event);
    }

    // A pick-only text is not selected by the mouse.
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!m_list->IsPickOnly())
            QLineEdit::mouseMoveEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (!m_list->IsPickOnly())
            QLineEdit::mouseReleaseEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        if (m_list->IsPickOnly())
            m_list->PressOnText(event);
        else
            QLineEdit::mouseDoubleClickEvent(event);
    }

private:
    class EditEnding
    {
    public:
        explicit EditEnding(TmxFlatComboBox *list) : m_list(list), m_was(list->m_textEditEnding)
        {
            m_list->m_textEditEnding = true;
        }
        ~EditEnding() { m_list->m_textEditEnding = m_was; }

    private:
        TmxFlatComboBox *m_list;
        bool m_was;
    };

    TmxFlatComboBox *m_list;
};

TmxFlatComboBox::TmxFlatComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setLineEdit(new FlatListText(this));  // makes the list editable
    setInsertPolicy(QComboBox::NoInsert);
    // No inline completion: the text the user types is the text the program reads.
    setCompleter(nullptr);
    setMaxVisibleItems(16);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(4);
    // The wheel does not take the focus: over a list without it, it scrolls what lies beneath.
    setFocusPolicy(Qt::StrongFocus);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString &t) { TextEdited(t); });
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int i) { Activated(i); });
}

void TmxFlatComboBox::SetItems(const QStringList &items)
{
    clear();
    addItems(items);
    setCurrentIndex(-1);
    lineEdit()->clear();
    SetIndex(-1);
    m_startText.clear();
    UpdateLook();
}

int TmxFlatComboBox::ItemIndex() const { return m_index; }

void TmxFlatComboBox::SetItemIndex(int index)
{
    if (index >= 0 && index < count()) {
        setCurrentIndex(index);
        if (lineEdit()->text() != itemText(index))
            lineEdit()->setText(itemText(index));
        SetIndex(index);
    } else {
        setCurrentIndex(-1);
        lineEdit()->clear();
        SetIndex(-1);
    }
    m_startText.clear();
    UpdateLook();
}

QString TmxFlatComboBox::Text() const { return lineEdit()->text(); }

void TmxFlatComboBox::SetText(const QString &text)
{
    setCurrentIndex(-1);
    lineEdit()->setText(text);
    SetIndex(-1);
    m_startText = text;
    UpdateLook();
}

void TmxFlatComboBox::SetItemIndexOrStartText(int index, bool startsUnchosen)
{
    if (index < 0 && startsUnchosen)
        SetText(itemText(0));
    else
        SetItemIndex(index);
}

bool TmxFlatComboBox::ShowsStartText() const
{
    return m_index == -1 && !m_startText.isEmpty() && lineEdit()->text() == m_startText;
}

void TmxFlatComboBox::SetPickOnly(bool pickOnly)
{
    lineEdit()->setReadOnly(pickOnly);
    lineEdit()->setCursor(pickOnly ? Qt::ArrowCursor : Qt::IBeamCursor);
}

bool TmxFlatComboBox::IsPickOnly() const { return lineEdit()->isReadOnly(); }

void TmxFlatComboBox::TextEdited(const QString &text)
{
    m_startText.clear();
    int chosen = -1;
    for (int i = 0; i < count(); ++i) {
        if (itemText(i) == text) {
            chosen = i;
            break;
        }
    }
    SetIndex(chosen);
    if (m_index >= 0 && currentIndex() != m_index) {
        // Keep the drop-down's highlighted entry in step; the text is the same.
        setCurrentIndex(m_index);
    }
    UpdateLook();
    Fire();
}

void TmxFlatComboBox::Activated(int index)
{
    if (m_textEditEnding) {
        // Not a pick: put Qt's selection back to ours, keeping the text as it is, so that
        // the arrow keys and the drop-down go on from what the list shows.
        if (currentIndex() != m_index) {
            const QString text = lineEdit()->text();
            setCurrentIndex(m_index);
            if (lineEdit()->text() != text)
                lineEdit()->setText(text);
        }
        return;
    }
    if (index == m_index)
        return;  // the entry already chosen
    SetIndex(index);
    m_startText.clear();
    UpdateLook();
    Fire();
}

void TmxFlatComboBox::PickItem(int index)
{
    if (index < 0 || index >= count())
        return;
    if (index == m_index && lineEdit()->text() == itemText(index))
        return;
    setCurrentIndex(index);
    if (lineEdit()->text() != itemText(index))
        lineEdit()->setText(itemText(index));
    SetIndex(index);
    m_startText.clear();
    UpdateLook();
    Fire();
}

void TmxFlatComboBox::PressOnText(QMouseEvent *event)
{
    // Handled as a press on the arrow, so that the drop-down opens exactly as it does
    // from the arrow and the release that ends the click does not choose an entry.
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QPoint arrow =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this).center();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(arrow), QPointF(mapToGlobal(arrow)), event->button(),
                      event->buttons(), event->modifiers(), event->pointingDevice());
    mousePressEvent(&press);
    event->setAccepted(press.isAccepted());
}

void TmxFlatComboBox::wheelEvent(QWheelEvent *event)
{
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

void TmxFlatComboBox::UpdateLook()
{
    const bool start = ShowsStartText();
    const QString sheet = start ? QStringLiteral("color: #7B8499; font-style: italic;") : QString();
    if (lineEdit()->styleSheet() != sheet)
        lineEdit()->setStyleSheet(sheet);
    setToolTip(start ? QStringLiteral("Nie wybrano pozycji z listy") : QString());
}

void TmxFlatComboBox::SetIndex(int index)
{
    if (index == m_index)
        return;
    m_index = index;
    Q_EMIT ItemIndexChanged();
}

void TmxFlatComboBox::Fire()
{
    if (OnChange)
        OnChange();
}

// ---------------------------------------------------------------------------
// TmxFlatRadioGroup

TmxFlatRadioGroup::TmxFlatRadioGroup(const QString &caption, QWidget *parent)
    : QGroupBox(caption, parent)
    , m_group(new QButtonGroup(this))
{
    m_group->setExclusive(true);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int) {
        if (OnClick)
            OnClick();
    });
}

void TmxFlatRadioGroup::SetItems(const QStringList &items, int columns)
{
    for (QRadioButton *b : std::as_const(m_buttons)) {
        m_group->removeButton(b);
        delete b;
    }
    m_buttons.clear();
    delete layout();
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setVerticalSpacing(2);
    if (columns < 1)
        columns = 1;
    const int rows = (items.size() + columns - 1) / columns;
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], this);
        b->setObjectName(objectName() + QStringLiteral("_item%1").arg(i));
        m_group->addButton(b, i);
        m_buttons.append(b);
        grid->addWidget(b, rows ? i % rows : 0, rows ? i / rows : 0);
    }
}

int TmxFlatRadioGroup::ItemIndex() const { return m_group->checkedId(); }

void TmxFlatRadioGroup::SetItemIndex(int index)
{
    if (index >= 0 && index < m_buttons.size()) {
        m_buttons[index]->setChecked(true);
        return;
    }
    m_group->setExclusive(false);
    for (QRadioButton *b : std::as_const(m_buttons))
        b->setChecked(false);
    m_group->setExclusive(true);
}

QRadioButton *TmxFlatRadioGroup::Button(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons[index] : nullptr;
}

// ---------------------------------------------------------------------------
// TmxFlatGroupBox, TJvXPButton

TmxFlatGroupBox::TmxFlatGroupBox(const QString &caption, QWidget *parent)
    : QGroupBox(caption, parent)
{
}

TJvXPButton::TJvXPButton(const QString &caption, QWidget *parent)
    : QPushButton(QString(caption).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), parent)
{
    setCursor(Qt::PointingHandCursor);
    setAutoDefault(false);
}

void TJvXPButton::keyPressEvent(QKeyEvent *event)
{
    // Space presses a button by itself; Enter does only for a dialog's default button.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (!event->isAutoRepeat())
            click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

// ---------------------------------------------------------------------------
// TJvLinkLabel

TJvLinkLabel::TJvLinkLabel(const QString &linkText, QWidget *parent)
    : QLabel(linkText, parent)
{
    QFont f(QStringLiteral("Arial"), 10);
    f.setStyleHint(QFont::SansSerif);
    f.setBold(true);
    f.setUnderline(true);
    setFont(f);
    setCursor(Qt::PointingHandCursor);
    setTextInteractionFlags(Qt::NoTextInteraction);
    SetHot(false);
}

void TJvLinkLabel::SetHot(bool hot)
{
    setProperty("hot", hot);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, hot ? QColor(0xC8, 0x3C, 0x0A) : QColor(0x1A, 0x2A, 0x80));
    setPalette(pal);
}

void TJvLinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnLinkClick)
        OnLinkClick();
}

void TJvLinkLabel::enterEvent(QEnterEvent *event)
{
    SetHot(true);
    QLabel::enterEvent(event);
}

void TJvLinkLabel::leaveEvent(QEvent *event)
{
    SetHot(false);
    QLabel::leaveEvent(event);
}

// ---------------------------------------------------------------------------
// TJvComputerInfoEx

TJvComputerInfoEx::TJvComputerInfoEx(QObject *parent)
    : QObject(parent)
{
}

QString TJvComputerInfoEx::TempFolder() const { return ResolveTempFolder().Path; }


TempFolderInfo TJvComputerInfoEx::Folder() const { return ResolveTempFolder(); }

TableSet TJvComputerInfoEx::Tables() const
{
    const TempFolderInfo folder = ResolveTempFolder();
    return TableSet(folder.Path, folder.Problem);
}

// ---------------------------------------------------------------------------
// The look

QString TernoviaFontFamily()
{
    // Looked up once: the look and every picture ask for it, and listing the
    // installed families is not cheap.
    static const QString family = [] {
        const QStringList families = QFontDatabase::families();
        for (const char *name : {"Tahoma", "DejaVu Sans"}) {
            if (families.contains(QLatin1String(name), Qt::CaseInsensitive))
                return QString(QLatin1String(name));
        }
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }();
    return family;
}

void ApplyTernoviaLook()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app || app->property("ternoviaLook").toBool())
        return;
    app->setProperty("ternoviaLook", true);
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);

    QFont font(TernoviaFontFamily(), 8);
    QApplication::setFont(font);

    QPalette pal = QApplication::palette();
    const QColor background(0xF0, 0xF3, 0xFB);
    pal.setColor(QPalette::Window, background);
    pal.setColor(QPalette::Button, QColor(0xE6, 0xEA, 0xF6));
    pal.setColor(QPalette::WindowText, QColor(0x10, 0x18, 0x30));
    pal.setColor(QPalette::Highlight, QColor(0x2A, 0x3F, 0x8F));
    QApplication::setPalette(pal);

    app->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid #1F2F6B; border-radius: 3px; margin-top: 7px; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
        "  left: 8px; padding: 0 3px; color: #1F2F6B; font-weight: bold; }"
        "TmxFlatFloatEdit, TmxFlatComboBox { font-weight: bold; }"
        "TJvXPButton { border: 1px solid #1F2F6B; border-radius: 3px; padding: 2px 8px;"
        "  color: #10204F; font-weight: bold;"
        "  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, stop:1 #D9E0F3); }"
        "TJvXPButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        "  stop:0 #FFFFFF, stop:1 #C4D0F0); border-color: #2F4FB0; }"
        "TJvXPButton:pressed { background: #C4CEEA; }"
        "TJvXPButton:focus { border: 2px solid #2F4FB0; }"
        "TJvXPButton:disabled { color: #9AA1B4; border-color: #B4BACB; background: #E9ECF4; }"));
}
