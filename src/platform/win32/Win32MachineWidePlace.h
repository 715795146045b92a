#pragma once
// The system's side of the machine-wide rule (platform/MachineWidePlace.h): is a file inside one
// of this machine's Program Files folders?
#include <string>

#include "platform/MachineWidePlace.h"

namespace dav {

// The system's answers about its Program Files folders, as this process sees them (a 32-bit
// process gets other answers than a 64-bit one: MachineWidePlace.h).
ProgramFilesAnswers AskForProgramFiles();

// True when `path` (a full path of an existing file, long or short form) lies inside one of the
// Program Files folders that `answers` name (64-bit, 32-bit and the process's own).
bool LiesInsideProgramFiles(const std::wstring& path, const ProgramFilesAnswers& answers);
// The same with this process's own answers.
bool LiesInsideProgramFiles(const std::wstring& path);

}  // namespace dav
