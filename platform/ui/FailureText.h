#pragma once
#include <QString>

namespace platform {

// Inside a catch block: what the exception in flight says, for a message that tells the user
// what failed ("not enough memory" for an allocation failure).
QString currentFailureText();

}  // namespace platform
