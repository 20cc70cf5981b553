/*
 * Reads the card list afresh on each call and keeps the names found.
 */
#include "editor/mainwindow/AsioEnumerator.h"

#include <QFile>
#include <QRegularExpression>

AsioEnumerator::AsioEnumerator(QString cardsFile) : m_cardsFile(std::move(cardsFile)) {}

QStringList AsioEnumerator::cards() const {
    QFile file(m_cardsFile);
    QStringList out;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return out;
    // Lines " 0 [PCH            ]: HDA-Intel - HDA Intel PCH": the name after " - ".
    const QRegularExpression cardLine(R"(^\s*\d+\s+\[[^\]]*\]:\s*[^-]*-\s*(.+)$)");
    int lines = 0;
    // Both limits bound the work on an unexpected file. The detail line under a card has no
    // bracketed name and so does not match.
    while (!file.atEnd() && lines++ < 256) {
        const QString line = QString::fromUtf8(file.readLine(512)).trimmed();
        const QRegularExpressionMatch m = cardLine.match(line);
        if (m.hasMatch()) out << m.captured(1).trimmed();
    }
    return out;
}
