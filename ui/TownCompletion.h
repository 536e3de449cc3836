// TTownCompletion: a town list that completes as the user types, takes a loosely typed name as its town and notes a town not in the table.
#pragma once

#include <QObject>
#include <QPointer>

class QCompleter;
class QLabel;
class QWidget;
class TmxFlatComboBox;

// Attached to an editable town list (its entries the town list, "* INNA MIEJSCOWOŚĆ *"
// first):
// - while the user types, a drop-down under the field offers the entries whose name, or
//   one of whose words, begins with the text, ignoring case, Polish marks and blanks at
//   the ends; the keys go on to the field (Down and Up move in the drop-down, Enter or a
//   click picks an entry, Esc closes it);
// - leaving the field with a text that names exactly one entry that way picks that
//   entry, as a pick in the drop-down does ("gdansk" becomes "Gdańsk", and the list's
//   OnChange runs); passing through the field with the list's start text changes nothing;
// - a text spelt as no entry has a note under the field, "Brak w tabeli — temperatury
//   wpisz ręcznie", with the town it most likely means when there is one. While the user
//   is in the field the note shows only once no entry can complete the text.
//   "* INNA MIEJSCOWOŚĆ *" is an entry: choosing it is choosing to type the temperatures,
//   so it has no note.
// The lookup of the temperatures stays the list's owner's, on the exact text.
class TTownCompletion : public QObject
{
    Q_OBJECT
public:
    // The note is a label of noteArea (an ancestor of the list), placed just below the
    // list over whatever is there, and hidden while there is nothing to say.
    TTownCompletion(TmxFlatComboBox *box, QWidget *noteArea);

    QLabel *Note() const { return m_note; }
    QCompleter *Completer() const { return m_completer; }
    // Brings the note in step with the text shown; done by itself on every change of the
    // text and when the user enters or leaves the field.
    void UpdateNote();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Leave();
    void PlaceNote();

    TmxFlatComboBox *m_box;
    QPointer<QWidget> m_noteArea;
    QLabel *m_note = nullptr;
    QCompleter *m_completer = nullptr;
    bool m_inField = false;  // the user is in the field (entered it and has not left it)
};

// Attaches town completion and the note to box; noteArea defaults to the box's window.
// The object is owned by the box.
TTownCompletion *AttachTownCompletion(TmxFlatComboBox *box, QWidget *noteArea = nullptr);
