#pragma once
// Helpers for the FAT drive tests: the temporary folder, running mtools and
// dosfstools, and reading their listings back.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace fat_test {

/// A folder under the system's temporary directory, removed at the end.
using TempDir = testing_support::TempDir;

/// The text quoted for the shell.
inline std::string q(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

/// Runs a shell command with mtools' geometry check off; true on status 0.
inline bool run(const std::string& command) {
  std::string full = "export MTOOLS_SKIP_CHECK=1; { " + command + "; } >/dev/null 2>&1";
  return std::system(full.c_str()) == 0;
}

/// Runs a shell command and returns what it printed (standard output).
inline std::string capture(const std::string& command) {
  std::string full = "export MTOOLS_SKIP_CHECK=1; { " + command + "; } 2>/dev/null";
  std::string out;
  if (FILE* p = ::popen(full.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

/// True when mkfs.fat and the mtools programs the tests use are installed.
inline bool haveTools() {
  return run(
      "command -v mkfs.fat && command -v mcopy && command -v mmd && command -v mattrib"
      " && command -v mlabel && command -v mdir && command -v mdel");
}

#define FAT_TEST_NEEDS_TOOLS()                                                  \
  do {                                                                          \
    if (!fat_test::haveTools()) GTEST_SKIP() << "mtools or dosfstools missing"; \
  } while (0)

/// Writes bytes to a host file.
inline void writeHostFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

/// Reads a host file whole.
inline std::string readHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

/// One line of `mdir -a -/`.
struct MdirEntry {
  std::string name;  // NAME.EXT, upper case
  bool directory = false;
  uint32_t size = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};

/// The listing of `mdir -a -/`: for each directory ("/", "/UTIL") its entries in order.
struct MdirListing {
  std::vector<std::pair<std::string, std::vector<MdirEntry>>> directories;
  uint64_t bytesFree = 0;
};

inline std::string upperAscii(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return s;
}

inline std::string trimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

/// Reads what `mdir -a -/` prints for an image.
inline MdirListing mdirListing(const std::string& image) {
  MdirListing listing;
  std::istringstream lines(capture("mdir -a -/ -i " + q(image) + " ::"));
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("Directory for ::", 0) == 0) {
      std::string dir = upperAscii(line.substr(16));
      listing.directories.push_back({dir, {}});
      continue;
    }
    if (line.find("bytes free") != std::string::npos) {
      std::string digits;
      for (char c : line) {
        if (c >= '0' && c <= '9') digits += c;
      }
      listing.bytesFree = std::stoull(digits);
      continue;
    }
    if (listing.directories.empty() || line.size() < 23 || line[0] == ' ') continue;
    MdirEntry e;
    std::string base = trimRight(line.substr(0, 8));
    std::string ext = trimRight(line.substr(9, 3));
    e.name = upperAscii(ext.empty() ? base : base + "." + ext);
    std::istringstream rest(line.substr(12));
    std::string sizeOrDir, date, time;
    rest >> sizeOrDir >> date >> time;
    e.directory = sizeOrDir == "<DIR>";
    if (!e.directory) e.size = static_cast<uint32_t>(std::stoul(sizeOrDir));
    std::sscanf(date.c_str(), "%d-%d-%d", &e.year, &e.month, &e.day);
    std::sscanf(time.c_str(), "%d:%d", &e.hour, &e.minute);
    listing.directories.back().second.push_back(e);
  }
  return listing;
}

/// The label as `mlabel -s` shows it, without "Volume label is" and the line end.
inline std::string mlabelShows(const std::string& image) {
  std::string out = capture("mlabel -s -i " + q(image) + " ::");
  const std::string lead = " Volume label is ";
  if (out.rfind(lead, 0) == 0) out = out.substr(lead.size());
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

}  // namespace fat_test
