// The INI reader and writer behind the program's settings.
#include "platform/Profile.h"

#include <climits>
#include <filesystem>
#include <system_error>

#include "platform/ByteIO.h"
#include "platform/CNumbers.h"
#include "platform/Paths.h"

namespace {

// Keeps an INI text as a list of lines, each with its raw text beside the parsed name and value,
// so saving gives untouched lines back as they were read. Lookups take two steps: FindSectionLine
// finds the header's index, and FindKeyLine searches from there to the next header. Writers edit
// lines_ and then call Changed, which saves the whole text when a path is bound. Line indices hold
// only until the next insert or erase. GetProfile hands out one shared instance that is bound on
// first use.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool HasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// Lookups trim names, so a name of blanks counts as empty. A line break inside a name would split
// the saved line in two at the next load.
bool UsableName(std::string_view name)
{
    return !Trim(name).empty() && !HasLineBreak(name);
}

} // namespace

void Profile::LoadText(std::string_view text)
{
    lines_.clear();
    lineEnd_ = "\n";
    const std::size_t firstBreak = text.find_first_of("\r\n");
    // The first line break decides for the whole text: CR LF when both characters stand there,
    // otherwise LF. A text with mixed line ends is saved with one kind.
    if (firstBreak != std::string_view::npos && text[firstBreak] == '\r' &&
        firstBreak + 1 < text.size() && text[firstBreak + 1] == '\n')
        lineEnd_ = "\r\n";

    std::size_t pos = 0;
    // A closing line break adds no empty line, because pos then equals the size: "a\n" gives one
    // line, "a\n\n" gives two.
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        Line line;
        line.raw = std::string(text.substr(pos, end - pos));
        const std::string_view body = Trim(line.raw);
        if (!body.empty() && body.front() == '[') {
            // Text after ']' is ignored, and a header without one takes the rest of the line. In
            // "[View] x" the ']' is at 5, so four characters from index 1 give "View".
            const std::size_t close = body.find(']');
            line.kind = LineKind::Section;
            line.name = std::string(Trim(body.substr(
                1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
        } else if (!body.empty() && body.front() != ';' && body.front() != '#') {
            // The first '=' splits the line, so "a=b=c" is key "a" with value "b=c". A line with
            // no '=' or nothing before it stays Other: saved again, but found by no lookup.
            const std::size_t equals = body.find('=');
            if (equals != std::string_view::npos && !Trim(body.substr(0, equals)).empty()) {
                line.kind = LineKind::Key;
                line.name = std::string(Trim(body.substr(0, equals)));
                line.value = std::string(Trim(body.substr(equals + 1)));
            }
        }
        lines_.push_back(std::move(line));
        // One line end: CR LF, LF or CR.
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() &&
            text[end + 1] == '\n')
            pos = end + 2;
        else
            pos = end + 1;
    }
}

std::string Profile::SaveText() const
{
    std::string out;
    for (const Line& line : lines_) {
        out += line.raw;
        // Each line gets a line end, so a last line that had none gains one.
        out += lineEnd_;
    }
    return out;
}

bool Profile::LoadFile(const std::string& path)
{
    auto bytes = ReadFileBytes(path);
    if (!bytes) {
        // Old settings are dropped on failure too, so values of a previously loaded file cannot
        // show through. The existence test then tells a missing file from an unreadable one.
        lines_.clear();
        lineEnd_ = "\n";
        std::error_code error;
        return !std::filesystem::exists(path, error);
    }
    LoadText(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    return true;
}

bool Profile::SaveFile(const std::string& path) const
{
    if (!EnsureParentDirectory(path))
        return false;
    return WriteFileAtomically(path, SaveText());
}

bool Profile::Bind(const std::string& path)
{
    // Set before loading and kept if loading fails, so later changes still go to this path.
    boundPath_ = path;
    return LoadFile(path);
}

long Profile::FindSectionLine(std::string_view section) const
{
    section = Trim(section);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        // When a section appears twice the first header wins; keys under the second are not found,
        // though GetSectionNames lists both.
        if (lines_[i].kind == LineKind::Section && EqualsNoCase(lines_[i].name, section))
            return static_cast<long>(i);
    }
    return -1;
}

std::size_t Profile::SectionEnd(long header) const
{
    std::size_t i = static_cast<std::size_t>(header) + 1;
    while (i < lines_.size() && lines_[i].kind != LineKind::Section)
        ++i;
    return i;
}

long Profile::FindKeyLine(long header, std::string_view key) const
{
    key = Trim(key);
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = static_cast<std::size_t>(header) + 1; i < end; ++i) {
        if (lines_[i].kind == LineKind::Key && EqualsNoCase(lines_[i].name, key))
            return static_cast<long>(i);
    }
    return -1;
}

std::optional<std::string> Profile::FindString(std::string_view section, std::string_view key) const
{
    const long header = FindSectionLine(section);
    if (header < 0)
        return std::nullopt;
    const long line = FindKeyLine(header, key);
    if (line < 0)
        return std::nullopt;
    return lines_[static_cast<std::size_t>(line)].value;
}

std::string Profile::GetString(std::string_view section, std::string_view key,
                               std::string_view fallback) const
{
    auto value = FindString(section, key);
    return value ? *value : std::string(fallback);
}

int Profile::GetInt(std::string_view section, std::string_view key, int fallback) const
{
    auto value = FindString(section, key);
    // "key=" gives the fallback here, whereas GetString returns its empty text.
    if (!value || value->empty())
        return fallback;
    long number = 0;
    ScanIntC(*value, number);
    // Clamped before the cast, since long can be wider than int: 3000000000 becomes INT_MAX
    // instead of a wrapped number.
    if (number > INT_MAX)
        return INT_MAX;
    if (number < INT_MIN)
        return INT_MIN;
    return static_cast<int>(number);
}

bool Profile::HasSection(std::string_view section) const
{
    return FindSectionLine(section) >= 0;
}

std::vector<std::string> Profile::GetSectionNames() const
{
    std::vector<std::string> names;
    for (const Line& line : lines_) {
        if (line.kind == LineKind::Section)
            names.push_back(line.name);
    }
    return names;
}

std::vector<std::string> Profile::GetKeyNames(std::string_view section) const
{
    std::vector<std::string> names;
    const long header = FindSectionLine(section);
    if (header < 0)
        return names;
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = static_cast<std::size_t>(header) + 1; i < end; ++i) {
        if (lines_[i].kind == LineKind::Key)
            names.push_back(lines_[i].name);
    }
    return names;
}

bool Profile::Changed()
{
    // An unbound profile lives in memory alone, so a change to it cannot fail.
    if (boundPath_.empty())
        return true;
    return SaveFile(boundPath_);
}

bool Profile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    // These characters would make the saved line load as something else: section "a]b" would come
    // back as "a", key "a=b" as key "a". Nothing has been changed yet when this returns.
    if (!UsableName(section) || !UsableName(key) || HasLineBreak(value) ||
        section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos)
        return false;
    section = Trim(section);
    key = Trim(key);
    value = Trim(value);
    // A key that begins like a section or a comment would read back as something else.
    if (key.front() == '[' || key.front() == ';' || key.front() == '#')
        return false;

    long header = FindSectionLine(section);
    if (header < 0) {
        // A blank line sets the new section off, unless the text is empty or already ends in one.
        if (!lines_.empty() && !Trim(lines_.back().raw).empty())
            lines_.push_back(Line{});
        Line head;
        head.kind = LineKind::Section;
        head.name = std::string(section);
        head.raw = "[" + head.name + "]";
        lines_.push_back(std::move(head));
        header = static_cast<long>(lines_.size()) - 1;
    }
    const long existing = FindKeyLine(header, key);
    if (existing >= 0) {
        Line& line = lines_[static_cast<std::size_t>(existing)];
        // Compared after trimming, as LoadText stores values. An equal value leaves the line's
        // spacing alone and skips the file write.
        if (line.value == value)
            return true;
        line.value = std::string(value);
        line.raw = line.name + "=" + line.value;
        return Changed();
    }
    // New keys go after the section's last key, ahead of any blank lines closing it.
    std::size_t insertAt = static_cast<std::size_t>(header) + 1;
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = insertAt; i < end; ++i) {
        // With the header at 2, keys at 3 and 4 and a blank line at 5, insertAt ends at 5. In a
        // section without keys the new one goes right below the header.
        if (lines_[i].kind == LineKind::Key)
            insertAt = i + 1;
    }
    Line line;
    line.kind = LineKind::Key;
    line.name = std::string(key);
    line.value = std::string(value);
    line.raw = line.name + "=" + line.value;
    lines_.insert(lines_.begin() + static_cast<long>(insertAt), std::move(line));
    // False means the file was not written; the new value stays in lines_ all the same.
    return Changed();
}

bool Profile::WriteInt(std::string_view section, std::string_view key, int value)
{
    return WriteString(section, key, FormatC("%d", value));
}

bool Profile::DeleteKey(std::string_view section, std::string_view key)
{
    const long header = FindSectionLine(section);
    if (header < 0)
        return true;
    const long line = FindKeyLine(header, key);
    if (line < 0)
        return true;
    // Removes the first matching key; a duplicate further down becomes the one that lookups find.
    lines_.erase(lines_.begin() + line);
    return Changed();
}

bool Profile::DeleteSection(std::string_view section)
{
    const long header = FindSectionLine(section);
    if (header < 0)
        return true;
    const std::size_t end = SectionEnd(header);
    // Comments and blank lines up to the next header go with the section.
    lines_.erase(lines_.begin() + header, lines_.begin() + static_cast<long>(end));
    return Changed();
}

namespace {

Profile& ProgramProfile()
{
    static Profile profile;
    return profile;
}

bool& ProgramProfileLoaded()
{
    static bool loaded = false;
    return loaded;
}

} // namespace

Profile& GetProfile()
{
    if (!ProgramProfileLoaded()) {
        // Set before the load, so a profile that cannot be read is not tried again at each call.
        ProgramProfileLoaded() = true;
        ProgramProfile().Bind(GetProfilePath());
    }
    return ProgramProfile();
}

void ReloadProfile()
{
    ProgramProfileLoaded() = true;
    ProgramProfile().Bind(GetProfilePath());
}
