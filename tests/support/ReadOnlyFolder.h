#pragma once
#include <QFileDevice>
#include <QString>

#include <array>
#include <cstdint>

namespace testsupport {

// A folder nothing can be added to, renamed in or removed from for the life of the object, also
// when the tests run as root: its write permissions go, and the calling thread gives up the
// capability that lets root write past them. Both come back at the end. Reads still work.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // False when the folder could not be made read-only (the test cannot go on).
    bool holds() const { return m_holds; }

private:
    QString m_folder;
    QFileDevice::Permissions m_permissions;
    std::array<uint32_t, 2> m_effective{};  // the thread's capabilities before, to put back
    bool m_capabilitiesLowered = false;
    bool m_holds = false;
};

}  // namespace testsupport
