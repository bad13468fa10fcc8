#pragma once
// A program with a small catalogue built through the test support's
// builder, and the escape strings of the default colours, for the editor's
// tests.

#include <string>

#include "platform/screen_code.h"
#include "support/catalogue_builder.h"
#include "support/program_fixture.h"

namespace editor_testing {

inline const std::string N = "\x1b[0;0;37;40m";  // sgrNormal
inline const std::string H = "\x1b[0;1;37;40m";  // sgrHighlight
inline const std::string S = "\x1b[0;7;30;47m";  // sgrStatus
inline const std::string K = platform::kEraseLine.text();

/// A program whose catalogue is built file by file, order = table order.
struct EditorFixture : testing_support::ProgramFixture {
  testing_support::CatalogueBuilder build{*p};

  uint16_t addVolume(const char* name) { return build.volume(name); }
  uint16_t addDir(uint16_t volume, const char* path) { return build.subdir(volume, path); }
  /// A file, or (with the ARC member bit in `volume`) a member of file `dir`.
  uint16_t addFile(uint16_t volume, uint16_t dir, const char* name, const char* ext,
                   const char* comment = nullptr, const char* category = nullptr) {
    const std::string nameExt = *ext ? std::string(name) + "." + ext : name;
    const std::string c = comment ? comment : "", g = category ? category : "";
    if (volume & catalogue::ARC_MEMBER)
      return build.member(dir, nameExt, 500, 0x0E26, 0x6000, c, g);
    return build.file(volume, dir, nameExt, 1000, 0x0E26, 0x6000, c, g);
  }
  catalogue::FileEntry& file(uint16_t i) { return p->cat.file(i); }

  /// The screen written so far from the editor's first clear on (the
  /// selection dialogue before it is not the editor's).
  std::string editorScreen() {
    std::string s = screen();
    size_t at = s.find("\x1b[H\x1b[2J");
    return at == std::string::npos ? s : s.substr(at);
  }
};

/// "\e[row;colH".
inline std::string at(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}
inline std::string pad(const std::string& text, size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

}  // namespace editor_testing
