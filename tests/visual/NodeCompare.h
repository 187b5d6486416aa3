#pragma once
// QCOMPARE of element pointers names the elements by their path (ElementPath, as GoogleTest
// prints them) instead of two addresses. One overload for each pairing of const and non-const
// pointers and null, so that none of the generic pointer comparisons is a better match.
#include "engine/model/XMLNode.h"
#include "tests/common/NodePrinter.h"

#include <QtTest>

#include <cstddef>

namespace velmark::test {

inline bool CompareElements(const XMLNode* t1, const XMLNode* t2, const char* actual, const char* expected,
                            const char* file, int line)
{
    // The texts are the test library's to release (new[], as its own toString makes them).
    return QTest::compare_helper(
        t1 == t2, "Compared elements are not the same", [t1] { return qstrdup(ElementPath(t1).c_str()); },
        [t2] { return qstrdup(ElementPath(t2).c_str()); }, actual, expected, file, line);
}

}  // namespace velmark::test

namespace QTest {

#define VELMARK_COMPARE_ELEMENTS(T1, T2)                                                                   \
    inline bool qCompare(T1 t1, T2 t2, const char* actual, const char* expected, const char* file, int line) \
    {                                                                                                      \
        return velmark::test::CompareElements(t1, t2, actual, expected, file, line);                      \
    }
VELMARK_COMPARE_ELEMENTS(velmark::XMLNode*, velmark::XMLNode*)
VELMARK_COMPARE_ELEMENTS(const velmark::XMLNode*, const velmark::XMLNode*)
VELMARK_COMPARE_ELEMENTS(velmark::XMLNode*, const velmark::XMLNode*)
VELMARK_COMPARE_ELEMENTS(const velmark::XMLNode*, velmark::XMLNode*)
VELMARK_COMPARE_ELEMENTS(velmark::XMLNode*, std::nullptr_t)
VELMARK_COMPARE_ELEMENTS(const velmark::XMLNode*, std::nullptr_t)
VELMARK_COMPARE_ELEMENTS(std::nullptr_t, velmark::XMLNode*)
VELMARK_COMPARE_ELEMENTS(std::nullptr_t, const velmark::XMLNode*)
#undef VELMARK_COMPARE_ELEMENTS

}  // namespace QTest
