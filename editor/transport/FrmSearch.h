#pragma once
#include "editor/devicemodel/DeviceTable.h"
#include "platform/transport/TcpTransport.h"

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QGroupBox;

namespace platform {
class ClickableLabel;
}

namespace editor {

// init.cfg: 26 bytes, 16-bit little-endian integers after 8 reserved bytes that are written
// back exactly as read.
struct InitCfgRecord {
    std::array<uint8_t, 8> Reserved{};
    std::array<int16_t, 4> From{};
    std::array<int16_t, 4> To{};
    int16_t UsbComPort = 0;
    bool operator==(const InitCfgRecord&) const = default;
};
constexpr int kInitCfgSize = 26;

enum class InitCfgRead { Read, Missing, Damaged };
// Reads the whole record into `record` only when the file is exactly one good record; a missing
// or empty file leaves it as it was and says Missing, a file of any other size says Damaged.
InitCfgRead ReadInitCfg(const QString& path, InitCfgRecord& record);
// Writes the whole record, replacing the file only when all of it was written.
bool WriteInitCfg(const QString& path, const InitCfgRecord& record);

namespace FrmSearchModule {

struct Settings {
    QString programFolder;  // holds init.cfg; the main window sets it at load
    // When not empty, replaces the computer's own address list (tests on a loopback-only host).
    std::vector<std::string> hostAddresses;
    int scanTimeoutMs = 500;
    int openTimeoutMs = 1000;
    int replyTimeoutMs = 500;
};
Settings& settings();

struct State {
    // The devices the last search identified; kept after the window has closed for the search
    // button's handler. Entries 0..24; InUse -1 marks a filled entry.
    std::array<DeviceRecord, 25> FoundDevices{};
    // Addresses of the last scanned range left out because a listed device has them: when nothing
    // new is found, the message says they are in the list already.
    int16_t ListedInRange = 0;
};
State& state();
void reset();  // state and settings as at start
// Every entry free (Interface 0, Kind 0, InUse 0, no unique ID), as at each opening of the window.
void ResetFoundDevices();

// The search button of the main window: holds CommBusy(0) at -1 (announces are ignored), shows
// the search window modally, then takes every new found device into the device list with a tile
// or says that nothing new was found. Blocks while the window is shown.
void RunDeviceSearch(QWidget* parent = nullptr);
// The second half of the above: -1 when something new counted as found, else 0 (and the
// "No new Device(s) found" message shown, saying how many of the range's devices are listed).
int16_t TakeFoundDevices();

}  // namespace FrmSearchModule

// "Search Device(s)": scans an address range for devices, identifies each one that answers and
// lets it go again. Shown modally by RunDeviceSearch; closes itself after a scan.
class FrmSearch : public QDialog {
    Q_OBJECT
public:
    explicit FrmSearch(QWidget* parent = nullptr);
    ~FrmSearch() override;

    std::array<QLineEdit*, 8> TextSeveralIP{};     // 0..3 From, 4..7 To (4..6 locked mirrors)
    std::array<platform::ClickableLabel*, 2> LabelButton{};  // 0 OK, 1 Cancel
    QLabel* LabelokFix = nullptr;
    std::array<QLabel*, 2> LabelCheckMicLineChn{};  // [1] "Cancel"
    std::array<QLabel*, 2> LabelHost{};             // [1] the computer's own address
    std::array<QLabel*, 1> LabelHostTxt{};
    std::array<QLabel*, 4> Label2{};                // [2] "From:", [3] "To:"
    std::array<QGroupBox*, 2> FrameIp{};               // [1] "Search IP on the range:"
    QLabel* Label1 = nullptr;                       // "Please wait.............."
    QLabel* Label3 = nullptr;                       // "Searching IP:" and the host

    QString LocalAddress;
    QString ScanPrefix;
    int16_t FoundIndex = -1;
    int16_t SearchIdle = -1;
    InitCfgRecord Record;

    void LabelButton_Click(int index);
    void TextSeveralIP_Change(int index);
    // The last parts of From (box 3) and To (box 7) in order after a change of box `index`: the
    // box changed gives way to the other.
    void orderRange(int index);
    // The same once the user has typed either box (To's box left, or the search started).
    void orderTypedRange();
    // One exchange on the search's own channel: frame F0 78 00 cmd d0..d7 F7, reply of 30 bytes
    // (command 0, which must carry 0x78 at byte 4) or 5 bytes into RxBuffer. Blocks for at most
    // the reply time-out.
    bool TxTmpCheckTcpIp(int16_t channel, uint8_t command, const std::array<uint8_t, 8>& data = {});
    bool ProbeScannedHost(const QString& address, int16_t channel);
    void TCP1_ScanResponse(const std::vector<QString>& hostFound);
    platform::TcpTransport& TCP1() { return *m_tcp; }
    bool okEnabled() const { return m_okEnabled; }

    // Refused while a scan runs (SearchIdle 0).
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setOkEnabled(bool enabled);
    void setButtonsEnabled(bool enabled);
    void setCaptions();
    std::unique_ptr<platform::TcpTransport> m_tcp;
    bool m_okEnabled = true;
    bool m_buttonsEnabled = true;
};

}  // namespace editor
