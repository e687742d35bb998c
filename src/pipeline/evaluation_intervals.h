// The last steps of a load case's preparation for the VELK and ISO18571
// methods: small signals (rated against a dominating sibling channel), the
// normalisation values, the evaluation intervals found by threshold crossings
// of the reference curve, and the resampling onto the final intervals.
#pragma once

#include "control/records.h"

// Marks every signal whose reference curve is tiny next to a sibling channel
// (same name but for its second-to-last character) as small.
void FindSmallSignals(Loadcase *loadcase);

// Y_norm, t_min, t_max and t_inter of every signal that is not small, then
// its curves resampled onto the final interval.
void CalculateEvaluationIntervals(Loadcase *loadcase);

// Small signals take the dominating signal's magnitude and automatic bounds;
// then every signal's curves are checked for covering the interval.
void AssignSmallSignals(Loadcase *loadcase);
