#include "config/date_style.h"

namespace config {

const char* const kDateStyleNames[3] = {"mm/dd/yy", "dd/mm/yy", "yy/mm/dd"};

void setDateStyle(ConfigRecord& cfg, int16_t style) {
  cfg.dateStyle = style;
  switch (style) {
    case 1: cfg.dateOrder = {DatePart::Day, DatePart::Month, DatePart::Year}; break;
    case 2: cfg.dateOrder = {DatePart::Year, DatePart::Month, DatePart::Day}; break;
    default: cfg.dateOrder = {DatePart::Month, DatePart::Day, DatePart::Year}; break;
  }
}

}  // namespace config
