// Fatal errors, messages and the progress log.
//
// This layer knows nothing of the run: where the message file and the log
// are, and which file is being parsed, it asks of a sink that the run's
// control installs at start. Without a sink every message goes to stderr
// alone.
#pragma once

#include <cstdio>

// Where messages go besides stderr, as the run stands at the moment of the message.
struct MessageTargets {
    FILE *messageFile;       // copy of every VelkPrintMessage text; null: stderr alone
    FILE *logFile;           // the lines of WriteToLogFile; null: only the progress dot
    const char *parsedFile;  // named by VelkPrintError as "In file %s"; null: not named
};

// Asked at every message, so that files opened and closed later are followed.
// Null removes the sink.
using MessageSink = MessageTargets (*)();
void SetMessageSink(MessageSink sink);

// Writes the text and a newline to stderr, then "In file %s" while a file is
// being parsed, and ends the program with exit code 1.
[[noreturn]] void VelkPrintError(const char *text);

// Writes the text unchanged to the message file (when open) and to stderr; returns 1.
int VelkPrintMessage(const char *text);

// Leaves a progress dot on stderr and writes the text to the log, flushed.
void WriteToLogFile(const char *text);

// Every exit of the program goes through here. A test harness may install a
// hook that is called first (it must not return to let the process go on).
using VelkExitHook = void (*)(int code);
void VelkSetExitHook(VelkExitHook hook);
[[noreturn]] void VelkExit(int code);
