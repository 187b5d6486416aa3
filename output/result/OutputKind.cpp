/*
 * Maps each OutputKind to its menu label, where "&" marks the access key; a value outside the enum
 * falls through the switch and gets an empty view.
 */
#include "output/result/OutputKind.h"

namespace velmark {

std::u16string_view OutputKindMenuText(OutputKind kind)
{
    switch (kind) {
    case OutputKind::XmlElement: return u"&Save XML Element";
    case OutputKind::Differences: return u"Save &Differences";
    case OutputKind::Merge: return u"&Merge XML Files";
    case OutputKind::Common: return u"Save &Common Elements";
    case OutputKind::Changed: return u"Save Changed Elements";
    case OutputKind::Deleted: return u"Save D&eleted Elements";
    case OutputKind::DeletedAndChanged: return u"Save Deleted &And Changed Elements";
    case OutputKind::Report: return u"Save &Report";
    }
    return {};
}

}  // namespace velmark
