#pragma once
// The framework's runtime error. Handlers that pass one on may first add to its message where
// it went through, so that the report shows the road the error took. Any thread.

#include <exception>
#include <string>
#include <utility>

namespace ui {

class RuntimeException : public std::exception {
 public:
  explicit RuntimeException(std::string message) : Message(std::move(message)) {}
  const char* what() const noexcept override { return Message.c_str(); }

  std::string Message;
};

// Runs fn and returns its result. A RuntimeException raised inside goes on to the caller as the
// same object, its message followed by lineBreak and location; other errors pass unchanged.
template <class Fn>
auto WithErrorLocation(const char* location, Fn&& fn, const char* lineBreak = "\r")
    -> decltype(fn()) {
  try {
    return fn();
  } catch (RuntimeException& error) {
    error.Message += lineBreak;
    error.Message += location;
    throw;
  }
}

}  // namespace ui
