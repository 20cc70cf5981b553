#include "editor/firwizard/AsioEnumerator.h"

#include <QFile>
#include <QRegularExpression>

namespace editor::firwizard {

namespace {

// Lines of a kernel list, at most 256 of at most 512 bytes: a corrupt file cannot stall us.
QStringList linesOf(const QString& path) {
    QFile file(path);
    QStringList out;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return out;
    int lines = 0;
    while (!file.atEnd() && lines++ < 256) out << QString::fromUtf8(file.readLine(512)).trimmed();
    return out;
}

// The card number of each listed card, in list order.
QList<int> cardNumbers(const QString& path) {
    static const QRegularExpression cardLine(R"(^\s*(\d+)\s+\[[^\]]*\]:)");
    QList<int> numbers;
    for (const QString& line : linesOf(path)) {
        const QRegularExpressionMatch m = cardLine.match(line);
        if (m.hasMatch()) numbers << m.captured(1).toInt();
    }
    return numbers;
}

}  // namespace

AsioEnumerator::AsioEnumerator(QString cardsFile, QString pcmFile)
    : m_cardsFile(std::move(cardsFile)), m_pcmFile(std::move(pcmFile)) {}

QStringList AsioEnumerator::cards() const {
    // Lines " 0 [PCH            ]: HDA-Intel - HDA Intel PCH": the name after " - ".
    // The driver name may hold a "-" itself ("HDA-Intel"): the name follows the first " - ".
    static const QRegularExpression cardLine(R"(^\s*\d+\s+\[[^\]]*\]:.*? - (.+)$)");
    QStringList out;
    for (const QString& line : linesOf(m_cardsFile)) {
        const QRegularExpressionMatch m = cardLine.match(line);
        if (m.hasMatch()) out << m.captured(1).trimmed();
    }
    return out;
}

bool AsioEnumerator::selectCard(int32_t card) { return card >= 0 && card < cardNumbers(m_cardsFile).size(); }

QStringList AsioEnumerator::devices(int32_t card, bool playback) const {
    const QList<int> numbers = cardNumbers(m_cardsFile);
    if (card < 0 || card >= numbers.size()) return {};
    // Lines "00-00: ALC892 Analog : ALC892 Analog : playback 1 : capture 1".
    static const QRegularExpression pcmLine(R"(^(\d+)-(\d+):\s*[^:]*:\s*([^:]*):(.*)$)");
    QStringList out;
    for (const QString& line : linesOf(m_pcmFile)) {
        const QRegularExpressionMatch m = pcmLine.match(line);
        if (!m.hasMatch() || m.captured(1).toInt() != numbers[card]) continue;
        if (!m.captured(4).contains(playback ? QStringLiteral("playback") : QStringLiteral("capture"))) continue;
        out << QStringLiteral("%1 (hw:%2,%3)").arg(m.captured(3).trimmed()).arg(numbers[card]).arg(m.captured(2).toInt());
    }
    return out;
}

}  // namespace editor::firwizard
