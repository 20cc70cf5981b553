#pragma once
// The command lines a test writes to a peer's standard input, taken while the peer's event loop
// runs (the peer must stay responsive to its sockets between two lines).
#include <QSocketNotifier>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

namespace testtools {

// Calls onLine with the words of each whole line as it arrives (every line of a chunk, in order)
// and onEnd once when the input ends or fails. Reading lasts as long as the returned notifier.
inline std::unique_ptr<QSocketNotifier> readStdinLines(std::function<void(const QStringList&)> onLine,
                                                       std::function<void()> onEnd) {
    auto input = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
    QSocketNotifier* notifier = input.get();
    auto pending = std::make_shared<std::string>();
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [notifier, pending, onLine = std::move(onLine), onEnd = std::move(onEnd)] {
                         char chunk[4096];
                         const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
                         if (got <= 0) {
                             notifier->setEnabled(false);
                             onEnd();
                             return;
                         }
                         pending->append(chunk, size_t(got));
                         for (size_t end; (end = pending->find('\n')) != std::string::npos;) {
                             const QString line = QString::fromLatin1(pending->substr(0, end));
                             pending->erase(0, end + 1);
                             onLine(line.split(' ', Qt::SkipEmptyParts));
                         }
                     });
    return input;
}

}  // namespace testtools
