// Removal of the results of an earlier run before the new ones are written.
#pragma once

// Removes the result file (only a regular file or a link) and the directories
// images, html, curves, hypergraph, lspost and pamview of the working
// directory, each only when it exists and is writable. Nothing else is
// touched, whatever the result file's name holds; no shell is involved.
void RemoveOldResults();

// Ends the run when the working directory is the installation directory
// (Workspace.installDir, compared as files, so other spellings and links
// count): the removal of old results would delete the installation's own
// html/ templates.
void CheckWorkingDirectoryIsNotInstallation();
