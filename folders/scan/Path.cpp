/*
 * Builds and steps the two parallel spellings of a walked path, the UTF-16 text and the native
 * bytes. init normalises the text, may canonicalise it, adds the trailing "/" and records device,
 * inode and folder lengths only for a folder; SetName and EnterFolder append after the folder
 * length, CutBack and LeaveFolder trim back, and IsSameFolder compares identities.
 */
#include "folders/scan/Path.h"

#include <cerrno>
#include <vector>

#include "platform/FileFacts.h"
#include "platform/SystemError.h"
#include "platform/Utf.h"

namespace velmark {
namespace {

bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

std::u16string CurrentFolderPath()
{
    const std::string folder = CurrentFolder();
    return folder.empty() ? std::u16string() : PathFromNative(folder);
}

}  // namespace

std::u16string FullPath(std::u16string_view text)
{
    std::u16string whole;
    // A relative or empty text is put under the current folder; if that cannot be found the result
    // is empty and init stops.
    if (text.empty() || !IsSeparator(text.front())) {
        whole = CurrentFolderPath();
        if (whole.empty())
            return {};
        whole += u'/';
    }
    whole += text;
    const bool trailing = IsSeparator(whole.back());

    std::vector<std::u16string_view> parts;
    std::u16string_view rest(whole);
    while (!rest.empty()) {
        std::size_t end = 0;
        while (end < rest.size() && !IsSeparator(rest[end]))
            ++end;
        const std::u16string_view part = rest.substr(0, end);
        // ".." drops the last part and stops at the root, so "/a/../../b" gives "/b".
        if (part == u"..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != u".") {
            parts.push_back(part);
        }
        rest.remove_prefix(end < rest.size() ? end + 1 : end);
    }

    std::u16string full;
    for (std::u16string_view part : parts) {
        full += u'/';
        full += part;
    }
    // No parts at all gives the root "/"; a text that ended in a separator keeps one, so "/x/"
    // stays "/x/".
    if (full.empty() || trailing)
        full += u'/';
    return full;
}

void Path::init(std::u16string_view text, bool useUnc, MessageRouter& router, FolderSystem& system)
{
    m_folderLength = 0;
    m_nativeFolderLength = 0;
    m_text = FullPath(text);
    if (m_text.empty())
        return;
    m_native = NativeFromPath(m_text);
    if (useUnc) {
        // Without mapped network drives the universal name of a folder is its canonical path.
        std::string canonical;
        if (const int error = system.CanonicalPath(m_native, canonical); error != 0) {
            ShowSystemError(router, u"Path::init", m_text, error);
            return;
        }
        m_native = std::move(canonical);
        m_text = PathFromNative(m_native);
    }
    if (m_text.back() != u'/') {
        m_text += u'/';
        m_native += '/';
    }
    // Checked after canonicalising, because realpath can make the text longer or shorter.
    if (m_text.size() > kMaxLength) {
        ShowSystemError(router, u"Path::init", m_text, ENAMETOOLONG);
        return;
    }
    // Examined without the separator, so that a file gives "not a folder" rather than an error.
    const std::string examined = m_native.size() > 1 ? m_native.substr(0, m_native.size() - 1) : m_native;
    PathStatus status;
    if (const int error = system.Examine(examined, status); error != 0) {
        ShowSystemError(router, u"Path::check", m_text, error);
        return;
    }
    // A path that is not a folder leaves both folder lengths at zero, as the earlier failures do.
    if (!status.folder)
        return;
    m_device = status.device;
    m_inode = status.inode;
    m_folderLength = m_text.size();
    m_nativeFolderLength = m_native.size();
}

bool Path::SetName(std::u16string_view name, std::string_view nativeName)
{
    // Measured from the folder length, not the current text, because CutBack first drops any name
    // set before; only the UTF-16 length is limited.
    if (m_folderLength + name.size() > kMaxLength)
        return false;
    CutBack();
    m_text += name;
    m_native += nativeName;
    return true;
}

void Path::CutBack()
{
    m_text.resize(m_folderLength);
    m_native.resize(m_nativeFolderLength);
}

bool Path::EnterFolder(std::u16string_view name, std::string_view nativeName)
{
    if (m_folderLength + name.size() + 1 > kMaxLength)
        return false;
    CutBack();
    m_text += name;
    m_text += u'/';
    m_native += nativeName;
    m_native += '/';
    m_folderLength = m_text.size();
    m_nativeFolderLength = m_native.size();
    return true;
}

// Restores both folder lengths from `mark` and trims both spellings to them; unlike EnterFolder it
// makes no length check.
void Path::LeaveFolder(Mark mark)
{
    m_folderLength = mark.folderLength;
    m_nativeFolderLength = mark.nativeFolderLength;
    CutBack();
}

bool IsSameFolder(const Path& a, const Path& b)
{
    return a.Usable() && b.Usable() && a.Device() == b.Device() && a.Inode() == b.Inode();
}

}  // namespace velmark
