// Removal of the results of an earlier run before the new ones are written.
#pragma once

// Removes the result file (only a regular file or a link) and the directories
// images, html, curves, hypergraph, lspost and pamview of the working
// directory, each only when it exists and is writable. Nothing else is
// touched, whatever the result file's name holds; no shell is involved.
void RemoveOldResults();
