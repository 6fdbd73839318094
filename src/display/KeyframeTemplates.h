// Key-frame template files (.sv3): writing, reading and the two animation commands' ends.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class CTarvDoc;
struct FileDialogRequest;
struct FileDialogResult;

inline constexpr std::uint16_t kCmdMakeSlidesFollowUp = 10348;
inline constexpr unsigned kStrTemplateHeader = 43;
inline constexpr unsigned kStrSlideListHeader = 44;
// Dialog flags: hide read-only, custom template, path must exist, file must exist.
inline constexpr unsigned kDlgHideReadOnly = 0x4;
inline constexpr unsigned kDlgCustomTemplate = 0x40;
inline constexpr unsigned kDlgPathMustExist = 0x800;
inline constexpr unsigned kDlgFileMustExist = 0x1000;
// Steps beyond these ask for more slides than anybody waits for.
inline constexpr int kMaxKeyframeSteps = 1000;

// Reads an animation text file a line at a time, line end kept, at most readSize - 1
// characters a read.
class AnimationLineReader {
public:
    AnimationLineReader(std::FILE* file, int readSize) : m_file(file), m_readSize(readSize) {}
    // False at the end of the file.
    bool ReadLine(std::string& line);
    // The next line that holds exactly count values (at most 8); false at the end of the
    // file or when one of its values is not finite (read as a cut file).
    bool FindValues(int count, float* out);

private:
    std::FILE* m_file;
    int m_readSize;
};

// A template's interpolation line: whole steps, at most kMaxKeyframeSteps either way.
std::int16_t TemplateSteps(float value);
// The dialog of an animation file (templates, slide lists): the title, the filter of its kind
// and all files, the extension a bare name gets; with kDlgFileMustExist the file must exist,
// else replacing one is asked about.
FileDialogRequest AnimationFileRequest(unsigned titleId, unsigned filterId, unsigned patternId,
                                       const char* extension, const std::string& path,
                                       unsigned flags);
// The path a confirmed dialog chose; false, the path left as it was, when cancelled or empty.
bool TakeChosenPath(const FileDialogResult& result, std::string& path);

// Values in a line by the reading rule: every token counts, the line end belongs to the last.
int CountLineValues(const std::string& line, float* out, int capacity);
// A first line naming the header string and a format version of at least 5.0.
bool AcceptAnimationHeader(const std::string& line, unsigned headerStringId);
// The animation name, else the path, else the title, with its last extension replaced.
std::string DefaultAnimationFileName(const CTarvDoc& doc, const std::string& ext);
// Writes the bytes to a temporary file beside the path and renames it; false on failure,
// leaving an existing file unchanged.
bool WriteFileReplacing(const std::string& path, const std::string& bytes);
// "%1.3f" independent of the locale.
std::string FormatFixed3(double value);

// The template of the document's key frames, CR LF lines.
std::string FormatKeyframeTemplate(const CTarvDoc& doc);
// The end of commands 10317 and 10343: after OK writes a template; always frees the key
// frames and the lock. Returns 1 when a template was written, else 0.
int SaveKeyframeTemplate(CTarvDoc& doc);
// Fills key frames 1 and up; 1 when read whole, 0 otherwise (the count then still counts
// what was read).
int ReadKeyframeTemplate(std::FILE* file, CTarvDoc& doc);
// The start of command 10343; 1 when a template was read.
int EditAnimationFile(CTarvDoc& doc);
// The document's handler of 10343: starts it when the drawing holds an entity and a template
// was read.
void OnEditAnimation(CTarvDoc& doc, std::uint16_t id);
// The template save dialog; nonzero when confirmed (sets the follow-up flag by its check box).
int PromptSaveTemplateName(std::string& path, unsigned flags, std::int16_t& mode, CTarvDoc& doc);
// The template open dialog; nonzero when confirmed.
int PromptOpenTemplateName(std::string& path, unsigned flags, CTarvDoc& doc);
