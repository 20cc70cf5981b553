#pragma once
#include <vector>

class QLineEdit;

namespace platform {

// The boxes of one dotted address, in order, as every address entry of the program takes them:
// a dot (or a comma) typed in a box ends its part and moves to the next box with its text
// selected; it never enters a box, where "192." would read as no number and the rest of the
// address pile up in the first box. A dot in the last box does nothing. The boxes keep their own
// checks; this only adds the way through them. Lives as long as the first box.
void chainAddressBoxes(const std::vector<QLineEdit*>& boxes);

}  // namespace platform
