// Channel export: reports a scanned header to the caller's callbacks, hands
// the selected channels of a read over in pairs with the time channel, and
// releases the header.
#include <cstdint>
#include <cstring>

#include "diadem/diadem_internal.h"
#include "diadem/diadem_memory.h"
#include "diadem/diadem_strg.h"

// vSendScan sets this to 1 after its first BLOCK warning and sends no more while it stays set;
// nCheckCurve keeps the read side's flag below, so each path warns at most once.
int diademScanBlockWarned = 0;
int diademReadBlockWarned = 0;

namespace {

bool IsBlock(const char *storage) { return storage != nullptr && std::strncmp(storage, "BLOCK", 5) == 0; }

// A time channel made of the value positions 0, 1, 2, ... as long as the
// longest channel, for a header that names none.
void GenerateTimeChannel() {
    // The generated channel is as long as the longest existing one: with channels of 3 and 5
    // values, count is 5 and the data holds 0, 1, 2, 3, 4.
    int32_t count = 0;
    for (int32_t i = 0; i < pHdr->channel_count; ++i) {
        if (pHdr->channels[i].count > count) count = pHdr->channels[i].count;
    }
    // The channel is appended at index channel_count, so the array grows from position to position
    // + 1 elements and time_channel then names this last entry.
    const size_t position = static_cast<size_t>(pHdr->channel_count);
    pHdr->channels = static_cast<DiademChannel *>(
        ReallocateMemory_Base(pHdr->channels, sizeof(DiademChannel), position + 1, position, nullptr, 0));
    DiademChannel *time = &pHdr->channels[position];
    std::strcpy(time->axis, "  ");
    time->count = count;
    if (count > 0) {
        time->data = static_cast<double *>(GetMemory_Base(sizeof(double), static_cast<size_t>(count), nullptr, 0));
        for (int32_t k = 0; k < count; ++k) time->data[k] = k;
    }
    // time_channel is set before channel_count grows, so it equals the new channel's index.
    pHdr->time_channel = pHdr->channel_count;
    pHdr->channel_count += 1;
}

// export_name is set to the display name even when nCheckCurve then refuses the curve; ExportCurve
// gets the channel's index as its id.
void HandOver(int32_t position) {
    DiademChannel *time = &pHdr->channels[pHdr->time_channel];
    DiademChannel *channel = &pHdr->channels[position];
    channel->export_name = channel->display_name;
    if (nCheckCurve(time->storage, time->data, channel) == 0) ExportCurve(time, channel, position);
}

// Only the first channel whose display name, or else whose name, equals the request is handled,
// and it is exported under the text that matched; the search stops there even when the check
// fails. Reaching the end without a match reports the name as invalid.
void HandOverByName(const strg *name) {
    DiademChannel *time = &pHdr->channels[pHdr->time_channel];
    for (int32_t j = 0; j < pHdr->channel_count; ++j) {
        DiademChannel *channel = &pHdr->channels[j];
        char *matched = nullptr;
        if (channel->display_name != nullptr && strg_equals(name, channel->display_name)) {
            matched = channel->display_name;
        } else if (channel->name != nullptr && strg_equals(name, channel->name)) {
            matched = channel->name;
        } else {
            continue;
        }
        if (nCheckCurve(time->storage, time->data, channel) == 0) {
            channel->export_name = matched;
            ExportCurve(time, channel, j);
        }
        return;
    }
    DiademSendMessage(ExportMessageError, "\"%s\" is an invalid channel name", DiademShown(strg2cstring(name)));
}

}  // namespace

// The category and function go out first, then one item per channel, keyed by its index, skipping
// the time channel and any channel stored as BLOCK.
void vSendScan() {
    if (pHdr->time_channel == -1) ExportMessageWarn("No Time Channel found!!");
    ExportCategory();
    ExportFunction();
    for (int32_t i = 0; i < pHdr->channel_count; ++i) {
        if (i == pHdr->time_channel) continue;
        const DiademChannel *channel = &pHdr->channels[i];
        if (IsBlock(channel->storage)) {
            if (!diademScanBlockWarned) {
                ExportMessageWarn("Curve in BLOCK-Format are not supported, skipping some curves (1)");
                diademScanBlockWarned = 1;
            }
            continue;
        }
        ExportFunItem(i, channel->display_name);
    }
}

// A missing time channel is generated before the request is looked at, even a null one, so
// time_channel is valid from here on. Mode 0 with count -1 hands over every other channel, mode 0
// with ids the listed indexes, and mode 1 the listed names; any other combination hands over
// nothing.
void vSendRead(const DiademRequest *request) {
    if (pHdr->time_channel == -1) {
        ExportMessageWarn("No Time Channel found!!");
        GenerateTimeChannel();
    }
    if (request == nullptr) return;
    if (request->count == -1 && request->mode == 0) {
        for (int32_t i = 0; i < pHdr->channel_count; ++i) {
            if (i != pHdr->time_channel) HandOver(i);
        }
    } else if (request->count >= 1 && request->mode == 0 && request->ids != nullptr) {
        for (int32_t n = 0; n < request->count; ++n) {
            const int32_t position = request->ids[n];
            // With 4 channels, ids 4 and -1 each send an error and the loop goes on; an id equal
            // to time_channel passes and is paired with itself.
            if (position >= 0 && position < pHdr->channel_count) {
                HandOver(position);
            } else {
                ExportMessageError("Invalid channel id given");
            }
        }
    } else if (request->count >= 1 && request->mode == 1 && request->names != nullptr) {
        for (int32_t n = 0; n < request->count; ++n) HandOverByName(request->names[n]);
    }
}

// Returns 1 when either side is BLOCK, otherwise the count of missing arrays (0, 1 or 2); callers
// export only on 0.
int nCheckCurve(const char *timeStorage, const double *timeData, const DiademChannel *channel) {
    if (IsBlock(timeStorage) || IsBlock(channel->storage)) {
        if (!diademReadBlockWarned) {
            ExportMessageWarn(IsBlock(timeStorage)
                                  ? "Curve in BLOCK-Format are not supported, skipping some curves (2)"
                                  : "Curve in BLOCK-Format are not supported, skipping some curves (3)");
            diademReadBlockWarned = 1;
        }
        return 1;
    }
    int missing = 0;
    if (timeData == nullptr) {
        DiademSendMessage(ExportMessageError, "x-Axis of Curve \"%s\" doesn't contain any data", DiademShown(channel->name));
        ++missing;
    }
    if (channel->data == nullptr) {
        DiademSendMessage(ExportMessageError, "y-Axis of Curve \"%s\" doesn't contain any data", DiademShown(channel->name));
        ++missing;
    }
    return missing;
}

// Every owned text, each slot of texts and extensions, and the value array are released through
// their addresses.
void DiademFreeChannel(DiademChannel *channel) {
    char **texts[] = {&channel->name,          &channel->comment,      &channel->display_name,
                      &channel->unit,          &channel->channel_type, &channel->file_name,
                      &channel->storage,       &channel->data_type,    &channel->mask,
                      &channel->separator,     &channel->decimal_char, &channel->exponent_char,
                      &channel->no_value_flag, &channel->monotony,    &channel->value_fault};
    for (char **text : texts) FreeMemory_Base(text, nullptr, 0);
    for (char *&text : channel->texts) FreeMemory_Base(&text, nullptr, 0);
    for (char *&text : channel->extensions) FreeMemory_Base(&text, nullptr, 0);
    FreeMemory_Base(&channel->data, nullptr, 0);
    // The export name is one of the texts above.
    channel->export_name = nullptr;
}

// Per-item strings go before the arrays that hold them, and each channel before the channel array,
// since the frees read through those arrays.
void vFreeVariables() {
    if (pHdr == nullptr) return;
    char **texts[] = {&pHdr->directory, &pHdr->origin, &pHdr->version, &pHdr->title,     &pHdr->name,
                      &pHdr->date,      &pHdr->time,   &pHdr->format,  &pHdr->byte_order};
    for (char **text : texts) FreeMemory_Base(text, nullptr, 0);
    for (int32_t i = 0; i < pHdr->comment_count; ++i) FreeMemory_Base(&pHdr->comments[i], nullptr, 0);
    for (int32_t i = 0; i < pHdr->designation_count; ++i) FreeMemory_Base(&pHdr->designations[i], nullptr, 0);
    FreeMemory_Base(&pHdr->comments, nullptr, 0);
    FreeMemory_Base(&pHdr->designations, nullptr, 0);
    for (int32_t i = 0; i < pHdr->channel_count; ++i) DiademFreeChannel(&pHdr->channels[i]);
    FreeMemory_Base(&pHdr->channels, nullptr, 0);
    FreeMemory_Base(&pHdr, nullptr, 0);
}
