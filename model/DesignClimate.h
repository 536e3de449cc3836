// DesignClimateLookup: a town's design winter and summer temperatures from the tables.
#pragma once

#include <QString>
#include <optional>

class ParsedTables;
class TableSet;

struct ClimateLookupResult
{
    int WinterZone = 0;
    int SummerZone = 0;
    std::optional<int> WinterTemp;  // no value: leave the winter field as it is
    std::optional<int> SummerTemp;  // no value: leave the summer field as it is
};

// townName is the town box's text, townIndex its selected index (-1 for typed text,
// 0 for "* INNA MIEJSCOWOŚĆ *"). Reads miasta_strefy.ini and temp_zewnetrzne.ini.
ClimateLookupResult DesignClimateLookup(const QString &townName, int townIndex, TableSet &tables);
ClimateLookupResult DesignClimateLookup(const QString &townName, int townIndex, const ParsedTables &tables);
ClimateLookupResult DesignClimateLookup(const QString &townName, int townIndex, const QString &folder);
