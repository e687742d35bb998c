// Tests stored in the ISO-MME layout: a main (.mme) file that names the test
// and, in the older editions, its channels, plus one text file per channel
// with its header keys and sampled values. The newer editions list their
// channels in .chn files of a CHANNEL subdirectory.
#pragma once

#include <cstdint>
#include <cstdio>

#include "control/records.h"

// Reads the main file (open, at its start; the caller closes it) and the
// channel files it leads to. Returns 0; failures end the run.
int Read_ISOMME(FILE *file, const char *path, Curve **curves, int32_t *count);

// Fills one curve from an open channel file; channelPath names the file in
// messages.
int Read_ISO_Channel(FILE *file, const char *channelPath, Curve *curve);
