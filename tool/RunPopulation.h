// The part of a run's details the analysis knows: the population it read and tested, line by
// line, and warnings where a mapped column gave nothing usable or amounts were left untested.
#pragma once

#include "core/results/AnalysisResult.h"
#include "tool/EntryPasses.h"
#include "tool/Journal.h"

void describePopulation(const Journal& journal, const MainPass& pass, const ValuesById& values,
                        RunDetails& details);
