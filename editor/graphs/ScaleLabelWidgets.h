#pragma once
#include "editor/graphs/GraphFrame.h"

#include <vector>

class QWidget;

namespace editor::graphs {

// Applies a grid drawing's label writes to the labels of that name under `parent` (at any depth),
// from what `labels` now holds: caption, left or top in twips. A name with no label is skipped.
void applyLabelWrites(QWidget* parent, const ScaleLabels& labels, const std::vector<LabelWrite>& writes);

}  // namespace editor::graphs
