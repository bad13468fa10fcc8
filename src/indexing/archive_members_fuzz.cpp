// Fuzz target: the ZIP, LZH and ARJ member walks (and PAK through the ARC
// walk), and the search of programs for the archive they carry. The first
// byte picks the kind and how the rest is used: as the archive behind the
// kind's signature, or as changes (place, value pairs) to a sound archive
// of that kind, which reaches deep into its headers from an empty corpus.
// Kinds 4 to 7 are self-extracting programs: an .EXE or .COM file with a
// ZIP, LZH or ARJ archive behind its code, changed or followed by the rest.

#include <cstddef>
#include <cstdint>
#include <string>

#include "indexing/directory_search.h"
#include "platform/dos_names.h"
#include "support/archive_test_writers.h"
#include "support/program_fixture.h"

namespace {

std::string soundArchive(int kind) {
  using namespace archive_test;
  switch (kind) {
    case 0:
      return zip::zipLocal("ONE.TXT", "0123456789") +
             zip::zipLocal("dir/Long name.text", "abc", zip::kUtf8Flag) +
             zip::zipLocal("BIG", "xyz", 0, 0x12345678, "", 0xFFFFFFFFu, 8) + zip::kCentralStart;
    case 1:
      return lzh::lzhArchive({{0, "ONE.TXT", "0123456789", 0x12345678},
                              {1, "two long.text", "abc", 0x12345678, "sub"},
                              {2, "Three.dat", "xyz", 1000000000u, "a/b"},
                              {3, "link|Three.dat", "", 1000000000u, "", "-lhd-", 0x20, 0, 0120777},
                              {0, "u|x", "", 0x12345678, "", "-lhd-", 0x20, 0, 0120777, 5}});
    case 2:
      return arj::mainHeader() + arj::member("ONE.TXT", "0123456789") +
             arj::header(arj::basicBytes(arj::basicOf("sub/Two long.text", 3)),
                         le(4, 2) + "EXTN" + le(0, 4)) +
             "abc" + arj::member("THREE", "xyz", 2, 1000000000u) + arj::kEnd;
    case 3:
      return arc::arcMember("CRUSH.DAT", "c", 10) + arc::arcMember("OLD", "o", 1) + arc::kArcEnd;
    case 4:
      return mz::exeProgram("code -lh5- PK") +
             zip::zipArchive(
                 {{"ONE.TXT", "1"}, {"DIR", "", 0, 0x10}, {"l", "x", 3, 0120777u << 16}});
    case 5:
      return mz::exeProgram() + soundArchive(1);
    case 6:
      return mz::comProgram() + soundArchive(2);
    default:
      return mz::comProgram("\x60\xea") + lzh::lzhArchive({{0, "ONE.TXT", "1", 0x12345678}});
  }
}

const char* const kSignatures[] = {"PK\x03\x04", "\x20\x00-lh5-", "\x60\xea", "\x1a"};
const char* const kNames[] = {"\\X.ZIP", "\\X.LZH", "\\X.ARJ", "\\X.PAK",
                              "\\X.EXE", "\\X.EXE", "\\X.COM", "\\X.COM"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int kind = data[0] & 7;
  const bool changeSound = data[0] & 8;
  std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string bytes;
  if (kind >= 4 && !changeSound) {
    bytes = soundArchive(kind) + rest;  // a program with more behind
  } else if (changeSound) {
    bytes = soundArchive(kind);
    for (size_t i = 0; i + 2 < rest.size(); i += 3) {
      size_t at = (static_cast<uint8_t>(rest[i]) | (static_cast<uint8_t>(rest[i + 1]) << 8));
      if (at < bytes.size())
        bytes[at] = rest[i + 2];
      else if (at == 0xFFFF)
        bytes.resize(static_cast<uint8_t>(rest[i + 2]) * bytes.size() / 256);
    }
  } else {
    bytes = std::string(kSignatures[kind],
                        kind == 1 ? 7 : std::char_traits<char>::length(kSignatures[kind])) +
            rest;
  }

  testing_support::ProgramFixture f;
  f.p->cfg.extractArc = 1;
  f.p->cfg.maxFiles = 64;
  f.os.drive('A').addFile(kNames[kind], bytes);
  f.os.drive('A').addFile("\\Y.TXT", "after");
  indexing::FileSearch result = indexing::catalogueFiles(*f.p, "A:\\*.*");
  const catalogue::Catalogue& cat = f.p->cat;
  if (result != indexing::FileSearch::FilesFound || cat.fileCount() == 0 || cat.fileCount() >= 64) {
    __builtin_trap();
  }
  for (uint16_t i = 1; i < cat.fileCount(); ++i) {
    const catalogue::FileEntry& e = cat.file(i);
    if (e.name[8] != '\0' || e.ext[3] != '\0') __builtin_trap();
    // Every name is safe as names read from a medium are kept.
    for (const char* c = e.name; *c; ++c) {
      if (platform::safeNameByte(*c) != *c) __builtin_trap();
    }
    for (const char* c = e.ext; *c; ++c) {
      if (platform::safeNameByte(*c) != *c) __builtin_trap();
    }
    if (e.isArcMember() && e.dir != 0) __builtin_trap();
  }
  return 0;
}
