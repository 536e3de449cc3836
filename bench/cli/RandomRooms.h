// RandomRooms: varied rooms as lines of JSON Lines, for the batch benchmark and the batch tests.
#pragma once

#include <QByteArray>

#include <random>

namespace RandomRooms {

enum class Kind
{
    Clean,  // every room is computed without a word on standard error
    Mixed,  // also rooms that are refused, rooms with warnings, names that need quoting
};

// One room ending with a line feed, every part drawn from rng.
QByteArray Room(std::mt19937 &rng, Kind kind);

} // namespace RandomRooms
