#pragma once
// Writes UTF-16 text into a byte sink in the encoding of one encoding record: conversion,
// line ends and the byte-order mark. Result documents, saved elements, settings, list files
// and parser logs all go out through one.
//
// A character the encoding cannot hold is written as the character reference "&#x1F600;"
// (in the encoding's own bytes) and counted; nothing is dropped or turned into "?". A lone
// surrogate, which is no character, becomes U+FFFD (UTF-16 output takes every unit as it is).

#include "platform/ByteSink.h"
#include "platform/CodePages.h"
#include "platform/Encoding.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace velmark {

class TextWriter {
public:
    TextWriter(ByteSink& sink, const Encoding& record);
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;
    ~TextWriter();

    // The current output record, used by every call until the next SetRecord. A record whose
    // code page has no converter stops the writer (Ok() turns false).
    void SetRecord(const Encoding& record);
    const Encoding& Record() const { return m_record; }

    // Converts and writes; an empty text writes nothing.
    void Write(std::u16string_view text);
    // The record's line end ("\r\n", "\n", "\r" or nothing), converted like any text.
    void WriteLineEnd();
    // Only for kind 4: FE FF for code page 1201, else FF FE. Nothing for other kinds (UTF-8
    // output has no byte-order mark).
    void WriteByteOrderMark();
    // Unconverted bytes.
    void WriteBytes(std::string_view bytes);

    // With `on`, the bytes of the following calls gather in the writer's own large buffer and
    // reach the sink in large pieces, and at Flush (or when the writer goes): for long documents.
    // Without it (the default) every call reaches the sink before it returns.
    void SetBuffered(bool on);
    // Hands whatever the buffer holds to the sink; returns Ok().
    bool Flush();

    // For writers that encode plain ASCII themselves (the XML escaping): while this is true, a
    // unit below 0x80 is written as the one byte of its value, and may be put straight into Room.
    bool AsciiIsBytes() const { return m_buffered && m_utf8 && m_ok; }
    // The free end of the buffer, handed on first when it is full; empty once the writer stopped.
    // Bytes put there count once Took is called with their number.
    std::span<char> Room();
    void Took(std::size_t bytes) { m_used += bytes; }

    // True while every byte handed on reached the sink. Once false it stays false and nothing
    // more is written, so a caller learns at the end (after Flush) whether the whole text was
    // stored.
    bool Ok() const { return m_ok; }
    // Characters written as references since the writer was made.
    std::size_t UnmappableCount() const { return m_unmappable; }

private:
    // Copies bytes into the buffer, handing it on whenever it is full.
    void Put(std::string_view bytes);
    // Copies the leading plain ASCII units of `text` into the buffer; returns the rest.
    std::u16string_view PutAscii(std::u16string_view text);

    ByteSink& m_sink;
    Encoding m_record;
    std::u16string_view m_lineEnd;  // the record's line end
    std::unique_ptr<CodePages::Encoder> m_encoder;
    std::unique_ptr<char[]> m_buffer;  // bytes not yet handed to the sink, when buffered
    std::size_t m_capacity = 0;
    std::size_t m_used = 0;
    std::string m_converted;  // the converter's output, reused by every call
    std::size_t m_unmappable = 0;
    bool m_ok = true;
    bool m_buffered = false;
    bool m_utf8 = false;
};

}  // namespace velmark
