// Town names as a user types them: compared without case, Polish diacritics and surrounding blanks.
#pragma once

#include <QString>
#include <QStringList>

class ParsedTables;

// The climate lookup itself matches a town's text exactly (room files rely on it); these
// functions serve the town fields and the warnings, which help the user find the
// table's own spelling.
namespace TownNames {

// The name as a user means it: without blanks at either end, with every run of blanks
// or dashes inside as one space, in lower case, and with letters stripped of their marks
// (ą→a, ć→c, ę→e, ł→l, ń→n, ó→o, ś→s, ź and ż→z, and capitals alike).
QString Folded(const QString &name);

// True when the typed text, folded, begins the folded name or one of its words:
// "gd" and "GDAŃ" complete "Gdańsk", "gora" completes "Jelenia Góra". An empty or
// blank text completes nothing.
bool Completes(const QString &typed, const QString &name);

// The text that QCompleter searches, made so that "the key contains the typed text's
// key" means Completes: the folded text with a mark before each word.
QString CompletionKey(const QString &text);

// The entry of names that typed equals when both are folded; an entry spelt exactly as
// typed wins over others that only fold alike. -1 when none, or several, match.
int FoldedMatch(const QStringList &names, const QString &typed);

// The entry a text that names none most likely means: the folded match; else the only
// entry the text completes ("Gdań" → "Gdańsk"); else the one nearest by edit distance
// (a letter added, left out, changed, or two neighbours swapped) when at most 1 edit
// away for a name of up to four letters, 2 for a longer one, and no other is as near.
// -1 when there is none.
int Suggestion(const QStringList &names, const QString &typed);

// "czy chodziło o „Gdańsk”?" for the entry Suggestion gives, when it is spelt otherwise
// than text; empty when there is none.
QString SuggestionQuestion(const QStringList &names, const QString &typed);

// True when text is spelt exactly as none of names: the table has no temperatures of
// its own for such a town, and they are typed by hand.
bool IsUnlisted(const QStringList &names, const QString &text);

// What the windows say beside such a town.
QString UnlistedNote();

// A room's remark on its town: "„gdansk”: brak w tabeli — temperatury wpisz ręcznie;
// czy chodziło o „Gdańsk”?" for a town spelt as none of names; empty for a listed one
// and for the list's entry "* INNA MIEJSCOWOŚĆ *" (index 0: temperatures by hand).
QString UnlistedRemark(const QStringList &names, const QString &town, int townIndex);

// Edits between two texts: letters inserted, deleted, replaced, or neighbours swapped.
int EditDistance(const QString &a, const QString &b);

// The towns of the town table in use, in its order: the first field of each line after
// the first (the first line is the table's entry for a town not in the list).
QStringList ListedTowns(const ParsedTables &tables);

} // namespace TownNames
