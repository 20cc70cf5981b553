#pragma once
#include <QString>
#include <array>
#include <cstdint>

// The room-EQ program's trace colour files: Tmp/TraceColor.tmp for the program, a .clr beside
// each saved project.
namespace zaz::ModZAZProject {

// Writes the palette whole; false when it could not (an old file stays as it was).
bool SaveColorSettings(const QString& path, const std::array<uint32_t, 11>& palette);
// Fills the palette from the file; false, with the palette untouched, when the file is missing,
// short or does not begin with the colour file's marker.
bool LoadColorSettings(const QString& path, std::array<uint32_t, 11>& palette);

}  // namespace zaz::ModZAZProject
