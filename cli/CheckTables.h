// CheckTables: the table check of ternovia-calc for people who edit the reference tables.
#pragma once

#include <QList>
#include <QString>

class TableSet;
enum class TableId;

namespace CheckTables {

struct Finding
{
    QString FileName;  // the table's file name, without the folder
    int Line = 0;      // counted from 1; 0 when the finding is about the file as a whole
    QString Text;
};

} // namespace CheckTables

// Moved in memory as it stands when a list of findings grows: a damaged table can give many.
Q_DECLARE_TYPEINFO(CheckTables::Finding, Q_RELOCATABLE_TYPE);

namespace CheckTables {

// Reads the ten tables of the folder the way the calculation reads them and reports,
// table by table in start-up order, whatever the calculation would stop on (a file that
// cannot be read, a number that does not convert, a line it needs and cannot find) or
// would pass over without a word (a line it never matches, a value it never reads, an
// earlier line that a later one of the same key overrides, a key it looks for in vain).
// The calculation's own rules are not changed by any of this.
QList<Finding> Check(const QString &folder);
// The same for the tables of a TableSet, as read or given to it.
QList<Finding> Check(TableSet &tables);
// The findings of one table of a TableSet, as Check gives them for that table; only the
// tables its check needs are read (the town table for the temperatures).
QList<Finding> Check(TableSet &tables, TableId only);

} // namespace CheckTables
