// Filling the six surface records of RoomState from RoomDataInputs.
#pragma once

#include "model/Records.h"
#include "model/RoomDataInputs.h"

// Rewrites the descriptive fields of walls 1..4, the roof and the floor from the
// inputs, using state.OrientationIndex for the wall names. The gain fields are not
// touched; the roof's and floor's Kind stay as they were when their choice is out of
// range. This is the record part of UpdateRoomState; the main window adds the
// display steps around it.
void UpdateRoomRecords(RoomState &state, const RoomDataInputs &in);

// A dimension as the fields take it (at most two decimals), as a whole number of
// hundredths of a metre.
long double ToHundredths(long double metres);

// The room data dialog's area rule: do `count` windows of width x height cover more
// than a wall of wallA x wallB (all whole numbers, the lengths in hundredths of a
// metre)? Products of whole numbers are exact in extended precision up to 2^64, far
// beyond any room, so an equal area always passes; with the metres themselves, binary
// fractions put 5 windows of 1,6 m x 2,5 m above the 20 m2 of an 8 m x 2,5 m wall.
bool WindowsExceedWall(long double count, long double width100, long double height100,
                       long double wallA100, long double wallB100);
