#include "common/DeviceImageLayout.h"

#include "platform/base/ByteStream.h"

#include <algorithm>

namespace common {
namespace {

// The seven arrays the device keeps per channel. In the record element (channel c, element i)
// lies at base + c + 2 * i; in the device at base + perChannel * c + i.
struct ChannelArray {
    int base;
    int perChannel;  // elements per channel
};
constexpr ChannelArray kChannelArrays[] = {
    {291, 16},  // input FIR names, slots 0 and 1
    {357, 8},   // output PEQ types
    {373, 8},   // output PEQ frequency high bytes
    {389, 8},   // output PEQ frequency low bytes
    {405, 8},   // output PEQ Q codes
    {421, 8},   // output PEQ gains
    {438, 16},  // output FIR names
};

}  // namespace

int satParamRecordPosition(int devicePosition) {
    for (const ChannelArray& a : kChannelArrays) {
        const int offset = devicePosition - a.base;
        if (offset >= 0 && offset < 2 * a.perChannel) {
            const int channel = offset / a.perChannel;
            const int element = offset % a.perChannel;
            return a.base + channel + 2 * element;
        }
    }
    return devicePosition;
}

int satParamDevicePosition(int recordPosition) {
    for (const ChannelArray& a : kChannelArrays) {
        const int offset = recordPosition - a.base;
        if (offset >= 0 && offset < 2 * a.perChannel) {
            const int channel = offset % 2;
            const int element = offset / 2;
            return a.base + a.perChannel * channel + element;
        }
    }
    return recordPosition;
}

SatParamBytes satParamsDeviceToRecord(const SatParamBytes& device) {
    SatParamBytes record{};
    for (int p = 0; p < kSatParamsSize; ++p)
        record[size_t(satParamRecordPosition(p))] = device[size_t(p)];
    return record;
}

SatParamBytes satParamsRecordToDevice(const SatParamBytes& record) {
    SatParamBytes device{};
    for (int p = 0; p < kSatParamsSize; ++p)
        device[size_t(satParamDevicePosition(p))] = record[size_t(p)];
    return device;
}

DeviceImage makeDeviceImage(const InfoBlockBytes& info, const SatParamBytes& record) {
    DeviceImage image;
    const SatParamBytes device = satParamsRecordToDevice(record);
    std::copy(info.begin(), info.end(), image.Bytes.begin() + kInfoBlockAddress);
    std::copy(device.begin(), device.end(), image.Bytes.begin() + kSatParamsAddress);
    return image;
}

void ClampGroupDelay(InfoBlockBytes& block) {
    block[Info::GroupDelay] = 0;
    if (block[Info::GroupDelay + 1] > 70) block[Info::GroupDelay + 1] = 70;
}

InfoBlockBytes deviceImageInfo(const DeviceImage& image) {
    InfoBlockBytes info{};
    std::copy_n(image.Bytes.begin() + kInfoBlockAddress, kInfoBlockSize, info.begin());
    return info;
}

SatParamBytes deviceImageRecord(const DeviceImage& image) {
    SatParamBytes device{};
    std::copy_n(image.Bytes.begin() + kSatParamsAddress, kSatParamsSize, device.begin());
    return satParamsDeviceToRecord(device);
}

bool readDeviceImage(platform::ByteReader& reader, DeviceImage& image) {
    DeviceImage read;
    if (!reader.bytes(read.Bytes.data(), read.Bytes.size())) return false;
    image = read;
    return true;
}

void writeDeviceImage(platform::ByteWriter& writer, const DeviceImage& image) {
    writer.bytes(image.Bytes.data(), image.Bytes.size());
}

}  // namespace common
