#pragma once
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// A firmware image for a unit, as the *.sfu file holds it (the layout is in README.md beside
// this header): the header's fields, the header itself, and the payload whose digest was checked.
namespace platform {

struct FirmwareFile {
    static constexpr int kHeaderSize = 64;
    static constexpr uint32_t kMaxPayload = 16u << 20;
    static constexpr uint16_t kMinBlock = 64;
    static constexpr uint16_t kMaxBlock = 4096;

    uint16_t kinds = 0;                // bit k: fits unit kind k
    std::array<uint8_t, 3> version{};  // the digits the unit reports once it runs the image
    uint16_t blockSize = 0;
    QByteArray header;                 // the 64 bytes as in the file
    QByteArray payload;

    bool fitsKind(int kind) const { return kind >= 0 && kind < 16 && (kinds >> kind) & 1u; }
    int blockCount() const { return int((payload.size() + blockSize - 1) / blockSize); }
};

// Checks a whole file's bytes; nothing with `error` saying why when it is not a good image.
std::optional<FirmwareFile> parseFirmwareFile(const QByteArray& bytes, QString* error = nullptr);
// Reads and checks the file at `path`.
std::optional<FirmwareFile> readFirmwareFile(const QString& path, QString* error = nullptr);
// The bytes of a file holding `payload`; empty when a value is out of the format's range.
QByteArray makeFirmwareFile(const QByteArray& payload, uint16_t kinds, const std::array<uint8_t, 3>& version,
                            uint16_t blockSize);

}  // namespace platform
