#pragma once

namespace platform {

// Qt's own texts (a box's OK, Yes, No and Cancel, a file dialog's buttons) in the run's language:
// Chinese takes the translation Qt ships for it, English none. Called where a program sets its
// language, and again when that changes; the last call holds for the whole process. Without
// Qt's translation installed Qt's texts stay English, and a warning says so.
void useQtTranslations(bool chinese);

}  // namespace platform
