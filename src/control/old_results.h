// Removal of the results of an earlier run before the new ones are written,
// and the checks that keep it from taking anything the run reads or another
// run writes.
#pragma once

// Holds the working directory for this run until the process ends, so that
// no second run in the same folder removes or mixes this run's outputs: an
// advisory lock (flock) on the directory itself, which adds no file to it.
// Called first of all, before "VELKrate.log" and "VELKrate.msg" are emptied.
// When another run holds the folder, the run ends at once with "Error:
// another VELKrate run is using the folder %s ..." on stderr only (exit code
// 1), having written, emptied and removed nothing. Options -o and -h do not
// change which folder is held: the removed folders, the log and the message
// file are always the working directory's. Where the folder cannot be locked
// at all (a file system without locks, a folder that cannot be opened for
// reading) the run goes on as before, unheld.
void HoldWorkingDirectory();

// Ends the run, before "VELKrate.log" and "VELKrate.msg" are emptied, when
// the control file argument is one of them: "Error: control file %s is the
// log file that the run writes" (or "the message file"), on stderr only (exit
// code 1), both files as they were. Caught by name ("VELKrate.log",
// "./VELKrate.log", its absolute path), through a link to either (a dangling
// one too: the log would be made there before the control file is read) and
// as the same file (a hard link, /dev/stdin fed from the log). A link that
// stands in the log's place is the run's to replace, so its target is no log.
void CheckControlFileIsNoLog(const char *controlFile);

// Removes the result file (only a regular file or a link) and the directories
// images, html, curves, hypergraph, lspost and pamview of the working
// directory, each only when it exists and is writable. Nothing else is
// touched, whatever the result file's name holds; no shell is involved. A
// result file named with -o is removed only when it is a regular file: the
// user's link, FIFO or device is written through, as a redirection would.
void RemoveOldResults();

// Ends the run when the working directory is the installation directory
// (Workspace.installDir, compared as files, so other spellings and links
// count): the removal of old results would delete the installation's own
// html/ templates.
void CheckWorkingDirectoryIsNotInstallation();

// Ends the run, once the control file is read and before anything is removed
// or written, when a file the run reads would be lost to what it clears or
// writes, or when the result file would take the place of another output:
//  - the control file, the PARAM_FILE, every data file (and the CHANNEL folder
//    beside it, where ISO-MME keeps its channels), every corridor file and the
//    unit and mapping files of the working directory must lie outside the
//    folders that RemoveOldResults clears, and none of them may be the result
//    file, "result_VELKrate.enc" (written with a PARAM_FILE), the log, the
//    message file or "VELKrate_a4.ses" (written with -a);
//  - the result file must lie outside those folders and be none of the other
//    outputs.
// Paths are compared as the working directory sees them and resolved, so
// "./curves/x", an absolute path and a link into a folder are all caught. An
// output replaces a link that stands where it goes, so a link is its own file
// there, except a result file named with -o, which is written where its link
// leads; an input is also its link's target. The message names the file and
// the folder or output: "Error: curve file %s lies in the folder %s that the
// run clears", "Error: curve file %s is the result file that the run writes".
void CheckInputsSurviveTheRun();
