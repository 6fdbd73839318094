// The program's settings file: our own INI reader and writer.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// An INI text kept line by line. Section and key names compare without regard to ASCII case,
// blanks inside names are part of them, values are bytes (blanks around them dropped). Writing
// changes only the line of the key written; other sections, comments and lines this reader does
// not understand stay as they were, in their order.
class Profile {
public:
    void LoadText(std::string_view text);
    std::string SaveText() const;

    // A missing file is an empty profile; false only when an existing file cannot be read.
    bool LoadFile(const std::string& path);
    // Writes atomically, creating the directory; false on failure (the old file stays).
    bool SaveFile(const std::string& path) const;

    // Loads path and writes every later change back to it at once.
    bool Bind(const std::string& path);
    const std::string& BoundPath() const { return boundPath_; }

    // The value, or nothing when the section or key is missing.
    std::optional<std::string> FindString(std::string_view section, std::string_view key) const;
    std::string GetString(std::string_view section, std::string_view key,
                          std::string_view fallback) const;
    // As the old profile call: a missing or empty value gives the fallback; otherwise the
    // leading integer (optional sign, then digits; 0 when there are none), clamped to int.
    int GetInt(std::string_view section, std::string_view key, int fallback) const;

    bool HasSection(std::string_view section) const;
    std::vector<std::string> GetSectionNames() const;
    std::vector<std::string> GetKeyNames(std::string_view section) const;

    // Each returns false when the names are unusable (empty, a line break, a key with '=' or
    // a section name with ']') or when the bound file cannot be written.
    bool WriteString(std::string_view section, std::string_view key, std::string_view value);
    bool WriteInt(std::string_view section, std::string_view key, int value);
    bool DeleteKey(std::string_view section, std::string_view key);
    bool DeleteSection(std::string_view section);

private:
    enum class LineKind { Other, Section, Key };
    struct Line {
        LineKind kind = LineKind::Other;
        std::string raw;
        std::string name;  // section or key name
        std::string value; // keys only
    };

    // Index of the section's header line, or -1.
    long FindSectionLine(std::string_view section) const;
    // Index of the key's line in the section starting at header, or -1.
    long FindKeyLine(long header, std::string_view key) const;
    // One past the section's last line.
    std::size_t SectionEnd(long header) const;
    bool Changed();

    std::vector<Line> lines_;
    std::string lineEnd_ = "\n";
    std::string boundPath_;
};

// The program's profile, loaded from GetProfilePath() at first use; writes go to the file at
// once.
Profile& GetProfile();

// Loads the program's profile again from GetProfilePath() (its location may have changed).
void ReloadProfile();
