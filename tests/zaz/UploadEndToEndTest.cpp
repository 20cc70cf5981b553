// A correction stored into a simulated SAT through the editor, both programs running: the
// editor, with the unit and its edit window on the corrected section, as a child process (each
// program needs its own main thread, and each blocks while it waits for the other); the room-EQ
// program's side here. What counts is what the unit then holds in its memory.
#include "common/DeviceImageLayout.h"
#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "common/ZazPayload.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "zaz/app/ModZAZDevice.h"
#include "zaz/app/ZazLink.h"
#include "zaz/app/ZazMain.h"
#include "zaz/widgets/LanguageTexts.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

#ifdef NAXO_ZAZ_EDITOR_PEER

namespace M = zaz::ModZAZDevice;
namespace L = zaz::ZazLink;
namespace ZP = common::ZazPayload;
namespace SP = common::SatParam;
namespace P = common::Protocol;
using Bytes = std::vector<uint8_t>;

constexpr int16_t kCalculatePage = 2;

Bytes fromHex(const QString& text) {
    const QByteArray raw = QByteArray::fromHex(text.toLatin1());
    return Bytes(raw.begin(), raw.end());
}

// The editor with its unit, started for one section; its answers come on lines of their own.
class EditorProcess {
public:
    bool start(int16_t kind, uint8_t xover, const QString& folder) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZAZ_PEER_KIND", QString::number(kind));
        env.insert("ZAZ_PEER_XOVER", QString::number(xover));
        env.insert("ZAZ_PEER_FOLDER", folder);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(NAXO_ZAZ_EDITOR_PEER), QStringList{});
        const std::optional<QStringList> ready = answer("ready", 30000);
        if (!ready || ready->size() < 3) return false;
        port = ready->at(1).toInt();
        startFile = ready->at(2);
        return true;
    }
    ~EditorProcess() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.write("quit\n");
        if (!m_process.waitForFinished(5000)) m_process.kill();
        m_process.waitForFinished(2000);
    }
    std::optional<QStringList> ask(const QString& line, const QString& verb) {
        m_process.write((line + '\n').toLatin1());
        return answer(verb, 10000);
    }
    Bytes params() {
        const auto words = ask("params", "params");
        return words && words->size() > 1 ? fromHex(words->at(1)) : Bytes{};
    }
    Bytes memory(uint32_t address, size_t length) {
        const auto words = ask(QStringLiteral("read %1 %2").arg(address).arg(length), "read");
        return words && words->size() > 1 ? fromHex(words->at(1)) : Bytes{};
    }
    std::vector<int> commands() {
        std::vector<int> out;
        if (const auto words = ask("commands", "commands"))
            for (qsizetype i = 1; i < words->size(); ++i) out.push_back(words->at(i).toInt());
        return out;
    }

    int port = 0;
    QString startFile;

private:
    // The words of the next "@ verb ..." line; the framework's own output is passed over.
    std::optional<QStringList> answer(const QString& verb, int timeoutMs) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            while (m_process.canReadLine()) {
                const QString line = QString::fromLatin1(m_process.readLine()).trimmed();
                if (!line.startsWith("@ ")) continue;
                const QStringList words = line.mid(2).split(' ', Qt::SkipEmptyParts);
                if (!words.isEmpty() && words[0] == verb) return words;
            }
            if (m_process.state() == QProcess::NotRunning) return std::nullopt;
            m_process.waitForReadyRead(100);
        }
        return std::nullopt;
    }

    QProcess m_process;
};

class UploadEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        L::reset();
        M::reset();
        zaz::ZazMain::reset();
        zaz::installLanguageTable(zaz::LoadLanguageFile(NAXO_ZAZ_LANGUAGE_FILE), 0);
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QDir(folder.path()).mkpath("Bin"));
        auto& m = M::state();
        m.ZazResultFir = {1.0, -0.5, 0.25};
        m.ZazResultIirFreq = {100, 1000, 10000};
        m.ZazResultIirGain = {20, 30, 40};
        m.ZazResultIirQ = {10, 20, 30};
    }
    void TearDown() override {
        L::reset();
        M::reset();
        zaz::ZazMain::reset();
        zaz::installLangLookup({});
    }

    // The editor up for the section and the program connected to it as at its start.
    void connect(int16_t kind, uint8_t xover) {
        ASSERT_TRUE(editor.start(kind, xover, folder.path()));
        L::settings().startFilePath = editor.startFile;
        ASSERT_TRUE(zaz::ZazMain::ReadZazStartFile());
        ASSERT_EQ(zaz::ZazMain::state().ZazKind, kind);
        ASSERT_EQ(zaz::ZazMain::state().ZazSatParams[SP::XoverMode], xover);
        L::hooks().UnloadMainWindow = [] {};
        L::createClient();
        ASSERT_TRUE(L::ConnectToServer(L::state().ZazPort));
        before = editor.params();
        ASSERT_EQ(before.size(), size_t(common::kSatParamsSize));
    }

    void upload(int16_t kind, int32_t type) { M::SendZazToDevice(L::state().ClientId, kind, type, kCalculatePage); }

    // The unit's band k of the section: the three bands of the correction, then the slots it left
    // free bypassed as they were.
    void expectBandsInTheUnit(int16_t kind) {
        const Bytes now = editor.params();
        ASSERT_EQ(now.size(), before.size());
        const ZP::Section& s = *ZP::section(kind);
        const ZP::Band sent[3] = {{0, 0, 100, 10, 20}, {0, 3, 232, 20, 30}, {0, 0x27, 0x10, 30, 40}};
        for (int k = 0; k < s.maxBands; ++k) {
            SCOPED_TRACE(testing::Message() << "band " << k);
            for (int field = 0; field < int(ZP::kBandBytes); ++field) {
                const size_t at = size_t(ZP::bandByte(s, k, ZP::BandField(field)));
                uint8_t expected = before[at];
                if (k < 3) expected = sent[k][size_t(field)];
                else if (field == ZP::GainCode) expected |= 0x80;
                EXPECT_EQ(now[at], expected) << "field " << field;
            }
        }
    }

    // Band commands reached the unit, and no FIR was loaded into it.
    void expectBandsWithoutAFir() {
        const std::vector<int> commands = editor.commands();
        EXPECT_GT(std::count(commands.begin(), commands.end(), int(P::kCmdPeqBand)), 0);
        EXPECT_EQ(std::count(commands.begin(), commands.end(), int(P::kCmdLoadFir)), 0);
    }

    QTemporaryDir folder;
    EditorProcess editor;
    Bytes before;
    testsupport::ScriptedMessageBoxes boxes;
};

TEST_F(UploadEndToEnd, InputBandsOnlyReachTheUnitsSlots) {
    connect(0, 0);
    upload(0, 2);
    EXPECT_EQ(M::state().UploadCancelled, 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QString::fromStdString(zaz::GetLangString("StrMsgBox_24")));
    expectBandsInTheUnit(0);
    expectBandsWithoutAFir();
}

TEST_F(UploadEndToEnd, AFirOnlyCorrectionOfTheInputSendsNothing) {
    connect(0, 0);
    upload(0, 0);
    EXPECT_EQ(M::state().UploadCancelled, -1);
    EXPECT_TRUE(editor.commands().empty());
    EXPECT_EQ(editor.params(), before);
}

TEST_F(UploadEndToEnd, AnOutputWhoseFirIsTheCrossoversTakesTheBandsOnly) {
    const Bytes firBefore = [&] {
        connect(1, 2);
        return editor.memory(12288, 1536);
    }();
    upload(1, 2);
    EXPECT_EQ(M::state().UploadCancelled, 0);
    expectBandsInTheUnit(1);
    EXPECT_EQ(editor.memory(12288, 1536), firBefore);
    expectBandsWithoutAFir();
}

#endif

}  // namespace
