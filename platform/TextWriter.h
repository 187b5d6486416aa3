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

    // True while every byte reached the sink. Once false it stays false and nothing more is
    // written, so a caller learns at the end whether the whole text was stored.
    bool Ok() const { return m_ok; }
    // Characters written as references since the writer was made.
    std::size_t UnmappableCount() const { return m_unmappable; }

private:
    ByteSink& m_sink;
    Encoding m_record;
    std::unique_ptr<CodePages::Encoder> m_encoder;
    std::string m_bytes;  // conversion buffer, reused by every call
    std::size_t m_unmappable = 0;
    bool m_ok = true;
};

}  // namespace velmark
