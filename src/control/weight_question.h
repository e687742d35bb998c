// The question put to the user when weights do not add up to 1. It serves
// the signal and subloadcase weight check as well as the driver's check of
// the load-case weights.
#pragma once

enum WeightAnswer { kKeepWeights = 0, kNormaliseWeights = 1 };

// Writes "[A]bort, [N]ormalise or [K]eep ? " to stderr and reads one word of
// at most 12 characters from stdin. A or a ends the program with exit code 0;
// N or n asks for normalising; any other answer, and the end of the input,
// keeps the weights.
WeightAnswer AskWeightQuestion();
