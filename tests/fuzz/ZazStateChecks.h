#pragma once
#include "tests/fuzz/FuzzSupport.h"
#include "zaz/state/CorrectionState.h"
#include "zaz/state/StateFiles.h"

namespace fuzz {

// What the room-EQ program's close writes from `state`, `tables` and the images it started from:
// every state file reads back whole.
inline void checkClosedFilesReadBack(const zaz::state::CorrectionState& state, const zaz::state::ZazGridTables& tables,
                                     zaz::state::StateImages images) {
    using namespace zaz::state;
    captureStateImages(state, tables, 0, images);
    for (StateFile each : kSaveOrder) {
        StateImages back;
        FUZZ_CHECK(decodeStateFile(each, encodeStateFile(each, images), back));
    }
}

}  // namespace fuzz
