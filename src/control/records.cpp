#include "records.h"

#include "memory.h"

Workspace *WS = nullptr;

void InitDatafileDefaults(Datafile *datafile) {
    datafile->voltageFactor = 1.0;
    datafile->currentFactor = 1.0;
}

Workspace *CreateWorkspace() {
    WS = static_cast<Workspace *>(GetMemo(sizeof(Workspace), 1));
    WS->nextA4CurveNumber = 1;
    return WS;
}
