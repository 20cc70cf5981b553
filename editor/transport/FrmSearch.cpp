/*
 * Searches an address range for devices and adds the new ones to the device list. RunDeviceSearch
 * shows the modal FrmSearch window; its OK button stores the range in init.cfg, scans the
 * addresses that are not listed yet, and identifies each host that answered over a link separate
 * from the main one. The results go into the shared FoundDevices table, which outlives the window,
 * and TakeFoundDevices then copies them into free slots and calls the tile hooks. SearchIdle is 0
 * while a scan runs and -1 otherwise; the ways to close the window test it.
 */
#include "editor/transport/FrmSearch.h"

#include "common/ProtocolConstants.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/SmallHelpers.h"
#include "editor/devicemodel/ValueTables.h"
#include "editor/transport/DeviceListHooks.h"
#include "editor/transport/ModTxRx.h"
#include "platform/base/ByteStream.h"
#include "platform/base/FlagScope.h"
#include "platform/ui/AddressEntry.h"
#include "platform/ui/BackColor.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/Shape.h"
#include "platform/ui/Units.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSaveFile>
#include <algorithm>

namespace editor {

namespace Protocol = common::Protocol;
// Parses into a local record and copies it out at the very end, so the caller's record is
// untouched unless the result is Read.
InitCfgRead ReadInitCfg(const QString& path, InitCfgRecord& record) {
    QFile file(path);
    if (!file.exists()) return InitCfgRead::Missing;
    if (!file.open(QIODevice::ReadOnly)) return InitCfgRead::Damaged;
    // Asks for one byte more than a good file holds: a longer file then yields 27 bytes instead of
    // 26 and fails the size test below, without being read in full.
    const QByteArray bytes = file.read(kInitCfgSize + 1);
    // An empty file is what opening the search window leaves when no search was started: no
    // range was ever stored, as with no file at all.
    if (bytes.isEmpty() && file.atEnd()) return InitCfgRead::Missing;
    if (bytes.size() != kInitCfgSize) return InitCfgRead::Damaged;
    platform::ByteReader reader(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                                         size_t(bytes.size())));
    InitCfgRecord read;
    reader.bytes(read.Reserved.data(), read.Reserved.size());
    for (int16_t& part : read.From) part = reader.i16();
    for (int16_t& part : read.To) part = reader.i16();
    read.UsbComPort = reader.i16();
    if (reader.failed()) return InitCfgRead::Damaged;
    record = read;
    return InitCfgRead::Read;
}

// Writes the fields in the same order as ReadInitCfg reads them: 8 reserved bytes, four From
// parts, four To parts and the port, 8 + 8 + 8 + 2 = 26 bytes. The two functions must change
// together.
bool WriteInitCfg(const QString& path, const InitCfgRecord& record) {
    platform::ByteWriter writer;
    writer.bytes(record.Reserved.data(), record.Reserved.size());
    for (int16_t part : record.From) writer.i16(part);
    for (int16_t part : record.To) writer.i16(part);
    writer.i16(record.UsbComPort);
    // QSaveFile writes to a temporary file and puts it in place of the old one in commit(), so a
    // failure before that leaves the old init.cfg as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const auto& data = writer.data();
    if (file.write(reinterpret_cast<const char*>(data.data()), qint64(data.size())) != qint64(data.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

namespace FrmSearchModule {
namespace {
State g_state;
Settings g_settings;

}  // namespace

void ResetFoundDevices() {
    g_state.ListedInRange = 0;
    for (DeviceRecord& entry : g_state.FoundDevices) {
        // Replaces the whole record, so the name and ModelVariant of an earlier search go too.
        // TCP1_ScanResponse relies on this, as it leaves ModelVariant alone for some model bytes.
        entry = DeviceRecord{};
        entry.Interface = 0;
        entry.Kind = 0;
        entry.InUse = 0;
        entry.UniqueId.clear();
    }
}

Settings& settings() { return g_settings; }
State& state() { return g_state; }
void reset() {
    g_state = State{};
    g_settings = Settings{};
}

// The inner block ends the window and then the busy scope before the results are taken, so the
// tile hooks and the closing message run without them. The result of exec() is not used: after
// Cancel, TakeFoundDevices runs on the table that the constructor emptied.
void RunDeviceSearch(QWidget* parent) {
    {
        platform::FlagScope busy(ModTxRx::state().CommBusy[0], -1);
        FrmSearch window(parent);
        window.exec();
    }
    TakeFoundDevices();
}

// Works through the filled entries in order. Each one is either already listed, given the lowest
// free slot, or skipped when no slot is free. Since a taken slot is marked in use at once, a
// second entry with the same interface and address counts as listed.
int16_t TakeFoundDevices() {
    bool foundNew = false;
    int listedFound = 0;
    for (const DeviceRecord& entry : g_state.FoundDevices) {
        if (entry.InUse != -1) continue;
        bool listed = false;
        for (int slot = 1; slot <= kMaxDevices; ++slot) {
            const DeviceRecord& r = Devices::record(slot);
            // Both interface and address must match, so the same address on another interface is a
            // different device.
            if (r.InUse == -1 && r.Interface == entry.Interface && r.Address == entry.Address) listed = true;
        }
        if (listed) {
            ++listedFound;
            continue;
        }
        int16_t free = 0;
        for (int slot = 1; slot <= kMaxDevices && free == 0; ++slot)
            if (Devices::record(slot).InUse == 0) free = int16_t(slot);
        if (free == 0) continue;
        // Set before the kind is tested, so an entry of kind 2 counts as something new and keeps
        // the message away, although it gets no slot and no tile.
        foundNew = true;
        if (entry.Kind == 2 || entry.Kind > 8) continue;
        DeviceRecord& r = Devices::record(free);
        r.SlotIndex = free;
        r.Address = entry.Address;
        r.Kind = entry.Kind;
        r.ModelVariant = entry.ModelVariant;
        r.Interface = entry.Interface;
        r.UniqueId = entry.UniqueId;
        r.Name = entry.Name;
        r.InUse = -1;
        r.IsOnline = 0;
        r.EditWindowOpen = 0;
        // Cleared before the hooks run, so the slot does not carry the cell of a device that held
        // it earlier. AssignGridPosition then picks a cell, and only after that is the tile shown.
        r.GridPosition = kNoGridPosition;
        DeviceImages::LoadFactoryDefaults(free, DeviceImages::Live);
        Devices::SetDeviceNameFixed(free, r.Name);
        DeviceListHooks::hooks().AssignGridPosition(free);
        DeviceListHooks::hooks().ShowDeviceWindow(free);
    }
    if (!foundNew) {
        // A range holding only listed devices is not an empty one: the user should not go looking
        // for a fault in the network.
        const int listed = listedFound + g_state.ListedInRange;
        // The two counts do not overlap, because addresses counted in ListedInRange were never
        // scanned and so cannot be in FoundDevices. With two listed addresses left out of the scan
        // and nothing found, the message says 2.
        const QString text = listed == 0
                                 ? QString::fromUtf8(tr2("No new Device(s) found", "没有发现新的设备"))
                                 : QString::fromUtf8(tr2("No new Device(s) found: the %1 device(s) of this range are "
                                                         "already in the list.",
                                                         "没有发现新的设备: 此范围内的 %1 个设备已在列表中。"))
                                       .arg(listed);
        platform::showMessage(text, QString::fromUtf8(tr2("Search Device", "查找设备")), platform::Buttons::Ok,
                              platform::Icon::Warning);
        return 0;
    }
    return -1;
}

}  // namespace FrmSearchModule

namespace {

QString initCfgPath() {
    return QDir(FrmSearchModule::settings().programFolder).filePath(QStringLiteral("init.cfg"));
}

// A field's text as a whole number; false for anything else (an empty field included).
bool fieldNumber(const QLineEdit* field, long long& value) {
    const QString text = field->text().trimmed();
    // Eighteen digits fit in a long long, whose largest value has nineteen. On false, value must
    // not be used: it is either unset or 0.
    if (text.isEmpty() || text.size() > 18) return false;
    bool ok = false;
    value = text.toLongLong(&ok);
    return ok;
}

}  // namespace

// Builds the widgets first and loads data last, because the load step writes into the address
// fields and their change handlers need all eight to exist. The search link is also made early, as
// the host address shown in the window comes from it.
FrmSearch::FrmSearch(QWidget* parent) : QDialog(parent) {
    using platform::twipsRect;
    setObjectName(QStringLiteral("FrmSearch"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setFixedSize(platform::twips(3555), platform::twips(3075));
    setModal(true);
    // Dark as the editor's other dialogs: light captions, address fields light on black, the
    // locked mirrors dimmer.
    setAutoFillBackground(true);
    QPalette look = palette();
    look.setColor(QPalette::Window, platform::bgrColor(0x141414));
    look.setColor(QPalette::WindowText, platform::bgrColor(0xE0E0E0));
    look.setColor(QPalette::Base, QColor(Qt::black));
    look.setColor(QPalette::Text, platform::bgrColor(0xC0C0C0));
    look.setColor(QPalette::Disabled, QPalette::Base, platform::bgrColor(0x202020));
    look.setColor(QPalette::Disabled, QPalette::Text, platform::bgrColor(0x808080));
    look.setColor(QPalette::Disabled, QPalette::WindowText, platform::bgrColor(0x808080));
    setPalette(look);

    const FrmSearchModule::Settings& s = FrmSearchModule::settings();
    // The search reaches devices the way the main link does (its port above all, which a
    // simulator run without privileges moves), only on channels of its own.
    m_tcp = std::make_unique<platform::TcpTransport>(ModTxRx::transport().settings());
    if (!s.hostAddresses.empty()) m_tcp->setHostAddresses(s.hostAddresses);

    FrameIp[1] = new QGroupBox(this);
    FrameIp[1]->setObjectName(QStringLiteral("FrameIp(1)"));
    FrameIp[1]->setGeometry(twipsRect(120, 480, 3315, 1425));
    LabelHostTxt[0] = new QLabel(this);
    LabelHostTxt[0]->setObjectName(QStringLiteral("LabelHostTxt(0)"));
    LabelHostTxt[0]->setGeometry(twipsRect(120, 120, 1300, 255));
    LabelHost[1] = new QLabel(this);
    LabelHost[1]->setObjectName(QStringLiteral("LabelHost(1)"));
    LabelHost[1]->setGeometry(twipsRect(1440, 120, 1995, 255));
    Label2[2] = new QLabel(FrameIp[1]);
    Label2[2]->setObjectName(QStringLiteral("Label2(2)"));
    Label2[2]->setGeometry(twipsRect(120, 360, 600, 255));
    Label2[3] = new QLabel(FrameIp[1]);
    Label2[3]->setObjectName(QStringLiteral("Label2(3)"));
    Label2[3]->setGeometry(twipsRect(120, 840, 600, 255));
    const char* designerTexts[8] = {"192", "168", "0", "1", "192", "168", "0", "100"};
    for (int i = 0; i < 8; ++i) {
        QLineEdit* field = new QLineEdit(FrameIp[1]);
        field->setObjectName(QStringLiteral("TextSeveralIP(%1)").arg(i));
        // Two rows of four boxes, 630 twips apart: box 6 is the third of the To row, at x = 720 +
        // 2 * 630 = 1980 and y = 810.
        field->setGeometry(twipsRect(720 + (i % 4) * 630, i < 4 ? 330 : 810, 555, 315));
        field->setMaxLength(5);
        // Comes before the connect below on purpose: the change handler of box 0 writes to box 4,
        // which has not been created at that moment.
        field->setText(QString::fromLatin1(designerTexts[i]));
        if (i >= 4 && i <= 6) field->setEnabled(false);  // mirrors of From parts 1..3
        TextSeveralIP[size_t(i)] = field;
        connect(field, &QLineEdit::textChanged, this, [this, i] { TextSeveralIP_Change(i); });
    }
    // Typed ends of the range are put in order once the user has finished the To box (or starts
    // the search): corrected at each keystroke, typing 64 over a From of 100 gave 100, then 1004,
    // then 254; and a From typed first must not be cut to the old To on its way to the To box.
    connect(TextSeveralIP[7], &QLineEdit::editingFinished, this, [this] { orderTypedRange(); });
    // The locked boxes 4 to 6 are left out, so the chain goes from the last From box directly to
    // the last To box.
    platform::chainAddressBoxes({TextSeveralIP[0], TextSeveralIP[1], TextSeveralIP[2], TextSeveralIP[3], TextSeveralIP[7]});
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twipsRect(120, 1980, 3315, 255));
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(twipsRect(120, 2220, 3315, 255));

    // The buttons are drawn as on the other dialogs: a rounded face under a caption in the ink
    // that reads on it.
    const QRect buttonPlaces[2] = {twipsRect(480, 2520, 1095, 375), twipsRect(1980, 2520, 1095, 375)};
    std::array<platform::Shape*, 2> faces{};
    for (size_t i = 0; i < 2; ++i) {
        auto* face = faces[i] = new platform::Shape(this, platform::Shape::Kind::RoundedRectangle);
        face->setGeometry(buttonPlaces[i]);
        face->setFillColor(0x646464);
        face->setBorderColor(0x836352);
    }
    QFont captionFont(QStringLiteral("MS Sans Serif"));
    captionFont.setPointSizeF(8.25);
    captionFont.setBold(true);
    LabelokFix = new QLabel(this);
    LabelokFix->setObjectName(QStringLiteral("LabelokFix"));
    LabelokFix->setAlignment(Qt::AlignCenter);
    LabelokFix->setGeometry(twipsRect(480, 2520, 1095, 375));
    LabelCheckMicLineChn[1] = new QLabel(this);
    LabelCheckMicLineChn[1]->setObjectName(QStringLiteral("LabelCheckMicLineChn(1)"));
    LabelCheckMicLineChn[1]->setAlignment(Qt::AlignCenter);
    LabelCheckMicLineChn[1]->setGeometry(twipsRect(1980, 2520, 1095, 375));
    for (QLabel* caption : {LabelokFix, LabelCheckMicLineChn[1]}) caption->setFont(captionFont);
    // Only the Cancel caption is handed to its face. The colour of the OK caption depends on
    // whether OK is enabled and is set in setOkEnabled.
    faces[1]->addCaption(LabelCheckMicLineChn[1]);
    for (int i = 0; i < 2; ++i) {
        // An invisible label of the same size lies over each caption and takes the clicks. It is
        // raised so that neither the face nor the caption covers it.
        auto* button = new platform::ClickableLabel(this);
        button->setObjectName(QStringLiteral("LabelButton(%1)").arg(i));
        button->setTransparent(true);
        button->setHandCursor(true);
        button->setGeometry(i == 0 ? LabelokFix->geometry() : LabelCheckMicLineChn[1]->geometry());
        button->raise();
        connect(button, &platform::ClickableLabel::clicked, this, [this, i] { LabelButton_Click(i); });
        LabelButton[size_t(i)] = button;
    }

    // Load: the last range, the search's own link, the computer's own address.
    bool haveStoredRange = false;
    switch (ReadInitCfg(initCfgPath(), Record)) {
    case InitCfgRead::Read:
        haveStoredRange = true;
        // A stored port outside 1..kMaxUsbPort is ignored and the port in use stays. The search
        // writes the port in use back to init.cfg.
        if (Record.UsbComPort >= 1 && Record.UsbComPort <= ModTxRx::kMaxUsbPort)
            ModTxRx::state().UsbComPort = Record.UsbComPort;
        break;
    case InitCfgRead::Missing:
        Record = InitCfgRecord{};
        break;
    case InitCfgRead::Damaged:
        // The designer range stays in the fields; the file is replaced whole by the next search.
        Record = InitCfgRecord{};
        platform::showMessage(QString::fromUtf8(tr2("The file init.cfg is damaged; the last search range could not be read.",
                                                    "文件 init.cfg 已损坏, 无法读取上次的搜索范围.")),
                              QString::fromUtf8(tr2("Search Device(s)", "搜索设备")), platform::Buttons::Ok,
                              platform::Icon::Warning);
        break;
    }
    // Must come before any result is stored and also clears ListedInRange, so a window closed
    // without a search leaves nothing from the search before it.
    FrmSearchModule::ResetFoundDevices();
    // The computer's own address is its first one outside the loopback network: this system
    // lists the loopback interface first even when a LAN or WLAN is there.
    const std::vector<std::string> hosts = m_tcp->hostAddresses();
    const auto network = std::find_if(hosts.begin(), hosts.end(),
                                      [](const std::string& a) { return a.rfind("127.", 0) != 0; });
    // If all listed addresses are loopback ones, or there are none, the loopback address is shown
    // and OK is switched off further down, since no network was found to search.
    LocalAddress = network == hosts.end() ? QStringLiteral("127.0.0.1") : QString::fromStdString(*network);
    LabelHost[1]->setText(LocalAddress);
    // Each assignment runs the field check, in the order From 1, To 1, From 2, To 2, ...
    // Without a stored range the designer range stays.
    if (haveStoredRange) {
        for (int part = 0; part < 4; ++part) {
            TextSeveralIP[size_t(part)]->setText(QString::number(Record.From[size_t(part)]));
            TextSeveralIP[size_t(part + 4)]->setText(QString::number(Record.To[size_t(part)]));
        }
    }
    Label1->hide();
    Label3->hide();
    setOkEnabled(LocalAddress != QLatin1String("127.0.0.1"));
    SearchIdle = -1;
    FoundIndex = -1;
    setCaptions();
}

// Closes the links that are still open; the main link is a different transport object and is not
// affected.
FrmSearch::~FrmSearch() {
    if (m_tcp) m_tcp->closeAll();
}

void FrmSearch::setCaptions() {
    setWindowTitle(QString::fromUtf8(tr2("Search Device(s)", "搜索设备")));
    Label1->setText(QString::fromUtf8(tr2("Please wait..............", "请稍候..............")));
    FrameIp[1]->setTitle(QString::fromUtf8(tr2("Search IP on the range:", "在这个IP范围内搜索:")));
    LabelHostTxt[0]->setText(QString::fromUtf8(tr2("Host Address:", "主机地址:")));
    Label2[2]->setText(QString::fromUtf8(tr2("From:", "从:")));
    Label2[3]->setText(QString::fromUtf8(tr2("To:", "到:")));
    LabelCheckMicLineChn[1]->setText(QString::fromUtf8(tr2("Cancel", "取消")));
    LabelokFix->setText(QString::fromUtf8(tr2("OK", "确定")));
}

// OK reacts only when two flags agree: m_okEnabled (a network address exists) and m_buttonsEnabled
// (no scan is running). Each setter stores its own flag and combines it with the other, so
// switching the buttons back on after a scan cannot enable an OK that was off.
void FrmSearch::setOkEnabled(bool enabled) {
    m_okEnabled = enabled;
    LabelButton[0]->setEnabled(enabled && m_buttonsEnabled);
    // Dark grey when off; when on, not the design's black, which the grey face leaves unreadable,
    // but the ink that reads on it.
    const QColor colour = enabled ? platform::readableInk(platform::bgrColor(0x646464)) : QColor(64, 64, 64);
    QPalette palette = LabelokFix->palette();
    palette.setColor(QPalette::WindowText, colour);
    LabelokFix->setPalette(palette);
}

void FrmSearch::setButtonsEnabled(bool enabled) {
    m_buttonsEnabled = enabled;
    LabelButton[0]->setEnabled(enabled && m_okEnabled);
    LabelButton[1]->setEnabled(enabled);
}

// Runs on each text change of an editable box, by typing or by code. It clears text that is not a
// number, limits the value to the box's range, copies From parts 1 to 3 to their To mirrors, and
// puts the last parts in order. Changes of the mirrors themselves are ignored.
void FrmSearch::TextSeveralIP_Change(int index) {
    if (index < 0 || index > 7 || (index >= 4 && index <= 6)) return;
    QLineEdit* field = TextSeveralIP[size_t(index)];
    long long value = 0;
    if (!fieldNumber(field, value)) {
        // Clearing fires the change signal again; the nested call finds an empty text and stops
        // here. The mirror keeps its last value meanwhile, and an empty box is refused when OK is
        // clicked.
        if (!field->text().isEmpty()) field->clear();
        return;
    }
    auto correct = [field](long long low, long long high, long long v) {
        if (v < low) { field->setText(QString::number(low)); return true; }
        if (v > high) { field->setText(QString::number(high)); return true; }
        return false;
    };
    // A corrected text runs this check again through its own change signal.
    switch (index) {
    case 0:
        // Typing 300 makes correct() write 223, which calls this method again; that nested call
        // copies 223 to the mirror, and the outer call must then return without using its old
        // value.
        if (correct(1, 223, value)) return;
        TextSeveralIP[4]->setText(field->text());
        return;
    case 1:
    case 2:
        if (correct(0, 255, value)) return;
        TextSeveralIP[size_t(index + 4)]->setText(field->text());
        return;
    case 3:
    case 7:
        if (correct(1, 254, value)) return;
        // QLineEdit::setText clears the modified mark, so a value set by code, including one just
        // corrected, is put in order at once. Typed text is left to orderTypedRange.
        if (!field->isModified()) orderRange(index);  // a text the user is still typing waits
        return;
    default:
        return;
    }
}

void FrmSearch::orderRange(int index) {
    if (index != 3 && index != 7) return;
    long long from = 0, to = 0;
    if (!fieldNumber(TextSeveralIP[3], from) || !fieldNumber(TextSeveralIP[7], to) || from <= to) return;
    // The end just set gives way: a From above To becomes To, a To below From becomes From.
    if (index == 3) TextSeveralIP[3]->setText(TextSeveralIP[7]->text());
    else TextSeveralIP[7]->setText(TextSeveralIP[3]->text());
}

// Clears both marks before ordering, so the same typed pair is handled once. It orders with index
// 7, so To always gives way here, even if From was the box typed in.
void FrmSearch::orderTypedRange() {
    if (!TextSeveralIP[3]->isModified() && !TextSeveralIP[7]->isModified()) return;
    TextSeveralIP[3]->setModified(false);
    TextSeveralIP[7]->setModified(false);
    orderRange(7);
}

// Index 1 cancels, and index 0 starts the search and stays in this method until it is over: check
// the fields, save the range, build the address list, scan, then pass the hosts to
// TCP1_ScanResponse, which closes the window.
void FrmSearch::LabelButton_Click(int index) {
    if (index == 1) {
        if (SearchIdle == 0) return;
        done(QDialog::Rejected);
        return;
    }
    if (index != 0 || !m_okEnabled || !m_buttonsEnabled || SearchIdle == 0) return;

    // A To typed below From and not yet put in order is said to be reversed rather than searched
    // as the one address From, which found nothing new and said only that. The fields stay as
    // typed for the user to mend.
    long long typedFrom = 0, typedTo = 0;
    if ((TextSeveralIP[3]->isModified() || TextSeveralIP[7]->isModified()) && fieldNumber(TextSeveralIP[3], typedFrom) &&
        fieldNumber(TextSeveralIP[7], typedTo) && typedTo < typedFrom) {
        TextSeveralIP[3]->setModified(false);
        TextSeveralIP[7]->setModified(false);
        platform::showMessage(QString::fromUtf8(tr2("The range is reversed: To (%1) is below From (%2).",
                                                    "范围颠倒了: 到 (%1) 小于 从 (%2)。"))
                                  .arg(typedTo)
                                  .arg(typedFrom),
                              QString::fromUtf8(tr2("Search Device(s)", "搜索设备")), platform::Buttons::Ok,
                              platform::Icon::Warning);
        return;
    }
    // A reversed typed pair has already returned above, so at this point the call only clears the
    // modified marks.
    orderTypedRange();
    // All eight boxes are read before Record is changed, so an empty box ends the attempt with the
    // stored range intact.
    std::array<long long, 8> parts{};
    for (int i = 0; i < 8; ++i) {
        if (!fieldNumber(TextSeveralIP[size_t(i)], parts[size_t(i)])) {
            platform::showMessage(QString::fromUtf8(tr2("Please enter a whole address range.", "请输入完整的地址范围.")),
                                  QString::fromUtf8(tr2("Search Device(s)", "搜索设备")), platform::Buttons::Ok,
                                  platform::Icon::Warning);
            return;
        }
    }
    Label1->show();
    // repaint() draws the text immediately instead of waiting for the event loop, which this
    // method does not return to before the scan.
    Label1->repaint();
    for (int part = 0; part < 4; ++part) {
        Record.From[size_t(part)] = int16_t(parts[size_t(part)]);
        Record.To[size_t(part)] = int16_t(parts[size_t(part + 4)]);
    }
    Record.UsbComPort = ModTxRx::state().UsbComPort;
    // Only the From parts form the prefix, and To adds just its last part, so a search covers at
    // most one block of 254 hosts.
    ScanPrefix = QStringLiteral("%1.%2.%3.").arg(Record.From[0]).arg(Record.From[1]).arg(Record.From[2]);
    // A failed save is reported but does not stop the search, which goes on with the range held in
    // Record.
    if (!WriteInitCfg(initCfgPath(), Record)) {
        platform::showMessage(QString::fromUtf8(tr2("The search range could not be saved in init.cfg.",
                                                    "无法将搜索范围保存到 init.cfg.")),
                              QString::fromUtf8(tr2("Search Device(s)", "搜索设备")), platform::Buttons::Ok,
                              platform::Icon::Warning);
    }

    std::vector<std::string> scanList;
    int16_t& listedInRange = FrmSearchModule::state().ListedInRange;
    listedInRange = 0;
    // Listed devices are counted and not scanned. For last parts 10 to 14 with 12 already listed,
    // four addresses go into scanList and ListedInRange becomes 1.
    for (int last = Record.From[3]; last <= Record.To[3] && scanList.size() < 254; ++last) {
        const QString address = ScanPrefix + QString::number(last);
        bool listed = false;
        for (int slot = 1; slot <= kMaxDevices; ++slot) {
            const DeviceRecord& r = Devices::record(slot);
            if (r.InUse == -1 && r.Address == address) listed = true;
        }
        if (listed) ++listedInRange;
        else scanList.push_back(address.toStdString());
    }

    // From here until TCP1_ScanResponse resets them, the buttons are off and SearchIdle is 0, so
    // clicks, closing the window and reject() have no effect during the scan.
    setButtonsEnabled(false);
    SearchIdle = 0;
    std::vector<QString> hostFound;
    if (!scanList.empty()) {
        // The callback refers to the local hostFound, so it is removed right after the scan; left
        // in place, it would point to a vector that is gone once this method returns.
        m_tcp->scanResponse = [&hostFound](const std::string& host) { hostFound.push_back(QString::fromStdString(host)); };
        m_tcp->scan(scanList, m_tcp->devicePort(), FrmSearchModule::settings().scanTimeoutMs);
        m_tcp->scanResponse = nullptr;
    }
    // Called even when no host answered or nothing was scanned, because this is where the buttons
    // come back and the window closes.
    TCP1_ScanResponse(hostFound);
}

// Sends one 13-byte frame and waits for its reply. On success the reply is copied to the start of
// the shared RxBuffer, where the caller reads it; when writing or reading fails, the buffer is
// left unchanged.
bool FrmSearch::TxTmpCheckTcpIp(int16_t channel, uint8_t command, const std::array<uint8_t, 8>& data) {
    std::array<uint8_t, Protocol::kFrameLength> frame{Protocol::kFrameStart, Protocol::kFrameMarker, 0x00, command};
    std::copy(data.begin(), data.end(), frame.begin() + 4);
    frame[12] = Protocol::kFrameEnd;
    // Channels of the search's own link object are 1..25, so host n uses channel n + 1.
    const int link = channel + 1;
    if (m_tcp->write(link, frame) != 0) return false;
    std::array<uint8_t, 30> reply{};
    const size_t length = command == Protocol::kCmdIdentify ? Protocol::kIdentifyReplyLength : 5;
    if (m_tcp->read(link, std::span<uint8_t>(reply.data(), length), FrmSearchModule::settings().replyTimeoutMs) != 0)
        return false;
    auto& rx = ModTxRx::state().RxBuffer;
    // Only the bytes of this reply are replaced: a 5-byte reply changes bytes 0 to 4 and leaves
    // the rest of an earlier identify reply behind it.
    std::copy(reply.begin(), reply.begin() + std::ptrdiff_t(length), rx.begin());
    return command != Protocol::kCmdIdentify || reply[4] == Protocol::kFrameMarker;
}

// Closes a link left open by an earlier attempt, opens it to the given host and asks for
// identification. On true the link is still open and the reply is in RxBuffer; the caller must
// release the device and close the link.
bool FrmSearch::ProbeScannedHost(const QString& address, int16_t channel) {
    const int link = channel + 1;
    if (m_tcp->isOpen(link)) m_tcp->close(link);
    if (m_tcp->open(link, address.toStdString(), m_tcp->devicePort(), FrmSearchModule::settings().openTimeoutMs) != 0)
        return false;
    return TxTmpCheckTcpIp(channel, Protocol::kCmdIdentify);
}

void FrmSearch::TCP1_ScanResponse(const std::vector<QString>& hostFound) {
    // Each identified host needs a free slot of the device list later and an entry of
    // FoundDevices now; identifying stops when either would run out.
    int freeSlots = 0;
    for (int slot = 1; slot <= kMaxDevices; ++slot)
        if (Devices::record(slot).InUse == 0) ++freeSlots;
    // Limits the number of identified hosts, not of tries. With 3 free slots and 5 hosts that all
    // identify, three are stored and two are counted in leftOut; a host that fails identification
    // uses up nothing.
    const int capacity = std::min<int>(freeSlots, int(FrmSearchModule::state().FoundDevices.size()));
    int16_t counter = -1;
    int leftOut = 0;
    for (const QString& address : hostFound) {
        if (address.isEmpty()) break;
        if (FoundIndex + 1 >= capacity) {
            ++leftOut;
            continue;
        }
        ++counter;
        Label3->setText(QStringLiteral("Searching IP:") + address);
        Label3->show();
        Label3->repaint();
        // A host gets a second try only if the first fails. After two failures the link is closed
        // and counter steps back, so the next host uses the same channel and the numbers stay
        // within the link's range.
        if (!ProbeScannedHost(address, counter) && !ProbeScannedHost(address, counter)) {
            m_tcp->close(counter + 1);
            --counter;
            continue;
        }
        const auto& rx = ModTxRx::state().RxBuffer;
        ++FoundIndex;
        DeviceRecord& entry = FrmSearchModule::state().FoundDevices[size_t(FoundIndex)];
        entry.Address = address;
        entry.Interface = rx[5];
        entry.InUse = -1;
        QString uniqueId;
        for (int i = 6; i <= 11; ++i) uniqueId += SmallHelpers::ByteToHex(rx[size_t(i)]);
        entry.UniqueId = uniqueId;
        // The upper four bits hold the kind and the lower four the variant: 0x36 gives kind 3,
        // variant 6. A kind above 8 becomes 0, so 0xFF gives kind 0 with variant 255. Lower values
        // such as 4 or 5 leave the variant at the default from ResetFoundDevices.
        const uint8_t model = rx[12];
        entry.Kind = (model >> 4) <= 8 ? uint8_t(model >> 4) : 0;
        const int low = model & 0x0F;
        if (model == 0xFF) entry.ModelVariant = 255;
        else if (low == 0 || low == 1 || low == 2 || low == 3 || low == 6) entry.ModelVariant = int16_t(low);
        // Takes a fixed 16 bytes, 13 to 28 of the 30-byte reply, then trims both ends.
        QByteArray name(reinterpret_cast<const char*>(rx.data() + 13), 16);
        entry.Name = SmallHelpers::TrimBoth(QString::fromLatin1(name));
        // Lets the device go once its fields are copied; the reply lands in the same RxBuffer that
        // rx refers to. The result is not checked, since the entry is already stored.
        TxTmpCheckTcpIp(counter, Protocol::kCmdRelease);
        m_tcp->close(counter + 1);
    }
    setButtonsEnabled(true);
    // Set back before done() and the message box; while it is 0, closeEvent and reject() refuse to
    // close the window.
    SearchIdle = -1;
    if (leftOut > 0) {
        platform::showMessage(
            QString::fromUtf8(tr2("The device list is full: %1 more device(s) answered but were not taken.",
                                  "设备列表已满: 另有 %1 个设备应答, 但未被加入."))
                .arg(leftOut),
            QString::fromUtf8(tr2("Search Device(s)", "搜索设备")), platform::Buttons::Ok, platform::Icon::Warning);
    }
    done(QDialog::Accepted);
}

// Covers closing through the window system, while reject() covers the Escape key of QDialog. Both
// need the test, or the window could go away while LabelButton_Click is still scanning with its
// link.
void FrmSearch::closeEvent(QCloseEvent* event) {
    if (SearchIdle == 0) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void FrmSearch::reject() {
    if (SearchIdle == 0) return;
    QDialog::reject();
}

}  // namespace editor
