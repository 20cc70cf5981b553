#pragma once
// The editor with a simulated unit as a child process, for exchanges end to end: each program
// needs its own main thread, and each blocks while it waits for the other.
#include "zaz/app/ZazLink.h"
#include "zaz/app/ZazMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#ifdef NAXO_ZAZ_EDITOR_PEER
namespace zaz::test {

using Bytes = std::vector<uint8_t>;

inline Bytes fromHex(const QString& text) {
    const QByteArray raw = QByteArray::fromHex(text.toLatin1());
    return Bytes(raw.begin(), raw.end());
}

// One device command as the simulated unit received it.
struct Received {
    int command = 0;
    uint32_t address = 0;  // of a block read or write
    uint32_t length = 0;
    Bytes params;          // the eight parameter bytes
};

// The editor with its unit, started for one section; its answers come on lines of their own.
class EditorProcess {
public:
    // `params`: further bytes of the unit, "byte=value,..." in record layout.
    bool start(int16_t kind, uint8_t xover, const QString& folder, const QString& params = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZAZ_PEER_PARAMS", params);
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
    // `start` in `folder` with the Bin folder the editor keeps its files in, then the start file it
    // writes for the room-EQ program read as the program reads it; the program still connects.
    bool startForProgram(int16_t kind, uint8_t xover, const QString& folder, const QString& params = {}) {
        if (!QDir(folder).mkpath("Bin") || !start(kind, xover, folder, params)) return false;
        zaz::ZazLink::settings().startFilePath = startFile;
        return zaz::ZazMain::ReadZazStartFile();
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
    // Bytes put into the unit's memory from `address` by another hand than the editor's.
    bool write(uint32_t address, const Bytes& bytes) {
        const QByteArray hex = QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())).toHex();
        return ask(QStringLiteral("write %1 %2").arg(address).arg(QString::fromLatin1(hex)), "write").has_value();
    }
    // The unit's ZAZ button clicked again once the program has closed: the start file written
    // anew and read as the program's next start reads it.
    bool startAgain() {
        const auto words = ask("zaz", "zaz");
        if (!words || words->size() < 2) return false;
        zaz::ZazLink::settings().startFilePath = words->at(1);
        return zaz::ZazMain::ReadZazStartFile();
    }
    // The device commands the unit received, in order.
    std::vector<Received> journal() {
        std::vector<Received> out;
        const auto words = ask("journal", "journal");
        if (!words) {
            ADD_FAILURE() << "the editor did not answer with its unit's journal";
            return out;
        }
        for (qsizetype i = 1; i < words->size(); ++i) {
            const QStringList fields = words->at(i).split(':');
            if (fields.size() != 4) {
                ADD_FAILURE() << "journal entry " << words->at(i).toStdString();
                return out;
            }
            out.push_back({fields[0].toInt(), fields[1].toUInt(), fields[2].toUInt(), fromHex(fields[3])});
        }
        return out;
    }
    // A change on the unit's own panel; the editor's notice reaches this process's link client
    // meanwhile, so the wait keeps its events going. True when the program took the notice.
    bool frontPanel(size_t byte, uint8_t value, uint8_t changeBits) {
        m_process.write(QStringLiteral("front %1 %2 %3\n")
                            .arg(byte)
                            .arg(value, 2, 16, QLatin1Char('0'))
                            .arg(changeBits, 2, 16, QLatin1Char('0'))
                            .toLatin1());
        const auto words = answer("front", 10000, true);
        return words && words->value(1) == "1";
    }
    // The unit's tile On-line or Off-line, as after the editor lost the unit.
    bool online(bool on) { return ask(QStringLiteral("online %1").arg(on ? 1 : 0), "online").has_value(); }
    // The unit drops out when link command `command` (33 or 34) next reaches the editor: before
    // the editor applies it, or with `frame` at the unit's frame of that number, on the way.
    bool loseAt(int command, int frame = 0) {
        return ask(QStringLiteral("lose %1 %2").arg(command).arg(frame), "lose").has_value();
    }
    // The unit answers its `frame`-th frame of link command `command` (and that frame sent again)
    // with bytes that are no frame, so the editor gives the command up; the unit is on line again
    // before the editor's reply goes out.
    bool garbleAt(int command, int frame) {
        return ask(QStringLiteral("garble %1 %2").arg(command).arg(frame), "garble").has_value();
    }
    // The user closes the unit's edit window in the editor, which then takes no result.
    bool closeWindow() { return ask(QStringLiteral("close"), "close").has_value(); }
    // The boxes the editor showed since it was last asked, each its title and its text.
    struct Box {
        QString title, text;
    };
    std::vector<Box> editorBoxes() {
        std::vector<Box> out;
        const auto words = ask("boxes", "boxes");
        if (!words) {
            ADD_FAILURE() << "the editor did not answer with its boxes";
            return out;
        }
        for (qsizetype i = 1; i < words->size(); ++i) {
            const QStringList fields = words->at(i).split(':');
            out.push_back({QString::fromUtf8(QByteArray::fromHex(fields.value(0).toLatin1())),
                           QString::fromUtf8(QByteArray::fromHex(fields.value(1).toLatin1()))});
        }
        return out;
    }
    // The unit answers each of its next `frames` frames `ms` late.
    bool slow(int ms, int frames) { return ask(QStringLiteral("slow %1 %2").arg(ms).arg(frames), "slow").has_value(); }
    std::vector<int> commands() {
        std::vector<int> out;
        for (const Received& r : journal()) out.push_back(r.command);
        return out;
    }

    int port = 0;
    QString startFile;

private:
    // The words of the next "@ verb ..." line; the framework's own output is passed over.
    std::optional<QStringList> answer(const QString& verb, int timeoutMs, bool pumpEvents = false) {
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
            if (pumpEvents) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            else m_process.waitForReadyRead(100);
        }
        return std::nullopt;
    }

    QProcess m_process;
};

}  // namespace zaz::test
#endif
