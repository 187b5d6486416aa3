#pragma once
// The parser library's process-wide state: initialised (message locale "en_US") while at least
// one user holds it, terminated when the last one lets go. Safe to acquire and release from
// any thread. While initialised, documents named by http and ftp addresses are fetched through
// the bounded fetch of NetFetch.h, never through the library's own network code.

namespace velmark {

class XercesRuntime {
public:
    // Initialises the library for the first holder.
    XercesRuntime();
    // Terminates it when the last holder goes.
    ~XercesRuntime();
    XercesRuntime(const XercesRuntime&) = delete;
    XercesRuntime& operator=(const XercesRuntime&) = delete;

    // Whether the control characters U+0001 to U+001F other than tab, line feed and carriage
    // return are legal XML 1.0 characters for the parser. The parser keeps one character table
    // for the process, so this holds for every parser until changed again; false restores the
    // standard table. Call only between loads.
    static void AllowNonPrintableChars(bool allow);
};

}  // namespace velmark
