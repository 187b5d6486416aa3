/*
 * tarvex: compares two XML files element by element, without a window, and returns a result
 * code; it can print or show a short report and write one result document per call.
 *
 * Link with -ltarvex (libtarvex.so.5). Every function may be called from any thread; calls are
 * serialised inside the library, so overlapping calls wait for each other. A message sink must
 * not call back into the library.
 *
 * Paths of CompareXMLW are zero-terminated UTF-16 strings, those of CompareXMLA zero-terminated
 * UTF-8 strings. The caller keeps them; the library copies nothing back except the result code.
 */
#ifndef TARVEX_H
#define TARVEX_H

#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#if defined(TARVEX_BUILDING)
#define TARVEX_API __attribute__((visibility("default")))
#else
#define TARVEX_API
#endif

/* The version the library reports: 5.53. */
#define TARVEX_VERSION 553

/* Flags of CompareXMLW and CompareXMLA. The low ten bits hold the kind of result document
 * (required even when no result path is given); other bits than those below are ignored. */
#define TARVEX_OUTPUT_KIND_MASK 0x3FFu
#define TARVEX_DIFFERENCES 980u         /* the differences */
#define TARVEX_MERGE 981u               /* both files merged */
#define TARVEX_COMMON 982u              /* the common elements */
#define TARVEX_CHANGED 983u             /* the changed elements */
#define TARVEX_DELETED 984u             /* the deleted elements */
#define TARVEX_DELETED_AND_CHANGED 985u /* the deleted and changed elements */
#define TARVEX_REPORT 986u              /* a report of the differing elements */
/* A silent series: no report, no load or save messages; the settings and lists of the first
 * call are kept for the following BatchMode calls until ClearMem. Without a result path such a
 * series only decides identical (0) or different (1) from the two roots. */
#define TARVEX_BATCH_MODE 0x1000u
/* Parser messages go to log files ("<xml file>.log") instead of boxes. */
#define TARVEX_LOG_MODE 0x2000u

/* Result codes. */
#define TARVEX_IDENTICAL 0        /* no differences */
#define TARVEX_CHANGED_ONLY 1     /* differences, every element has a partner (any difference in a silent series) */
#define TARVEX_ADDED_OR_DELETED 2 /* differences, some elements exist in one file only */
#define TARVEX_INVALID_ARGUMENTS 3 /* a blank file path, an output kind outside 980..986; for
                                      CompareXMLA also a path that is not UTF-8 or longer than 259 */
#define TARVEX_SETTINGS_NOT_OPENED 4 /* the settings file cannot be opened */
#define TARVEX_FILE_NOT_OPENED 5  /* one of the two XML files cannot be opened for reading */
#define TARVEX_LOAD_FAILED 6      /* the parser failed or reported errors (or the call failed
                                     unexpectedly, for example out of memory) */

/* Icons and buttons of a message box, and the answers of a sink. */
#define TARVEX_ICON_STOP 0
#define TARVEX_ICON_WARNING 1
#define TARVEX_ICON_INFORMATION 2
#define TARVEX_ICON_QUESTION 3
#define TARVEX_BUTTONS_OK 0
#define TARVEX_BUTTONS_OK_CANCEL 1
#define TARVEX_ANSWER_OK 0
#define TARVEX_ANSWER_CANCEL 1

/* The decorated name under which ClearMem is exported, for dlsym and for C callers:
 *   void (*clear_mem)(void) = (void (*)(void))dlsym(handle, TARVEX_CLEARMEM_SYMBOL); */
#define TARVEX_CLEARMEM_SYMBOL "_Z8ClearMemv"

#ifdef __cplusplus
extern "C" {
#endif

/* Shows one message box: caption and text in UTF-8, one of the TARVEX_ICON_ and
 * TARVEX_BUTTONS_ values; returns TARVEX_ANSWER_OK or TARVEX_ANSWER_CANCEL (Cancel stops a load
 * at a parser message that offers it). */
typedef int (*TarvexMessageSink)(void* user, const char* caption, const char* text, int icon, int buttons);

/* Compares the XML files `first` and `second`. `result` (may be null) names the result document
 * to write; ".xml" is appended when it holds no "." at all. `settingsFile` (may be null) names a
 * settings file whose settings and lists the call uses. Returns a TARVEX_ result code. */
TARVEX_API int32_t CompareXMLW(const char16_t* first, const char16_t* second, const char16_t* result,
                               uint32_t flags, const char16_t* settingsFile);

/* CompareXMLW with UTF-8 paths of at most 259 UTF-16 units each; a longer path, or one that is
 * not valid UTF-8, gives TARVEX_INVALID_ARGUMENTS (it is never cut). */
TARVEX_API int32_t CompareXMLA(const char* first, const char* second, const char* result, uint32_t flags,
                               const char* settingsFile);

/* TARVEX_VERSION. */
TARVEX_API int32_t GetTARVEXVersion(void);

/* Installs the sink that shows the library's message boxes; null restores the default sink,
 * which writes "caption: text" to standard error. `user` is passed back to the sink. */
TARVEX_API void TarvexSetMessageSink(TarvexMessageSink sink, void* user);

#ifdef __cplusplus
}

/* Releases what a BatchMode series keeps (settings lists, element names) and ends the series.
 * Exported with C++ linkage as TARVEX_CLEARMEM_SYMBOL; C callers find it with dlsym, or declare
 *   extern void clear_mem(void) __asm__("_Z8ClearMemv");                                  */
TARVEX_API void ClearMem();
#endif

#endif /* TARVEX_H */
