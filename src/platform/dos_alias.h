#pragma once
// DOS 8.3 names for the entries of a host directory: names that already are
// 8.3 names are shown upper-cased, every other one gets a VFAT-style alias
// (LONGNA~1.TXT) that stays the same while the directory's names do.

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace platform {

/// The 8.3 name (code page 437, upper case) of each host name (UTF-8) of one
/// directory, in the same order. The names must be given in byte order;
/// the first of two names that upper-case alike keeps the plain name.
std::vector<std::string> assignDosNames(const std::vector<std::string>& hostNames);

/// A host time as DOS packs it, in local time, clamped to the range DOS can
/// hold (1980-01-01 00:00:00 to 2107-12-31 23:59:58).
struct DosStamp {
  uint16_t date = 0x0021;
  uint16_t time = 0;
};
DosStamp dosStampFor(std::time_t when);

}  // namespace platform
