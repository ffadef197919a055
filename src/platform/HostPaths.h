// Where things are on the machine: the host's executable and this library.
// Both end with the platform's path separator.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace r10::platform {

// The folder of the running process's executable (the host, not the library).
std::string HostExecutableDirectory();

// The folder of the module that holds this code: r10.dll, libr10.so or a
// test executable.
std::string LibraryDirectory();

// The user's documents folder, ending with the separator: the shell's
// "My Documents" on Windows; elsewhere $HOME/Documents when it exists, else
// $HOME, else the working folder.
std::string MyDocumentsDirectory();

// A file name of the report's settings with its folder macro
// "($MyDocuments)" replaced by that folder; outside Windows the backslashes
// after the macro become the platform's separator.
std::string ExpandFolderMacros(std::string_view name);

// A file-system path from UTF-8 text, whatever the platform's narrow encoding.
std::filesystem::path PathFromUtf8(std::string_view text);

}  // namespace r10::platform
