#pragma once
#include <QByteArray>
#include <QString>

// The passwords and network keys that a device is given by the factory defaults. They are read
// from one settings file ("FactorySecrets.ini" in the program folder, section [FactorySecrets])
// so that no copy of them lives in code elsewhere; a key that is missing or malformed keeps the
// built-in value of the same length.
namespace editor::FactorySecrets {

constexpr int kPasswordLength = 6;  // digits
constexpr int kKeyLength = 8;       // printable ASCII

struct Secrets {
    QByteArray AdminPassword;
    QByteArray UserPassword;
    QByteArray WlanKey;
    QByteArray AccessPointKey;
};

struct State {
    QString File;         // empty: the program folder's FactorySecrets.ini
    bool Loaded = false;
    Secrets Values;
};

State& state();
void reset();  // forgets what was read; the next factorySecrets() reads the file again

// Reads the file on first use; the values are never logged or shown.
const Secrets& factorySecrets();
void setSecretsFile(const QString& path);  // takes effect at the next factorySecrets()
QString secretsFile();

}  // namespace editor::FactorySecrets
