// The program folder and small file helpers.
#pragma once

#include <string>

namespace platform {

// The executable's folder, with a trailing "/". Tests point it at a temporary folder.
std::string ProgramFolder();
void SetProgramFolder(const std::string& folder);  // empty restores the executable's folder

std::string IncludeTrailingPathDelimiter(const std::string& path);
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
bool ForceDirectories(const std::string& path);
bool DeleteFile(const std::string& path);
// The executable's file name without folder and extension.
std::string ProgramName();
// The executable's file name without folder.
std::string ProgramFileName();
// The path of the file in `folder` whose name equals `name` without regard to case (the exact
// spelling first), as a case-blind file system would find it; folder + name when there is none.
std::string FindFileIgnoringCase(const std::string& folder, const std::string& name);

// A whole file for a reader that falls back to defaults. Only a name that holds nothing is
// `Missing`; whatever is there but cannot be read (a folder, a device, a broken or looping link,
// no permission) is `Unreadable` with the reason, so that the reader's owner does not take it for
// a new file and write over it.
struct TFileContents {
    enum class TState { Missing, Read, Unreadable };
    TState State = TState::Missing;
    std::string Data;
    std::string Error;
};
TFileContents ReadFileContents(const std::string& path);
// Drops a leading UTF-8 byte-order mark, as many editors write one.
void DropUtf8Bom(std::string& text);

// Blocks the calling thread; only for code that the original runs as a blocking wait off the GUI.
void Sleep(int milliseconds);
// The desktop's short beep; silent without a desktop.
void Beep();

}  // namespace platform
