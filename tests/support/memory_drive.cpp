/*
 * Acts as a disk over a tree of nodes owned by root_, with failures set through public fields.
 * File operations split a path, reach its directory through parentOf and its entry through find.
 * Those that alter entries check their refusals first, then call change, and touch the tree last,
 * so a PowerCut thrown there leaves the tree as it was. Writers append straight to a node's
 * content, while its synced copy catches up at a successful sync; loseUnsyncedData puts contents
 * back to that copy.
 */
#include "support/memory_drive.h"

#include <algorithm>
#include <cstring>

#include "platform/dos_names.h"
#include "platform/listed_search.h"

namespace platform {

int StringFile::getByte() {
  // A file opened for writing reads as if at its end. The cast below keeps a byte 0xFF as 255,
  // apart from the -1 that means no more bytes.
  if (sink_ || pos_ >= data_.size()) return -1;
  return static_cast<unsigned char>(data_[pos_++]);
}

size_t StringFile::read(void* buffer, size_t n) {
  if (sink_) return 0;
  // pos_ never passes the end, so the subtraction cannot wrap; at the end it gives 0 and nothing
  // is copied.
  size_t k = std::min(n, data_.size() - pos_);
  std::memcpy(buffer, data_.data() + pos_, k);
  pos_ += k;
  return k;
}

bool StringFile::writeBytes(const char* data, size_t n) {
  if (!sink_ || closed_) return false;
  // The limit belongs to the drive and is shared by its writers, like free space. With 10 left, a
  // write of 15 appends 10 bytes, sets the limit to 0 and fails; a negative limit is never counted
  // down.
  if (writeLimit_ && *writeLimit_ >= 0) {
    size_t room = static_cast<size_t>(*writeLimit_);
    if (n > room) {
      sink_->append(data, room);
      *writeLimit_ = 0;
      return false;
    }
    *writeLimit_ -= static_cast<long>(n);
  }
  sink_->append(data, n);
  return true;
}

std::unique_ptr<FileHold> StringFile::hold() {
  // Files not set up through holdUntilClosed have no count to share and give null.
  return holds_ ? std::make_unique<MemoryHold>(holds_) : nullptr;
}

void StringFile::holdUntilClosed(std::shared_ptr<int> holds) {
  // The count is kept apart from the open hold, so hold() still works after close has dropped that
  // one.
  holds_ = std::move(holds);
  openHold_ = std::make_unique<MemoryHold>(holds_);
}

bool StringFile::close() {
  if (closed_) return true;
  // Marked closed and released before the result is worked out, so a failing close still ends the
  // hold. A second close returns true even when the first failed.
  closed_ = true;
  openHold_.reset();
  return !(sink_ && failClose_);
}

namespace {

FoundEntry entryFor(const std::string& name, uint8_t attributes, uint16_t date, uint16_t time,
                    uint32_t size) {
  FoundEntry e;
  e.attributes = attributes;
  e.date = date;
  e.time = time;
  e.size = size;
  // Twelve characters fit the longest 8.3 name: eight, the dot and three.
  std::string upper = dosUpper(name).substr(0, 12);
  std::memcpy(e.name, upper.data(), upper.size());
  return e;
}

}  // namespace

// With the directory bit set, the root is refused like other directories where a file is wanted.
MemoryDrive::MemoryDrive() { root_.attributes = kDirectory; }

// Walks all parts but the last, which goes to leaf without being looked up. For "\\UTIL\\X.COM" it
// returns the UTIL node and sets leaf to X.COM. Null means the path names the root, or a directory
// is missing and create is false; a file of that name does not count as the directory.
MemoryDrive::Node* MemoryDrive::parentOf(const std::string& path, std::string& leaf, bool create) {
  std::vector<std::string> parts = splitDosPath(path);
  if (parts.empty()) return nullptr;
  leaf = parts.back();
  Node* node = &root_;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    if (parts[i] == ".") continue;  // the directory itself, as DOS takes it
    Node* child = nullptr;
    for (auto& c : node->children) {
      if (sameDosName(c->name, parts[i]) && c->isDirectory()) child = c.get();
    }
    if (!child) {
      if (!create) return nullptr;
      auto made = std::make_unique<Node>();
      made->name = parts[i];
      made->attributes = kDirectory;
      child = made.get();
      node->children.push_back(std::move(made));
    }
    node = child;
  }
  return node;
}

MemoryDrive::Node* MemoryDrive::find(const std::string& path) {
  std::string leaf;
  // The root has no parent or leaf, so parentOf could not find it.
  if (splitDosPath(path).empty()) return &root_;
  Node* parent = parentOf(path, leaf, false);
  if (!parent) return nullptr;
  for (auto& c : parent->children) {
    if (sameDosName(c->name, leaf)) return c.get();
  }
  return nullptr;
}

// Sets up the disk directly: it heeds neither readOnly nor duplicates and journals nothing, so
// operations calling it make those checks first. The path must have at least one part.
MemoryDrive::Node& MemoryDrive::addFile(const std::string& path, const std::string& content,
                                        uint16_t date, uint16_t time, uint8_t attributes) {
  std::string leaf;
  Node* parent = parentOf(path, leaf, true);
  auto node = std::make_unique<Node>();
  node->name = leaf;
  node->content = content;
  // Content given here counts as already on the medium and survives loseUnsyncedData.
  node->synced = content;
  node->date = date;
  node->time = time;
  node->attributes = attributes;
  Node& ref = *node;
  parent->children.push_back(std::move(node));
  return ref;
}

MemoryDrive::Node& MemoryDrive::addDirectory(const std::string& path, uint8_t attributes) {
  // An entry already there is returned unchanged; the attributes given apply just to a new one.
  if (Node* existing = find(path)) return *existing;
  Node& n = addFile(path, "", 0x0021, 0, attributes | kDirectory);
  return n;
}

std::optional<std::string> MemoryDrive::contents(const std::string& path) {
  Node* n = find(path);
  if (!n || n->isDirectory()) return std::nullopt;
  return n->content;
}

bool MemoryDrive::diskSpace(DiskSpace& out) {
  out = space;
  return true;
}

std::unique_ptr<DirectorySearch> MemoryDrive::findFirst(const std::string& pattern,
                                                        uint8_t attributes) {
  std::vector<std::string> parts = splitDosPath(pattern);
  if (parts.empty()) return nullptr;
  std::string mask = parts.back();
  parts.pop_back();
  Node* dir = &root_;
  for (const std::string& p : parts) {
    Node* child = nullptr;
    for (auto& c : dir->children) {
      if (c->isDirectory() && sameDosName(c->name, p)) child = c.get();
    }
    if (!child) return nullptr;
    dir = child;
  }
  auto search = std::make_unique<platform::ListedSearch>();
  if (dir != &root_ && (attributes & kDirectory)) {
    for (const char* dots : {".", ".."}) {
      if (dosMaskMatch(mask, dots))
        search->entries.push_back(entryFor(dots, kDirectory, 0x0021, 0, 0));
    }
  }
  if (dir == &root_ && label && (attributes & kVolumeLabel)) {
    // The label is shown in the form of a file name, with a dot after eight characters:
    // "BACKUPDISK1" becomes "BACKUPDI.SK1".
    search->entries.push_back(
        entryFor(label->substr(0, 8) + (label->size() > 8 ? "." + label->substr(8) : ""),
                 kVolumeLabel, 0x0021, 0, 0));
  }
  for (auto& c : dir->children) {
    // The label lives apart from the entries; an entry marked as one is never handed out.
    if (c->attributes & kVolumeLabel) continue;
    if (!dosSearchTakes(attributes, c->attributes) || !dosMaskMatch(mask, c->name)) continue;
    if (!c->longName.empty()) {
      // Long names are matched to entries by index, so the gap is padded with empty ones. With
      // three entries and one long name so far, the list grows to three and the new name lands at
      // index 3, where its entry goes next.
      search->longNames.resize(search->entries.size());
      search->longNames.push_back(c->longName);
    }
    search->entries.push_back(entryFor(c->name, c->attributes, c->date, c->time,
                                       static_cast<uint32_t>(c->content.size())));
  }
  // Finding nothing gives null, the same answer as a missing directory.
  if (search->entries.empty()) return nullptr;
  return search;
}

bool MemoryDrive::readMediumBytes(ByteSink* image, ByteSink* sectors) {
  // Both requests are checked before either sink gets bytes, so a refusal delivers nothing.
  if ((image && !imageBytes) || (sectors && !sectorBytes)) return false;
  auto give = [](ByteSink* sink, const std::string& bytes) {
    if (sink) sink->take(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  };
  if (image) give(image, *imageBytes);
  if (sectors) give(sectors, *sectorBytes);
  return true;
}

bool MemoryDrive::renameVolumeLabel(const std::string& newLabel) {
  // Renaming needs a label and creating needs none, so the two never stand in for each other.
  // Neither is journalled or counted towards a power cut.
  if (readOnly || !label) return false;
  label = newLabel;
  return true;
}

bool MemoryDrive::createVolumeLabel(const std::string& newLabel) {
  if (readOnly || label) return false;
  label = newLabel;
  return true;
}

namespace {

/// A path in one form whatever its slashes and case.
std::string pathKey(const std::string& path) {
  std::string key;
  for (const std::string& part : splitDosPath(path)) key += "\\" + dosUpper(part);
  return key;
}

}  // namespace

bool MemoryDrive::isLink(const std::string& path) const {
  const std::string key = pathKey(path);
  return std::any_of(links.begin(), links.end(),
                     [&](const std::string& l) { return pathKey(l) == key; });
}

void MemoryDrive::change(const std::string& what) {
  // With changesBeforeCut at 2, two changes are journalled and the third throws unrecorded. The
  // count then stays 0, so further changes throw too until the test resets it.
  if (changesBeforeCut == 0) throw PowerCut{};
  if (changesBeforeCut > 0) --changesBeforeCut;
  journal.push_back(what);
}

void MemoryDrive::loseUnsyncedData() {
  std::vector<Node*> pending{&root_};
  while (!pending.empty()) {
    Node* n = pending.back();
    pending.pop_back();
    // A file never synced since it was made through open or createFile becomes empty, but its
    // entry stays.
    if (!n->isDirectory()) n->content = n->synced;
    for (auto& c : n->children) pending.push_back(c.get());
  }
}

std::unique_ptr<File> MemoryDrive::writerFor(Node& node, const std::string& path) {
  auto file = std::make_unique<StringFile>(&node.content, &writeLimit, failClose);
  // The callback refers to the node and the drive, so both must outlive any sync of the file. A
  // failing sync is still journalled, but leaves the synced copy alone.
  file->onSync = [this, &node, path] {
    change("sync " + path);
    if (failSync) return false;
    node.synced = node.content;
    return true;
  };
  return file;
}

std::unique_ptr<File> MemoryDrive::open(const std::string& path, OpenMode mode) {
  if (isLink(path)) return nullptr;  // links are never followed
  Node* node = find(path);
  if (mode == OpenMode::Read) {
    if (!node || node->isDirectory()) return nullptr;
    // The reader gets its own copy of the content, so later writes or a removal do not disturb it.
    return std::make_unique<StringFile>(node->content);
  }
  if (readOnly) return nullptr;
  if (!node) {
    std::string leaf;
    Node* parent = parentOf(path, leaf, false);
    if (!parent) return nullptr;
    change("open " + path);
    node = &addFile(path);
    node->synced.clear();
  } else {
    if (node->isDirectory() || (node->attributes & kReadOnly)) return nullptr;
    change("open " + path);
  }
  // Only the content is cleared: until a sync, a power cut brings the old bytes back. In other
  // writing modes the content stays and new bytes go after it.
  if (mode == OpenMode::Write) node->content.clear();
  return writerFor(*node, path);
}

std::unique_ptr<File> MemoryDrive::createFile(const std::string& path) {
  // The hook runs before the checks, so a test can take the name at this moment and make the
  // create fail.
  if (beforeChange) beforeChange("create " + path);
  if (readOnly || nameTaken(path)) return nullptr;
  std::string leaf;
  if (!parentOf(path, leaf, false)) return nullptr;
  change("create " + path);
  Node& node = addFile(path);
  std::unique_ptr<File> file = writerFor(node, path);
  // Until it is closed, the new file counts as held and removeUnheldFile refuses it.
  static_cast<StringFile&>(*file).holdUntilClosed(node.holds);
  return file;
}

std::unique_ptr<FileHold> MemoryDrive::holdFile(const std::string& path) {
  if (!fileExists(path)) return nullptr;
  return std::make_unique<MemoryHold>(find(path)->holds);
}

bool MemoryDrive::removeUnheldFile(const std::string& path) {
  if (!fileExists(path) || *find(path)->holds > 0) return false;
  return removeFile(path);
}

bool MemoryDrive::nameTaken(const std::string& path) { return find(path) || isLink(path); }

bool MemoryDrive::linkFile(const std::string& from, const std::string& to) {
  if (beforeChange) beforeChange("link " + from + " " + to);
  if (readOnly || !fileExists(from) || isLink(from) || nameTaken(to)) return false;
  std::string leaf;
  if (!parentOf(to, leaf, false)) return false;
  change("link " + from + " " + to);
  const Node& source = *find(from);
  Node& copy = addFile(to, source.content, source.date, source.time, source.attributes);
  // The copy inherits what was synced, not what was written. If the source holds "abc" but was
  // never synced, a power cut empties both.
  copy.synced = source.synced;
  return true;
}

bool MemoryDrive::syncDirectory(const std::string& path) {
  // Only the journal shows this call: entry changes take effect at once, and loseUnsyncedData does
  // not undo them.
  change("sync directory " + path);
  return true;
}

bool MemoryDrive::removeFile(const std::string& path) {
  if (readOnly || isLink(path)) return false;
  std::string leaf;
  Node* parent = parentOf(path, leaf, false);
  if (!parent) return false;
  for (auto it = parent->children.begin(); it != parent->children.end(); ++it) {
    if (sameDosName((*it)->name, leaf) && !(*it)->isDirectory()) {
      // Holds are not looked at here; removeUnheldFile checks them before calling.
      change("remove " + path);
      parent->children.erase(it);
      return true;
    }
  }
  return false;
}

bool MemoryDrive::renameFile(const std::string& from, const std::string& to) {
  if (beforeChange) beforeChange("rename " + from + " " + to);
  if (readOnly || nameTaken(to) || isLink(from)) return false;
  Node* node = find(from);
  std::string fromLeaf, toLeaf;
  Node* fromParent = parentOf(from, fromLeaf, false);
  Node* toParent = parentOf(to, toLeaf, false);
  // A rename stays within one directory and changes just the name, so the entry keeps its place in
  // the listing order.
  if (!node || node->isDirectory() || !fromParent || fromParent != toParent) return false;
  change("rename " + from + " " + to);
  node->name = toLeaf;
  return true;
}

bool MemoryDrive::replaceFile(const std::string& from, const std::string& to) {
  if (beforeChange) beforeChange("replace " + from + " " + to);
  if (readOnly || isLink(from) || isLink(to)) return false;
  Node* node = find(from);
  if (!node || node->isDirectory()) return false;
  std::string fromLeaf, toLeaf;
  Node* fromParent = parentOf(from, fromLeaf, false);
  Node* toParent = parentOf(to, toLeaf, false);
  if (!fromParent || fromParent != toParent) return false;
  Node* target = find(to);
  if (target && target->isDirectory()) return false;
  // Dropping the old target and renaming count as one change, so a power cut here leaves both
  // files as they were.
  change("replace " + from + " " + to);
  if (target) {
    auto& siblings = toParent->children;
    siblings.erase(std::find_if(siblings.begin(), siblings.end(),
                                [&](const auto& c) { return c.get() == target; }));
  }
  node->name = toLeaf;
  return true;
}

bool MemoryDrive::fileExists(const std::string& path) {
  if (isLink(path)) return false;
  Node* n = find(path);
  return n && !n->isDirectory();
}

}  // namespace platform
