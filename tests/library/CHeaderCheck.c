/* The C interface used from C: the header compiles as C11 and every export is reachable. */
#include "tarvex.h"

#include <stddef.h>

/* ClearMem has C++ linkage; C reaches it through its decorated name. */
extern void tarvex_clear_mem(void) __asm__(TARVEX_CLEARMEM_SYMBOL);

static int CountBox(void* user, const char* caption, const char* text, int icon, int buttons)
{
    (void)caption;
    (void)text;
    (void)icon;
    (void)buttons;
    ++*(int*)user;
    return TARVEX_ANSWER_OK;
}

/* Returns 0 when every call answered as expected, else the number of the first that did not. */
int TarvexCHeaderCheck(const char* first, const char* second)
{
    static const char16_t blank[] = u"   ";
    int boxes = 0;
    if (GetTARVEXVersion() != TARVEX_VERSION)
        return 1;
    TarvexSetMessageSink(CountBox, &boxes);
    if (CompareXMLW(blank, blank, NULL, TARVEX_DIFFERENCES, NULL) != TARVEX_INVALID_ARGUMENTS)
        return 2;
    if (CompareXMLA(first, second, NULL, TARVEX_DIFFERENCES | TARVEX_BATCH_MODE, NULL) != TARVEX_IDENTICAL)
        return 3;
    tarvex_clear_mem();
    TarvexSetMessageSink(NULL, NULL);
    return boxes == 0 ? 0 : 4;
}
