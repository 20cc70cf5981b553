#include "tests/support/ReadOnlyFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {
namespace {

// The thread's own capability sets: capset with pid 0 changes the calling thread only.
bool capabilities(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &header, data) == 0;
}
bool setCapabilities(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capset, &header, data) == 0;
}

// Whether a file can still be made in the folder.
bool writable(const QString& folder) {
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("probe-XXXXXX")));
    return probe.open();
}

}  // namespace

ReadOnlyFolder::ReadOnlyFolder(const QString& folder)
    : m_folder(folder), m_permissions(QFileInfo(folder).permissions()) {
    constexpr QFileDevice::Permissions kWrite = QFileDevice::WriteOwner | QFileDevice::WriteUser |
                                                QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if (!QFile::setPermissions(folder, m_permissions & ~kWrite)) return;
    // Root writes past the permissions while it holds the capability to override them.
    __user_cap_data_struct data[2]{};
    if (capabilities(data)) {
        constexpr uint32_t kOverride = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);
        if (data[0].effective & kOverride) {
            m_effective = {data[0].effective, data[1].effective};
            data[0].effective &= ~kOverride;
            m_capabilitiesLowered = setCapabilities(data);
        }
    }
    m_holds = !writable(folder);
}

ReadOnlyFolder::~ReadOnlyFolder() {
    if (m_capabilitiesLowered) {
        __user_cap_data_struct data[2]{};
        if (capabilities(data)) {
            data[0].effective = m_effective[0];
            data[1].effective = m_effective[1];
            setCapabilities(data);
        }
    }
    QFile::setPermissions(m_folder, m_permissions);
}

}  // namespace testsupport
