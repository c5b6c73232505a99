#pragma once
// A popup list of rows, each with a text and an integer tag. GUI thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/framework/control.h"

namespace ui {

class PopupMenu : public RectControl {
 public:
  explicit PopupMenu(Window& owner);

  // Appends a row; the selection stays where it is.
  void AddRow(const std::string& text);
  int ListCount() const { return static_cast<int>(rows_.size()); }
  std::int32_t RowTag(int row) const;
  void SetRowTag(int row, std::int32_t tag);
  std::string List(int row) const;

  // The selected row, -1 for none. A set outside the rows selects none. A set that changes
  // the selection raises Change before it returns; a set to the current row raises nothing.
  int ListIndex() const { return listIndex_; }
  void SetListIndex(int row);
  // The selected row's text; "" with none selected.
  std::string Text() const;

  std::function<void(PopupMenu&)> Change;

 private:
  struct Row {
    std::string text;
    std::int32_t tag = 0;
  };
  void showSelection();
  std::vector<Row> rows_;
  int listIndex_ = -1;
};

}  // namespace ui
