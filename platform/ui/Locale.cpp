/*
 * Reads and writes numbers with the user's decimal separator and filters the keys typed into
 * numeric fields. One process-wide flag chooses comma or point, and parsing, formatting and the
 * key filter ask decimalSeparator() for it, so they agree with each other; a text made under one
 * setting may not parse under the other. A key press becomes a character code, numericKey keeps,
 * replaces or zeroes that code, and filterNumericKeyPress applies the outcome to the field.
 */
#include "platform/ui/Locale.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <cmath>

namespace platform::Locale {
namespace {
State g_state;
}

State& state() { return g_state; }
void reset() { g_state = State{}; }

// Answers from QLocale alone: DecimalCommaFlag plays no part, so the result can differ from
// decimalSeparator().
QString GetLocaleString(int32_t locale, int32_t item) {
    if (locale != 0) return QString();
    const QLocale current;
    switch (item) {
    case LOCALE_SDECIMAL: return current.decimalPoint();
    case LOCALE_STHOUSAND: return current.groupSeparator();
    default: return QString();
    }
}

QChar decimalSeparator() { return g_state.DecimalCommaFlag != 0 ? QChar(',') : QChar('.'); }

// Rebuilds the text in C form while checking it, then converts that copy. With the comma flag set,
// "-1,5" becomes "-1.5" and gives -1.5, while "1.5" is refused at its point.
std::optional<double> numberOf(const QString& text, bool exponent) {
    const QString trimmed = text.trimmed();
    const QChar separator = decimalSeparator();
    QString plain;
    plain.reserve(trimmed.size());
    int digits = 0;
    bool seenSeparator = false;
    qsizetype exponentAt = -1;  // where the exponent's mark stands
    int exponentDigits = 0;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed[i];
        // Until an exponent mark is met, exponentAt + 1 is 0, so both tests name the first place;
        // afterwards a sign may also follow the mark directly.
        const bool signPlace = i == 0 || i == exponentAt + 1;
        if (signPlace && (c == QLatin1Char('-') || c == QLatin1Char('+'))) {
            plain.append(c);
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            plain.append(c);
            ++(exponentAt < 0 ? digits : exponentDigits);
        } else if (c == separator && !seenSeparator && exponentAt < 0) {
            seenSeparator = true;
            plain.append(QLatin1Char('.'));
        } else if (exponent && exponentAt < 0 && digits > 0 && (c == QLatin1Char('e') || c == QLatin1Char('E'))) {
            exponentAt = i;
            plain.append(QLatin1Char('e'));
        } else {
            return std::nullopt;
        }
    }
    // Refuses "", "-" and a lone separator for want of a digit, and "1e" or "1e+" for want of an
    // exponent digit.
    if (digits == 0 || (exponentAt >= 0 && exponentDigits == 0)) return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

QString numberText(double value) {
    // Negative zero compares equal to 0, so the assignment drops its sign.
    if (value == 0) value = 0;  // no "-0"
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    text.replace(QLatin1Char('.'), decimalSeparator());
    return text;
}

QString doubleText(double value) {
    if (value == 0) value = 0;  // no "-0"
    // Fifteen digits hide binary rounding: 0.1 + 0.2 is written 0.3 here, where numberText gives
    // 0.30000000000000004.
    QString text = QString::number(value, 'g', 15);
    text.replace(QLatin1Char('e'), QLatin1Char('E'));
    text.replace(QLatin1Char('.'), decimalSeparator());
    return text;
}

namespace {

// The editor's and the room-EQ program's filters: the latter refuses a minus where the field
// takes none, and leaves a text that begins with "-00" as it is on Enter.
int16_t numericKey(QLineEdit& textBox, int16_t& keyAscii, int16_t allowDecimal, int16_t strict, bool allowMinus,
                   bool rewriteMinus00) {
    const int16_t k = keyAscii;
    // A typed key replaces the selection, so the sign and separator tests judge the text as it
    // will be: typing "-" over a selected "7" is a leading minus, not a second character.
    const QString text = textBox.text();
    QString after = text;
    qsizetype caret = textBox.cursorPosition();
    if (textBox.hasSelectedText()) {
        caret = textBox.selectionStart();
        after.remove(caret, textBox.selectedText().size());
    }
    // The codes keyAsciiOf gives for copy, Backspace, paste, cut and undo pass unchanged.
    if (k == 3 || k == 8 || k == 22 || k == 24 || k == 26) return 0;
    if (k >= '0' && k <= '9') return 0;
    if ((k >= 'A' && k <= 'Z') || (k >= 'a' && k <= 'z')) {
        if (strict != 0) keyAscii = 0;
        return 0;
    }
    if (k == '-') {
        if (strict == 0) return 0;
        // With "-5" wholly selected, the remaining text is empty and the caret counts as 0, so a
        // new "-" is kept.
        if (!allowMinus || after.contains('-') || caret != 0) keyAscii = 0;
        return 0;
    }
    if (k == '.' || k == ',') {
        if (allowDecimal == 0) { keyAscii = 0; return 0; }
        const QChar separator = decimalSeparator();
        // Either key becomes the user's separator first, then is dropped if one remains in the
        // text: under the comma flag "." gives 44 in "15" and 0 in "1,5".
        keyAscii = int16_t(separator.unicode());
        if (after.contains(separator)) keyAscii = 0;
        return 0;
    }
    if (k == 13) {
        // Enter strips a ratio to its one side: "1:4" and "4:1" both become "4".
        QString t = text;
        if (t.startsWith(QLatin1String("1:"))) t = t.mid(2);
        const qsizetype p = t.indexOf(QLatin1String(":1"));
        if (p >= 0) t = t.left(p);
        if (rewriteMinus00 && t.startsWith(QLatin1String("-00"))) t = QStringLiteral("-90.5");
        // setText moves the caret and clears the undo history, so an already tidy text is not
        // written again.
        if (t != text) textBox.setText(t);
        return 1;
    }
    // What is left, such as a space or the 127 of keyAsciiOf, is dropped whether or not strict is
    // set.
    keyAscii = 0;
    return 0;
}

}  // namespace

int16_t ValidateNumericKey(QLineEdit& textBox, int16_t& keyAscii, int16_t allowDecimal, int16_t strict) {
    return numericKey(textBox, keyAscii, allowDecimal, strict, true, true);
}

int16_t ValidateNumericKeyZaz(QLineEdit& textBox, int16_t& keyAscii, int16_t allowDecimal, int16_t strict,
                              int16_t allowMinus) {
    return numericKey(textBox, keyAscii, allowDecimal, strict, allowMinus != 0, false);
}

int16_t keyAsciiOf(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Backspace: return 8;
    default: break;
    }
    if (event.modifiers().testFlag(Qt::ControlModifier)) {
        switch (event.key()) {
        case Qt::Key_C: return 3;
        case Qt::Key_V: return 22;
        case Qt::Key_X: return 24;
        case Qt::Key_Z: return 26;
        default: return -1;
        }
    }
    const QString text = event.text();
    if (text.size() != 1) return -1;
    const char16_t c = text.at(0).unicode();
    // Control characters such as Tab and Escape bypass the filter.
    if (c < 32) return -1;
    // Characters outside ASCII are no digit, sign or separator: the filter drops them.
    return c < 127 ? int16_t(c) : int16_t(127);
}

int16_t filterNumericKeyPress(QLineEdit& textBox, QKeyEvent& event, int16_t allowDecimal,
                              int16_t strict, bool& handled) {
    handled = false;
    int16_t key = keyAsciiOf(event);
    if (key < 0) return 0;
    const int16_t original = key;
    const int16_t result = ValidateNumericKey(textBox, key, allowDecimal, strict);
    if (key == 0) { handled = true; event.accept(); return result; }
    if (key != original) {
        // insert() replaces the selection, the same one numericKey left out when it judged the
        // text.
        textBox.insert(QString(QChar(char16_t(key))));
        handled = true;
        event.accept();
    }
    return result;
}

}  // namespace platform::Locale
