/*
 * Checks how four factory values are loaded: built-in ones apply unless an ini file supplies a
 * well-formed replacement. The loaded set is kept in shared state until setSecretsFile is called
 * again, so a test names its file first and asks for the values afterwards.
 */
#include "editor/devicemodel/FactorySecrets.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
using namespace editor;

class FactorySecretsTest : public ::testing::Test {
protected:
    void SetUp() override { FactorySecrets::reset(); }
    void TearDown() override { FactorySecrets::reset(); }
    QString writeFile(const QByteArray& text) {
        const QString file = m_dir.filePath("FactorySecrets.ini");
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // Opening with WriteOnly truncates the old text, and the QFile destructor flushes and
        // closes, so the file is complete when the path is returned.
        f.write(text);
        return file;
    }
    QTemporaryDir m_dir;
};

TEST_F(FactorySecretsTest, WithoutAFileEveryValueHasItsLength) {
    FactorySecrets::setSecretsFile(m_dir.filePath("missing.ini"));
    const FactorySecrets::Secrets& s = FactorySecrets::factorySecrets();
    EXPECT_EQ(s.AdminPassword.size(), 6);
    EXPECT_EQ(s.UserPassword.size(), 6);
    EXPECT_EQ(s.WlanKey.size(), 8);
    EXPECT_EQ(s.AccessPointKey.size(), 8);
    for (char c : s.AdminPassword + s.UserPassword) EXPECT_TRUE(c >= '0' && c <= '9');
}

TEST_F(FactorySecretsTest, FileValuesReplaceOnlyWellFormedKeys) {
    FactorySecrets::setSecretsFile(m_dir.filePath("missing.ini"));
    // Taken by value, so this baseline stays as it was when the second file is loaded.
    const FactorySecrets::Secrets builtIn = FactorySecrets::factorySecrets();
    const QString file = writeFile("[FactorySecrets]\n"
                                   "AdminPassword=12a456\n"     // not digits
                                   "UserPassword=654321\n"
                                   "WlanKey=short\n"            // not 8 characters
                                   "AccessPointKey=Z8x!Z8x!\n");
    FactorySecrets::setSecretsFile(file);
    const FactorySecrets::Secrets& s = FactorySecrets::factorySecrets();
    // Keys are judged one by one: a bad AdminPassword falls back alone and does not discard the
    // good UserPassword.
    EXPECT_EQ(s.AdminPassword, builtIn.AdminPassword);
    EXPECT_EQ(s.UserPassword, QByteArray("654321"));
    EXPECT_EQ(s.WlanKey, builtIn.WlanKey);
    EXPECT_EQ(s.AccessPointKey, QByteArray("Z8x!Z8x!"));
}

TEST_F(FactorySecretsTest, ReadOnceUntilTheFileIsChanged) {
    const QString file = writeFile("[FactorySecrets]\nUserPassword=111222\n");
    FactorySecrets::setSecretsFile(file);
    EXPECT_EQ(FactorySecrets::factorySecrets().UserPassword, QByteArray("111222"));
    writeFile("[FactorySecrets]\nUserPassword=333444\n");
    EXPECT_EQ(FactorySecrets::factorySecrets().UserPassword, QByteArray("111222"));
    // The same path again is enough to drop the kept values and force a new read.
    FactorySecrets::setSecretsFile(file);
    EXPECT_EQ(FactorySecrets::factorySecrets().UserPassword, QByteArray("333444"));
}

}  // namespace
