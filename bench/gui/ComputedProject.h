// ComputedProject: a project of varied rooms, every one computed at every hour, for the report's benchmark and tests.
#pragma once

#include "report/ProjectReport.h"

#include <random>
#include <vector>

class ParsedTables;

struct ComputedProject
{
    ProjectFile::Project Project;
    std::vector<ProjectReport::RoomResult> Results;
};

// `rooms` varied rooms drawn from rng, named "Pomieszczenie 1" onwards, computed on tables.
ComputedProject MakeComputedProject(std::mt19937 &rng, int rooms, const ParsedTables &tables);
