#pragma once
// A program with a small catalogue filled in directly, and the escape
// strings of the default colours, for the editor's tests.

#include <string>

#include "support/program_fixture.h"

namespace editor_testing {

inline const std::string N = "\x1b[0;0;37;40m";  // sgrNormal
inline const std::string H = "\x1b[0;1;37;40m";  // sgrHighlight
inline const std::string S = "\x1b[0;7;30;47m";  // sgrStatus
inline const std::string K = "\x1b[K";

/// A program whose catalogue is built file by file, order = table order.
struct EditorFixture : testing_support::ProgramFixture {
  uint16_t addVolume(const char* name) {
    auto v = std::make_unique<catalogue::VolumeEntry>();
    std::string padded = catalogue::padVolumeName(name);
    padded.copy(v->name, 11);
    p->cat.volumes[p->cat.volumeCount] = std::move(v);
    return p->cat.volumeCount++;
  }
  uint16_t addDir(uint16_t volume, const char* path) {
    p->cat.dirPath[p->cat.dirCount].set(path);
    p->cat.dirVolume[p->cat.dirCount] = volume;
    return p->cat.dirCount++;
  }
  uint16_t addFile(uint16_t volume, uint16_t dir, const char* name, const char* ext,
                   const char* comment = nullptr, const char* category = nullptr) {
    auto f = std::make_unique<catalogue::FileEntry>();
    std::string(name).copy(f->name, 8);
    std::string(ext).copy(f->ext, 3);
    f->volume = volume;
    f->dir = dir;
    if (comment) f->comment.set(comment);
    if (category) f->category.set(category);
    uint16_t i = p->cat.fileCount++;
    p->cat.files[i] = std::move(f);
    p->cat.order[i] = i;
    return i;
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
