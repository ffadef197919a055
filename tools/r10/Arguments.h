// Values of the command line's options, with the clear errors a person
// needs when one is wrong.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/DateTime.h"

namespace r10::tool {

// A whole positive integer.
int PositiveNumber(const std::string& option, const std::string& text);
// A number as written in C (a point for decimals).
double Number(const std::string& option, const std::string& text);
// A slaughter date written exactly dd/mm/yyyy (two-digit day and month,
// four-digit year); anything else is refused, not guessed.
platform::TDateTime SlaughterDate(const std::string& text);
// A comma-separated list as the form's memo lines: one per entry, without
// the blanks around it ("UE, MI" is "UE" and "MI").
std::vector<std::string> ListEntries(const std::string& list);
// The settings file's text, at most `limit` bytes: read no further than one
// byte past it (a device that never ends is refused, not read until memory
// runs out). A folder, a file that cannot be read, a longer text or a NUL
// byte (which would end the text the library gets) is refused naming the
// file and the cause.
std::string ReadSettingsFile(const std::string& path, std::size_t limit);
// Refuses an output path that names one of the files the run reads or
// depends on (the plant database and its journals, the settings files, the
// running program), however it is spelled: writing the report there would
// destroy it. Existing files are compared by identity (another path, a
// link, a hard link); one still to come (a journal) by its place.
void CheckOutputIsNotAnInput(const std::string& output, const std::vector<std::string>& inputs);
// The running program's own file, for the inputs above; empty if unknown.
std::string RunningProgram();

}  // namespace r10::tool
