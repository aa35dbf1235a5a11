// Host streams for the tests: every callback is logged so that each table
// row can check the calls the library made as well as what it produced.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tarvlib.h"

// A reader/unreader pair over a fixed sequence of values. It enforces the
// callback contract: at most one pushed-back character pending, and no
// reader call after the reader has returned -1.
struct RecordingStream {
    std::vector<int> values;      // what the reader yields, in order
    size_t next = 0;
    bool has_pending = false;     // a character handed back and not read again
    int pending = 0;
    bool ended = false;           // the reader has returned -1
    int reader_calls = 0;
    std::vector<int> unreader_calls;
    int contract_violations = 0;  // double push-back, reading past -1, bad unused arg
};

enum class ReaderKind { Unsigned, Signed };

// Bytes of text as the reader yields them: 0..255, or signed char values.
RecordingStream recording_stream(std::string_view text, ReaderKind kind = ReaderKind::Unsigned);
int recording_get(void *stream, int unused);
void recording_unget(int ch, void *stream, int unused);
// What the next reader call would yield, without counting it as a call.
int recording_peek(const RecordingStream &stream);
// Everything the stream still holds, the pushed-back character first.
std::string recording_rest(const RecordingStream &stream);

// A sink that records every character handed to it and can refuse one.
struct RecordingSink {
    std::vector<int> chars;       // every value handed to the sink, refused ones too
    int refuse_at = -1;           // index of the call to refuse (-1: accept all)
    int accept_value = 0;         // returned for accepted characters
    bool called_after_refusal = false;
};

int recording_put(int ch, void *stream);
// The accepted characters as bytes.
std::string recording_text(const RecordingSink &sink);
