#pragma once
// Helpers for the archive member tests: cataloguing one archive through the
// scan, a time zone of their own, and the outside tools' listings.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "catalogue/packed_date.h"
#include "indexing/directory_search.h"
#include "support/archive_test_writers.h"
#include "support/fat_test_tools.h"
#include "support/program_fixture.h"

namespace archive_test {

/// A member as the catalogue holds it.
struct Caught {
  std::string name;  // NAME.EXT
  uint32_t size = 0;
  uint16_t date = 0, time = 0;
  bool operator==(const Caught&) const = default;
};

/// What the scan of a root holding the archive and then Z.TXT gave.
struct Scan {
  std::string screen;
  std::vector<Caught> members;  // the entries behind the archive
  bool goesOn = false;          // Z.TXT was catalogued after the members
};

inline std::string fullName(const catalogue::FileEntry& f) {
  return f.ext[0] ? std::string(f.name) + "." + f.ext : std::string(f.name);
}

/// Catalogues A:\`name` (holding `bytes`) and A:\Z.TXT with archive
/// extraction on; every member must belong to the archive, entry 0.
inline Scan scanArchive(const std::string& name, const std::string& bytes) {
  testing_support::ProgramFixture f;
  f.p->cfg.extractArc = 1;
  f.os.drive('A').addFile("\\" + name, bytes);
  f.os.drive('A').addFile("\\Z.TXT", "z");
  Scan s;
  indexing::catalogueFiles(*f.p, "A:\\*.*");
  s.screen = f.screen();
  const catalogue::Catalogue& cat = f.p->cat;
  uint16_t i = 1;
  for (; i < cat.fileCount() && cat.file(i).isArcMember(); ++i) {
    const catalogue::FileEntry& m = cat.file(i);
    EXPECT_EQ(m.dir, 0) << fullName(m);
    EXPECT_EQ(cat.order[i], i);
    s.members.push_back({fullName(m), m.size, m.date, m.time});
  }
  s.goesOn = i + 1 == cat.fileCount() && std::string(cat.file(i).name) == "Z";
  return s;
}

/// While it lives, local time is Central European time (with summer time),
/// for this process and the tools it starts.
class CentralEuropeanTime {
 public:
  CentralEuropeanTime() {
    if (const char* tz = std::getenv("TZ")) saved_ = tz, hadTz_ = true;
    ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    ::tzset();
  }
  ~CentralEuropeanTime() {
    if (hadTz_)
      ::setenv("TZ", saved_.c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }

 private:
  std::string saved_;
  bool hadTz_ = false;
};

/// A time as a tool lists it, in local time.
struct Stamp {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

/// Expects the packed DOS date and time of `m` to show `s`; seconds are
/// kept in steps of two, so an odd second shows as the even one below.
inline void expectStamp(const Caught& m, const Stamp& s) {
  EXPECT_EQ(catalogue::dateFullYear(m.date), s.year) << m.name;
  EXPECT_EQ(catalogue::dateMonth(m.date), s.month) << m.name;
  EXPECT_EQ(catalogue::dateDay(m.date), s.day) << m.name;
  EXPECT_EQ(catalogue::timeHour(m.time), s.hour) << m.name;
  EXPECT_EQ(catalogue::timeMinute(m.time), s.minute) << m.name;
  EXPECT_EQ(catalogue::timeSecond(m.time), s.second / 2 * 2) << m.name;
}

}  // namespace archive_test
