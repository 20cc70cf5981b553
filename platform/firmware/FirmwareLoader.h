#pragma once
#include "platform/firmware/FirmwareFile.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace platform {

// Loads a firmware file into a unit over its USB serial link or TCP, by the protocol in README.md
// beside this header. Every call blocks the calling thread (the window thread) until the update
// ends; the progress callback runs between blocks so the caller can repaint. Results: 0 the unit
// confirmed the whole image, else the event code the callback was given with the reason.
class FirmwareLoader {
public:
    // The code a caller identifies itself with before the loader takes any update.
    static constexpr int32_t kInitialisationCode = 0x4E584657;

    struct Settings {
        uint16_t lanPort = 1001;          // the unit's device port
        int openTimeoutMs = 2000;
        int answerTimeoutMs = 2000;
        int eraseTimeoutMs = 30000;
        QStringList serialPorts;          // replaces the machine's serial devices when not empty
    };

    // code 0: progress (status text, percent of the payload confirmed); 1-8: the failure of that
    // code, the status text naming it.
    using Progress = std::function<void(int32_t code, const QString& status, int32_t percent)>;

    explicit FirmwareLoader(Settings settings, Progress progress = {});

    // 0 when `code` is the caller's code; until then every update is refused with code 5.
    int32_t Initialise(int32_t code);
    // The first byte of a device frame on the unit's link (0xF0); 0 when it is that byte.
    int32_t SetFrameStart(uint8_t startByte);
    int32_t UpdateOverUsb(int32_t& baud, const QString& port, QString& filePath);
    int32_t UpdateOverLan(QString& host, QString& filePath);

    bool started() const { return m_initialised && m_frameStart == 0xF0; }
    const Settings& settings() const { return m_settings; }

    class Link;

private:
    int32_t run(Link& link, uint8_t route, const QString& filePath);
    int32_t fail(int32_t code, const QString& status);
    Settings m_settings;
    Progress m_progress;
    bool m_initialised = false;
    uint8_t m_frameStart = 0;
};

}  // namespace platform
