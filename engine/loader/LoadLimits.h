#pragma once
// The bounds every load keeps, whatever the document asks for. A document that would cross one
// is stopped with a fatal parser message that names the bound; nothing is cut silently.
// The defaults below are the bounds of the programs; a Loader may be given others.
#include <cstdint>

namespace velmark {

struct LoadLimits {
    // Deepest nesting of elements accepted. The parser's cost per level grows with the depth
    // when namespaces are processed (about 0.15 s for 10,000 levels, 13 s for 100,000), so a
    // deeper document is refused at its 10,001st level instead of costing minutes.
    uint32_t maxDepth = 10000;

    // Distinct namespace prefixes and namespace names a document declares. The parser keeps
    // each one for the whole load, at some tens of microseconds apiece, however briefly its
    // declaration is in scope; real documents declare a few dozen.
    uint32_t maxNamespaceNames = 100000;

    // Entity references the parser expands in one document (its security manager counts
    // them; the predefined entities such as &amp; do not count). Each expansion costs the parser
    // a reader of its own, some microseconds.
    uint32_t maxEntityExpansions = 50000;

    // The two budgets below are a floor plus a multiple of the bytes the load reads: the
    // document and every DTD, external entity and schema it opens (InputMeter.h).

    // Characters of text and attribute values delivered by the parser in one load. Without
    // entities a document delivers fewer characters than it has bytes; one that delivers more
    // than the budget expands its entities without bound (one large entity used many times).
    uint64_t deliveredFloor = 8ull << 20;
    uint64_t deliveredPerInputByte = 4;

    // Memory the parser itself may hold during one load (its buffers, attribute lists,
    // grammars). One large entity used many times inside an attribute value grows the parser's
    // buffer before any handler sees it; this bound stops it.
    uint64_t parserMemoryFloor = 64ull << 20;
    uint64_t parserMemoryPerInputByte = 8;
};

}  // namespace velmark
