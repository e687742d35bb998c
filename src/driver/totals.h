// The driver's own arithmetic: the sum of the load-case weights with its
// question, and the rating totals of signals, (sub)load cases and the run.
#pragma once

// Sums the load cases' WF_LC; a sum within 0.00001 of 0 is only reported, a
// sum (negative ones included) that differs from 1 by more than 0.01 is
// reported and then kept, normalised or put to the user as WF_NORM says.
void SettleLoadcaseWeights();

// C3 of every signal, the rating of every (sub)load case and the overall
// rating (GlobalParams.totalResult). A rating that is not a finite number
// ends the run, naming the signal, (sub)load case or total that holds it.
void ComputeTotals();
