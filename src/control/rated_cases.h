// The rated cases of a run: a load case with signals of its own is rated as
// it is; a load case without them is rated through each of its subloadcases.
// Every walk over the ratings (the driver's phases, the result file, the
// reports) goes through these two functions, so the rule lives here once.
#pragma once

#include <type_traits>
#include <utility>

#include "control/records.h"

// Calls visit(ratedCase, loadcaseIndex, subloadcaseIndex) for the rated cases
// of the load case at loadcaseIndex: the load case itself with
// subloadcaseIndex -1 when it has signals, else each subloadcase with its
// index. A visitor may return void, or a value that ends the walk when it is
// non-zero (a phase step's failure). Returns false when the walk was ended.
template <class Visit>
bool VisitRatedCases(Loadcase *loadcase, int loadcaseIndex, Visit &&visit) {
    auto call = [&](Loadcase *rated, int subloadcaseIndex) {
        if constexpr (std::is_void_v<std::invoke_result_t<Visit &, Loadcase *, int, int>>) {
            visit(rated, loadcaseIndex, subloadcaseIndex);
            return true;
        } else {
            return !visit(rated, loadcaseIndex, subloadcaseIndex);
        }
    };
    if (loadcase->signalCount > 0) return call(loadcase, -1);
    for (int k = 0; k < loadcase->subloadcaseCount; ++k)
        if (!call(&loadcase->subloadcases[k], k)) return false;
    return true;
}

// The rated cases of every load case of the run, in order; onLoadcase(loadcase,
// loadcaseIndex) runs before the rated cases of each load case (a log line, a
// page of its own). Returns false when a visitor ended the walk.
template <class Visit, class OnLoadcase>
bool ForEachRatedCase(Visit &&visit, OnLoadcase &&onLoadcase) {
    for (int i = 0; i < WS->loadcaseCount; ++i) {
        onLoadcase(&WS->loadcases[i], i);
        if (!VisitRatedCases(&WS->loadcases[i], i, visit)) return false;
    }
    return true;
}

template <class Visit>
bool ForEachRatedCase(Visit &&visit) {
    return ForEachRatedCase(std::forward<Visit>(visit), [](Loadcase *, int) {});
}
