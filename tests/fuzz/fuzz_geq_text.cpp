// The room-EQ text file: a refused file leaves the bands as they were and says why; an accepted
// one, stored into a device's record and written out again, reads back as the same bands.
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/GeqTextFile.h"
#include "editor/devicemodel/ParamBytes.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace editor;
namespace G = GeqTextFile;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUpQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DeviceImages::reset();
    ParamBytes::reset();
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    G::Bands untouched;
    for (G::Band& b : untouched) b = G::Band{0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    G::Bands bands = untouched;
    QString why;
    if (!G::ParseGeqText(text, bands, &why)) {
        FUZZ_CHECK(bands == untouched);
        FUZZ_CHECK(!why.isEmpty());
        return 0;
    }
    for (const G::Band& b : bands) FUZZ_CHECK(b.Type <= 17);
    G::StoreGeqBands(1, bands);
    const QByteArray written = G::FormatGeqText(DeviceImages::state().SatParams[1]);
    G::Bands again = untouched;
    FUZZ_CHECK(G::ParseGeqText(written, again));
    FUZZ_CHECK(again == bands);
    return 0;
}
