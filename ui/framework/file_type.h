#pragma once
// A declared file type. Taking its text form registers it with the framework; changing
// any of its four values, or destroying it, withdraws the registration. GUI thread only.

#include <string>
#include <vector>

namespace ui {

class FileType {
 public:
  FileType() = default;
  ~FileType();
  FileType(const FileType&) = delete;
  FileType& operator=(const FileType&) = delete;

  void SetName(const std::string& name);
  void SetExtensions(const std::string& extensions);
  void SetMacType(const std::string& type);
  void SetMacCreator(const std::string& creator);
  const std::string& Name() const { return name_; }
  const std::string& Extensions() const { return extensions_; }
  const std::string& MacType() const { return macType_; }
  const std::string& MacCreator() const { return macCreator_; }

  // The type's text form; registers the type.
  std::string TextForm();
  bool Registered() const { return registered_; }

 private:
  void withdraw();
  std::string name_, extensions_, macType_, macCreator_;
  bool registered_ = false;
};

// The text forms of the registered file types.
std::vector<std::string> RegisteredFileTypes();

}  // namespace ui
