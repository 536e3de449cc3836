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
