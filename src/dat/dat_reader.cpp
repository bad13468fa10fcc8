/*
 * Turns the bytes of an XML DAT into a header and a list of games with their ROMs, in one pass and
 * without building a tree. readDat hands the bytes to expat in pieces; the callbacks pass their
 * events to one DatParse, which tracks the depth and fills the caller's DatFile as elements open
 * and close. A refusal is recorded in DatParse and stops expat, and readDat then returns it in
 * place of expat's own error.
 */
#include "dat/dat_reader.h"

#include <expat.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "dat/rom_attributes.h"

namespace dat {
namespace {

using platform::Status;

/// What the parse is inside of, at the depth where it began.
enum class Inside { Nothing, Header, Game };

/// The reading of one DAT: expat's callbacks land here.
class DatParse {
 public:
  DatParse(XML_Parser parser, DatFile& out, const DatLimits& limits)
      : parser_(parser), out_(out), limits_(limits) {}

  const Status& failure() const { return failure_; }
  bool sawRoot() const { return sawRoot_; }

  /// Ends the parse with `code` and a message that gives the line.
  void refuse(Status::Code code, const std::string& what) {
    // The first refusal stands: expat may still deliver a callback after it is stopped, such as
    // the end of an empty element, and a later message would hide the real cause.
    if (!failure_.ok()) return;
    failure_ =
        Status(code, "line " + std::to_string(XML_GetCurrentLineNumber(parser_)) + ": " + what);
    XML_StopParser(parser_, XML_FALSE);
  }

  void start(const char* name, const char** attributes) {
    // Counted even when refused, as end() takes one off for every element. With maxDepth 32 the
    // 33rd open element is refused.
    if (++depth_ > limits_.maxDepth) {
      refuse(Status::Code::Corrupt,
             "elements nested deeper than " + std::to_string(limits_.maxDepth));
      return;
    }
    if (depth_ == 1) {
      sawRoot_ = true;
      if (std::strcmp(name, "datafile") != 0) {
        refuse(Status::Code::Foreign, "not a Logiqx DAT: its outermost element is <" +
                                          std::string(name) + ">, not <datafile>");
      }
      return;
    }
    // Other elements at this depth leave inside_ at Nothing, so their children are passed over.
    if (depth_ == 2) {
      if (std::strcmp(name, "header") == 0) {
        inside_ = Inside::Header;
      } else if (std::strcmp(name, "game") == 0 || std::strcmp(name, "machine") == 0) {
        startGame(attributes);
      }
      return;
    }
    if (depth_ != 3) return;
    if (inside_ == Inside::Header) {
      DatHeader& h = out_.header;
      if (std::strcmp(name, "name") == 0) text_ = &h.name;
      if (std::strcmp(name, "description") == 0) text_ = &h.description;
      if (std::strcmp(name, "version") == 0) text_ = &h.version;
    } else if (inside_ == Inside::Game) {
      // The pointer into the vector stays good: games grows only at depth 2, and end() has cleared
      // text_ by then.
      if (std::strcmp(name, "description") == 0) text_ = &out_.games.back().description;
      if (std::strcmp(name, "rom") == 0) addRom(attributes);
    }
  }

  void end() {
    // A nested element ends at depth 4 or more and leaves text_ set, so the text after it is still
    // collected.
    if (depth_ == 3 && text_) {
      trimBlanks(*text_);
      text_ = nullptr;
    }
    if (depth_ == 2) inside_ = Inside::Nothing;
    --depth_;
  }

  void text(const char* s, int length) {
    // expat may hand over one run of text in several calls, so it is appended; the depth test
    // keeps out the text of nested elements.
    if (text_ && depth_ == 3) text_->append(s, static_cast<size_t>(length));
  }

 private:
  void startGame(const char** attributes) {
    inside_ = Inside::Game;
    DatGame& game = out_.games.emplace_back();
    for (const char** a = attributes; a[0]; a += 2) {
      if (std::strcmp(a[0], "name") == 0) game.name = a[1];
    }
    // A missing name and an empty one are refused alike; the game just added stays in out_.
    if (game.name.empty()) refuse(Status::Code::Corrupt, "a game without a name");
  }

  void addRom(const char** attributes) {
    // Counts over the whole DAT, not per game: with maxRoms 3 the fourth ROM is refused before its
    // attributes are read.
    if (++roms_ > limits_.maxRoms) {
      refuse(Status::Code::TooLarge, "more than " + std::to_string(limits_.maxRoms) + " ROMs");
      return;
    }
    DatRom rom;
    std::string problem = romFromAttributes(attributes, rom);
    if (!problem.empty()) {
      refuse(Status::Code::Corrupt, problem);
      return;
    }
    out_.games.back().roms.push_back(std::move(rom));
  }

  static void trimBlanks(std::string& s) {
    const char* blanks = " \t\r\n";
    const size_t first = s.find_first_not_of(blanks);
    if (first == std::string::npos) {
      s.clear();
      return;
    }
    // For two blanks, "ab" and one blank, first is 2 and the last non-blank is at 3: erasing from
    // 4 on and then the first 2 leaves "ab".
    s.erase(s.find_last_not_of(blanks) + 1);
    s.erase(0, first);
  }

  XML_Parser parser_;
  // The caller's object, filled while the parse runs, so it must outlive this one; so must
  // limits_.
  DatFile& out_;
  const DatLimits& limits_;
  Status failure_;
  size_t depth_ = 0;
  size_t roms_ = 0;
  bool sawRoot_ = false;
  Inside inside_ = Inside::Nothing;
  std::string* text_ = nullptr;  // the text being read, when one is
};

DatParse& parseOf(void* user) { return *static_cast<DatParse*>(user); }

// XML_Char goes straight into functions that take char, which needs an expat built with its
// default character type; names, values and text then arrive as UTF-8.
void XMLCALL onStart(void* user, const XML_Char* name, const XML_Char** attributes) {
  parseOf(user).start(name, attributes);
}
void XMLCALL onEnd(void* user, const XML_Char*) { parseOf(user).end(); }
void XMLCALL onText(void* user, const XML_Char* s, int length) { parseOf(user).text(s, length); }

// A DAT has no business declaring anything: the Logiqx DTD is named, never
// written out. Refusing the internal subset as it opens stops entity
// expansion (billion laughs, external files) before anything is declared.
void XMLCALL onDoctype(void* user, const XML_Char*, const XML_Char*, const XML_Char*,
                       int hasInternalSubset) {
  if (hasInternalSubset) {
    parseOf(user).refuse(Status::Code::Corrupt, "the DAT declares entities or elements of its own");
  }
}
void XMLCALL onEntityDeclaration(void* user, const XML_Char*, int, const XML_Char*, int,
                                 const XML_Char*, const XML_Char*, const XML_Char*,
                                 const XML_Char*) {
  parseOf(user).refuse(Status::Code::Corrupt, "the DAT declares an entity");
}
// A reference to an entity that the (unread) external DTD might declare: in
// text it comes here and is refused; in an attribute value expat drops it.
void XMLCALL onSkippedEntity(void* user, const XML_Char* name, int) {
  parseOf(user).refuse(Status::Code::Corrupt, "the DAT refers to an entity it does not declare: &" +
                                                  std::string(name) + ";");
}
int XMLCALL onExternalEntity(XML_Parser, const XML_Char*, const XML_Char*, const XML_Char*,
                             const XML_Char*) {
  return XML_STATUS_ERROR;  // nothing outside the bytes is ever read
}

struct ParserFree {
  void operator()(XML_Parser p) const { XML_ParserFree(p); }
};

}  // namespace

Status readDat(std::span<const uint8_t> bytes, DatFile& out, const DatLimits& limits) {
  // Cleared first, so a DAT refused for its size leaves nothing from an earlier read. A refusal
  // during the parse leaves what was read up to there.
  out = DatFile();
  if (bytes.size() > limits.maxBytes) {
    return Status(Status::Code::TooLarge, "larger than " + std::to_string(limits.maxBytes >> 20) +
                                              " MB, the most a DAT may be");
  }
  std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreate(nullptr));
  if (!parser) return Status(Status::Code::Failed, "no memory for the XML parser");
  XML_Parser p = parser.get();
  DatParse parse(p, out, limits);
  XML_SetUserData(p, &parse);
  XML_SetElementHandler(p, onStart, onEnd);
  XML_SetCharacterDataHandler(p, onText);
  XML_SetStartDoctypeDeclHandler(p, onDoctype);
  XML_SetEntityDeclHandler(p, onEntityDeclaration);
  XML_SetSkippedEntityHandler(p, onSkippedEntity);
  XML_SetExternalEntityRefHandler(p, onExternalEntity);
  // The external DTD is thus passed over, and a reference in text to an entity it might declare
  // reaches onSkippedEntity.
  XML_SetParamEntityParsing(p, XML_PARAM_ENTITY_PARSING_NEVER);

  // Fed in pieces: expat takes a length that is an int.
  constexpr size_t kPiece = size_t{1} << 20;
  size_t at = 0;
  // The body runs at least once, so empty input still gets its final call and expat can report
  // that no element was found. An input of 2.5 MB goes in as 1 MB, 1 MB and a last 0.5 MB.
  do {
    const size_t n = std::min(kPiece, bytes.size() - at);
    const bool last = at + n == bytes.size();
    if (XML_Parse(p, reinterpret_cast<const char*>(bytes.data() + at), static_cast<int>(n), last) !=
        XML_STATUS_OK) {
      // After refuse() expat itself only knows that it was aborted; the recorded failure says why.
      if (!parse.failure().ok()) return parse.failure();
      return Status(Status::Code::Corrupt, "line " + std::to_string(XML_GetCurrentLineNumber(p)) +
                                               ": " + XML_ErrorString(XML_GetErrorCode(p)));
    }
    at += n;
  } while (at < bytes.size());
  if (!parse.failure().ok()) return parse.failure();
  if (!parse.sawRoot()) return Status(Status::Code::Corrupt, "no <datafile> element");
  return Status();
}

}  // namespace dat
