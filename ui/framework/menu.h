#pragma once
// Menu bars and their items. An item's name is the key under which windows register the
// handler that a choice of the item runs. GUI thread only.

#include <memory>
#include <string>
#include <vector>

namespace ui {

class MenuItem {
 public:
  enum class Kind {
    Normal,
    Quit,   // the Quit command: without a handler it runs the framework's Quit
    Apple,  // belongs in an application menu; stays where it was appended on this platform
  };

  explicit MenuItem(Kind kind = Kind::Normal) : kind_(kind) {}
  virtual ~MenuItem() = default;
  MenuItem(const MenuItem&) = delete;
  MenuItem& operator=(const MenuItem&) = delete;

  Kind kind() const { return kind_; }

  std::string Name;
  // "&" marks the next letter as the access key; "-" makes the item a separator.
  std::string Text;
  // In the framework's notation, e.g. "Cmd+Q": the command key is Ctrl here.
  std::string Shortcut;
  bool AutoEnable = true;

  void Append(std::unique_ptr<MenuItem> item);
  int Count() const { return static_cast<int>(children_.size()); }
  MenuItem& Item(int index) const { return *children_.at(static_cast<std::size_t>(index)); }
  // The direct child of that name; none when there is no such child.
  MenuItem* Child(const std::string& name) const;

 private:
  Kind kind_;
  std::vector<std::unique_ptr<MenuItem>> children_;
};

class MenuBar : public MenuItem {};

class QuitMenuItem : public MenuItem {
 public:
  QuitMenuItem() : MenuItem(Kind::Quit) {}
};

class AppleMenuItem : public MenuItem {
 public:
  AppleMenuItem() : MenuItem(Kind::Apple) {}
};

// Runs the handler registered for the item: the front window's first, then every other
// open window's, then the Quit command's own. False when nothing handled it.
bool ChooseMenuItem(const MenuItem& item);

}  // namespace ui
