#pragma once
// The binary configuration file: its reader and its writer.

#include <string>

namespace program {
struct Program;
}  // namespace program

namespace config {

/// The magic line; readers compare its first 8 characters only.
constexpr const char* kConfigMagic = "DRVCONFIG";

/// Reads the named configuration file into the record. 1 on success (the
/// escape strings are then rebuilt), 0 on any failure; the fields read
/// before a failure keep their new values. Reports every outcome itself.
int readConfiguration(program::Program& p, const std::string& fileName);

/// Writes the whole record to the named file, reporting failures itself.
void writeConfiguration(program::Program& p, const std::string& fileName);

}  // namespace config
