#include "catalogue/resolve_file_name.h"

#include <algorithm>
#include <cctype>
#include <new>
#include <utility>

namespace catalogue {

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

/// Copies a directory text, cutting every component between separators to
/// 8 characters.
std::string cutDirectoryComponents(const std::string& dir) {
  std::string out;
  size_t componentLength = 0;
  for (char c : dir) {
    if (isSeparator(c)) {
      out.push_back(c);
      componentLength = 0;
    } else if (componentLength < 8) {
      out.push_back(c);
      ++componentLength;
    }
  }
  return out;
}

/// A name that starts with "/" (a full host path) or "./" (the working
/// directory) is a path on the host: it never takes a drive from another name.
bool isHostPath(const std::string& name) { return name.starts_with("/") || name.starts_with("./"); }

FileNameParts merge(const FileNameParts& first, const FileNameParts& second) {
  FileNameParts out;
  out.drive = first.drive.empty() ? second.drive : first.drive;
  out.directory = first.directory.empty() ? second.directory : first.directory;
  out.base = first.base.empty() ? second.base : first.base;
  out.extension = first.extension.empty() ? second.extension : first.extension;
  return out;
}

/// See splitFileName; `cutDirectories` false leaves the directory as it is.
FileNameParts splitName(const std::string& name, bool cutDirectories) {
  FileNameParts parts;
  size_t pos = 0;
  if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':') {
    parts.drive = name.substr(0, 2);
    pos = 2;
  }
  size_t lastSeparator = std::string::npos;
  for (size_t i = pos; i < name.size(); ++i) {
    if (isSeparator(name[i])) lastSeparator = i;
  }
  if (lastSeparator != std::string::npos) {
    // On a drive the directory names are DOS names and are cut as DOS cuts
    // them; a name without a drive is a path on the host, whose directories
    // exist under their full names, so cutting them would lead elsewhere.
    std::string directory = name.substr(pos, lastSeparator + 1 - pos);
    parts.directory =
        parts.drive.empty() || !cutDirectories ? directory : cutDirectoryComponents(directory);
    pos = lastSeparator + 1;
  }
  size_t dot = name.find('.', pos);
  if (dot == std::string::npos) {
    parts.base = name.substr(pos, 8);
  } else {
    parts.base = name.substr(pos, std::min<size_t>(dot - pos, 8));
    parts.extension = name.substr(dot, 4);
  }
  return parts;
}

/// Merges `first` (or, without it, `second`) with `second` and then with
/// `fallback`, part by part. Only the directory of a name typed just now
/// (`firstIsTyped`) is cut: the other names are names in use, the
/// environment's or the built-in one, and a name in use is the one that was
/// used, so resolving it again gives it back unchanged (a typed
/// "LONGDIRECTORY\\X" that took its drive from the current name keeps its
/// directory whole the next time it is offered).
std::optional<std::string> completeName(std::optional<std::string> first,
                                        std::optional<std::string> second,
                                        const std::string& fallback, bool firstIsTyped) {
  try {
    std::string p;
    std::string q;
    if (first || second) {
      p = first ? *first : *second;
      q = second ? *second : *first;
    } else {
      p = fallback;
      q = fallback;
    }
    first.reset();
    second.reset();
    FileNameParts merged =
        merge(merge(splitName(p, firstIsTyped), splitName(q, false)), splitName(fallback, false));
    if (isHostPath(p)) merged.drive.clear();
    return merged.drive + merged.directory + merged.base + merged.extension;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace

FileNameParts splitFileName(const std::string& name) { return splitName(name, true); }

std::optional<std::string> resolveFileName(std::optional<std::string> typed,
                                           std::optional<std::string> current,
                                           const std::string& fallback) {
  const bool fresh = typed.has_value();
  return completeName(std::move(typed), std::move(current), fallback, fresh);
}

std::optional<std::string> completeFileName(std::optional<std::string> inUse,
                                            std::optional<std::string> current,
                                            const std::string& fallback) {
  return completeName(std::move(inUse), std::move(current), fallback, false);
}

std::optional<std::string> offeredCatalogueName(std::optional<std::string> last,
                                                platform::Platform& os) {
  return completeFileName(std::move(last), os.environment("DRVODIR"), "DRAVENTO.DIR");
}

}  // namespace catalogue
