// CheckOneTableTest: the table check of ternovia-calc asked about one table gives what
// the check of all ten gives for it, also where it needs another table to judge.
#include "TestSupport.h"

#include "cli/CheckTables.h"

#include <QFile>
#include <QList>

#include <functional>

namespace {

QList<CheckTables::Finding> FindingsFor(const QList<CheckTables::Finding> &all, const TableInfo &info)
{
    QList<CheckTables::Finding> mine;
    for (const CheckTables::Finding &f : all) {
        if (f.FileName == QLatin1String(info.FileName))
            mine.append(f);
    }
    return mine;
}

void ExpectSameFindings(const QList<CheckTables::Finding> &expected, const QList<CheckTables::Finding> &actual)
{
    ASSERT_EQ(expected.size(), actual.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "finding " << i);
        EXPECT_EQ(expected[i].FileName.toStdString(), actual[i].FileName.toStdString());
        EXPECT_EQ(expected[i].Line, actual[i].Line);
        EXPECT_EQ(expected[i].Text.toStdString(), actual[i].Text.toStdString());
    }
}

class CheckOneTable : public TablesFolder
{
protected:
    // Every table checked alone against its part of the check of all ten.
    void ExpectEachTableAsInTheWholeCheck()
    {
        TableSet all(Folder());
        const QList<CheckTables::Finding> whole = CheckTables::Check(all);
        for (const TableInfo &info : AllTables) {
            SCOPED_TRACE(info.FileName);
            TableSet one(Folder());
            ExpectSameFindings(FindingsFor(whole, info), CheckTables::Check(one, info.Id));
        }
    }
};

// Tables as shipped, then each one with a value that is not a number, a line of its
// own kind repeated, its first line removed, and missing.
TEST_F(CheckOneTable, EachTableAloneAsInTheCheckOfAll)
{
    ExpectEachTableAsInTheWholeCheck();
    struct Change
    {
        const char *What;
        std::function<QByteArray(const QByteArray &)> Bytes;  // empty: the file is missing
    };
    const QList<Change> changes{
        {"a value that is not a number",
         [](const QByteArray &shipped) {
             QList<QByteArray> lines = shipped.split('\n');
             QList<QByteArray> fields = lines[1].split(';');
             fields.last() = "x\r";
             lines[1] = fields.join(';');
             return lines.join('\n');
         }},
        {"the second line repeated at the end", [](const QByteArray &shipped) { return shipped + shipped.split('\n')[1] + '\n'; }},
        {"without its first line", [](const QByteArray &shipped) { return shipped.mid(shipped.indexOf('\n') + 1); }},
        {"missing", {}},
    };
    for (const TableInfo &info : AllTables) {
        const QByteArray shipped = ReadTable(info.Id);
        for (const Change &change : changes) {
            SCOPED_TRACE(testing::Message() << info.FileName << ", " << change.What);
            if (change.Bytes)
                WriteTable(info.Id, change.Bytes(shipped));
            else
                ASSERT_TRUE(QFile::remove(PathOf(info.Id)));
            ExpectEachTableAsInTheWholeCheck();
            WriteTable(info.Id, shipped);
        }
    }
}

// The temperatures are judged by the zones the towns read: a town moved to a winter
// zone the temperature table has no line for is reported on the temperature table,
// also when only that table is checked.
TEST_F(CheckOneTable, TemperaturesAloneAreJudgedByTheTownsZones)
{
    const TableInfo &temperatures = InfoOf(TableId::T_Z);
    TableSet before(Folder());
    const QList<CheckTables::Finding> shipped = CheckTables::Check(before, TableId::T_Z);

    QList<QByteArray> towns = ReadTable(TableId::M_S).split('\n');
    QList<QByteArray> fields = towns[1].split(';');
    fields[1] = "9";
    towns[1] = fields.join(';');
    WriteTable(TableId::M_S, towns.join('\n'));

    TableSet all(Folder());
    const QList<CheckTables::Finding> expected = FindingsFor(CheckTables::Check(all), temperatures);
    EXPECT_EQ(expected.size(), shipped.size() + 1);
    TableSet one(Folder());
    ExpectSameFindings(expected, CheckTables::Check(one, TableId::T_Z));
}

} // namespace
