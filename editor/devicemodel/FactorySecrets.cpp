/*
 * Supplies the factory passwords and keys, read from the settings file on first use and cached
 * until the path changes or the state is reset. Each value is checked by itself, so one malformed
 * entry falls back to its built-in value without affecting the others.
 */
#include "editor/devicemodel/FactorySecrets.h"

#include "platform/ui/IniFile.h"

#include <QCoreApplication>
#include <QDir>

namespace editor::FactorySecrets {
namespace {

State g_state;

constexpr const char* kSection = "FactorySecrets";

// The only place that holds the values a device is given when the settings file does not say.
Secrets builtInSecrets() {
    return Secrets{QByteArray("000000"), QByteArray("111111"), QByteArray("12345678"),
                   QByteArray("12345678")};
}

bool isPassword(const QByteArray& v) {
    if (v.size() != kPasswordLength) return false;
    for (char c : v)
        if (c < '0' || c > '9') return false;
    return true;
}

bool isKey(const QByteArray& v) {
    if (v.size() != kKeyLength) return false;
    for (char c : v)
        if (c < 0x21 || c > 0x7E) return false;  // printable, no blank
    return true;
}

QByteArray readValue(const QString& file, const char* key, const QByteArray& fallback,
                     bool (*valid)(const QByteArray&)) {
    const QByteArray value = platform::ReadIniString(file, QLatin1String(kSection),
                                                     QLatin1String(key)).toLatin1();
    return valid(value) ? value : fallback;
}

}  // namespace

State& state() { return g_state; }

// Also drops a path given to setSecretsFile, so the next read goes to the default file.
void reset() { g_state = State{}; }

QString secretsFile() {
    if (!g_state.File.isEmpty()) return g_state.File;
    // The program folder is known only once an application object exists; before that the current
    // directory stands in.
    const QString folder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                        : QDir::currentPath();
    return QDir(folder).filePath(QStringLiteral("FactorySecrets.ini"));
}

void setSecretsFile(const QString& path) {
    g_state.File = path;
    // The cached values stay in place until the next factorySecrets() call overwrites them. A
    // reference obtained earlier refers to the same object and then shows the new values.
    g_state.Loaded = false;
}

const Secrets& factorySecrets() {
    if (!g_state.Loaded) {
        const Secrets builtIn = builtInSecrets();
        const QString file = secretsFile();
        g_state.Values.AdminPassword = readValue(file, "AdminPassword", builtIn.AdminPassword, isPassword);
        g_state.Values.UserPassword = readValue(file, "UserPassword", builtIn.UserPassword, isPassword);
        g_state.Values.WlanKey = readValue(file, "WlanKey", builtIn.WlanKey, isKey);
        g_state.Values.AccessPointKey = readValue(file, "AccessPointKey", builtIn.AccessPointKey, isKey);
        // Set even when every value fell back, so a file created later is not noticed until
        // setSecretsFile or reset.
        g_state.Loaded = true;
    }
    return g_state.Values;
}

}  // namespace editor::FactorySecrets
