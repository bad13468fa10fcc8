#pragma once
// Every setting that shapes indexing, listing and the screen.

#include <array>
#include <cstdint>
#include <string>

#include "console/screen_style.h"

namespace config {

/// One part of a printed date; `dateOrder` names the part printed first,
/// second and third.
enum class DatePart : uint8_t { Month, Day, Year };

/// Entries of the exception table.
constexpr uint16_t kMaxExceptions = 20;

/// The settings record, with its start-up defaults.
struct ConfigRecord {
  uint16_t maxFiles = 1000;
  uint16_t maxDisks = 100;
  uint16_t maxSubdirs = 200;
  int16_t expertMode = 0;
  int16_t printerWidth = 80;
  int16_t printerLines = 66;
  int16_t makeBakFiles = 1;
  int16_t oneLine = 1;
  int16_t pauseAtPageEnd = 0;
  int16_t printSize = 1;
  int16_t printDate = 1;
  int16_t printTime = 1;
  int16_t printSeconds = 1;
  int16_t printVolume = 1;
  int16_t printSubdir = 1;
  int16_t printComment = 1;
  int16_t printCategory = 1;
  /// Root ("A:\\") and search pattern ("A:\\*.*") of the two indexing drives.
  std::array<std::array<char, 4>, 2> indexRoot{{{'A', ':', '\\', 0}, {'A', ':', '\\', 0}}};
  std::array<std::array<char, 7>, 2> indexPattern{
      {{'A', ':', '\\', '*', '.', '*', 0}, {'A', ':', '\\', '*', '.', '*', 0}}};
  uint16_t exceptionCount = 1;
  std::array<std::array<char, 9>, kMaxExceptions> exceptionName{
      {{'C', 'O', 'M', 'M', 'A', 'N', 'D', 0}}};
  std::array<std::array<char, 4>, kMaxExceptions> exceptionExt{{{'C', 'O', 'M', 0}}};
  console::CategoryTable categories{};
  int16_t extractArc = 0;
  int16_t printArcName = 1;
  int16_t flagDuplicates = 0;
  int16_t truncateLines = 0;
  int16_t ibmPfLayout = 1;
  std::array<int16_t, 3> colorAttr{0, 1, 4};
  std::array<int16_t, 3> colorFore{7, 7, 0};
  std::array<int16_t, 3> colorBack{0, 0, 7};

  // Not stored in the file.
  int16_t dateStyle = 0;  // 0 mm/dd/yy, 1 dd/mm/yy, 2 yy/mm/dd
  std::array<DatePart, 3> dateOrder{DatePart::Month, DatePart::Day, DatePart::Year};
  int16_t colorMode = 0;
  console::ScreenStyle style;
  std::string configFileName;
};

}  // namespace config
