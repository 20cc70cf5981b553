#pragma once
#include <QString>
#include <QStringList>

// Lists the sound cards of this computer for the FIR wizard's card page. Cards come from the
// kernel's sound-card list; a computer without one gives an empty list, which is fine.
class AsioEnumerator {
public:
    // cardsFile: where the card list is read (a test may hand another file).
    explicit AsioEnumerator(QString cardsFile = QStringLiteral("/proc/asound/cards"));
    QStringList cards() const;

private:
    QString m_cardsFile;
};
