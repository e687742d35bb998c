#include "control/weight_question.h"

#include <cstdio>

#include "base/messages.h"
#include "control/startup.h"

WeightAnswer AskWeightQuestion() {
    std::fputs("[A]bort, [N]ormalise or [K]eep ? ", stderr);
    std::fflush(stderr);
    char word[13] = "";
    if (std::scanf("%12s", word) != 1) return kKeepWeights;
    if (word[0] == 'A' || word[0] == 'a') {
        // Ended on request, but the message file already holds the weight sum.
        CloseLogAndMessageFiles();
        VelkExit(0);
    }
    if (word[0] == 'N' || word[0] == 'n') return kNormaliseWeights;
    return kKeepWeights;
}
