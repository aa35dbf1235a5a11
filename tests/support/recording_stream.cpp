/*
 * Implements the logging host streams. recording_stream turns text into the values the reader
 * yields. recording_get and recording_unget serve those values with one pushed-back character,
 * counting every call and every breach of the contract. recording_put fills a sink that can refuse
 * one call. recording_peek, recording_rest and recording_text only inspect the state those
 * callbacks leave behind.
 */
#include "support/recording_stream.h"

#include <algorithm>

RecordingStream recording_stream(std::string_view text, ReaderKind kind)
{
    RecordingStream stream;
    for (char ch : text)
        stream.values.push_back(kind == ReaderKind::Signed ? static_cast<int>(static_cast<signed char>(ch))
                                                           : static_cast<int>(static_cast<unsigned char>(ch)));
    return stream;
}

int recording_peek(const RecordingStream &stream)
{
    if (stream.has_pending)
        return stream.pending;
    return stream.next < stream.values.size() ? stream.values[stream.next] : -1;
}

int recording_get(void *handle, int unused)
{
    auto &stream = *static_cast<RecordingStream *>(handle);
    ++stream.reader_calls;
    // A read after -1 is counted as a violation but still served, from a pushed-back character if
    // any, else -1 again.
    if (unused != 0 || stream.ended)
        ++stream.contract_violations;
    int ch;
    if (stream.has_pending) {
        stream.has_pending = false;
        ch = stream.pending;
    } else if (stream.next < stream.values.size()) {
        ch = stream.values[stream.next++];
    } else {
        ch = -1;
    }
    if (ch == -1)
        stream.ended = true;
    return ch;
}

void recording_unget(int ch, void *handle, int unused)
{
    auto &stream = *static_cast<RecordingStream *>(handle);
    stream.unreader_calls.push_back(ch);
    if (unused != 0)
        ++stream.contract_violations;
    // An unread -1 is logged in unreader_calls but changes no pending state and is no violation.
    if (ch == -1)
        return;
    if (stream.has_pending)
        ++stream.contract_violations;
    stream.has_pending = true;
    stream.pending = ch;
    // A character handed back after the end was seen may be read again.
    stream.ended = false;
}

std::string recording_rest(const RecordingStream &stream)
{
    std::string rest;
    if (stream.has_pending)
        rest.push_back(static_cast<char>(stream.pending));
    for (size_t i = stream.next; i < stream.values.size(); ++i)
        rest.push_back(static_cast<char>(stream.values[i]));
    return rest;
}

int recording_put(int ch, void *handle)
{
    auto &sink = *static_cast<RecordingSink *>(handle);
    int index = static_cast<int>(sink.chars.size());
    // With refuse_at 2, the third call gets -1, and any call from the fourth on sets
    // called_after_refusal.
    if (sink.refuse_at >= 0 && index > sink.refuse_at)
        sink.called_after_refusal = true;
    sink.chars.push_back(ch);
    return index == sink.refuse_at ? -1 : sink.accept_value;
}

std::string recording_text(const RecordingSink &sink)
{
    std::string text;
    // The refused value and all after it are dropped: refuse_at 2 with five values recorded keeps
    // the first two.
    size_t accepted = sink.refuse_at >= 0 ? std::min<size_t>(sink.chars.size(), sink.refuse_at) : sink.chars.size();
    for (size_t i = 0; i < accepted; ++i)
        text.push_back(static_cast<char>(sink.chars[i]));
    return text;
}
