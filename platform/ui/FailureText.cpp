/*
 * Rethrows the exception being handled to sort it by type.
 */
#include "platform/ui/FailureText.h"

#include <exception>
#include <new>

namespace platform {

QString currentFailureText() {
    try {
        // With no exception being handled this ends the program through std::terminate.
        throw;
    } catch (const std::bad_alloc&) {
        return QStringLiteral("not enough memory");
    } catch (const std::exception& e) {
        // bad_alloc derives from std::exception, so its handler has to stand before this one.
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("an unknown error");
    }
}

}  // namespace platform
