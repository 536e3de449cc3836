// RandomRooms: rooms drawn at random within the limits ternovia-calc accepts, and some beyond them.
#include "RandomRooms.h"

#include <algorithm>

namespace RandomRooms {

namespace {

// Towns whose table values take the place of summer and winter, and the list's entry
// for a town given by hand.
const char *const ListedTowns[] = {"Kwidzyn", "Zakopane", "Gdańsk", "Warszawa", "Kraków", "Suwałki", "Szczecin",
                                   "Łódź", "Wrocław"};
const char *const OtherTown = "* INNA MIEJSCOWOŚĆ *";
// Typed texts the town table gives no value (or only one value) for.
const char *const TypedTowns[] = {"Berlin", "Gdań", "ków"};
const char *const Surroundings[] = {"\"obszary wiejskie i nieuprzemysłowione\"", "\"obszary dużych miast\"",
                                    "\"obszary przemysłowe\"", "0", "1", "2", "-1"};
const char *const Names[] = {"\"Biuro 12\"", "\"Sala \\\"A\\\", piętro 2\"", "\"Pokój\\tz\\nłamaniem\"", "\"❄ Serwerownia\""};
// Ways a room is refused: a value out of range, a wrong type, an unknown or doubled key,
// windows larger than their wall, a line that is no JSON.
const char *const Faults[] = {"\"length\":100.5,", "\"summer\":19,", "\"lighting\":\"2000\",", "\"colour\":\"red\",",
                              "\"people\":3,\"people\":4,", "\"walls\":[{},{}],", "\"activity\":\"Taniec!\","};

} // namespace

QByteArray Room(std::mt19937 &rng, Kind kind)
{
    auto pick = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(rng); };
    const bool mixed = kind == Kind::Mixed;
    const int length = pick(200, 2000);  // hundredths of a metre
    const int width = pick(200, 1500);
    const int height = pick(220, 400);
    auto metres = [](int hundredths) { return QByteArray::number(hundredths / 100.0, 'f', 2); };

    QByteArray room = "{";
    if (mixed && pick(0, 19) == 0)
        room += Faults[pick(0, int(std::size(Faults)) - 1)];
    if (pick(0, 3) == 0)
        room += "\"name\":" + QByteArray(Names[pick(0, mixed ? 3 : 0)]) + ",";
    room += "\"length\":" + metres(length) + ",\"width\":" + metres(width) + ",\"height\":" + metres(height);

    // A listed town sets summer and winter itself; the "other town" entry takes them
    // from the file. A mixed batch also gives them where they are replaced or stand.
    const int indoor = pick(18, 30);
    const int town = pick(0, 9);
    const bool byHand = town == 9 || (mixed && pick(0, 3) == 0);
    const char *name = town == 9 ? OtherTown : ListedTowns[town];
    if (mixed && pick(0, 9) == 0)
        name = TypedTowns[pick(0, 2)];
    room += ",\"town\":\"" + QByteArray(name) + "\"";
    if (byHand)
        room += ",\"summer\":" + QByteArray::number(pick(std::max(20, indoor), 40)) + ",\"winter\":" + QByteArray::number(pick(-30, 10));
    room += ",\"indoor\":" + QByteArray::number(indoor);
    room += ",\"surroundings\":" + QByteArray(Surroundings[pick(0, 6)]);
    room += ",\"airFlow\":" + QByteArray::number(pick(0, 2000));
    room += ",\"lighting\":" + QByteArray::number(pick(0, 5000)) + ",\"lightingSimultaneity\":" + QByteArray::number(pick(0, 100));
    room += ",\"devices\":" + QByteArray::number(pick(0, 5000)) + ",\"devicesSimultaneity\":" + QByteArray::number(pick(0, 100));
    room += ",\"moisture\":" + QByteArray::number(pick(0, 500)) + ",\"people\":" + QByteArray::number(pick(0, 40));
    room += ",\"activity\":" + QByteArray::number(pick(-1, 7)) + ",\"roomType\":" + QByteArray::number(pick(-1, 4));
    room += ",\"orientation\":" + QByteArray::number(pick(0, 7));

    auto window = [&](bool wall, int wallWidth, int wallHeight) {
        const int w = pick(40, std::min(300, wallWidth));
        const int h = pick(40, std::min(250, wallHeight));
        const long long area = 1LL * wallWidth * wallHeight;
        const int maxCount = int(std::min<long long>(6, area / (1LL * w * h))) + (mixed && pick(0, 49) == 0 ? 50 : 0);
        QByteArray text = "{\"count\":" + QByteArray::number(pick(0, maxCount)) + ",\"width\":" + metres(w)
                        + ",\"height\":" + metres(h);
        if (wall)
            text += ",\"mass\":" + QByteArray::number(pick(0, 2));
        text += ",\"shading\":" + QByteArray::number(pick(-1, 8)) + ",\"glazing\":" + QByteArray::number(pick(0, 3));
        text += ",\"frame\":" + QByteArray::number(pick(-1, 4)) + ",\"glass\":" + QByteArray::number(pick(0, 2)) + "}";
        return text;
    };
    room += ",\"walls\":[";
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            room += ',';
        const int wallWidth = i % 2 == 0 ? length : width;
        room += "{\"situation\":" + QByteArray::number(pick(0, 3)) + ",\"thickness\":" + QByteArray::number(pick(0, 3))
              + ",\"window\":" + window(true, wallWidth, height) + "}";
    }
    room += "],\"ceiling\":{\"situation\":" + QByteArray::number(pick(0, 3)) + ",\"window\":" + window(false, length, width) + "}";
    room += ",\"floor\":{\"situation\":" + QByteArray::number(pick(0, 3)) + "}";
    room += ",\"ceilingFloorThickness\":" + QByteArray::number(pick(0, 3)) + "}";
    if (mixed && pick(0, 99) == 0)
        room.chop(1);  // no JSON
    return room + '\n';
}

} // namespace RandomRooms
