#pragma once
// The field file of the converter: the CSV columns, one line each, after a first line with all
// column names.
//
//   name=a>b>c            "Simple": the text of element c under a>b, taken from each record
//   name==a>b|attr        "Common": the last value seen so far, carried into every later row
//   name=*a>b             "Scope": the value while its holder is open (an attribute: its element;
//                         an element's text: its parent element), empty after it ends
//   name="value"          a constant
//
// A field line may end in a condition " $ N O S value": N 1 negates, O is the operator (0 length
// equals, 1 length less than, 2 length greater than, 3 equals, 4 contains, 5 equals ignoring
// case, 6 contains ignoring case), S 1 skips records that lack the field.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmark::xml2csv {

enum class FieldType { Simple = 0, Common = 1, Scope = 2, Constant = 3 };

struct FieldCondition {
    bool present = false;
    uint8_t negate = 0;
    uint8_t operatorCode = 0;
    uint8_t skip = 0;
    std::u16string value;
};

struct Field {
    std::u16string name;
    FieldType type = FieldType::Simple;
    std::vector<std::u16string> path;  // element names from the document root
    std::u16string attribute;          // empty: the element's own text
    std::u16string constant;
    FieldCondition condition;
};

struct FieldFile {
    std::vector<Field> fields;
    std::string error;  // empty when the file was read
};

// Decodes the bytes of a field file: UTF-16 or UTF-8 with their byte order marks, UTF-8 without
// one when the bytes are valid UTF-8, else Windows-1252.
std::u16string DecodeFieldFile(std::string_view bytes);

// Reads the field lines of `text` (the first line, the list of names, is skipped). The error
// names the line and what is wrong with it.
FieldFile ReadFieldFile(std::u16string_view text);

}  // namespace velmark::xml2csv
