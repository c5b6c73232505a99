#pragma once
// Plain text that wraps at word boundaries where it can and anywhere where it must, so that
// no text, not even a long run without a blank, makes it wider than its limit. GUI thread only.

#include <QString>
#include <QWidget>

class QTextLayout;

namespace ui {

class WrappedText final : public QWidget {
  Q_OBJECT

 public:
  // Line ends in the text start new lines.
  WrappedText(const QString& text, int characters, QWidget* parent = nullptr);

  // As wide as the text's longest line, up to the width of `characters` average characters.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Breaks the text into lines of the width, one below the other; gives their height.
  qreal layOut(QTextLayout& layout, int width) const;
  QString text_;
  int characters_;
};

}  // namespace ui
