/*
 * Keeps a process-wide list of text forms, "name;extensions;type;creator". TextForm adds an
 * object's form once. Each setter and the destructor withdraw first, rebuilding the form from the
 * values still in place, so the entry removed matches the one that was added.
 */
#include "ui/framework/file_type.h"

#include <algorithm>

namespace ui {

namespace {

std::vector<std::string>& registrations() {
  static std::vector<std::string> types;
  return types;
}

}  // namespace

FileType::~FileType() { withdraw(); }

void FileType::SetName(const std::string& name) {
  withdraw();
  name_ = name;
}
void FileType::SetExtensions(const std::string& extensions) {
  withdraw();
  extensions_ = extensions;
}
void FileType::SetMacType(const std::string& type) {
  withdraw();
  macType_ = type;
}
void FileType::SetMacCreator(const std::string& creator) {
  withdraw();
  macCreator_ = creator;
}

std::string FileType::TextForm() {
  const std::string form = name_ + ";" + extensions_ + ";" + macType_ + ";" + macCreator_;
  if (!registered_) {
    registrations().push_back(form);
    registered_ = true;
  }
  return form;
}

void FileType::withdraw() {
  if (!registered_) return;
  auto& types = registrations();
  const std::string form = name_ + ";" + extensions_ + ";" + macType_ + ";" + macCreator_;
  // Only the first equal form is erased: two objects with the same four values each add an entry,
  // and each withdrawal removes one.
  if (auto found = std::find(types.begin(), types.end(), form); found != types.end()) types.erase(found);
  registered_ = false;
}

// Returns a copy, not the list itself.
std::vector<std::string> RegisteredFileTypes() { return registrations(); }

}  // namespace ui
