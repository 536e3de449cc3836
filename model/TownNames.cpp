// Town names as a user types them: folding, completion, the folded match and a suggestion for a misspelt name.
#include "model/TownNames.h"

#include "data/ParsedTables.h"
#include "data/TableReader.h"

#include <algorithm>
#include <vector>

namespace TownNames {

namespace {

// Put before each word in a completion key; no name or typed text holds it.
constexpr char16_t WordMark = u'\u0001';

} // namespace

QString Folded(const QString &name)
{
    // Decomposed, an accented letter is its base letter and a combining mark, which is
    // dropped; ł has no decomposition and is mapped by hand.
    const QString decomposed = name.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    // A gap is only remembered here and written before the next kept letter, so blanks at the ends
    // vanish and a run becomes one space: " Jelenia - Góra " gives "jelenia gora".
    bool gap = false;
    for (QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if (c.isSpace() || c == u'-' || c == u'\u2013') {
            gap = true;
            continue;
        }
        if (gap && !out.isEmpty())
            out.append(u' ');
        gap = false;
        if (c == u'ł' || c == u'Ł')
            c = u'l';
        out.append(c.toLower());
    }
    return out;
}

// "Jelenia Góra" becomes mark, "jelenia ", mark, "gora". The key of "gora" is found in it, but
// that of "ora" is not, because no mark stands before that "o".
QString CompletionKey(const QString &text)
{
    const QString folded = Folded(text);
    QString key;
    key.reserve(folded.size() + 8);
    for (qsizetype i = 0; i < folded.size(); ++i) {
        if (i == 0 || folded[i - 1] == u' ')
            key.append(QChar(WordMark));
        key.append(folded[i]);
    }
    return key;
}

bool Completes(const QString &typed, const QString &name)
{
    // Every string contains the empty one, so without the check a blank text would complete every
    // name.
    const QString key = CompletionKey(typed);
    return !key.isEmpty() && CompletionKey(name).contains(key);
}

int FoldedMatch(const QStringList &names, const QString &typed)
{
    const int exact = int(names.indexOf(typed));
    if (exact >= 0)
        return exact;
    const QString folded = Folded(typed);
    if (folded.isEmpty())
        return -1;
    int found = -1;
    for (int i = 0; i < names.size(); ++i) {
        if (Folded(names[i]) != folded)
            continue;
        if (found >= 0)
            return -1;  // two names fold alike: the text does not tell which
        found = i;
    }
    return found;
}

int EditDistance(const QString &a, const QString &b)
{
    // Optimal string alignment: three rows of the classic table are enough.
    const qsizetype n = a.size(), m = b.size();
    // Row i needs the two rows above it: previous for single edits, before for swapped neighbours.
    // Each row has m + 1 cells, as column 0 stands for an empty b.
    std::vector<int> before(m + 1), previous(m + 1), current(m + 1);
    for (qsizetype j = 0; j <= m; ++j)
        previous[j] = int(j);
    for (qsizetype i = 1; i <= n; ++i) {
        // Turning i letters into an empty text takes i deletions.
        current[0] = int(i);
        for (qsizetype j = 1; j <= m; ++j) {
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            int d = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
            // Counts two crossed neighbours as one edit: "gdnask" and "gdansk" are 1 apart, where
            // replacing both letters would cost 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d = std::min(d, before[j - 2] + 1);
            current[j] = d;
        }
        // After both swaps previous holds the row just filled, and current holds the oldest one,
        // which the next pass overwrites. This is why the result is read from previous, also when
        // a is empty.
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return previous[m];
}

// Two entries that fold like the text give -1 from FoldedMatch, but they also both complete it and
// tie at distance 0, so the result stays -1.
int Suggestion(const QStringList &names, const QString &typed)
{
    const int match = FoldedMatch(names, typed);
    if (match >= 0)
        return match;
    const QString folded = Folded(typed);
    if (folded.isEmpty())
        return -1;

    int completed = -1;
    int completions = 0;
    for (int i = 0; i < names.size(); ++i) {
        if (Completes(typed, names[i])) {
            completed = i;
            ++completions;
        }
    }
    // With no completion or several, the edit distance decides among all names, not just the
    // completed ones.
    if (completions == 1)
        return completed;

    const int allowed = folded.size() <= 4 ? 1 : 2;
    int nearest = -1;
    // Starting one above the limit means a name must be within it to become nearest. A name at
    // exactly this distance can set tie, but a closer one clears it again.
    int best = allowed + 1;
    bool tie = false;
    for (int i = 0; i < names.size(); ++i) {
        const int d = EditDistance(folded, Folded(names[i]));
        if (d < best) {
            best = d;
            nearest = i;
            tie = false;
        } else if (d == best) {
            tie = true;
        }
    }
    return nearest >= 0 && !tie ? nearest : -1;
}

QString SuggestionQuestion(const QStringList &names, const QString &typed)
{
    const int meant = Suggestion(names, typed);
    // An exact spelling comes back as its own entry, and there is nothing to ask about it.
    if (meant < 0 || names[meant] == typed)
        return QString();
    return QStringLiteral("czy chodziło o „%1”?").arg(names[meant]);
}

bool IsUnlisted(const QStringList &names, const QString &text) { return !names.contains(text); }

QString UnlistedNote() { return QStringLiteral("Brak w tabeli — temperatury wpisz ręcznie"); }

QString UnlistedRemark(const QStringList &names, const QString &town, int townIndex)
{
    if (townIndex == 0 || !IsUnlisted(names, town))
        return QString();
    QString note = UnlistedNote();
    // The note follows a colon here, so its capital goes; this relies on the note not being empty.
    note[0] = note[0].toLower();
    // Only the literal goes through arg and the rest is appended, so a "%1" typed in the town
    // stays as it is.
    QString remark = QStringLiteral("„%1”: ").arg(town) + note;
    const QString question = SuggestionQuestion(names, town);
    if (!question.isEmpty())
        remark += QStringLiteral("; ") + question;
    return remark;
}

QStringList ListedTowns(const ParsedTables &tables)
{
    QStringList towns;
    const QList<QByteArray> lines = TableReader::SplitLines(tables.TownsText());
    // Starts at 1 to pass over the table's first line. Lines with an empty first field are dropped
    // too, so a position in the result is not a line number.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString name = TableReader::DecodeTableText(TableReader::FieldCursor(lines[i]).Next());
        if (!name.isEmpty())
            towns.append(name);
    }
    return towns;
}

} // namespace TownNames
