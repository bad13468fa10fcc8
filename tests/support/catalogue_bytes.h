#pragma once
// Builds the bytes of a catalogue file by hand, for tests of its readers.

#include <cstdint>
#include <string>

namespace testing_support {

/// A catalogue file under construction: header lines, words and records.
struct CatalogueBytes {
  std::string s;
  CatalogueBytes& text(const std::string& t) {
    s += t;
    return *this;
  }
  CatalogueBytes& line(const std::string& t) {
    s += t + "\n";
    return *this;
  }
  CatalogueBytes& word(uint16_t w) {
    s += static_cast<char>(w & 0xFF);
    s += static_cast<char>(w >> 8);
    return *this;
  }
  CatalogueBytes& dword(uint32_t d) { return word(uint16_t(d & 0xFFFF)).word(uint16_t(d >> 16)); }
  CatalogueBytes& fixed(const std::string& t, size_t n) {
    std::string c = t;
    c.resize(n, '\0');
    s += c;
    return *this;
  }
  /// Magic line, version line and the three counts.
  CatalogueBytes& header(uint16_t volumes, uint16_t dirs, uint16_t files,
                         const std::string& version = "3.1") {
    return line("DRAVENTO").line(version).word(volumes).word(dirs).word(files);
  }
  CatalogueBytes& volume(const std::string& name, uint32_t total = 362496, uint32_t free = 1024,
                         uint16_t files = 0, uint16_t dirs = 0, uint16_t date = 0x0E26,
                         char boot = 'N') {
    std::string padded = name;
    padded.resize(11, ' ');
    return text(padded).dword(total).dword(free).word(files).word(dirs).word(date).text(
        std::string(1, boot));
  }
  CatalogueBytes& dir(uint16_t volume, const std::string& path) { return word(volume).line(path); }
  CatalogueBytes& file(const std::string& name, const std::string& ext, uint16_t volume,
                       uint16_t dir, uint32_t size = 100) {
    return fixed(name, 9).fixed(ext, 4).word(0x0E21).word(0x6000).dword(size).word(volume).word(
        dir);
  }
  /// A blank marker: no comment or category.
  CatalogueBytes& none() {
    s += ' ';
    return *this;
  }
  /// A "C" marker and its text.
  CatalogueBytes& with(const std::string& t) {
    s += 'C';
    return line(t);
  }
};

}  // namespace testing_support
