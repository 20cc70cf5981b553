/*
 * Decides what a key typed into a SUB text field turns into, and answers entries that cannot be
 * taken. attach puts an event filter on a field; for a key press that carries a character it asks
 * ruleFor for the key to type, shows the warning if there is one, and then calls the Enter
 * callback, swallows the key, leaves it to the field or inserts the result. Once a text has been
 * read as a value, takeFaderEntry moves the fader or hands over to refuseEnter. The global
 * SuppressControlEvents flag switches the rules off for fields attached as quiet.
 */
#include "editor/sub/SubEntryKeys.h"

#include "editor/devicemodel/EditorGlobals.h"
#include "platform/ui/Locale.h"
#include "platform/ui/MessageBoxes.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSlider>

namespace editor::SubEntryKeys {
namespace {

bool digit(int16_t key) { return key >= '0' && key <= '9'; }
// These are the control characters of Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z.
bool editKey(int16_t key) { return key == 3 || key == 22 || key == 24 || key == 26; }

QChar refusedMark(Field field) {
    switch (field) {
        case Field::Value:
        case Field::Loudness: return QLatin1Char('?');
        case Field::Q: return QLatin1Char(' ');
        // The frequency field gets no mark: the null character returned below makes refuseEnter
        // warn without typing anything.
        case Field::Frequency: break;
    }
    return QChar();
}

Warning warningOf(Field field) { return field == Field::Q ? Warning::QValue : Warning::Value; }

// The SUB fields' rule ahead of the shared numeric one, which still keeps a click on a disabled
// field from leaving the keys with another.
class EntryFilter final : public FamilyControls::NumericEntryFilter {
public:
    // The base class is built before the members, so it receives its copy of `enter` before the
    // original is moved into m_enter.
    EntryFilter(QLineEdit* box, Field field, bool quiet, std::function<void()> enter)
        : NumericEntryFilter(box, 1, enter), m_box(box), m_field(field), m_quiet(quiet), m_enter(std::move(enter)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_box || event->type() != QEvent::KeyPress) return NumericEntryFilter::eventFilter(watched, event);
        const int16_t ascii = platform::Locale::keyAsciiOf(*static_cast<QKeyEvent*>(event));
        if (ascii < 0) return false;  // arrows, Delete: the field's own
        Key key;
        if (m_quiet && globals().SuppressControlEvents == -1) {
            // Enter becomes 0 and is swallowed below, so the callback cannot run while the program
            // sets the controls. Other keys pass without rule or warning.
            key.type = ascii == 13 ? int16_t(0) : ascii;
        } else {
            key = ruleFor(m_field, ascii, platform::Locale::decimalSeparator());
        }
        warn(key.warning);
        if (key.type == 13) {
            m_enter();
            return true;
        }
        if (key.type == 0) return true;
        // Returning false lets the field carry out the key itself; inserting the code would put a
        // control character into the text.
        if (key.type == ascii && ascii < 32) return false;  // Backspace and the edit keys
        m_box->insert(QString(QChar(char16_t(key.type))));
        return true;
    }

private:
    QLineEdit* m_box;
    Field m_field;
    bool m_quiet;
    std::function<void()> m_enter;
};

}  // namespace

Key ruleFor(Field field, int16_t key, QChar separator) {
    if (key == 13) return {13, Warning::None};
    if (digit(key) || key == 8) return {key, Warning::None};
    const bool point = key == ',' || key == '.';
    switch (field) {
        case Field::Value:
        case Field::Loudness:
            if (key == '+' || key == '-' || editKey(key)) return {key, Warning::None};
            // With a comma as the user's separator, a typed point becomes a comma in a Value field
            // but stays a point in a Loudness field.
            if (point) return {field == Field::Loudness ? key : int16_t(separator.unicode()), Warning::None};
            return {'?', Warning::Value};
        case Field::Frequency: return {key, Warning::Value};
        case Field::Q:
            if (point) return {int16_t(separator.unicode()), Warning::None};
            return {' ', Warning::QValue};
    }
    return {0, Warning::None};
}

void warn(Warning warning) {
    if (warning == Warning::None) return;
    const bool q = warning == Warning::QValue;
    if (globals().LanguageFlag == 1)
        platform::showMessage(QString::fromUtf8(q ? "  不正确的 Q 值" : "  不正确的值"), QString::fromUtf8("警告"));
    else
        platform::showMessage(q ? QStringLiteral("  Incorrect Q value") : QStringLiteral("  Incorrect value"),
                              QStringLiteral("Warning"));
}

void refuseEnter(QLineEdit* box, Field field) {
    warn(warningOf(field));
    const QChar mark = refusedMark(field);
    if (!mark.isNull()) box->insert(QString(mark));
}

bool takeFaderEntry(QLineEdit* box, QSlider* slider, const std::optional<FamilyValues::Entry>& entry, int maximum) {
    if (!entry) {
        refuseEnter(box, Field::Value);
        return false;
    }
    if (entry->clampedText) box->setText(*entry->clampedText);
    // With maximum 100 and index 30 the slider goes to 70. It is moved quietly, so the caller has
    // to act on the true result itself.
    FamilyControls::setSliderQuietly(slider, maximum - entry->index);
    return true;
}

void attach(QLineEdit* box, Field field, bool quietWhileSuppressed, std::function<void()> enter) {
    new EntryFilter(box, field, quietWhileSuppressed, std::move(enter));
}

}  // namespace editor::SubEntryKeys
