// Fuzz harness: the design climate lookup with arbitrary town text, on the shipped
// tables, against the lookup rule written out plainly below.
//
// The first byte picks the town list's index (-1 typed text, 0 "* INNA MIEJSCOWOŚĆ *",
// 1..51 a listed town); the rest is the town text as UTF-8, as typed into the box.
#include "FuzzSupport.h"

#include "data/TableReader.h"
#include "data/TableSet.h"
#include "model/DesignClimate.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace {

// The design temperatures by season and zone, from the shipped lines "season;zone;degrees".
std::map<std::pair<std::string, int>, int> ShippedTemperatures()
{
    std::map<std::pair<std::string, int>, int> temperatures;
    const std::string text = ShippedTable(TableId::T_Z).toStdString();
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string line = text.substr(start, end - start);
        temperatures[{line.substr(0, 4), line[5] - '0'}] = std::stoi(line.substr(7));
    }
    return temperatures;
}

int ZoneAt(const std::string &text, std::size_t index)
{
    return index < text.size() && text[index] >= '0' && text[index] <= '9' ? text[index] - '0' : 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const std::string towns = ShippedTable(TableId::M_S).toStdString();  // every line ends with CR LF
    static const auto temperatures = ShippedTemperatures();
    static TableSet tables(ShippedTablesFolder());

    if (size == 0)
        return 0;
    const int index = data[0] % 53 - 1;
    const QString town = QString::fromUtf8(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    const ClimateLookupResult r = DesignClimateLookup(town, index, tables);

    // The first occurrence of the name in the whole file; the zones are the characters
    // one and three places after it.
    const std::string name = TableReader::EncodeTableText(town).toStdString();
    const std::size_t pos = name.empty() ? std::string::npos : towns.find(name);
    const int winterZone = pos == std::string::npos ? 0 : ZoneAt(towns, pos + name.size() + 1);
    const int summerZone = pos == std::string::npos ? 0 : ZoneAt(towns, pos + name.size() + 3);
    const auto temperature = [](const char *season, int zone) -> std::optional<int> {
        const auto it = temperatures.find({season, zone});
        return it == temperatures.end() ? std::nullopt : std::optional<int>(it->second);
    };
    const QByteArray detail = town.toUtf8() + " at index " + QByteArray::number(index);
    FUZZ_CHECK(r.WinterZone == winterZone && r.SummerZone == summerZone, detail);
    FUZZ_CHECK(r.WinterTemp == temperature("zima", winterZone), detail);
    FUZZ_CHECK(r.SummerTemp == (index == 0 ? std::nullopt : temperature("lato", summerZone)), detail);
    return 0;
}
