#pragma once
// The DOS packed date and time used in every record.

#include <cstdint>

namespace catalogue {

/// Packs a four-digit year, month and day.
constexpr uint16_t packDate(int year, int month, int day) {
  return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}
/// Packs hours, minutes and seconds (seconds are stored halved).
constexpr uint16_t packTime(int hour, int minute, int second) {
  return static_cast<uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}
constexpr int dateDay(uint16_t date) { return date & 0x1F; }
constexpr int dateMonth(uint16_t date) { return (date >> 5) & 0x0F; }
/// The year as shown: two digits.
constexpr int dateShownYear(uint16_t date) { return ((date >> 9) + 80) % 100; }
constexpr int dateFullYear(uint16_t date) { return (date >> 9) + 1980; }
constexpr int timeHour(uint16_t time) { return time >> 11; }
constexpr int timeMinute(uint16_t time) { return (time >> 5) & 0x3F; }
constexpr int timeSecond(uint16_t time) { return (time & 0x1F) * 2; }
/// A typed two-digit year as stored in bits 9-15: 80-99 are 19xx, 0-79 20xx.
constexpr int typedYearToPacked(int yy) { return yy >= 80 ? yy - 80 : yy + 100 - 80; }

}  // namespace catalogue
