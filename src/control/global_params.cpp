#include "global_params.h"

#include "messages.h"

int ReadGlobalParams(FILE *, int *) { VelkPrintError("Error: GLOBAL_PARAMETERS block is not built yet"); }
