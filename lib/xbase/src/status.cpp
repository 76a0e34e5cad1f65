/*
 * Turns a status into readable text: the code picks a prefix and the stored message follows it,
 * while an OK status gives just "OK" without any message.
 */
#include "xbase/status.h"

namespace xbase {

std::string Status::ToString() const {
  const char* kind = "";
  switch (code_) {
    case Code::kOk:
      return "OK";
    case Code::kNotFound:
      kind = "Not found: ";
      break;
    case Code::kCorruption:
      kind = "Corruption: ";
      break;
    case Code::kInvalidArgument:
      kind = "Invalid argument: ";
      break;
    case Code::kIOError:
      kind = "IO error: ";
      break;
    case Code::kLocked:
      kind = "Locked: ";
      break;
  }
  return kind + msg_;
}

}  // namespace xbase
