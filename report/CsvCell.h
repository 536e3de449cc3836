// CsvCell: one text cell of a CSV line, as every CSV the programs write has it (no formulas, no broken lines).
#pragma once

#include <QByteArray>
#include <QString>

namespace Csv {

// A text cell in UTF-8: control characters escaped as messages show them ("\n"), a
// text that a spreadsheet would take for a formula (starting with =, +, - or @) led by
// a ', which spreadsheets read as "text follows" and do not show, and the cell quoted
// when it holds the separator or a quotation mark.
QByteArray Cell(const QString &text, char separator);

} // namespace Csv
