/*
 * Passes the bytes unchanged to ReadResponseText with a limit of 200002 lines: 200000 of data plus
 * two headers.
 */
#include "editor/firwizard/IrTextFile.h"

#include <string_view>

namespace editor::firwizard {

std::optional<IrTextColumns> ReadIrTextFile(const QByteArray& text) {
    return platform::numeric::ReadResponseText(std::string_view(text.constData(), size_t(text.size())),
                                               kIrTextMaxLines + 2);
}

}  // namespace editor::firwizard
