/*
 * Chooses the wizard's message texts by language, passes them to the platform's message box, and
 * builds paths under the program folder.
 */
#include "editor/firwizard/WizardMessages.h"

#include <QDir>

#include "editor/devicemodel/EditorGlobals.h"
#include "editor/editwindow/ServiceWindows.h"

namespace editor::firwizard {

void warn(const char* english, const char* chinese, const char* titleEnglish, const char* titleChinese,
          platform::Icon icon) {
    platform::showMessage(QString::fromUtf8(tr2(english, chinese)), QString::fromUtf8(tr2(titleEnglish, titleChinese)),
                          platform::Buttons::Ok, icon);
}

void wrongFile() {
    platform::showMessage(QStringLiteral("Wrong File"), QStringLiteral(" Error"), platform::Buttons::Ok,
                          platform::Icon::Warning);
}

// A null name gives the folder's own path. Folder and name are read as Latin-1, so other
// characters would come out garbled.
QString programFile(const char* folder, const char* name) {
    QDir dir(ServiceWindows::programFolder());
    return name ? dir.filePath(QStringLiteral("%1/%2").arg(QLatin1String(folder), QLatin1String(name)))
                : dir.filePath(QLatin1String(folder));
}

}  // namespace editor::firwizard
