/*
 * Turns a style number into an order of date parts, then uses that order to arrange the numbers of
 * a packed date for printing.
 */
#include "config/date_style.h"

#include "catalogue/packed_date.h"

namespace config {

const char* const kDateStyleNames[3] = {"mm/dd/yy", "dd/mm/yy", "yy/mm/dd"};

// Any number other than 1 or 2 gives month, day, year, yet is stored in `dateStyle` unchanged.
void setDateStyle(ConfigRecord& cfg, int16_t style) {
  cfg.dateStyle = style;
  switch (style) {
    case 1:
      cfg.dateOrder = {DatePart::Day, DatePart::Month, DatePart::Year};
      break;
    case 2:
      cfg.dateOrder = {DatePart::Year, DatePart::Month, DatePart::Day};
      break;
    default:
      cfg.dateOrder = {DatePart::Month, DatePart::Day, DatePart::Year};
      break;
  }
}

// Each output place looks up which part belongs there: 30 November 2003 in day, month, year order
// gives {30, 11, 3}.
std::array<uint16_t, 3> dateInPrintOrder(uint16_t date, const std::array<DatePart, 3>& dateOrder) {
  std::array<uint16_t, 3> out{};
  for (size_t i = 0; i < 3; ++i) {
    switch (dateOrder[i]) {
      case DatePart::Day:
        out[i] = static_cast<uint16_t>(catalogue::dateDay(date));
        break;
      case DatePart::Month:
        out[i] = static_cast<uint16_t>(catalogue::dateMonth(date));
        break;
      case DatePart::Year:
        out[i] = static_cast<uint16_t>(catalogue::dateShownYear(date));
        break;
    }
  }
  return out;
}

}  // namespace config
