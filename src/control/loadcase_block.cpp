#include "loadcase_block.h"

#include "messages.h"

int ParseLoadcase(FILE *, Loadcase *, int *) { VelkPrintError("Error: LOADCASE block is not built yet"); }
