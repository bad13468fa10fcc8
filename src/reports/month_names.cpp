/*
 * Looks the name up in a table whose slot 0 serves every number outside 1 to 12.
 */
#include "reports/month_names.h"

namespace reports {

namespace {
constexpr const char* kMonthNames[13] = {
    "illegal month", "January", "February",  "March",   "April",    "May",      "June",
    "July",          "August",  "September", "October", "November", "December",
};
}  // namespace

const char* monthName(uint16_t month) { return kMonthNames[month <= 12 ? month : 0]; }

}  // namespace reports
