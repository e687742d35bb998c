// csh start scripts of the post-processors and the pieces that every session
// writer shares: creating a session file, closing a script as an executable,
// the browser lines and the colour texts of the test curves.
//
// Every configured text that reaches a script (program path, browser command)
// is one single-quoted csh word; the page URL is percent-encoded and quoted;
// the fixed texts (relative paths, options, the gs and convert lines) stay as
// they are.
#pragma once

#include <cstdio>
#include <string>

// The program line, "master.sh" and one "loadcase_%d.sh" per load case, each
// made executable. program: the post-processor's path (missing or empty ends
// the run with "Error: Postprocessor not defined !"); directory, extension,
// option and extra argument as the caller's post-processor needs them (extra
// may be null). The convert lines follow OUTPUT_FORMAT: HyperGraph (2) turns
// its PostScript pages into the report's images, LS-PrePost (4) shrinks its
// own.
void WriteStartScripts(const char *program, const char *directory, const char *extension, const char *option,
                       const char *extra);

// Ends the run with "Error: Can't use program path %s in a start script" when
// the program path or, while the browser is to be started, the browser
// command holds a text csh cannot quote. Called before any script or session
// file is written.
void CheckStartScriptTexts(const char *program);

// With Workspace.startBrowser: "#", the browser started on the report's main
// page (its file:// URL, percent-encoded and single-quoted), "#"; without a
// browser command the message "Error: Environement variable BROWSER not set!"
// on stderr, and the browser flag is cleared.
void WriteBrowserLines(FILE *file);

// Creates a script, session or command file (never through a link, see
// base/output_files.h); failure ends the run with "Error: Can't create
// file " and the path. Session and command files are closed with
// CloseOutputFile, scripts with CloseStartScript.
FILE *CreateSessionFile(const std::string &path);

// Closes a script (a failed write ends the run with "Error: Can't write file
// %s") and makes it executable: the execute bits that the umask allows, as
// "chmod +x" gives them.
void CloseStartScript(FILE *file, const std::string &path);

// The post-processor colour of the test curve of data file i: the colour-table
// row of curve colour i (modulo their count), its post-processor name, else its
// own name, else "1"; through SessionName.
std::string TestCurveColor(int i);
