/*
 * Present gathers the kind, place and text of one message, fits them to the fields, shows them
 * through AskToContinue when ShowErrorMessages is on and logs errors and fatal errors; ShowBox
 * serves the loader's other boxes. In the Visual variant each box is finished here and shown
 * straight by the router's sink; otherwise the router gets a template and its argument and fills
 * them itself.
 */
#include "engine/loader/ParserMessages.h"

#include "engine/loader/ErrorLog.h"
#include "engine/loader/SAX2CountHandlers.h"
#include "engine/options/CompareOptions.h"
#include "platform/MessageOutput.h"

#include <algorithm>
#include <string>

namespace velmark {
namespace {

// Field sizes of the message texts (units, terminator included).
constexpr size_t kMessageField = 512;
constexpr size_t kPathField = 260;

// The text cut to fit a field of `field` units with its terminator, never inside a surrogate pair.
std::u16string_view Fit(std::u16string_view text, size_t field)
{
    // A text shorter than the field fits with its terminator: with a field of 512, 511 units are
    // kept whole and 512 are cut to 511.
    if (text.size() < field)
        return text;
    size_t n = field - 1;
    // A high surrogate as the last kept unit would lose its low half, so it is dropped too: 511
    // kept units ending in one become 510.
    if (n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF)
        --n;
    return text.substr(0, n);
}

std::u16string Location(int64_t line, int64_t column)
{
    // The text holds only ASCII letters, digits and spaces, so widening each char to a UTF-16 unit
    // is exact.
    const std::string text = "line " + std::to_string(line) + " column " + std::to_string(column);
    return std::u16string(text.begin(), text.end());
}

// `textTemplate` with its first "%s" replaced by `argument`.
std::u16string Fill(std::u16string_view textTemplate, std::u16string_view argument)
{
    std::u16string text(textTemplate);
    const size_t at = text.find(u"%s");
    // A template without "%s" is returned unchanged and the argument is dropped.
    if (at != std::u16string::npos)
        text.replace(at, 2, argument);
    return text;
}

}  // namespace

bool ParserMessages::Present(std::u16string_view kind, std::u16string_view systemId, int64_t line, int64_t column,
                             std::u16string_view message) const
{
    const CompareOptions& options = *m_session.options;
    const std::u16string location = Location(line, column);
    // Fitted once, so the box and the log carry the same text.
    message = Fit(message, kMessageField);
    bool goOn = true;
    if (options.ShowErrorMessages) {
        std::u16string text;
        text.append(kind).append(u" at ").append(Fit(systemId, kPathField)).append(u"\n");
        text.append(location).append(u"\n").append(message);
        goOn = AskToContinue(text);
    }
    // Warnings are shown but never written to the log.
    if (kind != kParserWarning && options.LogErrorMessages)
        m_session.log->Write(kind, location, message);
    return goOn;
}

bool ParserMessages::AskToContinue(std::u16string_view text) const
{
    Message box;
    box.icon = MessageIcon::Stop;
    box.buttons = MessageButtons::OkCancel;
    // The caption is the kind, the first word of the text.
    box.caption = std::u16string(text.substr(0, text.find(u" at ")));
    if (m_session.variant == LoadVariant::Visual) {
        box.text = std::u16string(text) + u"\nContinue?";
        box.hasHelp = true;
        box.helpTopic = u"htm/validat.htm";
        // Only Cancel stops the load; every other answer goes on.
        return m_session.router->Sink().Show(box) != MessageAnswer::Cancel;
    }
    // The router fills "%s" with the text.
    box.text = u"%s$Continue?";
    return m_session.router->Show(box, text) != MessageAnswer::Cancel;
}

void ParserMessages::ShowBox(std::u16string_view textTemplate, std::u16string_view argument,
                             std::u16string_view caption, bool warningIcon) const
{
    Message box;
    box.caption = std::u16string(caption);
    box.icon = warningIcon ? MessageIcon::Warning : MessageIcon::Stop;
    if (m_session.variant == LoadVariant::Visual) {
        std::u16string text = Fill(textTemplate, argument);
        // The replacement runs after Fill, so a "$" inside the argument becomes a line break too.
        std::replace(text.begin(), text.end(), u'$', u'\n');
        box.text = std::move(text);
        m_session.router->Sink().Show(box);
        return;
    }
    box.text = std::u16string(textTemplate);
    m_session.router->Show(box, argument);
}

}  // namespace velmark
