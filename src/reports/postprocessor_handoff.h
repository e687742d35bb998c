// The HTML pass's hand-off to a configured post-processor (VELKrate.cfg names
// one: post-processor mode). OutputHtml calls PreparePostprocessorOutput with
// its output folders and RunPostprocessorHandoff at its end, in place of the
// image pass. Both do nothing outside post-processor mode; with OUTPUT_FORMAT
// 1 they make neither folders nor sessions.
#pragma once

// Checks the configured program path (and the browser command) for the start
// scripts, then makes the folder of the post-processor that OUTPUT_FORMAT
// names ("lspost" 4, "hypergraph" 2, "pamview" 5; mode 0750) and, for
// PAM-View, the resource file "PV.custom" in the working directory when there
// is none (a dangling link counts as none and is replaced, its target never
// created). Returns whether this run created "PV.custom".
bool PreparePostprocessorOutput();

// Logs "Writing session files and starting postprocessor\n", writes the start
// scripts and session files, runs "<folder>/master.sh" (started directly, its
// first line names csh; standard input /dev/null; a process group of its own,
// waited for at most the time bound, after which the group is ended and the
// run ends with "Error: post-processor script %s did not finish within %d s
// and was stopped: the diagrams are missing"; its outcome is not examined
// otherwise) and, for PAM-View, moves a "PV.custom" this run created into
// pamview/. HyperGraph and PAM-View draw no subloadcases: before their script
// runs, one warning (message file and stderr) names the load cases made of
// subloadcases, whose signals get no diagrams.
void RunPostprocessorHandoff(bool createdPvCustom);

// Time bound of the master script, in seconds.
inline constexpr int kPostprocessorTimeLimit = 600;
// Sets the bound (tests use a short one); 0 or less restores 600 s. Tests of
// the whole program shorten it with VELK_TEST_POSTPROCESSOR_WAIT (seconds,
// below 600) in the environment.
void SetPostprocessorTimeLimit(int seconds);
