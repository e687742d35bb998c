// The HTML report pass in its order of work: output folders, the table-sorting
// script, the curve export files, every page and the print page, then the
// diagram images or, in post-processor mode, the post-processor's sessions.
#pragma once

// The whole pass (without option -n). Logs its steps; the main page's name is
// checked again before anything is written. Every file error, and an image
// pass that could not write all its images, ends the run (exit code 1).
void OutputHtml();
